#pragma once

namespace platform
{
// Seconds on a monotonic clock since an unspecified start; safe from any thread.
double GetMonotonicSeconds();
} // namespace platform
