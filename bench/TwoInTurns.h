#pragma once

// Two ways of doing the same work, both in every iteration, the one that goes first alternating,
// each timed on the calling thread's CPU clock and on the wall clock.

#include "ThreadClock.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

struct sTwoInTurns
{
    sThreadClock::duration cpu[2]{};
    std::chrono::steady_clock::duration wall[2]{};
    bool zeroFirst = true;

    // The way that goes at this turn (0 or 1) of the current iteration.
    int Kind(int turn) const { return (turn == 0) == zeroFirst ? 0 : 1; }
    // The next iteration starts with the other way.
    void Next() { zeroFirst = !zeroFirst; }

    template <class F> void Time(int kind, F&& work)
    {
        const sThreadClock::time_point start = sThreadClock::now();
        const std::chrono::steady_clock::time_point wallStart = std::chrono::steady_clock::now();
        work();
        cpu[kind] += sThreadClock::now() - start;
        wall[kind] += std::chrono::steady_clock::now() - wallStart;
    }

    // Per iteration, in Period ("us" for std::micro, "ms" for std::milli): "<name>_cpu_<unit>" and
    // "<name>_wall_<unit>" for each way, and "<a>_over_<b>_cpu", the CPU time of way `over`
    // against the other's.
    template <class Period>
    void Report(benchmark::State& state, const std::string (&names)[2], const std::string& unit,
                int over) const
    {
        const double n = double(state.iterations());
        auto per = [n](auto d) { return std::chrono::duration<double, Period>(d).count() / n; };
        for (int kind = 0; kind < 2; ++kind)
        {
            state.counters[names[kind] + "_cpu_" + unit] = per(cpu[kind]);
            state.counters[names[kind] + "_wall_" + unit] = per(wall[kind]);
        }
        if (cpu[1 - over].count() > 0)
            state.counters[names[over] + "_over_" + names[1 - over] + "_cpu"] =
                double(cpu[over].count()) / double(cpu[1 - over].count());
    }
};
