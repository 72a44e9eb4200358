#pragma once

#include "engine/core/NoCopy.h"
#include "engine/core/cSlotPool.h"

#include <array>
#include <cstddef>
#include <memory>

// Memory for objects of several sizes, made in the order a walk visits them: one cSlotPool per
// kGranule bytes of size up to kMaxSize, so that objects of one size class made in a row lie in a row
// (see cSlotPool). Larger sizes come from the heap. Every block is aligned to kGranule. Any thread.
class cSizeClassPool : private NoCopy
{
public:
    static constexpr std::size_t kGranule = 16;
    static constexpr std::size_t kMaxSize = 512;

    cSizeClassPool();
    ~cSizeClassPool();

    // Never null (the heap throws when exhausted, as for any allocation).
    void* Allocate(std::size_t size);
    // size must be the one given to Allocate; null is ignored.
    void Free(void* block, std::size_t size);

    // Whether a block of that size comes from one of the slot pools.
    static bool IsPooled(std::size_t size) { return size <= kMaxSize; }
    // The bytes a block of that size takes in its slot pool (0 for a size the heap serves).
    static std::size_t GetSlotSize(std::size_t size);
    // Pooled blocks handed out and not freed.
    std::size_t GetLiveCount() const;

private:
    static constexpr std::size_t kClasses = kMaxSize / kGranule;
    static std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGranule; }

    std::array<std::unique_ptr<cSlotPool>, kClasses> m_pools;
};
