/*
 * Compares the clicked object's name with the listed names and is done on a match. Neither Start
 * nor Poll stores that name, so unlike cClick the outcome does not tell which object it was.
 */
#include "game/scenario/commands/cClickBut.h"

#include "game/location/cLocationForm.h"

#include <algorithm>

void cClickBut::Start()
{
    m_outcome = {};
}

int cClickBut::Poll()
{
    cLocationForm* location = cLocationForm::FromOwner(m_owner);
    const std::string clicked = location ? location->GetClickedName() : std::string();
    // Without a location the name compared is empty.
    return std::find(m_names.begin(), m_names.end(), clicked) != m_names.end() ? kDone : kNotTaken;
}

const char* cClickBut::GetTypeName() const
{
    return "click_but";
}

cCommand* cClickBut::Create(const char* kind, cScriptOwner* owner)
{
    return new cClickBut(kind, owner);
}
