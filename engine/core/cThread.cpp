#include "engine/core/cThread.h"

#include "engine/core/cScopedLock.h"
#include "engine/math/Random.h"
#include "platform/CrashHandler.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
// Never destroyed: thread objects may still be deleted by exit-time code.
cCriticalSection& ListLock()
{
    static auto* lock = new cCriticalSection();
    return *lock;
}

std::vector<cThread*>& List()
{
    static auto* list = new std::vector<cThread*>();
    return *list;
}

void Unregister(cThread* thread)
{
    std::vector<cThread*>& list = List();
    list.erase(std::remove(list.begin(), list.end(), thread), list.end());
}

// Static initialisation runs on the thread that later runs main.
std::atomic<std::thread::id> g_mainThread{std::this_thread::get_id()};

// The innermost build scope open on this thread.
thread_local cThread::cBuildScope* t_build = nullptr;
} // namespace

cThread::cBuildScope::cBuildScope(const cThread& worker) : m_worker(worker), m_outer(t_build)
{
    t_build = this;
}

cThread::cBuildScope::~cBuildScope()
{
    t_build = m_outer;
}

bool cThread::IsBuildStopRequested()
{
    cBuildScope* scope = t_build;
    if (!scope || !scope->m_worker.IsStopRequested())
        return false;
    scope->m_cutShort = true;
    return true;
}

cThread::cThread()
{
    cScopedLock lock(&ListLock());
    List().push_back(this);
}

cThread::~cThread()
{
    std::thread worker;
    {
        cScopedLock lock(&ListLock());
#ifndef NDEBUG
        // The subclass part is already destroyed: a worker still looping calls Step on it.
        const bool self = m_thread.joinable() && m_thread.get_id() == std::this_thread::get_id();
        if (m_started && !self && !IsStopRequested() && !m_finished.load(std::memory_order_acquire))
        {
            std::fputs("cThread: a subclass was deleted while its worker is still running; call Stop() in "
                       "the subclass destructor\n",
                       stderr);
            std::abort();
        }
#endif
        Unregister(this);
        RequestStop();
        if (m_thread.joinable() && m_thread.get_id() == std::this_thread::get_id())
            m_thread.detach(); // deleted from its own OnExit: nothing waits for itself
        else
            worker = TakeWorkerForJoin();
    }
    if (worker.joinable())
        worker.join();
}

void cThread::Start()
{
    cScopedLock lock(&ListLock());
    if (m_started || IsStopRequested())
        return;
    m_started = true;
    if (m_takesRandomSeed)
        m_randomSeed = SeedForNewThread();
    // The worker leaves the list under this lock, so even one that ends at once
    // cannot finish (or delete itself) before m_thread is assigned.
    m_thread = std::thread(&cThread::ThreadProc, this);
}

std::thread cThread::TakeWorkerForJoin()
{
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        return std::move(m_thread);
    return {};
}

void cThread::Stop()
{
    if (RequestStop())
        OnStop();
    std::thread worker;
    {
        cScopedLock lock(&ListLock());
        worker = TakeWorkerForJoin();
    }
    // Joined outside the lock: the worker takes it to leave the list.
    if (worker.joinable())
        worker.join();
}

void cThread::StopAll()
{
    // One thread at a time: while the lock is held the picked thread cannot reach
    // OnExit (it must take the lock to leave the list first), so it cannot have
    // deleted itself. Its worker is moved out and joined after the lock is released,
    // which touches no cThread object.
    for (;;)
    {
        std::thread worker;
        {
            cScopedLock lock(&ListLock());
            std::vector<cThread*>& list = List();
            if (list.empty())
                return;
            cThread* thread = list.front();
            list.erase(list.begin());
            if (thread->RequestStop())
                thread->OnStop();
            worker = thread->TakeWorkerForJoin();
        }
        if (worker.joinable())
            worker.join();
    }
}

size_t cThread::GetRegisteredCount()
{
    cScopedLock lock(&ListLock());
    return List().size();
}

void cThread::SetMainThread()
{
    g_mainThread.store(std::this_thread::get_id());
}

bool cThread::IsMainThread()
{
    return g_mainThread.load() == std::this_thread::get_id();
}

void cThread::ThreadProc()
{
    platform::PrepareThreadForCrashReports(); // a stack overflow here is reported too
    SeedRandom(m_randomSeed);
    m_running.store(true, std::memory_order_release);
    while (!IsStopRequested() && Step())
    {
    }
    m_running.store(false, std::memory_order_release);
    m_finished.store(true, std::memory_order_release);
    {
        cScopedLock lock(&ListLock());
        Unregister(this);
    }
    // Nothing touches the object after this: OnExit may delete it.
    OnExit();
}
