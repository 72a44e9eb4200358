/*
 * Passes the listed names in document order to the owner's location as solved aims; with no
 * location it does nothing.
 */
#include "game/scenario/commands/cRemoveAim.h"

#include "game/location/cLocationForm.h"

void cRemoveAim::Start()
{
    if (cLocationForm* location = cLocationForm::FromOwner(m_owner))
        for (const cCommandText& name : m_names)
            location->SolveAim(name.str());
}

const char* cRemoveAim::GetTypeName() const
{
    return "removeaim";
}

cCommand* cRemoveAim::Create(const char* kind, cScriptOwner* owner)
{
    return new cRemoveAim(kind, owner);
}
