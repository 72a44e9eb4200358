/*
 * Ends the process when a guarded step of work takes longer than allowed. Arm publishes one watch
 * in s_armed and starts its thread; Step objects find that watch and report their begin and end to
 * it. The counters they change are guarded by m_lock, and m_changed wakes the thread to look at
 * them again.
 */
#include "platform/TeardownWatch.h"

#include <atomic>
#include <cstdlib>

namespace platform
{
namespace
{
std::atomic<TeardownWatch*> s_armed{nullptr};
} // namespace

TeardownWatch::~TeardownWatch()
{
    // A local copy, since a failed exchange overwrites it; a watch that is not the armed one
    // leaves s_armed alone.
    TeardownWatch* self = this;
    s_armed.compare_exchange_strong(self, nullptr);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_disarmed = true;
    }
    m_changed.notify_all();
    // Should the watch have given up meanwhile, this waits for the process's end.
    if (m_thread.joinable())
        m_thread.join();
}

void TeardownWatch::Arm(int status, double seconds, Handler onExpired)
{
    TeardownWatch* none = nullptr;
    // While any watch is armed, a further Arm does nothing.
    if (!s_armed.compare_exchange_strong(none, this))
        return;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_status = status;
        m_allowed = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        m_onExpired = std::move(onExpired);
    }
    m_thread = std::thread(&TeardownWatch::Watch, this);
}

bool TeardownWatch::IsArmed() const
{
    return s_armed.load() == this;
}

void TeardownWatch::BeginStep()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Nested steps share the outermost one's clock: with 5 seconds allowed, an inner step
        // begun at second 3 still leaves 2.
        if (m_steps++ == 0)
        {
            m_stepStart = Clock::now();
            ++m_begun;
        }
    }
    m_changed.notify_all();
}

void TeardownWatch::EndStep()
{
    std::unique_lock<std::mutex> lock(m_lock);
    // A step that comes back after the watch gave up on it goes no further: the handler is under
    // way and the process ends with it.
    if (m_expired)
        m_changed.wait(lock, [] { return false; });
    --m_steps;
    lock.unlock();
    m_changed.notify_all();
}

void TeardownWatch::Watch()
{
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;)
    {
        if (m_disarmed)
            return;
        if (m_steps == 0)
        {
            m_changed.wait(lock);
            continue;
        }
        // The number tells a new step from the timed one when one ends and another begins before
        // this thread wakes.
        const unsigned step = m_begun;
        const Clock::time_point deadline = m_stepStart + m_allowed;
        const bool moved = m_changed.wait_until(
            lock, deadline, [&] { return m_disarmed || m_steps == 0 || m_begun != step; });
        if (!moved)
            break;
    }
    m_expired = true;
    Handler onExpired = m_onExpired;
    const int status = m_status;
    // Unlocked first, so that a handler that begins a step does not deadlock.
    lock.unlock();
    if (onExpired)
        onExpired();
    // Skips static destructors and atexit handlers, which could hang in turn.
    std::_Exit(status);
}

// The pointer is kept, so that the end reaches the same watch as the begin.
TeardownWatch::Step::Step() : m_watch(s_armed.load())
{
    if (m_watch)
        m_watch->BeginStep();
}

TeardownWatch::Step::~Step()
{
    if (m_watch)
        m_watch->EndStep();
}
} // namespace platform
