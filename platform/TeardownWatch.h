#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace platform
{
// The process's end lets go of the display last: the drawing device's context, the cursors, the
// window. Each of those steps waits on the display's server, and a server that does not answer
// (stopped, wedged, or gone in the middle of a step, where the wait turns into a spin) would hold
// the end for ever, past every termination request. Once a watch is armed, a step that has not
// come back within the time given is given up on: the watch calls its handler on a thread of its
// own, to say so, and ends the process at once with the status given, without exit-time handlers.
// Whoever arms it has saved and logged all the process keeps. While no watch is armed (a test's
// window, say), the steps take as long as they take.
class TeardownWatch
{
public:
    using Handler = std::function<void()>;

    TeardownWatch() = default;
    // Disarms it; the steps under it have ended.
    ~TeardownWatch();
    TeardownWatch(const TeardownWatch&) = delete;
    TeardownWatch& operator=(const TeardownWatch&) = delete;

    // From now on each step is given SECONDS; the first call counts, and one watch is armed in
    // the process at a time.
    void Arm(int status, double seconds, Handler onExpired);
    bool IsArmed() const;

    // One step of the end that waits on the display, from its construction to its destruction, on
    // the thread that takes it; steps inside a step are part of it.
    class Step
    {
    public:
        Step();
        ~Step();
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;

    private:
        TeardownWatch* m_watch;
    };

private:
    using Clock = std::chrono::steady_clock;

    void BeginStep();
    void EndStep();
    void Watch();

    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::thread m_thread;
    int m_status = 0;
    Clock::duration m_allowed{};
    Handler m_onExpired;
    // Steps under way, when the outermost began, and how many have begun (a step that ends and
    // another that begins between two looks of the watch start the count again).
    int m_steps = 0;
    Clock::time_point m_stepStart{};
    unsigned m_begun = 0;
    bool m_disarmed = false;
    bool m_expired = false;
};
} // namespace platform
