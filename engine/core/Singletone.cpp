#include "engine/core/Singletone.h"

#include <list>

namespace
{
std::list<SingletoneBase*>& List()
{
    // Never destroyed: singletons may still be created and deleted by exit hooks.
    static auto* list = new std::list<SingletoneBase*>();
    return *list;
}
} // namespace

cCriticalSection& SingletoneBase::GetListLock()
{
    static auto* lock = new cCriticalSection();
    return *lock;
}

SingletoneBase::SingletoneBase()
{
    cScopedLock lock(&GetListLock());
    List().push_front(this);
}

// DestroyAll unlinks before deleting; this only matters for a singleton deleted
// by hand (tests), which must not stay listed.
SingletoneBase::~SingletoneBase()
{
    cScopedLock lock(&GetListLock());
    List().remove(this);
}

void SingletoneBase::DestroyAll()
{
    for (;;)
    {
        SingletoneBase* front = nullptr;
        {
            cScopedLock lock(&GetListLock());
            if (List().empty())
                return;
            front = List().front();
            List().pop_front();
        }
        delete front;
    }
}
