/*
 * Hides in one step the clickables of the owner's location that are not listed; with no location
 * nothing changes.
 */
#include "game/scenario/commands/cHideBut.h"

#include "engine/scene/cSceneObject.h"

void cHideBut::Start()
{
    m_outcome = {};
    for (cSceneObject* object : FindAllBut())
    {
        object->GetProperties().SetFresh(false);
        object->GetProperties().SetVisible(false);
    }
}

const char* cHideBut::GetTypeName() const
{
    return "hide_but";
}

cCommand* cHideBut::Create(const char* kind, cScriptOwner* owner)
{
    return new cHideBut(kind, owner);
}
