/*
 * Gives the enabled flag of an object to the shared list test, which skips missing objects, so a
 * list with no object found gives "true".
 */
#include "game/scenario/commands/cIsEnabled.h"

#include "engine/scene/cSceneObject.h"

namespace
{
bool Flag(cSceneObject* object)
{
    return object->GetProperties().IsEnabled();
}
} // namespace

void cIsEnabled::Start()
{
    m_outcome = TestListed(&Flag);
}

void cIsEnabled::CollectHints(std::vector<cHintEvent>& out, bool filtered)
{
    CollectBranchHints(TestListed(&Flag), out, filtered);
}

const char* cIsEnabled::GetTypeName() const
{
    return "isenabled";
}

cCommand* cIsEnabled::Create(const char* kind, cScriptOwner* owner)
{
    return new cIsEnabled(kind, owner);
}
