#pragma once

// The calling thread's CPU time: on a machine shared with other loads, wall time counts the waits
// for a core as well, which swamp the difference being measured.

#include <chrono>
#include <cstdint>
#include <ctime>

struct sThreadClock
{
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<sThreadClock, duration>;
    static time_point now()
    {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return time_point(duration(int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec));
    }
};
