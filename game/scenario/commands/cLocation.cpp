/*
 * Only records the request in shared state, an instant leave and the pending location's name; Poll
 * then returns kFinished rather than kDone.
 */
#include "game/scenario/commands/cLocation.h"

#include "game/location/cLocationForm.h"
#include "game/sGameState.h"

void cLocation::Start()
{
    m_outcome = {};
    sGameState::Get().leaveInstantly = true;
    cLocationForm::SetPendingLocation(m_name.str());
}

int cLocation::Poll()
{
    return kFinished;
}

const char* cLocation::GetTypeName() const
{
    return "location";
}

cCommand* cLocation::Create(const char* kind, cScriptOwner* owner)
{
    return new cLocation(kind, owner);
}
