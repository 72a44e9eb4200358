#include "engine/math/Random.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
// The generator's state steps as s' = s * 214013 + 2531011 (mod 2^32). Inverting that step gives the
// seed whose first output comes from a chosen state, so the ends of the range need no long search.
u32 SeedGivingState(u32 wanted)
{
    const u32 a = 214013u;
    u32 inverse = a; // Newton's iteration doubles the correct low bits each step
    for (int i = 0; i < 5; ++i)
        inverse *= 2u - a * inverse;
    return (wanted - 2531011u) * inverse;
}
} // namespace

TEST(Random, KnownSequenceForSeedOne)
{
    SeedRandom(1);
    const i32 expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (i32 value : expected)
        EXPECT_EQ(Random(), value);
}

TEST(Random, ValuesStayWithinFifteenBits)
{
    SeedRandom(12345);
    i32 lowest = 32767, highest = 0;
    for (int i = 0; i < 200000; ++i)
    {
        const i32 v = Random();
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    EXPECT_GE(lowest, 0);
    EXPECT_LE(highest, 32767);
    EXPECT_GT(highest, 32000);
}

TEST(Random, FloatReachesExactlyZeroAndOne)
{
    SeedRandom(SeedGivingState(0x00000000u));
    EXPECT_EQ(RandomFloat(), 0.0f);
    SeedRandom(SeedGivingState(0x7FFF0000u));
    EXPECT_EQ(RandomFloat(), 1.0f);
    // Bit 31 of the state is not part of the output.
    SeedRandom(SeedGivingState(0xFFFFFFFFu));
    EXPECT_EQ(Random(), 32767);
}

TEST(Random, IntNeverReturnsHiAndReturnsLoForEmptyRanges)
{
    SeedRandom(777);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(RandomInt(0, 1), 0u);
    EXPECT_EQ(RandomInt(5, 5), 5u);
    EXPECT_EQ(RandomInt(9, 3), 9u);

    SeedRandom(1); // first value 41
    EXPECT_EQ(RandomInt(10, 13), 10u + 41u % 3u);
    SeedRandom(SeedGivingState(0x7FFF0000u)); // 32767
    EXPECT_EQ(RandomInt(0, 32767), 0u);
    SeedRandom(SeedGivingState(0x7FFF0000u));
    EXPECT_EQ(RandomInt(100, 40100), 100u + 32767u);
}

TEST(Random, FloatInRangeReachesBothEnds)
{
    EXPECT_EQ(RandomFloatInRange(2.0f, 2.0f), 2.0f);
    EXPECT_EQ(RandomFloatInRange(3.0f, 1.0f), 3.0f);
    SeedRandom(SeedGivingState(0u));
    EXPECT_EQ(RandomFloatInRange(-1.0f, 5.0f), -1.0f);
    SeedRandom(SeedGivingState(0x7FFF0000u));
    EXPECT_EQ(RandomFloatInRange(-1.0f, 5.0f), 5.0f);
    SeedRandom(99);
    for (int i = 0; i < 1000; ++i)
    {
        const f32 v = RandomFloatInRange(-1.0f, 5.0f);
        ASSERT_GE(v, -1.0f);
        ASSERT_LE(v, 5.0f);
    }
}

TEST(Random, EachThreadDrawsFromItsOwnGenerator)
{
    // Draws on other threads leave this thread's sequence where it was.
    SeedRandom(4242);
    const i32 first = Random();
    std::vector<i32> firstOfThreads(4, -1);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&firstOfThreads, t]
            {
                firstOfThreads[size_t(t)] = Random();
                for (int i = 0; i < 20000; ++i)
                    Random();
            });
    }
    for (std::thread& t : threads)
        t.join();
    const i32 afterThreads = Random();
    SeedRandom(4242);
    EXPECT_EQ(Random(), first);
    EXPECT_EQ(Random(), afterThreads);
    // A thread that is not seeded starts from 1, as this one would.
    SeedRandom(1);
    const i32 fromOne = Random();
    for (const i32 value : firstOfThreads)
        EXPECT_EQ(value, fromOne);
}

TEST(Random, SeedsForNewThreadsComeFromTheStarterWithoutMovingIt)
{
    SeedRandom(77);
    const u32 a = SeedForNewThread();
    const u32 b = SeedForNewThread();
    EXPECT_NE(a, b);
    const i32 next = Random();
    // The same seed gives the same seeds for the threads started after it, and the starter's own
    // sequence is what it would be without them.
    SeedRandom(77);
    EXPECT_EQ(Random(), next);
    SeedRandom(77);
    EXPECT_EQ(SeedForNewThread(), a);
    EXPECT_EQ(SeedForNewThread(), b);
}

TEST(Random, RestoringASavedStateRepeatsTheSequenceAndTheSeedsOfNewThreads)
{
    SeedRandom(1234);
    Random();
    SeedForNewThread();
    const sRandomState saved = SaveRandom();
    std::vector<i32> first;
    for (int i = 0; i < 5; ++i)
        first.push_back(Random());
    const u32 seed = SeedForNewThread();
    // Draws made meanwhile, as by work done ahead of time, are forgotten.
    RestoreRandom(saved);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Random(), first[size_t(i)]) << i;
    EXPECT_EQ(SeedForNewThread(), seed);
}
