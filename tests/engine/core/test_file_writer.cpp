#include "engine/core/Singletone.h"
#include "engine/core/cFileWriter.h"
#include "engine/core/cThread.h"
#include "engine/math/Random.h"
#include "support/TestHome.h"
#include "support/WriterGate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<u8> Bytes(const std::string& text)
{
    return std::vector<u8>(text.begin(), text.end());
}

// What the writes reported, in the order they did, from any thread.
class cReports
{
public:
    cFileWriter::tDone Note(const std::string& name)
    {
        return [this, name](const std::string& error)
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lines.push_back(name + (error.empty() ? "" : ": " + error));
        };
    }
    std::vector<std::string> Lines()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

class FileWriterTest : public ::testing::Test
{
protected:
    void SetUp() override { SingletoneBase::DestroyAll(); }
    void TearDown() override { SingletoneBase::DestroyAll(); }

    // The engine's form of a path in the test's folder.
    std::string Path(const std::string& name) const
    {
        std::string path = (m_home.Root() / name).string();
        std::replace(path.begin(), path.end(), '/', '\\');
        return path;
    }
    fs::path File(const std::string& name) const { return m_home.Root() / name; }
    cFileWriter* Writer() { return cFileWriter::GetInstance(); }

    cTestHome m_home{"file_writer_test_"};
};

// Writes are made one at a time in the order asked, each of them, whatever file they write: the
// file ends with the last bytes asked for.
TEST_F(FileWriterTest, WritesEndInTheOrderAskedAndTheLastOfAFileWins)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<std::string, std::string>> writes; // file, content
        std::vector<std::string> reports;                        // the writes made, in order
        std::vector<std::pair<std::string, std::string>> files;  // what the disk holds after
    };
    const Case cases[] = {
        {"two writes of one file", {{"a", "1"}, {"a", "2"}}, {"a=1", "a=2"}, {{"a", "2"}}},
        {"another file between",
         {{"a", "1"}, {"b", "1"}, {"a", "2"}},
         {"a=1", "b=1", "a=2"},
         {{"a", "2"}, {"b", "1"}}},
        {"three files, each written twice",
         {{"a", "1"}, {"b", "1"}, {"c", "1"}, {"c", "2"}, {"a", "2"}, {"b", "2"}},
         {"a=1", "b=1", "c=1", "c=2", "a=2", "b=2"},
         {{"a", "2"}, {"b", "2"}, {"c", "2"}}},
        {"an empty file replaces a full one", {{"a", "full"}, {"a", ""}}, {"a=full", "a="}, {{"a", ""}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SingletoneBase::DestroyAll();
        cGate gate;
        cReports reports;
        Writer()->Write(Path("gate"), Bytes("x"), gate.Hold());
        gate.WaitHeld();
        for (const auto& [file, content] : c.writes)
            Writer()->Write(Path(file), Bytes(content), reports.Note(file + "=" + content));
        for (const auto& [file, content] : c.writes)
            EXPECT_TRUE(Writer()->IsPending(Path(file))) << file;
        gate.Open();
        Writer()->WaitAll();
        EXPECT_EQ(reports.Lines(), c.reports);
        for (const auto& [file, content] : c.files)
        {
            EXPECT_EQ(ReadFile(File(file)), content) << file;
            EXPECT_FALSE(Writer()->IsPending(Path(file))) << file;
        }
    }
}

// Without holding the thread: whatever a write finds under way, every write of a file is made,
// after the ones asked before it, so the file ends with the last bytes.
TEST_F(FileWriterTest, ManyWritesOfOneFileEndWithTheLast)
{
    cReports reports;
    for (int i = 0; i < 200; ++i)
        Writer()->Write(Path("count"), Bytes(std::to_string(i)), reports.Note(std::to_string(i)));
    Writer()->WaitFor(Path("count"));
    EXPECT_EQ(ReadFile(File("count")), "199");
    const std::vector<std::string> lines = reports.Lines();
    ASSERT_EQ(lines.size(), 200u);
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], std::to_string(i)) << "reported out of order";
}

// A reader that waits for a file sees the bytes queued for it, not the file as it was; other
// files' writes do not hold it once its own is made.
TEST_F(FileWriterTest, WaitingForAFileReturnsOnceItsQueuedBytesAreOnDisk)
{
    std::ofstream(File("a"), std::ios::binary) << "old";
    cGate gate;
    Writer()->Write(Path("gate"), Bytes("x"), gate.Hold());
    gate.WaitHeld();
    Writer()->Write(Path("a"), Bytes("new"));
    EXPECT_EQ(ReadFile(File("a")), "old"); // still queued behind the held write
    // Nothing of "b" is queued: waiting for it returns at once.
    Writer()->WaitFor(Path("b"));
    {
        cLateOpener opener(gate);
        Writer()->WaitFor(Path("a"));
        EXPECT_EQ(ReadFile(File("a")), "new");
    }
}

// A relative path names the file in the folder current when the write was asked for, and
// waiting for it by its relative name or its full one is the same.
TEST_F(FileWriterTest, ARelativePathKeepsTheFolderCurrentWhenAsked)
{
    m_home.Enter();
    cGate gate;
    Writer()->Write(Path("gate"), Bytes("x"), gate.Hold());
    gate.WaitHeld();
    Writer()->Write("relative.bin", Bytes("here"));
    EXPECT_TRUE(Writer()->IsPending(Path("relative.bin")));
    fs::create_directories(File("elsewhere"));
    fs::current_path(File("elsewhere"));
    gate.Open();
    Writer()->WaitAll();
    EXPECT_EQ(ReadFile(File("relative.bin")), "here");
    EXPECT_FALSE(fs::exists(File("elsewhere") / "relative.bin"));
}

// A write that fails keeps the old file, is logged with its reason and reports that reason; the
// writes behind it are still made.
TEST_F(FileWriterTest, AFailedWriteIsLoggedAndReportedWithItsReason)
{
    fs::create_directories(File("folder") / "inside");
    std::ofstream(File("kept"), std::ios::binary) << "old";
    cReports reports;
    CaptureStderr();
    Writer()->Write(Path("folder"), Bytes("x"), reports.Note("folder"));
    Writer()->Write(Path("missing\\file"), Bytes("x"), reports.Note("missing"));
    Writer()->Write(Path("kept"), Bytes("new"), reports.Note("kept"));
    Writer()->WaitAll();
    const std::string log = GetCapturedStderr();
    const std::vector<std::string> lines = reports.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "folder: " + File("folder").string() + ": Is a directory");
    EXPECT_EQ(lines[1].rfind("missing: " + File("missing").string(), 0), 0u) << lines[1];
    EXPECT_EQ(lines[2], "kept");
    EXPECT_NE(log.find("Could not save file " + File("folder").string() + ": Is a directory"),
              std::string::npos)
        << log;
    EXPECT_TRUE(fs::is_directory(File("folder") / "inside"));
    EXPECT_EQ(ReadFile(File("kept")), "new");
}

// The end of the main loop and the process's teardown stop every thread: the writer's thread writes
// out its queue first, and a later write is made before Write returns. Deleting the writer writes
// out what it holds too.
TEST_F(FileWriterTest, StoppingTheThreadsOrDeletingTheWriterWritesTheQueueOut)
{
    struct Case
    {
        const char* name;
        bool stopAll; // else the writer is deleted
    };
    const Case cases[] = {{"every thread stopped", true}, {"the writer deleted", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SingletoneBase::DestroyAll();
        fs::remove(File("a"));
        fs::remove(File("b"));
        cGate gate;
        Writer()->Write(Path("gate"), Bytes("x"), gate.Hold());
        gate.WaitHeld();
        Writer()->Write(Path("a"), Bytes("a1"));
        Writer()->Write(Path("b"), Bytes("b1"));
        Writer()->Write(Path("a"), Bytes("a2"));
        {
            cLateOpener opener(gate);
            if (c.stopAll)
                cThread::StopAll();
            else
                SingletoneBase::DestroyAll();
        }
        EXPECT_EQ(ReadFile(File("a")), "a2");
        EXPECT_EQ(ReadFile(File("b")), "b1");
        if (c.stopAll)
        {
            EXPECT_EQ(cThread::GetRegisteredCount(), 0u);
            Writer()->Write(Path("b"), Bytes("b2"));
            EXPECT_FALSE(Writer()->IsPending(Path("b")));
            EXPECT_EQ(ReadFile(File("b")), "b2");
        }
    }
}
// A replay repeats only if every thread draws the same random numbers: the writer draws none, so
// its start, whether asked for ahead or made by the first save, takes no seed and leaves the seeds
// of the loader threads started after it as they were. Started ahead, the thread runs before any
// write, and a repeated start makes no second one.
TEST_F(FileWriterTest, StartingTheWriterLeavesTheThreadSeedsAlone)
{
    for (const bool ahead : {true, false})
    {
        SCOPED_TRACE(ahead ? "started ahead" : "started by the first write");
        SingletoneBase::DestroyAll();
        fs::remove(File("a"));
        SeedRandom(2015);
        const sRandomState before = SaveRandom();
        const size_t threads = cThread::GetRegisteredCount();
        if (ahead)
        {
            Writer()->Start();
            Writer()->Start();
            EXPECT_EQ(cThread::GetRegisteredCount(), threads + 1);
        }
        Writer()->Write(Path("a"), Bytes("a"));
        Writer()->WaitAll();
        ASSERT_EQ(ReadFile(File("a")), "a");
        EXPECT_EQ(cThread::GetRegisteredCount(), threads + 1);
        const sRandomState after = SaveRandom();
        EXPECT_EQ(after.state, before.state);
        EXPECT_EQ(after.threadsStarted, before.threadsStarted);
    }
}

} // namespace
