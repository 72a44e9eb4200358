// Frame time statistics: nearest-rank percentiles from the histogram, the worst frame and the count
// of slow frames, over runs of a few frames with known answers.

#include "game/cFrameTimes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
struct sPercentileCase
{
    const char* name;
    std::vector<double> seconds; // frames in order, numbered from 0
    double fraction;
    double expected; // within half a step of the histogram
};

// Half of the step that holds the answer: 10 us below 100 ms, 1 ms above.
double Tolerance(double seconds)
{
    return seconds < 0.1 ? 5e-6 + 1e-12 : 5e-4 + 1e-12;
}

TEST(FrameTimes, PercentilesTakeTheNearestRank)
{
    std::vector<double> hundred;
    for (int i = 1; i <= 100; ++i)
        hundred.push_back(i * 1e-3);
    const sPercentileCase cases[] = {
        {"one frame is every percentile", {0.020}, 0.5, 0.020},
        {"lower middle of an even count", {0.001, 0.002, 0.003, 0.004}, 0.5, 0.002},
        {"middle of an odd count", {0.005, 0.001, 0.009}, 0.5, 0.005},
        {"99th of 100 is the 99th, not the worst", hundred, 0.99, 0.099},
        {"7th of 100 is not pushed up by rounding", hundred, 0.07, 0.007},
        {"all of them is the worst", hundred, 1.0, 0.100},
        {"none of them is the first", hundred, 0.0, 0.001},
        {"a fraction above 1 is the worst", {0.001, 0.004}, 7.0, 0.004},
        {"long frames in coarse steps", {0.5, 1.25, 2.0}, 0.5, 1.25},
        {"the slowest frame is exact", {0.001, 30.0, 40.0}, 1.0, 40.0},
        {"the slowest in a fine step is exact", {0.001, 0.0123456}, 1.0, 0.0123456},
        {"beyond 10 s only that much is known", {0.001, 30.0, 40.0}, 0.5, 10.0},
        {"negative and not-a-number are instant frames",
         {-0.5, std::numeric_limits<double>::quiet_NaN(), 0.003},
         0.5,
         0.0},
    };
    for (const sPercentileCase& c : cases)
    {
        cFrameTimes times;
        for (size_t i = 0; i < c.seconds.size(); ++i)
            times.Add(c.seconds[i], u32(i));
        const double got = times.GetPercentile(c.fraction);
        EXPECT_NEAR(got, c.expected, Tolerance(c.expected)) << c.name;
        // Never above the worst, whatever the step's middle says.
        EXPECT_LE(got, times.GetWorst()) << c.name;
    }
}

TEST(FrameTimes, WorstFrameSlowCountAndAverage)
{
    cFrameTimes times(0.033);
    const double frames[] = {0.010, 0.034, 0.250, 0.033, 0.250, 0.005};
    for (size_t i = 0; i < std::size(frames); ++i)
        times.Add(frames[i], u32(100 + i));
    EXPECT_EQ(times.GetCount(), 6u);
    EXPECT_DOUBLE_EQ(times.GetWorst(), 0.250);
    // The first of two equal worst frames is the one named.
    EXPECT_EQ(times.GetWorstFrame(), 102u);
    // Over the limit only: a frame of exactly 33 ms is not slow.
    EXPECT_EQ(times.GetSlowCount(), 3u);
    EXPECT_NEAR(times.GetAverage(), 0.582 / 6.0, 1e-12);
    EXPECT_NEAR(times.GetMedian(), 0.033, Tolerance(0.033));
}

TEST(FrameTimes, EmptyRunReportsZeros)
{
    const cFrameTimes times;
    EXPECT_EQ(times.GetCount(), 0u);
    EXPECT_EQ(times.GetMedian(), 0.0);
    EXPECT_EQ(times.GetPercentile(0.99), 0.0);
    EXPECT_EQ(times.GetAverage(), 0.0);
    EXPECT_EQ(times.GetSlowCount(), 0u);
}

TEST(FrameTimes, FirstFrameIsTheWorstUntilALongerOne)
{
    // A run whose only frames are instant still names its first frame as the worst.
    cFrameTimes times;
    times.Add(0.0, 7);
    times.Add(0.0, 8);
    EXPECT_EQ(times.GetWorstFrame(), 7u);
    times.Add(0.001, 9);
    EXPECT_EQ(times.GetWorstFrame(), 9u);
}
} // namespace
