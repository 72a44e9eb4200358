#pragma once

#include "engine/core/Types.h"

#include <cstddef>
#include <string>
#include <vector>

// Frame times of a whole run, kept in a histogram so that a run of any length keeps no list of its
// frames: steps of 10 us up to 100 ms, of 1 ms up to 10 s, and one last step for anything longer.
// The worst time and the number of frames over a limit are kept exactly.
class cFrameTimes
{
public:
    // Frames longer than slowSeconds are counted on their own ("over 33 ms" at 30 frames a second).
    explicit cFrameTimes(double slowSeconds = 1.0 / 30.0);

    // A frame of this many seconds; frame is its number, named with the worst.
    void Add(double seconds, u32 frame);

    u32 GetCount() const { return m_count; }
    double GetSum() const { return m_sum; }
    double GetAverage() const { return m_count ? m_sum / m_count : 0.0; }
    double GetWorst() const { return m_worst; }
    u32 GetWorstFrame() const { return m_worstFrame; }
    u32 GetSlowCount() const { return m_slow; }
    double GetSlowLimit() const { return m_slowLimit; }

    // The time that fraction (0 to 1) of the frames took at most, by nearest rank: the middle of
    // its step, never above the worst; 0 without frames.
    double GetPercentile(double fraction) const;
    double GetMedian() const { return GetPercentile(0.5); }

private:
    static std::size_t StepOf(double seconds);
    static double MiddleOf(std::size_t step);

    std::vector<u32> m_steps;
    u32 m_count = 0;
    double m_sum = 0.0;
    double m_worst = 0.0;
    u32 m_worstFrame = 0;
    u32 m_slow = 0;
    double m_slowLimit;
};

// What a run logs about its frames when it ends: the main thread's CPU time of each frame outside
// loading, and the wall-clock time from one present to the next, outside loading and with the
// loading frames. The clocks are read by the caller, so that any clock can drive it.
class cFrameTimeLog
{
public:
    // Frame number frame was presented at presentedSeconds (a monotonic clock) after
    // cpuSeconds of the main thread's work; loading if something loaded at its start or end.
    // The first present starts the times between presents and is not one of them.
    void EndFrame(u32 frame, double cpuSeconds, double presentedSeconds, bool loading);

    // "Frame CPU time: ..." and "Frame time between presents: ...", as tools/measure_demo.py reads them.
    std::string DescribeCpu() const;
    std::string DescribePresents() const;

    const cFrameTimes& GetCpuTimes() const { return m_cpuTimes; }
    const cFrameTimes& GetPresentTimes() const { return m_presentTimes; }
    const cFrameTimes& GetPresentTimesWithLoading() const { return m_presentTimesAll; }
    u32 GetLoadingFrames() const { return m_loadingFrames; }

private:
    cFrameTimes m_cpuTimes;
    u32 m_loadingFrames = 0;
    double m_loadingWorst = 0.0;
    double m_lastPresent = -1.0;
    cFrameTimes m_presentTimes;
    cFrameTimes m_presentTimesAll;
};
