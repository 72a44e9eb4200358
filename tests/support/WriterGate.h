#pragma once

#include "engine/core/cFileWriter.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

// Holds the writer's thread inside the report of a write until Open, so that what is queued
// behind it waits its turn.
class cGate
{
public:
    cFileWriter::tDone Hold()
    {
        return [this](const std::string&)
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_held = true;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return m_open; });
        };
    }
    // Returns once the writer's thread is held.
    void WaitHeld()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_held; });
    }
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_held = false;
    bool m_open = false;
};

// Opens the gate from a thread of its own a little later, for a test whose main thread blocks on
// what waits behind the held write. Joined when it goes.
class cLateOpener
{
public:
    explicit cLateOpener(cGate& gate)
        : m_thread(
              [&gate]
              {
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
                  gate.Open();
              })
    {
    }
    ~cLateOpener() { m_thread.join(); }

private:
    std::thread m_thread;
};
