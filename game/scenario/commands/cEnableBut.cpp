/*
 * Sets the enabled flag on what FindAllBut returns, so the parsed names are the exceptions and not
 * the targets.
 */
#include "game/scenario/commands/cEnableBut.h"

#include "engine/scene/cSceneObject.h"

void cEnableBut::Start()
{
    m_outcome = {};
    for (cSceneObject* object : FindAllBut())
    {
        object->GetProperties().SetEnabled(true);
    }
}

const char* cEnableBut::GetTypeName() const
{
    return "enable_but";
}

cCommand* cEnableBut::Create(const char* kind, cScriptOwner* owner)
{
    return new cEnableBut(kind, owner);
}
