#include "engine/scene/cSceneControllerBase.h"

#include "engine/core/cSizeClassPool.h"

#include "platform/Sanitizers.h"

namespace
{
// Under the sanitizer every visual is a heap block of its own, so that it sees each one's lifetime
// (a visual deleted twice, used after its delete or never deleted) and its size at delete.
constexpr bool kPooled = !KV2_ADDRESS_SANITIZER;

cSizeClassPool& Visuals()
{
    // Never destroyed: objects, and their visuals, may outlive the static objects of the program
    // (singletons torn down at exit).
    static cSizeClassPool* pool = new cSizeClassPool();
    return *pool;
}
} // namespace

void* cSceneControllerBase::operator new(std::size_t size)
{
    if (!kPooled)
        return ::operator new(size);
    return Visuals().Allocate(size);
}

void cSceneControllerBase::operator delete(void* visual, std::size_t size)
{
    if (!kPooled)
    {
        ::operator delete(visual);
        return;
    }
    Visuals().Free(visual, size);
}

void* cSceneControllerBase::operator new(std::size_t size, std::align_val_t alignment)
{
    return ::operator new(size, alignment);
}

void cSceneControllerBase::operator delete(void* visual, std::size_t size, std::align_val_t alignment)
{
    ::operator delete(visual, alignment);
}
