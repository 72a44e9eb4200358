/*
 * Clears the activity of the owner's location, then starts a fade-in there for the listed objects;
 * without a location it does nothing.
 */
#include "game/scenario/commands/cShowFade.h"

#include "engine/scene/cSceneObject.h"
#include "game/location/cLocationForm.h"

void cShowFade::Start()
{
    m_outcome = {};
    cLocationForm* location = cLocationForm::FromOwner(m_owner);
    if (!location)
        return;
    location->GetActivity().Clear();
    for (cSceneObject* object : FindListed())
    {
        // An object that is already visible gets no fade.
        if (!object->GetProperties().IsVisible())
            location->StartFade(object, true);
    }
}

const char* cShowFade::GetTypeName() const
{
    return "showfade";
}

cCommand* cShowFade::Create(const char* kind, cScriptOwner* owner)
{
    return new cShowFade(kind, owner);
}
