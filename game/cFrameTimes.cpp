#include "game/cFrameTimes.h"

#include "engine/core/TextUtils.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr size_t kFineSteps = 10000;  // 10 us each, to 100 ms
constexpr size_t kCoarseSteps = 9900; // 1 ms each, from 100 ms to 10 s
constexpr double kFine = 1e-5;
constexpr double kCoarse = 1e-3;
constexpr double kFineEnd = kFine * kFineSteps;
} // namespace

cFrameTimes::cFrameTimes(double slowSeconds)
    : m_steps(kFineSteps + kCoarseSteps + 1, 0), m_slowLimit(slowSeconds)
{
}

size_t cFrameTimes::StepOf(double seconds)
{
    // A clock that stepped back, or no number at all, counts as an instant frame.
    if (!(seconds > 0.0))
        return 0;
    if (seconds < kFineEnd)
        return std::min(kFineSteps - 1, size_t(seconds / kFine));
    const double coarse = (seconds - kFineEnd) / kCoarse;
    return coarse >= double(kCoarseSteps) ? kFineSteps + kCoarseSteps : kFineSteps + size_t(coarse);
}

double cFrameTimes::MiddleOf(size_t step)
{
    if (step < kFineSteps)
        return (double(step) + 0.5) * kFine;
    // The last step has no end: its start is all that is known.
    if (step >= kFineSteps + kCoarseSteps)
        return kFineEnd + double(kCoarseSteps) * kCoarse;
    return kFineEnd + (double(step - kFineSteps) + 0.5) * kCoarse;
}

void cFrameTimes::Add(double seconds, u32 frame)
{
    if (!(seconds >= 0.0))
        seconds = 0.0;
    ++m_steps[StepOf(seconds)];
    ++m_count;
    m_sum += seconds;
    if (seconds > m_slowLimit)
        ++m_slow;
    if (m_count == 1 || seconds > m_worst)
    {
        m_worst = seconds;
        m_worstFrame = frame;
    }
}

double cFrameTimes::GetPercentile(double fraction) const
{
    if (!m_count)
        return 0.0;
    fraction = std::clamp(fraction, 0.0, 1.0);
    // The product of a fraction such as 0.07 and a count lands a hair above a whole number.
    const u32 rank = std::clamp<u32>(u32(std::ceil(fraction * double(m_count) - 1e-9)), 1, m_count);
    // The slowest frame is known exactly.
    if (rank == m_count)
        return m_worst;
    u32 below = 0;
    for (size_t step = 0; step < m_steps.size(); ++step)
    {
        below += m_steps[step];
        if (below >= rank)
            return std::min(MiddleOf(step), m_worst);
    }
    return m_worst;
}

void cFrameTimeLog::EndFrame(u32 frame, double cpuSeconds, double presentedSeconds, bool loading)
{
    if (m_lastPresent >= 0.0)
    {
        const double between = presentedSeconds - m_lastPresent;
        m_presentTimesAll.Add(between, frame);
        if (!loading)
            m_presentTimes.Add(between, frame);
    }
    m_lastPresent = presentedSeconds;
    if (loading)
    {
        ++m_loadingFrames;
        m_loadingWorst = std::max(m_loadingWorst, cpuSeconds);
        return;
    }
    m_cpuTimes.Add(cpuSeconds, frame);
}

std::string cFrameTimeLog::DescribeCpu() const
{
    // The median tells a hitch from a frame that is slow throughout.
    char text[kFormatBufferSize];
    FormatString(text,
                 "Frame CPU time: %u frames, average %.3f ms, median %.3f ms, worst %.3f ms (frame %u); "
                 "%u frames while loading, worst %.3f ms",
                 m_cpuTimes.GetCount(), m_cpuTimes.GetAverage() * 1000.0, m_cpuTimes.GetMedian() * 1000.0,
                 m_cpuTimes.GetWorst() * 1000.0, m_cpuTimes.GetWorstFrame(), m_loadingFrames,
                 m_loadingWorst * 1000.0);
    return text;
}

std::string cFrameTimeLog::DescribePresents() const
{
    const auto describe = [](const cFrameTimes& times)
    {
        char text[kFormatBufferSize];
        FormatString(text,
                     "%u frames, median %.3f ms, 99th percentile %.3f ms, worst %.3f ms (frame %u), "
                     "%u over %.0f ms",
                     times.GetCount(), times.GetMedian() * 1000.0, times.GetPercentile(0.99) * 1000.0,
                     times.GetWorst() * 1000.0, times.GetWorstFrame(), times.GetSlowCount(),
                     times.GetSlowLimit() * 1000.0);
        return std::string(text);
    };
    return "Frame time between presents: outside loading " + describe(m_presentTimes) + "; with loading " +
           describe(m_presentTimesAll);
}
