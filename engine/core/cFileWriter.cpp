#include "engine/core/cFileWriter.h"

#include "engine/core/FileUtils.h"
#include "engine/core/cLog.h"
#include "engine/core/cThread.h"

#include <algorithm>

class cFileWriter::cWorker : public cThread
{
public:
    explicit cWorker(cFileWriter& owner) : m_owner(owner)
    {
        // Saves come at moments a replay does not fix: the loader threads' seeds must not move with them.
        TakeNoRandomSeed();
    }
    ~cWorker() override { Stop(); }

protected:
    bool Step() override { return m_owner.WriteNext(); }
    void OnStop() override { m_owner.RequestStop(); }
    // Whatever was queued when the stop came is still written, on this thread, before Stop returns.
    void OnExit() override { m_owner.Drain(); }

private:
    cFileWriter& m_owner;
};

cFileWriter::cFileWriter() = default;

cFileWriter::~cFileWriter()
{
    if (m_worker)
        m_worker->Stop();
    // A worker stopped before it ran has not drained the queue.
    Drain();
    m_worker.reset();
}

std::string cFileWriter::Key(const std::string& path)
{
    std::string key = path;
    std::replace(key.begin(), key.end(), '/', '\\');
    // The thread writes later: a relative path must not follow a change of the current folder.
    if (key.empty() || key[0] != '\\')
        key = GetCurrentDirectoryPath() + "\\" + key;
    return key;
}

void cFileWriter::Start()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    StartLocked(lock);
}

void cFileWriter::StartLocked(std::unique_lock<std::mutex>& lock)
{
    if (m_started || m_closed)
        return;
    m_started = true;
    // Started outside the lock: a stop of every thread holds the thread list's lock while it
    // takes this one.
    lock.unlock();
    m_worker = std::make_unique<cWorker>(*this);
    m_worker->Start();
    // A stop of every thread that came between the two: the worker may never run, and the
    // writes are made here from now on.
    if (m_worker->IsStopRequested())
        Drain();
    lock.lock();
}

void cFileWriter::Write(const std::string& path, std::vector<u8> bytes, tDone done)
{
    sRequest request{Key(path), std::move(bytes), std::move(done)};
    std::unique_lock<std::mutex> lock(m_mutex);
    StartLocked(lock);
    if (m_closed)
    {
        MakeUnlocked(lock, std::move(request));
        return;
    }
    // Every write is made, none merged with a later one of the same file: each is a save the
    // player may count on, and a kill between two leaves the first one whole.
    m_queue.push_back(std::move(request));
    m_changed.notify_all();
}

void cFileWriter::WaitFor(const std::string& path)
{
    const std::string key = Key(path);
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock,
                   [&]
                   {
                       return m_writing != key &&
                              std::none_of(m_queue.begin(), m_queue.end(),
                                           [&](const sRequest& queued) { return queued.path == key; });
                   });
}

void cFileWriter::WaitAll()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [&] { return m_queue.empty() && m_writing.empty(); });
}

bool cFileWriter::IsPending(const std::string& path)
{
    const std::string key = Key(path);
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_writing == key || std::any_of(m_queue.begin(), m_queue.end(),
                                           [&](const sRequest& queued) { return queued.path == key; });
}

bool cFileWriter::WriteNext()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [&] { return m_stopping || (!m_queue.empty() && m_writing.empty()); });
    if (m_stopping)
        return false;
    sRequest request = std::move(m_queue.front());
    m_queue.pop_front();
    MakeUnlocked(lock, std::move(request));
    return true;
}

void cFileWriter::RequestStop()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = true;
    m_changed.notify_all();
}

void cFileWriter::Drain()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;)
    {
        m_changed.wait(lock, [&] { return m_writing.empty(); });
        if (m_queue.empty())
            break;
        sRequest request = std::move(m_queue.front());
        m_queue.pop_front();
        MakeUnlocked(lock, std::move(request));
    }
    m_closed = true;
    m_changed.notify_all();
}

void cFileWriter::MakeUnlocked(std::unique_lock<std::mutex>& lock, sRequest request)
{
    m_changed.wait(lock, [&] { return m_writing.empty(); });
    m_writing = request.path;
    lock.unlock();
    std::string reason;
    bool saved = false;
    if (request.bytes.size() > 0xFFFFFFFFu)
    {
        reason = ToDisplayPath(request.path) + ": too large";
        LOG_ERROR("Could not save file %s", reason.c_str());
    }
    else
        saved = SaveFileAtomically(request.path, request.bytes.data(), u32(request.bytes.size()), &reason);
    if (request.done)
        request.done(saved ? std::string() : reason);
    lock.lock();
    m_writing.clear();
    m_changed.notify_all();
}
