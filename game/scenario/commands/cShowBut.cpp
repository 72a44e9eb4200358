/*
 * Shows in one step the location's clickables that are not listed, without touching their colour.
 */
#include "game/scenario/commands/cShowBut.h"

#include "engine/scene/cSceneObject.h"

void cShowBut::Start()
{
    m_outcome = {};
    for (cSceneObject* object : FindAllBut())
    {
        cSceneProperties& properties = object->GetProperties();
        // Worked out before SetVisible changes the visibility it tests.
        properties.SetFresh(!(properties.IsVisible() || properties.IsEffectiveVisible()));
        properties.SetVisible(true);
    }
}

const char* cShowBut::GetTypeName() const
{
    return "show_but";
}

cCommand* cShowBut::Create(const char* kind, cScriptOwner* owner)
{
    return new cShowBut(kind, owner);
}
