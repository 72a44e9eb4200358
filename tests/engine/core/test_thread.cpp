#include "engine/core/cThread.h"
#include "engine/math/Random.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

namespace
{
// Runs a given number of steps (or forever with -1), counting steps and hooks.
class cCountingThread : public cThread
{
public:
    explicit cCountingThread(int steps = -1) : m_limit(steps) {}
    ~cCountingThread() override { Stop(); }

    std::atomic<int> steps{0};
    std::atomic<int> stops{0};
    std::atomic<int> exits{0};

protected:
    bool Step() override
    {
        int done = ++steps;
        if (m_limit < 0)
            std::this_thread::yield();
        return m_limit < 0 || done < m_limit;
    }
    void OnStop() override { ++stops; }
    void OnExit() override { ++exits; }

private:
    int m_limit;
};

// Blocks in Step until OnStop wakes it: Stop must signal before it waits.
class cBlockingThread : public cThread
{
public:
    ~cBlockingThread() override { Stop(); }
    std::atomic<bool> entered{false};

protected:
    bool Step() override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        entered = true;
        m_wake.wait(lock, [this] { return m_woken; });
        return true;
    }
    void OnStop() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_woken = true;
        m_wake.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_woken = false;
};

// Deletes itself after its loop, reporting from its destructor.
class cSelfDeletingThread : public cThread
{
public:
    cSelfDeletingThread(int steps, std::promise<void> deleted) : m_limit(steps), m_deleted(std::move(deleted))
    {
    }
    ~cSelfDeletingThread() override { m_deleted.set_value(); }

protected:
    bool Step() override { return ++m_steps < m_limit; }
    void OnExit() override { delete this; }

private:
    int m_limit;
    int m_steps = 0;
    std::promise<void> m_deleted;
};

// Asks for its own stop from inside Step.
class cSelfStoppingThread : public cThread
{
public:
    ~cSelfStoppingThread() override { Stop(); }
    std::atomic<int> steps{0};
    std::atomic<int> stops{0};

protected:
    bool Step() override
    {
        if (++steps == 3)
            Stop();
        return true;
    }
    void OnStop() override { ++stops; }
};

// Uses a member of its own in every step; stops in its destructor as every subclass must.
class cWorkingThread : public cThread
{
public:
    ~cWorkingThread() override { Stop(); }
    std::atomic<int> steps{0};

protected:
    bool Step() override
    {
        m_work.push_back(int(m_work.size()));
        if (m_work.size() > 1000)
            m_work.clear();
        ++steps;
        return true;
    }

private:
    std::vector<int> m_work;
};

// Forgets to stop in its destructor; each step takes a while, so the base destructor finds it inside.
class cForgetfulThread : public cThread
{
public:
    std::atomic<int> steps{0};

protected:
    bool Step() override
    {
        ++steps;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return true;
    }
};

template <class Predicate> bool WaitFor(Predicate done)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

class ThreadTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(cThread::GetRegisteredCount(), 0u); }
    void TearDown() override { cThread::StopAll(); }
};
} // namespace

TEST_F(ThreadTest, CreatedThreadIsRegisteredButDoesNotRun)
{
    cCountingThread thread;
    EXPECT_EQ(cThread::GetRegisteredCount(), 1u);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(thread.steps, 0);
    EXPECT_FALSE(thread.IsRunning());
}

TEST_F(ThreadTest, StopTwiceStopsOnceAndWaits)
{
    cCountingThread thread;
    thread.Start();
    ASSERT_TRUE(WaitFor([&] { return thread.steps > 0; }));
    thread.Stop();
    EXPECT_TRUE(thread.IsStopRequested());
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(thread.exits, 1); // Stop returned only after the worker finished
    int steps = thread.steps;
    thread.Stop();
    EXPECT_EQ(thread.stops, 1);
    EXPECT_EQ(thread.exits, 1);
    EXPECT_EQ(thread.steps, steps);
}

TEST_F(ThreadTest, StopBeforeStartNeverRuns)
{
    cCountingThread thread;
    thread.Stop();
    thread.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(thread.stops, 1);
    EXPECT_EQ(thread.steps, 0);
    EXPECT_EQ(thread.exits, 0);
    EXPECT_FALSE(thread.IsRunning());
}

TEST_F(ThreadTest, StartTwiceRunsOneWorker)
{
    cCountingThread thread(5);
    thread.Start();
    thread.Start();
    thread.Stop();
    EXPECT_LE(thread.steps, 5);
    EXPECT_EQ(thread.exits, 1);
}

TEST_F(ThreadTest, StopWakesWorkerThroughOnStop)
{
    cBlockingThread thread;
    thread.Start();
    ASSERT_TRUE(WaitFor([&] { return thread.entered.load(); }));
    thread.Stop(); // would hang if OnStop ran after the wait
    EXPECT_FALSE(thread.IsRunning());
}

TEST_F(ThreadTest, FinishedThreadLeavesListAndStopStillJoins)
{
    cCountingThread thread(3);
    thread.Start();
    ASSERT_TRUE(WaitFor([&] { return thread.exits == 1; }));
    ASSERT_TRUE(WaitFor([] { return cThread::GetRegisteredCount() == 0; }));
    EXPECT_EQ(thread.steps, 3);
    EXPECT_FALSE(thread.IsStopRequested());
    thread.Stop();
    EXPECT_EQ(thread.stops, 1);
}

TEST_F(ThreadTest, StopFromOwnStepThenOwnerDeletes)
{
    auto thread = std::make_unique<cSelfStoppingThread>();
    thread->Start();
    // Steps first: a worker seen not running before it started would pass while its third step
    // is still on its way to Stop.
    ASSERT_TRUE(WaitFor([&] { return thread->steps >= 3 && !thread->IsRunning(); }));
    EXPECT_EQ(thread->steps, 3);
    EXPECT_EQ(thread->stops, 1);
    thread.reset(); // joins the worker that only requested its own stop
}

TEST_F(ThreadTest, StopAllStopsEveryKindOfThreadAndEmptiesList)
{
    std::vector<std::unique_ptr<cCountingThread>> threads;
    // Forever, finishing on their own quickly, and never started.
    for (int i = 0; i < 12; ++i)
        threads.push_back(std::make_unique<cCountingThread>(i % 3 == 0 ? -1 : i));
    EXPECT_EQ(cThread::GetRegisteredCount(), 12u);
    for (int i = 0; i < 12; ++i)
        if (i % 4 != 3)
            threads[size_t(i)]->Start();
    cThread::StopAll();
    EXPECT_EQ(cThread::GetRegisteredCount(), 0u);
    for (auto& thread : threads)
    {
        EXPECT_FALSE(thread->IsRunning());
        EXPECT_LE(thread->stops, 1);
        int steps = thread->steps;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(thread->steps, steps);
    }
    // An empty list: nothing happens, and the objects stay valid for their owners.
    cThread::StopAll();
    EXPECT_EQ(cThread::GetRegisteredCount(), 0u);
    threads.clear();
}

TEST_F(ThreadTest, SelfDeletingThreadLeavesListWithoutWaitingForItself)
{
    std::promise<void> deleted;
    std::future<void> done = deleted.get_future();
    auto* thread = new cSelfDeletingThread(4, std::move(deleted));
    thread->Start();
    ASSERT_EQ(done.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(WaitFor([] { return cThread::GetRegisteredCount() == 0; }));
}

TEST_F(ThreadTest, SelfDeletingThreadsRacingStopAll)
{
    std::vector<std::future<void>> deletions;
    for (int i = 0; i < 16; ++i)
    {
        std::promise<void> deleted;
        deletions.push_back(deleted.get_future());
        // Some end before StopAll reaches them, some are stopped by it.
        auto* thread = new cSelfDeletingThread(i % 2 ? 1 : 1000000, std::move(deleted));
        thread->Start();
    }
    cThread::StopAll();
    EXPECT_EQ(cThread::GetRegisteredCount(), 0u);
    for (auto& deletion : deletions)
        EXPECT_EQ(deletion.wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

TEST_F(ThreadTest, RunningWorkerDeletedWithItsMembersIsStoppedFirst)
{
    for (int i = 0; i < 20; ++i)
    {
        auto thread = std::make_unique<cWorkingThread>();
        thread->Start();
        ASSERT_TRUE(WaitFor([&] { return thread->steps > 10; }));
        thread.reset(); // under AddressSanitizer a step on the freed vector would be reported
    }
    EXPECT_EQ(cThread::GetRegisteredCount(), 0u);
}

#ifndef NDEBUG
TEST_F(ThreadTest, SubclassThatDoesNotStopItsWorkerFailsLoudly)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            auto* thread = new cForgetfulThread();
            thread->Start();
            while (thread->steps == 0)
                std::this_thread::yield();
            delete thread;
        },
        "deleted while its worker is still running");
}
#endif

// A build scope answers for its worker, on the thread that opened it, while it is open: the
// innermost one; a question that found the stop marks its scope cut short.
TEST_F(ThreadTest, ABuildScopeAnswersForItsWorkerOnItsOwnThreadWhileOpen)
{
    cCountingThread worker(1);
    cCountingThread other(1);
    worker.Stop(); // never started: only asked
    EXPECT_FALSE(cThread::IsBuildStopRequested()) << "no scope open";
    {
        cThread::cBuildScope running(other);
        EXPECT_FALSE(cThread::IsBuildStopRequested());
        EXPECT_FALSE(running.IsCutShort());
        {
            cThread::cBuildScope stopped(worker);
            EXPECT_FALSE(stopped.IsCutShort()) << "nothing asked yet";
            bool elsewhere = true;
            std::thread([&] { elsewhere = cThread::IsBuildStopRequested(); }).join();
            EXPECT_FALSE(elsewhere) << "another thread has no scope open";
            EXPECT_TRUE(cThread::IsBuildStopRequested());
            EXPECT_TRUE(stopped.IsCutShort());
        }
        EXPECT_FALSE(cThread::IsBuildStopRequested()) << "the outer scope's worker runs on";
        EXPECT_FALSE(running.IsCutShort());
        other.Stop();
        EXPECT_TRUE(cThread::IsBuildStopRequested());
        EXPECT_TRUE(running.IsCutShort());
    }
    EXPECT_FALSE(cThread::IsBuildStopRequested()) << "every scope closed";
}

// A worker's build sees the stop asked by another thread while it builds.
TEST_F(ThreadTest, AWorkersBuildSeesTheStopAskedWhileItBuilds)
{
    class cBuilder : public cThread
    {
    public:
        ~cBuilder() override { Stop(); }
        std::atomic<bool> building{false};
        std::atomic<int> partsBuilt{0};
        std::atomic<bool> cutShort{false};

    protected:
        bool Step() override
        {
            cBuildScope build(*this);
            building = true;
            // Parts until the stop is seen, bounded so that a stop never seen fails the test.
            for (int part = 0; part < 100000 && !IsBuildStopRequested(); ++part)
            {
                ++partsBuilt;
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
            cutShort = build.IsCutShort();
            return false;
        }
    };
    cBuilder builder;
    builder.Start();
    ASSERT_TRUE(WaitFor([&] { return builder.building.load(); }));
    builder.Stop();
    EXPECT_TRUE(builder.cutShort);
    EXPECT_LT(builder.partsBuilt, 100000);
}

TEST_F(ThreadTest, MainThreadIsTheTestThread)
{
    cThread::SetMainThread();
    EXPECT_TRUE(cThread::IsMainThread());
    bool onWorker = true;
    std::thread([&] { onWorker = cThread::IsMainThread(); }).join();
    EXPECT_FALSE(onWorker);
}

namespace
{
// Draws three values on its worker.
class cDrawingThread : public cThread
{
public:
    ~cDrawingThread() override { Stop(); }
    std::vector<i32> drawn;
    std::promise<void> done;

protected:
    bool Step() override
    {
        for (int i = 0; i < 3; ++i)
            drawn.push_back(Random());
        done.set_value();
        return false;
    }
};

std::vector<i32> DrawnByWorker()
{
    cDrawingThread worker;
    std::future<void> done = worker.done.get_future();
    worker.Start();
    done.wait();
    worker.Stop();
    return worker.drawn;
}
} // namespace

TEST(Thread, AWorkerDrawsFromAGeneratorSeededByItsStarter)
{
    // A worker's draws leave its starter's sequence alone; the same starter state gives the worker
    // the same sequence, and two workers started one after the other draw different ones.
    SeedRandom(9);
    const i32 alone = Random();
    SeedRandom(9);
    const std::vector<i32> first = DrawnByWorker();
    EXPECT_EQ(Random(), alone);
    SeedRandom(9);
    EXPECT_EQ(DrawnByWorker(), first);
    const std::vector<i32> second = DrawnByWorker();
    ASSERT_EQ(first.size(), 3u);
    EXPECT_NE(first, second);
}
