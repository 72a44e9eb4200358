// Frame time statistics: nearest-rank percentiles from the histogram, the worst frame and the count
// of slow frames, over runs of a few frames with known answers.

#include "game/cFrameTimes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <regex>
#include <string>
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

namespace
{
// The patterns tools/measure_demo.py reads the two lines with.
const std::regex kCpuLine(R"(Frame CPU time: (\d+) frames, average ([\d.]+) ms, median ([\d.]+) ms, worst ([\d.]+) ms )"
                          R"(\(frame (\d+)\); (\d+) frames while loading, worst ([\d.]+) ms)");
#define KV2_PRESENT_PART                                                                                         \
    R"((\d+) frames, median ([\d.]+) ms, 99th percentile ([\d.]+) ms, worst ([\d.]+) ms \(frame (\d+)\), )" \
    R"((\d+) over 33 ms)"
const std::regex kPresentLine("Frame time between presents: outside loading " KV2_PRESENT_PART
                              "; with loading " KV2_PRESENT_PART);
#undef KV2_PRESENT_PART

struct sFakeFrame
{
    double cpuMs;
    double presentedAt; // seconds on a monotonic clock that started long ago
    bool loading;
};

struct sFrameLogCase
{
    const char* name;
    std::vector<sFakeFrame> frames; // numbered from 0
    const char* cpu;
    const char* presents;
};

// Times lie inside the histogram's steps, away from their edges, so that the medians are the
// middles of known steps; the worst and the 99th percentile of a few frames are exact.
TEST(FrameTimeLog, LinesHoldTheFakeClocksTimes)
{
    const sFrameLogCase cases[] = {
        {"loading frames kept apart from the rest",
         {
             {50.0, 1000.100, true},     // the first present starts the times between presents
             {2.0003, 1000.120003, false}, // 20.003 ms after the one before
             {40.0, 1000.270203, true},    // 150.2 ms: only with loading
             {1.0003, 1000.280206, false}, // 10.003 ms
             {3.0003, 1000.320209, false}, // 40.003 ms: over 33 ms
             {1.5003, 1000.332212, false}, // 12.003 ms
         },
         "Frame CPU time: 4 frames, average 1.875 ms, median 1.505 ms, worst 3.000 ms (frame 4); "
         "2 frames while loading, worst 50.000 ms",
         "Frame time between presents: outside loading 4 frames, median 12.005 ms, 99th percentile 40.003 ms, "
         "worst 40.003 ms (frame 4), 1 over 33 ms; with loading 5 frames, median 20.005 ms, 99th percentile "
         "150.200 ms, worst 150.200 ms (frame 2), 2 over 33 ms"},
        {"a frame after a loading one is timed from the loading one's present",
         {
             {9.0, 50.0, true},
             {9.0, 50.5, true},      // 500 ms
             {0.2503, 50.520003, false}, // 20.003 ms, not 520.003
         },
         "Frame CPU time: 1 frames, average 0.250 ms, median 0.250 ms, worst 0.250 ms (frame 2); "
         "2 frames while loading, worst 9.000 ms",
         "Frame time between presents: outside loading 1 frames, median 20.003 ms, 99th percentile 20.003 ms, "
         "worst 20.003 ms (frame 2), 0 over 33 ms; with loading 2 frames, median 20.005 ms, 99th percentile "
         "500.000 ms, worst 500.000 ms (frame 1), 1 over 33 ms"},
        {"one frame has no time between presents",
         {{4.0, 7.0, false}},
         "Frame CPU time: 1 frames, average 4.000 ms, median 4.000 ms, worst 4.000 ms (frame 0); "
         "0 frames while loading, worst 0.000 ms",
         "Frame time between presents: outside loading 0 frames, median 0.000 ms, 99th percentile 0.000 ms, "
         "worst 0.000 ms (frame 0), 0 over 33 ms; with loading 0 frames, median 0.000 ms, 99th percentile "
         "0.000 ms, worst 0.000 ms (frame 0), 0 over 33 ms"},
        {"a run that only loads",
         {{30.0, 1.0, true}, {20.0, 1.04, true}},
         "Frame CPU time: 0 frames, average 0.000 ms, median 0.000 ms, worst 0.000 ms (frame 0); "
         "2 frames while loading, worst 30.000 ms",
         "Frame time between presents: outside loading 0 frames, median 0.000 ms, 99th percentile 0.000 ms, "
         "worst 0.000 ms (frame 0), 0 over 33 ms; with loading 1 frames, median 40.000 ms, 99th percentile "
         "40.000 ms, worst 40.000 ms (frame 1), 1 over 33 ms"},
    };
    for (const sFrameLogCase& c : cases)
    {
        cFrameTimeLog log;
        for (size_t i = 0; i < c.frames.size(); ++i)
            log.EndFrame(u32(i), c.frames[i].cpuMs / 1000.0, c.frames[i].presentedAt, c.frames[i].loading);
        const std::string cpu = log.DescribeCpu();
        const std::string presents = log.DescribePresents();
        EXPECT_EQ(cpu, c.cpu) << c.name;
        EXPECT_EQ(presents, c.presents) << c.name;
        // The measuring tool can read both.
        EXPECT_TRUE(std::regex_match(cpu, kCpuLine)) << c.name << ": " << cpu;
        EXPECT_TRUE(std::regex_match(presents, kPresentLine)) << c.name << ": " << presents;
    }
}

// Frames as long as 10 s and more, and a clock that steps back, still give a line the tool reads.
TEST(FrameTimeLog, LongAndBackwardFramesStayReadable)
{
    cFrameTimeLog log;
    log.EndFrame(0, 0.001, 100.0, false);
    log.EndFrame(1, 25.0, 140.0, false); // 40 s
    log.EndFrame(2, 0.001, 139.5, false); // the clock stepped back: an instant frame
    const std::string presents = log.DescribePresents();
    std::smatch m;
    ASSERT_TRUE(std::regex_match(presents, m, kPresentLine)) << presents;
    EXPECT_EQ(m[1], "2");
    EXPECT_EQ(m[4], "40000.000");
    EXPECT_EQ(m[5], "1");
    EXPECT_EQ(m[6], "1");
    EXPECT_TRUE(std::regex_match(log.DescribeCpu(), kCpuLine)) << log.DescribeCpu();
}
} // namespace
