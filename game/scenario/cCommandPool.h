#pragma once

#include <cstddef>

// Memory for commands. A location script becomes tens of thousands of small commands at once,
// and the general heap, fragmented by the XML document read alongside, spends more on finding
// each of them a place than the parse spends on the text. Blocks come in a few sizes, are
// carved from large slabs and kept on per-thread free lists for reuse; a block freed on another
// thread than it was made on simply joins that thread's list.
class cCommandPool
{
public:
    // The largest object the pool serves; bigger ones go to the heap.
    static constexpr std::size_t kMaxBlock = 256;

    static void* Allocate(std::size_t size);
    // size must be the size given to Allocate.
    static void Release(void* block, std::size_t size);
};

// A standard allocator over the command pool, for the containers commands own.
template <class T> class cCommandPoolAllocator
{
public:
    using value_type = T;

    cCommandPoolAllocator() = default;
    template <class U> cCommandPoolAllocator(const cCommandPoolAllocator<U>&) {}

    T* allocate(std::size_t count) { return static_cast<T*>(cCommandPool::Allocate(count * sizeof(T))); }
    void deallocate(T* block, std::size_t count) { cCommandPool::Release(block, count * sizeof(T)); }

    template <class U> bool operator==(const cCommandPoolAllocator<U>&) const { return true; }
    template <class U> bool operator!=(const cCommandPoolAllocator<U>&) const { return false; }
};
