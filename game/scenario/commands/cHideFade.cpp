/*
 * Clears the activity of the owner's location, then starts a fade-out there for the listed
 * objects; without a location it does nothing.
 */
#include "game/scenario/commands/cHideFade.h"

#include "engine/scene/cSceneObject.h"
#include "game/location/cLocationForm.h"

void cHideFade::Start()
{
    m_outcome = {};
    cLocationForm* location = cLocationForm::FromOwner(m_owner);
    if (!location)
        return;
    location->GetActivity().Clear();
    for (cSceneObject* object : FindListed())
    {
        // An object that is already hidden gets no fade.
        if (object->GetProperties().IsVisible())
            location->StartFade(object, false);
    }
}

const char* cHideFade::GetTypeName() const
{
    return "hidefade";
}

cCommand* cHideFade::Create(const char* kind, cScriptOwner* owner)
{
    return new cHideFade(kind, owner);
}
