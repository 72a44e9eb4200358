/*
 * Clears the enabled flag on what FindAllBut returns, so the parsed names are the exceptions and
 * not the targets.
 */
#include "game/scenario/commands/cDisableBut.h"

#include "engine/scene/cSceneObject.h"

void cDisableBut::Start()
{
    m_outcome = {};
    for (cSceneObject* object : FindAllBut())
    {
        object->GetProperties().SetEnabled(false);
    }
}

const char* cDisableBut::GetTypeName() const
{
    return "disable_but";
}

cCommand* cDisableBut::Create(const char* kind, cScriptOwner* owner)
{
    return new cDisableBut(kind, owner);
}
