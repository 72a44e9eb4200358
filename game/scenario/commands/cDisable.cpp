/*
 * Clears the enabled flag on each object that FindListed returns for the parsed names, after
 * emptying the outcome.
 */
#include "game/scenario/commands/cDisable.h"

#include "engine/scene/cSceneObject.h"

void cDisable::Start()
{
    m_outcome = {};
    for (cSceneObject* object : FindListed())
    {
        object->GetProperties().SetEnabled(false);
    }
}

const char* cDisable::GetTypeName() const
{
    return "disable";
}

cCommand* cDisable::Create(const char* kind, cScriptOwner* owner)
{
    return new cDisable(kind, owner);
}
