// What the file layer does with a pipe, a socket, a device or a symbolic link where a file belongs:
// it never waits on one, opens only regular files, and writes a log through no link.
#include "platform/FileSystem.h"
#include "support/FileLease.h"
#include "support/UnopenableFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <random>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class SpecialFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::random_device random;
        m_root = fs::temp_directory_path() / ("kv2_special_" + std::to_string(random()));
        fs::create_directories(m_root);
    }
    void TearDown() override { fs::remove_all(m_root); }

    std::string Path(const std::string& name) const { return platform::FromOsPath((m_root / name).string()); }

    // Runs CALL, which may wait on the pipe at PIPE. When it has not returned within a few seconds
    // the pipe is opened at both ends here, which lets a waiting open go on, and the wait is a
    // failure: the test ends either way.
    static bool ReturnsWithoutWaiting(const fs::path& pipe, const std::function<void()>& call)
    {
        std::future<void> done = std::async(std::launch::async, call);
        if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready)
            return true;
        const int release = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK);
        done.wait();
        if (release >= 0)
            ::close(release);
        return false;
    }

    fs::path m_root;
};

struct sOpenCase
{
    const char* name;
    uint32_t disposition;
    uint32_t access;
};

// Read, write and both, opened as the engine's streams open: none of them waits for the other
// end of a pipe, and none gives a handle.
TEST_F(SpecialFiles, APipeIsRefusedAtOnceWhateverTheOpen)
{
    const sOpenCase cases[] = {
        {"read an existing file", 3, 2},
        {"write, created when missing", 2, 4},
        {"read and write, created when missing", 2, 6},
        {"write, truncated", 0, 4},
    };
    const fs::path pipe = m_root / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const sOpenCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        int handle = 0;
        int error = 0;
        EXPECT_TRUE(ReturnsWithoutWaiting(
            pipe, [&] { handle = platform::OpenFile(Path("pipe"), c.disposition, c.access, &error); }));
        EXPECT_EQ(handle, platform::kInvalidFile);
        if (handle != platform::kInvalidFile)
            platform::CloseFile(handle);
        EXPECT_EQ(error, platform::kErrorNotRegularFile);
        struct stat st;
        ASSERT_EQ(::lstat(pipe.c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
    }
    EXPECT_EQ(platform::DescribeFileError(platform::kErrorNotRegularFile),
              "Not a regular file (a pipe, a socket or a device)");
}

// A socket and a device are no files either; a regular file still opens, and a directory keeps
// its own reason.
TEST_F(SpecialFiles, OnlyRegularFilesOpen)
{
    MakeSocket(m_root / "socket");
    std::ofstream(m_root / "file") << "bytes";
    fs::create_directory(m_root / "folder");
    struct sCase
    {
        std::string path;
        int error;
    };
    const sCase cases[] = {
        {Path("socket"), platform::kErrorNotRegularFile},
        {"/dev/null", platform::kErrorNotRegularFile},
        {Path("folder"), EISDIR},
        {Path("file"), 0},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.path);
        int error = -1;
        const int handle = platform::OpenFile(c.path, 3, 2, &error);
        EXPECT_EQ(handle != platform::kInvalidFile, c.error == 0);
        EXPECT_EQ(error, c.error);
        platform::CloseFile(handle);
    }
}

// A handle of a regular file blocks as any file's does: the open's own no-wait flag is not left on
// it.
TEST_F(SpecialFiles, ARegularFileKeepsABlockingHandle)
{
    std::ofstream(m_root / "file") << "bytes";
    const int handle = platform::OpenFile(Path("file"), 3, 2, nullptr);
    ASSERT_NE(handle, platform::kInvalidFile);
    EXPECT_EQ(::fcntl(handle, F_GETFL) & O_NONBLOCK, 0);
    platform::CloseFile(handle);
}

// Another process holds a lease on a regular file (a file server on the player's folder): every
// open waits for the holder to give it up, as any open of a file does, and gets the file, where
// the open that may not wait failed with EWOULDBLOCK; so does the log's append.
TEST_F(SpecialFiles, ARegularFileUnderALeaseIsWaitedForWhateverTheOpen)
{
    const sOpenCase cases[] = {
        {"read an existing file", 3, 2},
        {"write, opened always", 2, 4},
        {"read and write, opened always", 2, 6},
        {"write, truncated", 0, 4},
        {"the log's append", 0, 0},
    };
    const fs::path file = m_root / "file";
    for (const sOpenCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::ofstream(file, std::ios::binary) << "bytes";
        cFileLease lease(file);
        if (!lease.Holds())
            GTEST_SKIP() << "no lease can be taken here (leases off in /proc/sys/fs/leases-enable)";
        int error = -1;
        if (c.access == 0)
        {
            bool opened = false;
            EXPECT_TRUE(platform::AppendToFile(Path("file"), "+", 1, &error, &opened));
            EXPECT_TRUE(opened);
            EXPECT_EQ(ReadText(file), "bytes+");
        }
        else
        {
            const int handle = platform::OpenFile(Path("file"), c.disposition, c.access, &error);
            EXPECT_NE(handle, platform::kInvalidFile);
            platform::CloseFile(handle);
        }
        EXPECT_EQ(error, 0) << platform::DescribeFileError(error);
    }
}

// Data may come through links, so a link is followed unless the caller asks otherwise; with
// kOpenNoLinks the link is refused and the file it names is left as it was.
TEST_F(SpecialFiles, ALinkIsFollowedUnlessTheOpenRefusesLinks)
{
    std::ofstream(m_root / "target") << "the player's bytes";
    fs::create_symlink(m_root / "target", m_root / "link");
    int error = 0;
    const int followed = platform::OpenFile(Path("link"), 3, 2, &error);
    EXPECT_NE(followed, platform::kInvalidFile);
    platform::CloseFile(followed);

    const int refused = platform::OpenFile(Path("link"), 0, 6, &error, platform::kOpenNoLinks);
    EXPECT_EQ(refused, platform::kInvalidFile);
    EXPECT_EQ(error, ELOOP);
    platform::CloseFile(refused);
    EXPECT_EQ(ReadText(m_root / "target"), "the player's bytes");
}

// The log's append: not through a link (its file stays as it was), not into a pipe (no wait for a
// reader); both are refused at the open.
TEST_F(SpecialFiles, TheLogsAppendTakesNeitherALinkNorAPipe)
{
    std::ofstream(m_root / "target") << "the player's bytes";
    fs::create_symlink(m_root / "target", m_root / "link.txt");
    ASSERT_EQ(::mkfifo((m_root / "pipe.txt").c_str(), 0600), 0);
    struct sCase
    {
        const char* name;
        int error;
    };
    for (const sCase& c : {sCase{"link.txt", ELOOP}, sCase{"pipe.txt", platform::kErrorNotRegularFile}})
    {
        SCOPED_TRACE(c.name);
        bool appended = true;
        bool opened = true;
        int error = 0;
        EXPECT_TRUE(ReturnsWithoutWaiting(
            m_root / c.name,
            [&] { appended = platform::AppendToFile(Path(c.name), "log\n", 4, &error, &opened); }));
        EXPECT_FALSE(appended);
        EXPECT_FALSE(opened);
        EXPECT_EQ(error, c.error);
    }
    EXPECT_EQ(ReadText(m_root / "target"), "the player's bytes");
    EXPECT_TRUE(fs::is_symlink(m_root / "link.txt"));
    EXPECT_TRUE(fs::is_fifo(m_root / "pipe.txt"));
}
} // namespace
