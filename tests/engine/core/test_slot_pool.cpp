#include "engine/core/cSizeClassPool.h"
#include "engine/core/cSlotPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "platform/Sanitizers.h"

#if KV2_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

namespace
{
std::uintptr_t Address(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p);
}
} // namespace

TEST(SlotPool, SlotsComeOneAfterTheOtherAlignedAndRoundedUp)
{
    // Each case asks for more slots than a block holds, so the second block is met too.
    struct sCase
    {
        std::size_t size, alignment, perBlock;
        std::size_t slot, aligned;
    };
    const sCase cases[] = {
        {16, 16, 4, 16, 16}, {40, 16, 3, 48, 16},   {64, 64, 5, 64, 64},   {1, 1, 7, 8, 8},
        {24, 8, 2, 24, 8},   {100, 32, 4, 128, 32}, {8, 128, 1, 128, 128}, {16, 16, 0, 16, 16},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "size " << c.size << " alignment " << c.alignment << " per block " << c.perBlock);
        cSlotPool pool(c.size, c.alignment, c.perBlock);
        EXPECT_EQ(pool.GetSlotSize(), c.slot);
        EXPECT_EQ(pool.GetAlignment(), c.aligned);
        const std::size_t perBlock = std::max<std::size_t>(c.perBlock, 1);
        std::vector<char*> slots;
        for (std::size_t i = 0; i < perBlock * 3; ++i)
        {
            char* slot = static_cast<char*>(pool.Take());
            ASSERT_NE(slot, nullptr);
            EXPECT_EQ(Address(slot) % c.aligned, 0u) << "slot " << i;
            // The whole slot is usable.
            std::memset(slot, int(i), c.slot);
            slots.push_back(slot);
        }
        EXPECT_EQ(pool.GetLiveCount(), slots.size());
        for (std::size_t i = 0; i < slots.size(); ++i)
        {
            // Within a block, each slot right after the one before.
            if (i % perBlock != 0)
            {
                EXPECT_EQ(slots[i], slots[i - 1] + c.slot) << "slot " << i;
            }
            // Nothing written to a later slot reached this one.
            for (std::size_t b = 0; b < c.slot; ++b)
                ASSERT_EQ(slots[i][b], char(i)) << "slot " << i << " byte " << b;
        }
        for (char* slot : slots)
            pool.Give(slot);
        EXPECT_EQ(pool.GetLiveCount(), 0u);
    }
}

TEST(SlotPool, SlotsGivenBackAreTakenAgainLastFirstBeforeNewOnes)
{
    cSlotPool pool(32, 16, 8);
    std::vector<void*> slots;
    for (int i = 0; i < 6; ++i)
        slots.push_back(pool.Take());
    pool.Give(slots[1]);
    pool.Give(slots[4]);
    pool.Give(nullptr);
    EXPECT_EQ(pool.GetLiveCount(), 4u);
    EXPECT_EQ(pool.Take(), slots[4]);
    EXPECT_EQ(pool.Take(), slots[1]);
    // Then the block goes on where it stopped.
    EXPECT_EQ(Address(pool.Take()), Address(slots[5]) + 32);
    EXPECT_EQ(pool.GetLiveCount(), 7u);
}

#if KV2_ADDRESS_SANITIZER
TEST(SlotPool, SlotsNotHandedOutAreUnreadableUnderTheSanitizer)
{
    cSlotPool pool(48, 16, 4);
    char* first = static_cast<char*>(pool.Take());
    // The rest of the block is not handed out yet.
    EXPECT_TRUE(__asan_address_is_poisoned(first + 48));
    EXPECT_FALSE(__asan_address_is_poisoned(first + 47));
    pool.Give(first);
    EXPECT_TRUE(__asan_address_is_poisoned(first));
    EXPECT_TRUE(__asan_address_is_poisoned(first + 47));
    char* again = static_cast<char*>(pool.Take());
    ASSERT_EQ(again, first);
    EXPECT_FALSE(__asan_address_is_poisoned(again));
    EXPECT_FALSE(__asan_address_is_poisoned(again + 47));
    pool.Give(again);
}
#endif

TEST(SlotPool, ThreadsNeverShareASlot)
{
    // Each thread takes slots in bursts, marks each with its own pattern, checks that no other thread
    // wrote over it, and gives them back; a slot handed to two threads at once shows as a foreign mark.
    cSlotPool pool(64, 64, 16);
    constexpr int kThreads = 4;
    constexpr int kRounds = 300;
    constexpr int kBurst = 20;
    std::vector<int> overwritten(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&pool, &overwritten, t]
            {
                std::vector<std::uint64_t*> held;
                for (int round = 0; round < kRounds; ++round)
                {
                    for (int i = 0; i < kBurst; ++i)
                    {
                        auto* slot = static_cast<std::uint64_t*>(pool.Take());
                        std::fill(slot, slot + 8, std::uint64_t(t * 1000000 + round * 100 + i));
                        held.push_back(slot);
                    }
                    for (std::size_t i = 0; i < held.size(); ++i)
                        if (held[i][7] != std::uint64_t(t * 1000000 + round * 100 + int(i)))
                            ++overwritten[size_t(t)];
                    for (std::uint64_t* slot : held)
                        pool.Give(slot);
                    held.clear();
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(overwritten[size_t(t)], 0) << "thread " << t;
    EXPECT_EQ(pool.GetLiveCount(), 0u);
}

TEST(SizeClassPool, EachSizeGoesToItsClassAndLargerOnesToTheHeap)
{
    struct sCase
    {
        std::size_t size;
        std::size_t slot; // 0: from the heap
    };
    const sCase cases[] = {{0, 16},    {1, 16},    {16, 16},   {17, 32}, {40, 48},
                           {368, 368}, {500, 512}, {512, 512}, {513, 0}, {4096, 0}};
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "size " << c.size);
        cSizeClassPool pool;
        EXPECT_EQ(cSizeClassPool::GetSlotSize(c.size), c.slot);
        EXPECT_EQ(cSizeClassPool::IsPooled(c.size), c.slot != 0);
        char* a = static_cast<char*>(pool.Allocate(c.size));
        char* b = static_cast<char*>(pool.Allocate(c.size));
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(Address(a) % cSizeClassPool::kGranule, 0u);
        EXPECT_EQ(Address(b) % cSizeClassPool::kGranule, 0u);
        std::memset(a, 0x5A, c.size);
        std::memset(b, 0xA5, c.size);
        EXPECT_EQ(pool.GetLiveCount(), c.slot ? 2u : 0u);
        if (c.slot)
        {
            // Pooled: the second block right after the first, and the first given back is the next.
            EXPECT_EQ(b, a + c.slot);
            pool.Free(a, c.size);
            EXPECT_EQ(pool.Allocate(c.size), a);
        }
        else
        {
            // From the heap: no pool holds it, and the heap takes it back.
            pool.Free(a, c.size);
            a = static_cast<char*>(pool.Allocate(c.size));
            EXPECT_EQ(pool.GetLiveCount(), 0u);
        }
        pool.Free(a, c.size);
        pool.Free(b, c.size);
        EXPECT_EQ(pool.GetLiveCount(), 0u);
    }
}

TEST(SizeClassPool, SizesOfOneClassShareSlotsAndOtherClassesDoNot)
{
    cSizeClassPool pool;
    void* forty = pool.Allocate(40);
    void* sixtyFour = pool.Allocate(64);
    pool.Free(forty, 40);
    pool.Free(sixtyFour, 64);
    // 33 to 48 bytes share a class: the 40-byte block's slot serves a 48-byte one.
    EXPECT_EQ(pool.Allocate(48), forty);
    // 56 bytes is in the 64-byte class.
    EXPECT_EQ(pool.Allocate(56), sixtyFour);
    // The 48-byte class has no slot left to give again: a new one, not one of another class.
    void* another = pool.Allocate(33);
    EXPECT_NE(another, forty);
    EXPECT_NE(another, sixtyFour);
    EXPECT_EQ(pool.GetLiveCount(), 3u);
    pool.Free(forty, 48);
    pool.Free(sixtyFour, 56);
    pool.Free(another, 33);
}
