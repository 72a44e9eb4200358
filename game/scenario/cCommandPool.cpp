#include "game/scenario/cCommandPool.h"

#include <mutex>
#include <new>

namespace
{
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false; // the sanitizer must see every command's lifetime
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kGranule = 16;
constexpr std::size_t kClasses = cCommandPool::kMaxBlock / kGranule;
constexpr std::size_t kSlabBytes = 64 * 1024;

struct sFreeBlock
{
    sFreeBlock* next;
};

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
        const std::size_t count = kSlabBytes / block;
        char* slab = static_cast<char*>(::operator new(count* block));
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

void* cCommandPool::Allocate(std::size_t size)
{
    if (!kPooled || size == 0 || size > kMaxBlock)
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
    if (!kPooled || size == 0 || size > kMaxBlock)
    {
        ::operator delete(block);
        return;
    }
    const std::size_t c = ClassOf(size);
    auto* free = static_cast<sFreeBlock*>(block);
    free->next = t_pool.first[c];
    t_pool.first[c] = free;
}
