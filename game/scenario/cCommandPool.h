#pragma once

#include "game/scenario/cCommandArena.h"

#include <cstddef>
#include <cstdint>

// Memory for commands. A location script becomes tens of thousands of small commands at once,
// and the general heap, fragmented by the XML document read alongside, spends more on finding
// each of them a place than the parse spends on the text. While a script is read its commands
// come from the script's arena (cCommandArena); any other command comes from blocks of a few
// sizes kept on per-thread free lists; a block freed on another thread than it was made on simply
// joins that thread's list. Both carve their blocks out of aligned chunks whose first bytes say
// which of the two a block belongs to.
class cCommandPool
{
public:
    // The largest object the pool serves; bigger ones go to the heap, or to the arena while one
    // is current.
    static constexpr std::size_t kMaxBlock = 256;
    // Chunks are this big and aligned to their size; blocks start after the header.
    static constexpr std::size_t kChunkBytes = 64 * 1024;
    static constexpr std::size_t kChunkHeader = 64;

    enum class eChunkKind : std::uint32_t
    {
        Pool = 0x6C6F6F70,
        Arena = 0x616E6572,
    };

    // From the current arena of this thread when there is one, else from the free lists.
    static void* Allocate(std::size_t size)
    {
        // Inline: a script's every command, list and name asks it. Arena blocks are never handed
        // out twice, and chunks come unpoisoned, so the sanitizer has nothing to undo here.
        cCommandArena* arena = cCommandArena::GetCurrent();
        if (arena && size != 0)
            return arena->Allocate(size);
        return AllocateOutsideArena(size);
    }
    // size must be the size given to Allocate. A block of an arena stays with the arena.
    static void Release(void* block, std::size_t size);

    // A chunk marked with its kind; chunks given back are kept for reuse, never freed.
    static void* TakeChunk(eChunkKind kind);
    static void ReleaseChunk(void* chunk);
    // An arena chunk of its own for a block of bytes too big for a chunk (a header, then the
    // block), freed when given back.
    static void* TakeLargeChunk(std::size_t bytes);
    static void ReleaseLargeChunk(void* chunk, std::size_t bytes);

private:
    static void* AllocateOutsideArena(std::size_t size);
};

// A standard allocator over the command pool, for the containers commands own.
template <class T> class cCommandPoolAllocator
{
public:
    using value_type = T;
    static_assert(alignof(T) <= 16, "command pool blocks are 16-byte aligned");

    cCommandPoolAllocator() = default;
    template <class U> cCommandPoolAllocator(const cCommandPoolAllocator<U>&) {}

    T* allocate(std::size_t count) { return static_cast<T*>(cCommandPool::Allocate(count * sizeof(T))); }
    void deallocate(T* block, std::size_t count) { cCommandPool::Release(block, count * sizeof(T)); }

    template <class U> bool operator==(const cCommandPoolAllocator<U>&) const { return true; }
    template <class U> bool operator!=(const cCommandPoolAllocator<U>&) const { return false; }
};
