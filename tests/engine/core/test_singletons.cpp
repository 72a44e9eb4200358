#include "engine/core/Singletone.h"

#include <gtest/gtest.h>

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
    std::vector<cPlain*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = cPlain::GetInstance(); });
    for (auto& thread : threads)
        thread.join();
    for (cPlain* instance : seen)
        EXPECT_EQ(instance, seen[0]);
    SingletoneBase::DestroyAll();
    EXPECT_EQ(g_deleted, (std::vector<std::string>{"plain"}));
}
