#pragma once

#include "engine/core/NoCopy.h"
#include "engine/core/Types.h"

#include <atomic>
#include <thread>

// Base of every worker thread. A new object is registered in the process-wide
// thread list but runs nothing until Start ("created suspended"). The worker calls
// Step until it returns false or a stop is requested, then OnExit.
//
// Lifetime rules:
// - Stop and StopAll wait for the worker by joining it; nothing spins.
// - A thread object may delete itself from OnExit: it has left the thread list by
//   then, and its destructor detaches the worker instead of waiting for itself.
// - The base destructor can only stop the worker after the subclass part is gone,
//   while Step may still be using the subclass's members. So every subclass calls
//   Stop in its own destructor (or its owner calls Stop / StopAll before deleting
//   it). A debug build ends the process with a message when a started worker is
//   still inside its loop, never asked to stop, as the base destructor begins.
class cThread : public NoCopy
{
public:
    cThread();
    virtual ~cThread();

    // Starts the worker once. A thread that was stopped before it started never runs.
    void Start();

    // Requests the stop (OnStop runs once, on the first request) and waits for the
    // worker to finish; called on the worker itself it only requests the stop.
    void Stop();

    bool IsStopRequested() const { return m_stop.load(std::memory_order_acquire); }
    // True while the worker is inside its Step loop.
    bool IsRunning() const { return m_running.load(std::memory_order_acquire); }

    // Stops every registered thread in creation order and empties the list. The
    // objects are not deleted: their owners do that.
    static void StopAll();

    // The number of registered threads (finished threads leave the list).
    static size_t GetRegisteredCount();

    // The thread that runs main; the log ends the process differently elsewhere.
    static void SetMainThread();
    static bool IsMainThread();

    // A build a worker deletes whole when it is stopped (a location, say) need not be finished:
    // the worker opens a cBuildScope around it, and the code that builds (templates, scripts)
    // asks IsBuildStopRequested between the parts that take the time and leaves the rest out.
    // On a thread with no scope open the answer is always false: nothing changes.
    class cBuildScope : public NoCopy
    {
    public:
        explicit cBuildScope(const cThread& worker);
        ~cBuildScope();
        // True once a question asked inside the scope was answered yes: part of the build is missing.
        bool IsCutShort() const { return m_cutShort; }

    private:
        friend class cThread;
        const cThread& m_worker;
        cBuildScope* m_outer;
        bool m_cutShort = false;
    };
    // On a worker inside a cBuildScope: whether its stop has been requested (the build then stops).
    static bool IsBuildStopRequested();

protected:
    // For a worker that draws no random numbers, called before Start: it then takes no seed
    // from its starter, so starting it leaves the seeds of the threads started after it, and
    // with them a replay's draws, as they were.
    void TakeNoRandomSeed() { m_takesRandomSeed = false; }
    // Called by the stopping thread before it waits; wakes a worker that blocks in
    // Step. It may run under the thread list's lock, so it only signals.
    virtual void OnStop() {}
    // Called on the worker after its loop; may delete the object.
    virtual void OnExit() {}
    // One unit of work; false ends the loop.
    virtual bool Step() = 0;

private:
    void ThreadProc();
    // Sets the stop flag; true for the call that set it.
    bool RequestStop() { return !m_stop.exchange(true, std::memory_order_acq_rel); }
    // Hands the joinable worker to the caller unless the caller is the worker itself.
    // Needs the list lock.
    std::thread TakeWorkerForJoin();

    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_running{false};
    // Set by the worker when its loop is over, before OnExit.
    std::atomic<bool> m_finished{false};
    bool m_started = false;
    // The worker's random generator starts here, given by the thread that started it.
    u32 m_randomSeed = 1;
    bool m_takesRandomSeed = true;
};
