/*
 * Gives the visible flag of an object to the shared list test; the hint walk runs that test
 * afresh, so it doesn't depend on an earlier Start.
 */
#include "game/scenario/commands/cIsVisible.h"

#include "engine/scene/cSceneObject.h"

namespace
{
bool Flag(cSceneObject* object)
{
    return object->GetProperties().IsVisible();
}
} // namespace

void cIsVisible::Start()
{
    m_outcome = TestListed(&Flag);
}

void cIsVisible::CollectHints(std::vector<cHintEvent>& out, bool filtered)
{
    CollectBranchHints(TestListed(&Flag), out, filtered);
}

const char* cIsVisible::GetTypeName() const
{
    return "isvisible";
}

cCommand* cIsVisible::Create(const char* kind, cScriptOwner* owner)
{
    return new cIsVisible(kind, owner);
}
