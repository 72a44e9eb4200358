/*
 * Switches off the visibility of the listed objects in one step, with no fade; names that match
 * nothing are skipped.
 */
#include "game/scenario/commands/cHide.h"

#include "engine/scene/cSceneObject.h"

void cHide::Start()
{
    m_outcome = {};
    for (cSceneObject* object : FindListed())
    {
        object->GetProperties().SetFresh(false);
        object->GetProperties().SetVisible(false);
    }
}

const char* cHide::GetTypeName() const
{
    return "hide";
}

cCommand* cHide::Create(const char* kind, cScriptOwner* owner)
{
    return new cHide(kind, owner);
}
