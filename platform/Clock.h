#pragma once

namespace platform
{
// Seconds on a monotonic clock since an unspecified start; safe from any thread.
double GetMonotonicSeconds();
// The monotonic clock when the program was loaded, before main: where "after the start" counts from.
double GetStartSeconds();
// CPU seconds the calling thread has used since it started: the time its work took, without the
// time it waited or the machine gave to others.
double GetThreadCpuSeconds();
// CPU seconds the whole process has used so far, every thread counted.
double GetProcessCpuSeconds();
} // namespace platform
