/*
 * Makes the listed objects visible in one step and sets their alpha to 1.
 */
#include "game/scenario/commands/cShow.h"

#include "engine/scene/cSceneObject.h"

void cShow::Start()
{
    m_outcome = {};
    for (cSceneObject* object : FindListed())
    {
        cSceneProperties& properties = object->GetProperties();
        // Must be read before SetVisible, which changes the state it tests: fresh means the object
        // was not visible until now.
        properties.SetFresh(!(properties.IsVisible() || properties.IsEffectiveVisible()));
        properties.SetVisible(true);
        const sColor& world = object->GetTransform().GetWorldColor();
        object->GetTransform().SetColor(world.r, world.g, world.b, 1.0f);
    }
}

const char* cShow::GetTypeName() const
{
    return "show";
}

cCommand* cShow::Create(const char* kind, cScriptOwner* owner)
{
    return new cShow(kind, owner);
}
