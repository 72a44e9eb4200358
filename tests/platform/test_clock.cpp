/*
 * Reads platform::GetMonotonicSeconds from four threads at once to check that no thread sees it
 * decrease, then times a short sleep to check its unit.
 */
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

TEST(Clock, NeverGoesBackOnAnyThread)
{
    std::vector<std::thread> threads;
    // Sized before the threads start and read only after they are joined, so each thread counts in
    // its own element without a lock.
    std::vector<int> backwards(4, 0);
    for (size_t t = 0; t < backwards.size(); ++t)
        threads.emplace_back(
            [&backwards, t]
            {
                double last = platform::GetMonotonicSeconds();
                for (int i = 0; i < 20000; ++i)
                {
                    const double now = platform::GetMonotonicSeconds();
                    // Equal readings pass, and readings of different threads are not compared.
                    backwards[t] += now < last;
                    last = now;
                }
            });
    for (auto& thread : threads)
        thread.join();
    for (int count : backwards)
        EXPECT_EQ(count, 0);
}

TEST(Clock, CountsSeconds)
{
    const double start = platform::GetMonotonicSeconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const double elapsed = platform::GetMonotonicSeconds() - start;
    // One millisecond of slack under the 50 ms slept; a count in milliseconds would give about 50
    // and fail the upper bound.
    EXPECT_GE(elapsed, 0.049);
    EXPECT_LT(elapsed, 5.0); // seconds, not milliseconds or nanoseconds
}
