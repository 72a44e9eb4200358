#pragma once

namespace platform
{
// Seconds on a monotonic clock since an unspecified start; safe from any thread.
double GetMonotonicSeconds();
// CPU seconds the calling thread has used since it started: the time its work took, without the
// time it waited or the machine gave to others.
double GetThreadCpuSeconds();
} // namespace platform
