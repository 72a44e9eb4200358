#pragma once

#include "engine/core/Singletone.h"
#include "engine/core/Types.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Writes saved files on a thread of its own, so that the frame that saves pays only for making
// the bytes, not for writing and syncing them. Every write goes through SaveFileAtomically: the
// file on disk is the old one whole or the new one whole, and a failure is logged with its reason.
//
// Writes happen one at a time in the order asked, every one of them, so the last bytes asked for
// a file are the ones that end on disk.
//
// Whoever reads, moves or deletes a saved file calls WaitFor(path) first; code that ends the
// process or looks at every file of a folder calls WaitAll. When the thread list is stopped (the
// end of the main loop, the process's teardown) the queue is written out before the thread ends,
// and every later write is made at once on the caller's thread. Deleting the writer writes out
// what is queued too.
class cFileWriter : public Singletone<cFileWriter>
{
public:
    // Called with the reason in words (empty when the file was saved) on the thread that made the
    // write, the writer's or the caller's. It must not wait for the writer.
    using tDone = std::function<void(const std::string& error)>;

    cFileWriter();
    ~cFileWriter() override;

    // Starts the thread now rather than with the first write, whose frame would pay for it;
    // repeats change nothing.
    void Start();
    // Queues bytes to replace the file at path (a "\" path, as the file layer takes it) and
    // returns at once; the thread starts with the first write if Start was not called.
    void Write(const std::string& path, std::vector<u8> bytes, tDone done = {});
    // Returns once no write of path is queued or under way. Paths are compared as given, after
    // a relative one is made absolute.
    void WaitFor(const std::string& path);
    // Returns once the queue is empty and no write is under way.
    void WaitAll();
    // Whether a write of path is queued or under way.
    bool IsPending(const std::string& path);

private:
    class cWorker;
    struct sRequest
    {
        std::string path;
        std::vector<u8> bytes;
        tDone done;
    };

    // The worker's step: waits for a request and makes it; false once asked to stop.
    bool WriteNext();
    void RequestStop();
    // Starts the worker once; lock is held on entry and on return.
    void StartLocked(std::unique_lock<std::mutex>& lock);
    // Writes what is queued on the calling thread, then makes every later write at once.
    void Drain();
    // Makes the request with m_writing set to its path; lock is held on entry and on return.
    void MakeUnlocked(std::unique_lock<std::mutex>& lock, sRequest request);
    static std::string Key(const std::string& path);

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<sRequest> m_queue;
    // The path of the write under way; empty when none. One write at a time, whichever thread
    // makes it, so writes reach the disk in the order asked.
    std::string m_writing;
    bool m_stopping = false;
    // The thread has ended: writes are made on the caller's thread.
    bool m_closed = false;
    bool m_started = false;
    std::unique_ptr<cWorker> m_worker;
};
