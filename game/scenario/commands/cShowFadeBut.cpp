/*
 * Clears the activity of the owner's location, then starts fade-ins for its clickables that are
 * not listed; without a location it does nothing.
 */
#include "game/scenario/commands/cShowFadeBut.h"

#include "engine/scene/cSceneObject.h"
#include "game/location/cLocationForm.h"

void cShowFadeBut::Start()
{
    m_outcome = {};
    cLocationForm* location = cLocationForm::FromOwner(m_owner);
    if (!location)
        return;
    location->GetActivity().Clear();
    for (cSceneObject* object : FindAllBut())
    {
        // A clickable that is already visible gets no fade.
        if (!object->GetProperties().IsVisible())
            location->StartFade(object, true);
    }
}

const char* cShowFadeBut::GetTypeName() const
{
    return "showfade_but";
}

cCommand* cShowFadeBut::Create(const char* kind, cScriptOwner* owner)
{
    return new cShowFadeBut(kind, owner);
}
