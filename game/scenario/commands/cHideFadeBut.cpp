/*
 * Clears the activity of the owner's location, then starts fade-outs for its clickables that are
 * not listed; without a location it does nothing.
 */
#include "game/scenario/commands/cHideFadeBut.h"

#include "engine/scene/cSceneObject.h"
#include "game/location/cLocationForm.h"

void cHideFadeBut::Start()
{
    m_outcome = {};
    cLocationForm* location = cLocationForm::FromOwner(m_owner);
    if (!location)
        return;
    location->GetActivity().Clear();
    for (cSceneObject* object : FindAllBut())
    {
        // A clickable that is already hidden gets no fade.
        if (object->GetProperties().IsVisible())
            location->StartFade(object, false);
    }
}

const char* cHideFadeBut::GetTypeName() const
{
    return "hidefade_but";
}

cCommand* cHideFadeBut::Create(const char* kind, cScriptOwner* owner)
{
    return new cHideFadeBut(kind, owner);
}
