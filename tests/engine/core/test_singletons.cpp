#include "engine/core/Singletone.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
std::vector<std::string> g_deleted;

class cInner : public Singletone<cInner>
{
public:
    ~cInner() override { g_deleted.push_back("inner"); }
};

// Uses another service in its constructor, like the graphics device creating the
// resource manager.
class cOuter : public Singletone<cOuter>
{
public:
    cOuter() { cInner::GetInstance(); }
    ~cOuter() override { g_deleted.push_back("outer"); }
};

class cLate : public Singletone<cLate>
{
public:
    ~cLate() override { g_deleted.push_back("late"); }
};

// Reaches a newer, already deleted service from its destructor.
class cLateUser : public Singletone<cLateUser>
{
public:
    ~cLateUser() override
    {
        g_deleted.push_back("late_user");
        cLate::GetInstance();
    }
};

class cPlain : public Singletone<cPlain>
{
public:
    ~cPlain() override { g_deleted.push_back("plain"); }
};

// Counts its constructions and deletions from any thread.
class cRacer : public Singletone<cRacer>
{
public:
    cRacer()
    {
        ++s_made;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ~cRacer() override { ++s_deleted; }
    static inline std::atomic<int> s_made{0};
    static inline std::atomic<int> s_deleted{0};
};

// The scene or resource lock of the engine, as far as these tests need one.
std::recursive_mutex g_serviceLock;
std::atomic<bool> g_lockerInside{false};

// Takes the service lock in its constructor, as a manager that registers with the
// resource manager does.
class cLocking : public Singletone<cLocking>
{
public:
    cLocking()
    {
        g_lockerInside = true;
        std::lock_guard<std::recursive_mutex> guard(g_serviceLock);
    }
};

class SingletonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SingletoneBase::DestroyAll();
        g_deleted.clear();
    }
    void TearDown() override { SingletoneBase::DestroyAll(); }
};
} // namespace

TEST_F(SingletonTest, GetInstanceCreatesOnceAndPeekDoesNotCreate)
{
    EXPECT_EQ(cPlain::PeekInstance(), nullptr);
    cPlain* first = cPlain::GetInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cPlain::GetInstance(), first);
    EXPECT_EQ(cPlain::CreateInstance(), first);
    EXPECT_EQ(cPlain::PeekInstance(), first);
}

TEST_F(SingletonTest, DestroyAllDeletesNewestFirst)
{
    cPlain::GetInstance();
    cLate::GetInstance();
    SingletoneBase::DestroyAll();
    EXPECT_EQ(g_deleted, (std::vector<std::string>{"late", "plain"}));
    EXPECT_EQ(cPlain::PeekInstance(), nullptr);
    EXPECT_EQ(cLate::PeekInstance(), nullptr);
}

TEST_F(SingletonTest, NestedCreationDeletesInnerBeforeOuter)
{
    cOuter::GetInstance();
    ASSERT_NE(cInner::PeekInstance(), nullptr);
    SingletoneBase::DestroyAll();
    EXPECT_EQ(g_deleted, (std::vector<std::string>{"inner", "outer"}));
}

TEST_F(SingletonTest, SingletonCreatedDuringDestroyAllIsDeletedToo)
{
    cLateUser::GetInstance();
    cLate::GetInstance();
    SingletoneBase::DestroyAll();
    // cLate goes first, is re-created by cLateUser's destructor, and is deleted again.
    EXPECT_EQ(g_deleted, (std::vector<std::string>{"late", "late_user", "late"}));
    EXPECT_EQ(cLate::PeekInstance(), nullptr);
}

TEST_F(SingletonTest, GetInstanceAfterDeletionCreatesAFreshInstance)
{
    cPlain::GetInstance();
    SingletoneBase::DestroyAll();
    EXPECT_EQ(cPlain::PeekInstance(), nullptr);
    ASSERT_NE(cPlain::GetInstance(), nullptr);
    SingletoneBase::DestroyAll();
    EXPECT_EQ(g_deleted, (std::vector<std::string>{"plain", "plain"}));
}

TEST_F(SingletonTest, DeletedByHandLeavesTheList)
{
    cPlain* plain = cPlain::GetInstance();
    cLate::GetInstance();
    delete plain;
    EXPECT_EQ(cPlain::PeekInstance(), nullptr);
    SingletoneBase::DestroyAll(); // must not delete plain a second time
    EXPECT_EQ(g_deleted, (std::vector<std::string>{"plain", "late"}));
}

TEST_F(SingletonTest, ConcurrentFirstUseCreatesOneInstance)
{
    cRacer::s_made = 0;
    cRacer::s_deleted = 0;
    std::vector<cRacer*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = cRacer::GetInstance(); });
    for (auto& thread : threads)
        thread.join();
    for (cRacer* instance : seen)
        EXPECT_EQ(instance, seen[0]);
    // Objects built by threads that lost the race are gone again; one instance lives.
    EXPECT_EQ(cRacer::s_made - cRacer::s_deleted, 1);
    SingletoneBase::DestroyAll();
    EXPECT_EQ(cRacer::s_made, cRacer::s_deleted);
    EXPECT_EQ(cRacer::PeekInstance(), nullptr);
}

TEST_F(SingletonTest, ConstructorWaitingForALockDoesNotBlockOtherCreations)
{
    // A loader thread holds the service lock and creates a singleton while the main thread
    // is inside a constructor that waits for that lock.
    g_lockerInside = false;
    std::unique_lock<std::recursive_mutex> held(g_serviceLock);
    std::thread main([] { cLocking::GetInstance(); });
    while (!g_lockerInside)
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    auto created = std::async(std::launch::async, [] { return cPlain::GetInstance(); });
    if (created.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
    {
        ADD_FAILURE() << "creating a singleton waited for another singleton's constructor";
        std::_Exit(1); // the threads are deadlocked; nothing else can end this program
    }
    EXPECT_NE(created.get(), nullptr);
    held.unlock();
    main.join();
    EXPECT_NE(cLocking::PeekInstance(), nullptr);
}
