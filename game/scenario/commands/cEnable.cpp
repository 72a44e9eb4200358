/*
 * Sets the enabled flag on each object that FindListed returns for the parsed names, after
 * emptying the outcome.
 */
#include "game/scenario/commands/cEnable.h"

#include "engine/scene/cSceneObject.h"

void cEnable::Start()
{
    m_outcome = {};
    for (cSceneObject* object : FindListed())
    {
        object->GetProperties().SetEnabled(true);
    }
}

const char* cEnable::GetTypeName() const
{
    return "enable";
}

cCommand* cEnable::Create(const char* kind, cScriptOwner* owner)
{
    return new cEnable(kind, owner);
}
