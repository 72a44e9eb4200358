// The single-instance lock beside the saved files: a copy that cannot take it there never takes
// one elsewhere, which a copy started in another environment would not meet.
#include "platform/InstanceLock.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

class UserFolderLockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/kv2_user_lock_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        if (const char* old = std::getenv("XDG_RUNTIME_DIR"))
            m_oldRuntime = old;
        // A runtime folder that would take a lock, as in every desktop session.
        fs::create_directories(m_root / "runtime");
        setenv("XDG_RUNTIME_DIR", (m_root / "runtime").c_str(), 1);
        fs::create_directories(m_root / "share" / "Corlin's games" / "kv2");
    }
    void TearDown() override
    {
        if (m_oldRuntime.empty())
            unsetenv("XDG_RUNTIME_DIR");
        else
            setenv("XDG_RUNTIME_DIR", m_oldRuntime.c_str(), 1);
        fs::remove_all(m_root);
    }
    std::string UserFolder() const { return (m_root / "share" / "Corlin's games" / "kv2").string(); }

    fs::path m_root;
    std::string m_oldRuntime;
};

// What stands in the way of the lock file beside the profiles: the lock is refused with the
// system's reason, and no lock is taken in the runtime folder instead. A link at the lock's name is
// not followed: nothing is made where it points, outside the player folder.
TEST_F(UserFolderLockTest, ALockThatCannotBeOpenedBesideTheProfilesIsRefused)
{
    struct sCase
    {
        const char* name;
        // Makes the way blocked; the folder the lock is asked in.
        void (*block)(const fs::path& user);
        int error;
    };
    const sCase cases[] = {
        {"a folder where the lock file goes",
         [](const fs::path& user) { fs::create_directories(user / "Sample_2my_project.lock" / "inside"); },
         EISDIR},
        {"a file where the folder goes",
         [](const fs::path& user)
         {
             fs::remove_all(user);
             std::ofstream(user) << "not a folder";
         },
         ENOTDIR},
        {"a dangling link where the lock file goes",
         [](const fs::path& user)
         {
             fs::create_symlink(user.parent_path().parent_path().parent_path() / "outside",
                                user / "Sample_2my_project.lock");
         },
         ELOOP},
        {"a link to a file outside where the lock file goes",
         [](const fs::path& user)
         {
             const fs::path outside = user.parent_path().parent_path().parent_path() / "outside";
             std::ofstream(outside) << "the player's notes";
             fs::create_symlink(outside, user / "Sample_2my_project.lock");
         },
         ELOOP},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove_all(UserFolder());
        fs::remove(m_root / "outside");
        fs::create_directories(UserFolder());
        c.block(UserFolder());
        const bool outside = fs::exists(m_root / "outside");
        platform::InstanceLock lock;
        EXPECT_FALSE(lock.Acquire("Sample_2my_project", UserFolder()));
        EXPECT_FALSE(lock.IsHeld());
        EXPECT_FALSE(lock.WasHeldElsewhere());
        EXPECT_EQ(lock.GetError(), c.error);
        EXPECT_EQ(lock.GetPath(), UserFolder() + "/Sample_2my_project.lock");
        EXPECT_FALSE(fs::exists(m_root / "runtime" / "Sample_2my_project.lock"));
        EXPECT_EQ(fs::exists(m_root / "outside"), outside);
        if (outside)
        {
            std::ifstream in(m_root / "outside");
            std::string text;
            std::getline(in, text);
            EXPECT_EQ(text, "the player's notes");
        }
    }
}

// The player folder named in another case is the same folder to the file layer, which finds the
// saved files there: a second copy so started meets the first one's lock.
TEST_F(UserFolderLockTest, TheFolderNamedInAnotherCaseMeetsTheSameLock)
{
    platform::InstanceLock first, second, third;
    ASSERT_TRUE(first.Acquire("Sample_2my_project", UserFolder()));
    EXPECT_EQ(first.GetPath(), UserFolder() + "/Sample_2my_project.lock");

    const std::string otherCase = (m_root / "SHARE" / "corlin's GAMES" / "KV2").string();
    EXPECT_FALSE(second.Acquire("Sample_2my_project", otherCase));
    EXPECT_TRUE(second.WasHeldElsewhere());
    EXPECT_EQ(second.GetPath(), first.GetPath());

    // Started first, the copy of the other case holds the lock of the same file.
    first.Release();
    ASSERT_TRUE(second.Acquire("Sample_2my_project", otherCase));
    EXPECT_EQ(second.GetPath(), UserFolder() + "/Sample_2my_project.lock");
    EXPECT_FALSE(third.Acquire("Sample_2my_project", UserFolder()));
    EXPECT_TRUE(third.WasHeldElsewhere());
    EXPECT_FALSE(fs::exists(m_root / "runtime" / "Sample_2my_project.lock"));
}
} // namespace
