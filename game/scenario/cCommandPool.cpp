#include "game/scenario/cCommandPool.h"

#include "game/scenario/cCommandArena.h"

#include <mutex>
#include <new>
#include <set>
#include <vector>

#include "platform/Sanitizers.h"

#if KV2_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

namespace
{
// Under the sanitizer the free lists stay unused, so that it sees every command's lifetime. The
// arenas still serve scripts, so that the sanitized tests read and take down trees as the game
// does: a block of an arena is poisoned when its command goes, and a chunk when its arena goes.
#if KV2_ADDRESS_SANITIZER
constexpr bool kPooled = false;
void Poison(void* block, std::size_t size)
{
    ASAN_POISON_MEMORY_REGION(block, size);
}
void Unpoison(void* block, std::size_t size)
{
    ASAN_UNPOISON_MEMORY_REGION(block, size);
}
#else
constexpr bool kPooled = true;
void Poison(void*, std::size_t) {}
void Unpoison(void*, std::size_t) {}
#endif

constexpr std::size_t kGranule = 16;
constexpr std::size_t kClasses = cCommandPool::kMaxBlock / kGranule;
constexpr std::size_t kChunksPerRegion = 16;

struct sChunkHeader
{
    cCommandPool::eChunkKind kind;
};

sChunkHeader* ChunkOf(void* block)
{
    return reinterpret_cast<sChunkHeader*>(reinterpret_cast<std::uintptr_t>(block) &
                                            ~std::uintptr_t(cCommandPool::kChunkBytes - 1));
}

// Chunks not in use. They are cut from aligned regions of a few chunks each and never given
// back: the pool and the arenas hold at most the most commands that were alive at once.
struct sChunkReserve
{
    std::mutex mutex;
    std::vector<void*> free;
    // The arenas' chunks in use (their large blocks too): a block of the heap is never read to
    // learn where it came from.
    std::set<const void*> arenaChunks;
};

sChunkReserve& ChunkReserve()
{
    static sChunkReserve* reserve = new sChunkReserve; // outlives every thread and arena
    return *reserve;
}

struct sFreeBlock
{
    sFreeBlock* next;
};

bool IsArenaChunk(const void* chunk)
{
    sChunkReserve& reserve = ChunkReserve();
    std::lock_guard<std::mutex> lock(reserve.mutex);
    return reserve.arenaChunks.count(chunk) != 0;
}

std::size_t ClassOf(std::size_t size)
{
    return (size + kGranule - 1) / kGranule - 1;
}

// Free blocks of threads that ended, by size; any thread takes them before it asks the heap
// for a new slab. Slabs are never given back: the pool holds at most the most commands that
// were alive at once.
struct sSharedReserve
{
    std::mutex mutex;
    sFreeBlock* first[kClasses] = {};
};

sSharedReserve& SharedReserve()
{
    static sSharedReserve* reserve = new sSharedReserve; // outlives every thread's pool
    return *reserve;
}

struct sThreadPool
{
    sFreeBlock* first[kClasses] = {};

    ~sThreadPool()
    {
        sSharedReserve& reserve = SharedReserve();
        std::lock_guard<std::mutex> lock(reserve.mutex);
        for (std::size_t c = 0; c < kClasses; ++c)
        {
            if (!first[c])
                continue;
            sFreeBlock* last = first[c];
            while (last->next)
                last = last->next;
            last->next = reserve.first[c];
            reserve.first[c] = first[c];
        }
    }

    void Refill(std::size_t c)
    {
        {
            sSharedReserve& reserve = SharedReserve();
            std::lock_guard<std::mutex> lock(reserve.mutex);
            first[c] = reserve.first[c];
            reserve.first[c] = nullptr;
        }
        if (first[c])
            return;
        const std::size_t block = (c + 1) * kGranule;
        const std::size_t count = (cCommandPool::kChunkBytes - cCommandPool::kChunkHeader) / block;
        char* slab = static_cast<char*>(cCommandPool::TakeChunk(cCommandPool::eChunkKind::Pool)) +
                     cCommandPool::kChunkHeader;
        for (std::size_t i = count; i-- > 0;)
        {
            auto* free = reinterpret_cast<sFreeBlock*>(slab + i * block);
            free->next = first[c];
            first[c] = free;
        }
    }
};

thread_local sThreadPool t_pool;
} // namespace

void* cCommandPool::AllocateOutsideArena(std::size_t size)
{
    if (size == 0 || size > kMaxBlock)
        return ::operator new(size);
    if (!kPooled)
        return ::operator new(size);
    const std::size_t c = ClassOf(size);
    if (!t_pool.first[c])
        t_pool.Refill(c);
    sFreeBlock* block = t_pool.first[c];
    t_pool.first[c] = block->next;
    // Blocks given back lie scattered and have mostly left the cache by the time a new script is
    // read: fetching the next one now hides the wait for its link.
    __builtin_prefetch(block->next, 1);
    return block;
}

void cCommandPool::Release(void* block, std::size_t size)
{
    if (!block)
        return;
    if (size == 0)
    {
        ::operator delete(block);
        return;
    }
    if (size > kMaxBlock)
    {
        // Rare (a long list or name given back on its own): the look-up takes the lock.
        if (IsArenaChunk(ChunkOf(block)))
            Poison(block, size);
        else
            ::operator delete(block);
        return;
    }
    if (!kPooled)
    {
        if (IsArenaChunk(ChunkOf(block)))
            Poison(block, size);
        else
            ::operator delete(block);
        return;
    }
    if (ChunkOf(block)->kind != eChunkKind::Pool)
        return;
    const std::size_t c = ClassOf(size);
    auto* free = static_cast<sFreeBlock*>(block);
    free->next = t_pool.first[c];
    t_pool.first[c] = free;
}

void* cCommandPool::TakeChunk(eChunkKind kind)
{
    sChunkReserve& reserve = ChunkReserve();
    void* chunk = nullptr;
    {
        std::lock_guard<std::mutex> lock(reserve.mutex);
        if (reserve.free.empty())
        {
            char* region = static_cast<char*>(
                ::operator new(kChunkBytes * kChunksPerRegion, std::align_val_t(kChunkBytes)));
            for (std::size_t i = kChunksPerRegion; i-- > 0;)
                reserve.free.push_back(region + i * kChunkBytes);
        }
        chunk = reserve.free.back();
        reserve.free.pop_back();
        if (kind == eChunkKind::Arena)
            reserve.arenaChunks.insert(chunk);
    }
    Unpoison(chunk, kChunkBytes);
    static_cast<sChunkHeader*>(chunk)->kind = kind;
    return chunk;
}

void cCommandPool::ReleaseChunk(void* chunk)
{
    Poison(chunk, kChunkBytes);
    sChunkReserve& reserve = ChunkReserve();
    std::lock_guard<std::mutex> lock(reserve.mutex);
    reserve.arenaChunks.erase(chunk);
    reserve.free.push_back(chunk);
}

void* cCommandPool::TakeLargeChunk(std::size_t bytes)
{
    const std::size_t total = (bytes + kChunkHeader + kChunkBytes - 1) & ~(kChunkBytes - 1);
    void* chunk = ::operator new(total, std::align_val_t(kChunkBytes));
    static_cast<sChunkHeader*>(chunk)->kind = eChunkKind::Arena;
    sChunkReserve& reserve = ChunkReserve();
    std::lock_guard<std::mutex> lock(reserve.mutex);
    reserve.arenaChunks.insert(chunk);
    return chunk;
}

void cCommandPool::ReleaseLargeChunk(void* chunk, std::size_t bytes)
{
    const std::size_t total = (bytes + kChunkHeader + kChunkBytes - 1) & ~(kChunkBytes - 1);
    {
        sChunkReserve& reserve = ChunkReserve();
        std::lock_guard<std::mutex> lock(reserve.mutex);
        reserve.arenaChunks.erase(chunk);
    }
    Unpoison(chunk, total);
    ::operator delete(chunk, std::align_val_t(kChunkBytes));
}
