// The watch over the steps of the process's end that wait on the display. A step that never comes
// back (a server that does not answer) ends the process with the status it was given, after the
// handler has said so; steps that come back, and the time between them, do not count; a step
// without an armed watch is not bounded; a disarmed watch lets the process go on.
#include "platform/TeardownWatch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <unistd.h>

namespace
{
using platform::TeardownWatch;

// A wait for an answer that never comes: a read of a pipe nobody writes to.
void WaitForNothing()
{
    int ends[2];
    if (pipe(ends) != 0)
        std::abort();
    char byte = 0;
    (void)!read(ends[0], &byte, 1);
}

class TeardownWatchTest : public ::testing::Test
{
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(TeardownWatchTest, AStepThatNeverComesBackEndsTheProcessWithItsStatusAfterTheHandler)
{
    EXPECT_EXIT(
        {
            TeardownWatch watch;
            watch.Arm(7, 0.2,
                      []
                      {
                          std::fputs("the display did not answer\n", stderr);
                          std::fflush(stderr);
                      });
            const TeardownWatch::Step step;
            WaitForNothing();
        },
        ::testing::ExitedWithCode(7), "the display did not answer");
}

TEST_F(TeardownWatchTest, AStepInsideAStepIsPartOfIt)
{
    // The inner step comes back at once; the outer one goes on waiting, and is given up on.
    EXPECT_EXIT(
        {
            TeardownWatch watch;
            watch.Arm(3, 0.2, [] { std::fputs("given up\n", stderr); });
            const TeardownWatch::Step outer;
            {
                const TeardownWatch::Step inner;
            }
            WaitForNothing();
        },
        ::testing::ExitedWithCode(3), "given up");
}

TEST_F(TeardownWatchTest, StepsThatComeBackAndTheTimeBetweenThemDoNotCount)
{
    // Each step comes back at once; between them the process takes longer than a step may.
    EXPECT_EXIT(
        {
            TeardownWatch watch;
            watch.Arm(5, 0.5, [] { std::fputs("given up\n", stderr); });
            for (int i = 0; i < 3; ++i)
            {
                {
                    const TeardownWatch::Step step;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
            }
            std::fputs("all done\n", stderr);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "all done");
}

TEST_F(TeardownWatchTest, ADisarmedWatchLetsTheProcessGoOn)
{
    EXPECT_EXIT(
        {
            {
                TeardownWatch watch;
                watch.Arm(5, 0.2, [] { std::fputs("given up\n", stderr); });
                const TeardownWatch::Step step;
            }
            // The next step is no longer watched; it comes back later than the watch allowed.
            {
                const TeardownWatch::Step step;
                std::this_thread::sleep_for(std::chrono::milliseconds(600));
            }
            std::fputs("all done\n", stderr);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "all done");
}

TEST_F(TeardownWatchTest, OneWatchIsArmedAtATime)
{
    TeardownWatch first;
    TeardownWatch second;
    EXPECT_FALSE(first.IsArmed());
    first.Arm(1, 60.0, {});
    second.Arm(1, 60.0, {});
    EXPECT_TRUE(first.IsArmed());
    EXPECT_FALSE(second.IsArmed());
    const TeardownWatch::Step step;
}
} // namespace
