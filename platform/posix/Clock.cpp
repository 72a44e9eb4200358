/*
 * Reads POSIX clocks as seconds in a double, and keeps one monotonic reading from static
 * initialisation as the start time.
 */
#include "platform/Clock.h"

#include <time.h>

namespace platform
{
double GetMonotonicSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

namespace
{
// Read while the program's static objects are made, before main.
const double s_startSeconds = GetMonotonicSeconds();
} // namespace

// On the GetMonotonicSeconds scale, so the two subtract; another file's static initialiser running
// earlier gets 0.
double GetStartSeconds()
{
    return s_startSeconds;
}

double GetThreadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Sums all threads, so it can outrun the monotonic clock.
double GetProcessCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}
} // namespace platform
