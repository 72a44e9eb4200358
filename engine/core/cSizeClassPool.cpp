/*
 * Serves small blocks from an array of slot pools, one per size class, and larger ones from the
 * heap. The size alone selects the route, both when allocating and when freeing.
 */
#include "engine/core/cSizeClassPool.h"

#include <new>

static_assert(cSizeClassPool::kGranule <= __STDCPP_DEFAULT_NEW_ALIGNMENT__,
              "the heap's blocks are aligned as the pool's");

namespace
{
// Each slot pool asks the heap for blocks of about this many bytes.
constexpr std::size_t kBlockBytes = 64 * 1024;
} // namespace

cSizeClassPool::cSizeClassPool()
{
    for (std::size_t c = 0; c < kClasses; ++c)
    {
        const std::size_t slot = (c + 1) * kGranule;
        // Slots per block shrink as slots grow: 4096 of 16 bytes in the first class, 128 of 512
        // bytes in the last.
        m_pools[c] = std::make_unique<cSlotPool>(slot, kGranule, kBlockBytes / slot);
    }
}

cSizeClassPool::~cSizeClassPool() = default;

void* cSizeClassPool::Allocate(std::size_t size)
{
    if (!IsPooled(size))
        return ::operator new(size);
    return m_pools[ClassOf(size)]->Take();
}

void cSizeClassPool::Free(void* block, std::size_t size)
{
    if (!block)
        return;
    if (!IsPooled(size))
    {
        ::operator delete(block);
        return;
    }
    m_pools[ClassOf(size)]->Give(block);
}

std::size_t cSizeClassPool::GetSlotSize(std::size_t size)
{
    // Sizes 17 to 32 fall in class 1 and take 32 bytes; size 0 takes 16.
    return IsPooled(size) ? (ClassOf(size) + 1) * kGranule : 0;
}

std::size_t cSizeClassPool::GetLiveCount() const
{
    std::size_t live = 0;
    for (const std::unique_ptr<cSlotPool>& pool : m_pools)
        live += pool->GetLiveCount();
    return live;
}
