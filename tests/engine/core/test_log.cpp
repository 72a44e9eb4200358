/*
 * Checks the exact bytes the log puts in its file and on stderr, per level and per setting. The
 * fixture gives each test its own working directory, home folder and configuration, and OpenLog a
 * fixed clock, so whole files can be compared with a known header and footer. The usual path is
 * Configure, OpenLog, entries, then SingletoneBase::DestroyAll, which destroys the log and makes
 * it write its footer. DestroyAll also drops the configuration, so Configure has to run again
 * before the next log opens.
 */
#include "engine/core/cLog.h"

#include "engine/core/cConfig.h"
#include "engine/core/cThread.h"
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace
{
// 2015-01-02 03:04:05 UTC, a Friday: shows the zero-padded day.
std::time_t FixedClock()
{
    return 1420167845;
}
// Both lines hold only with FixedClock and with TZ set to UTC, as the fixture arranges.
const std::string kHeader = "======== kv2 Log: Fri Jan 02 03:04:05 2015 ========\n\n";
const std::string kFooter = "\n======== kv2 Log end: Fri Jan 02 03:04:05 2015 ========\n";

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class LogTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        setenv("TZ", "UTC", 1);
        cThread::SetMainThread();
    }

    void SetUp() override
    {
        m_oldDirectory = fs::current_path();
        std::random_device random;
        m_root = fs::temp_directory_path() / ("kv2_log_" + std::to_string(random()));
        fs::create_directories(m_root / "work");
        fs::create_directories(m_root / "home");
        setenv("HOME", (m_root / "home").c_str(), 1);
        setenv("XDG_DATA_HOME", (m_root / "home").c_str(), 1);
        unsetenv("KV2_LOG_STDERR");
        fs::current_path(m_root / "work");
        // Destroying comes before Configure: the reverse order would throw away the settings just
        // made, along with any log an earlier test left open.
        SingletoneBase::DestroyAll();
        Configure("true", "false");
    }

    void TearDown() override
    {
        // The log has to close, and write its footer, while its folder still exists.
        SingletoneBase::DestroyAll();
        unsetenv("KV2_LOG_STDERR");
        fs::current_path(m_oldDirectory);
        fs::remove_all(m_root);
    }

    void Configure(const std::string& log, const std::string& hardLog)
    {
        cConfig* config = cConfig::GetInstance();
        config->SetValue("short_name", "kv2");
        config->SetValue("log", log);
        config->SetValue("hard_log", hardLog);
        // Engine paths use "\\", as the configuration holds them.
        config->SetValue("log_directory", platform::FromOsPath(LogDirectory().string()));
    }

    cLog* OpenLog()
    {
        cLog* log = cLog::GetInstance();
        // The clock is set before Open, because Open already writes the dated header.
        log->SetClock(FixedClock);
        log->Open();
        return log;
    }

    // The log goes to LogFile when the working directory can take it and to this folder otherwise.
    fs::path LogDirectory() const { return m_root / "home" / "logs" / "kv2"; }
    fs::path LogFile() const { return m_root / "work" / "kv2.txt"; }

    fs::path m_oldDirectory;
    fs::path m_root;
};

struct sLevelCase
{
    int level;
    std::string fileBytes;
    std::string stderrBytes;
};
} // namespace

TEST_F(LogTest, EachLevelWritesItsLineToFileAndStderr)
{
    // The file wraps warnings and errors in blank lines and adds an exclamation mark; stderr gets
    // the bare line. In this table only level 2 names its source, and level 7 reaches stderr but
    // not the file.
    const sLevelCase cases[] = {
        {0, "done\n", "done\n"},
        {1, "\nWarning: done!\n\n", "Warning: done\n"},
        {2, "\nsrc\\a.cpp(42): Error: done!\n\n", "src\\a.cpp(42): Error: done\n"},
        {7, "", "done\n"},
    };
    setenv("KV2_LOG_STDERR", "1", 1);
    for (const sLevelCase& c : cases)
    {
        SCOPED_TRACE(c.level);
        SingletoneBase::DestroyAll();
        Configure("true", "false");
        cLog* log = OpenLog();
        EXPECT_EQ(ReadFile(LogFile()), kHeader);
        testing::internal::CaptureStderr();
        log->Log(c.level, "src\\a.cpp", 42, "%s", "done");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.stderrBytes);
        SingletoneBase::DestroyAll();
        EXPECT_EQ(ReadFile(LogFile()), kHeader + c.fileBytes + kFooter);
    }
}

TEST_F(LogTest, OnlyErrorsReachStderrWithoutTheSwitch)
{
    cLog* log = OpenLog();
    testing::internal::CaptureStderr();
    log->Log(0, "a.cpp", 1, "plain");
    log->Log(1, "a.cpp", 2, "warned");
    log->Log(7, "a.cpp", 3, "other");
    log->Log(2, "a.cpp", 4, "failed %d", 5);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "a.cpp(4): Error: failed 5\n");
}

TEST_F(LogTest, LevelFileAndLineAreSticky)
{
    cLog* log = OpenLog();
    // Log leaves its level, file and line behind for later Printf and Write calls, so the second
    // entry is again an error at b.cpp(9). Level 0 then prints plain text, and the fourth entry
    // shows no c.cpp(3) because warnings carry no source.
    log->Log(2, "b.cpp", 9, "first");
    log->Printf("second %s", "call");
    log->SetLevel(0);
    log->Printf("third");
    log->SetLevel(1);
    log->SetSource("c.cpp", 3);
    log->Write("fourth");
    SingletoneBase::DestroyAll();
    EXPECT_EQ(ReadFile(LogFile()), kHeader + "\nb.cpp(9): Error: first!\n\n" +
                                       "\nb.cpp(9): Error: second call!\n\n" + "third\n" +
                                       "\nWarning: fourth!\n\n" + kFooter);
}

TEST_F(LogTest, FileOnlyForExactlyOneOrTrue)
{
    const struct
    {
        const char* value;
        bool file;
    } cases[] = {{"1", true},    {"true", true}, {"True", false}, {"TRUE", false},
                 {"yes", false}, {"0", false},   {"", false},     {"true ", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        SingletoneBase::DestroyAll();
        // Traces of the previous value are cleared, or the existence checks below could pass or
        // fail because of them.
        fs::remove_all(LogDirectory());
        fs::remove(LogFile());
        Configure(c.value, "false");
        OpenLog()->Log(0, "", 0, "entry");
        EXPECT_TRUE(fs::is_directory(LogDirectory())); // created either way
        SingletoneBase::DestroyAll();
        EXPECT_EQ(fs::exists(LogFile()), c.file);
        EXPECT_FALSE(fs::exists(LogDirectory() / "kv2.txt"));
    }
}

TEST_F(LogTest, HardLogClosesTheFileBetweenEntries)
{
    // A file removed between entries comes back only when each entry reopens it.
    for (const bool hard : {true, false})
    {
        SCOPED_TRACE(hard);
        SingletoneBase::DestroyAll();
        Configure("true", hard ? "true" : "false");
        cLog* log = OpenLog();
        log->Log(0, "", 0, "one");
        EXPECT_EQ(ReadFile(LogFile()), kHeader + "one\n");
        fs::remove(LogFile());
        log->Log(0, "", 0, "two");
        // With hard the entry reopens and so recreates the file, without a header. Otherwise the
        // log still writes to the removed file through its open handle, and nothing appears under
        // the name.
        EXPECT_EQ(fs::exists(LogFile()), hard);
        SingletoneBase::DestroyAll();
        if (hard)
        {
            EXPECT_EQ(ReadFile(LogFile()), "two\n" + kFooter);
        }
    }
}

// Running from a folder the log cannot be written in is expected: the log moves to the per-user
// folder and says so at level 0, with no error line on the console.
TEST_F(LogTest, UnwritableWorkingDirectoryFallsBackToLogDirectory)
{
    for (const bool hard : {false, true})
    {
        SCOPED_TRACE(hard);
        SingletoneBase::DestroyAll();
        Configure("true", hard ? "true" : "false");
        fs::create_directory(LogFile()); // a folder where the file should be
        testing::internal::CaptureStderr();
        cLog* log = OpenLog();
        const std::string report = testing::internal::GetCapturedStderr();
        EXPECT_EQ(report, "");
        log->Log(0, "", 0, "entry");
        SingletoneBase::DestroyAll();
        // The note about the move is the first entry after the header, ahead of the caller's.
        EXPECT_EQ(ReadFile(LogDirectory() / "kv2.txt"),
                  kHeader + "The working directory cannot take the log; it is written to " +
                      (LogDirectory() / "kv2.txt").string() + "\nentry\n" + kFooter);
        fs::remove(LogDirectory() / "kv2.txt");
    }
}

// A line for the person at the console: the bare text on stderr whatever the level, and the
// entry of its level, without a source, in the file.
TEST_F(LogTest, ToldLinesGoToTheConsoleAndTheFile)
{
    struct Case
    {
        int level;
        const char* inFile;
    };
    // Tell has no source to give, so its level 2 entry starts with Error: where Log would put the
    // file and line.
    const Case cases[] = {{0, "told 7\n"}, {1, "\nWarning: told 7!\n\n"}, {2, "\nError: told 7!\n\n"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.level);
        SingletoneBase::DestroyAll();
        Configure("true", "false");
        cLog* log = OpenLog();
        testing::internal::CaptureStderr();
        log->Tell(c.level, "told %d", 7);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "told 7\n");
        SingletoneBase::DestroyAll();
        EXPECT_EQ(ReadFile(LogFile()), kHeader + c.inFile + kFooter);
    }
    // Before the log is open (a refused second copy) the line still reaches the console.
    SingletoneBase::DestroyAll();
    testing::internal::CaptureStderr();
    cLog::GetInstance()->Tell(2, "kv2 is already running");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "kv2 is already running\n");
}

TEST_F(LogTest, HardLogThatCannotReopenDoesNotRecurse)
{
    Configure("true", "true");
    cLog* log = OpenLog();
    ASSERT_EQ(ReadFile(LogFile()), kHeader);
    // Both paths become folders: every reopen fails and reports through the log.
    fs::remove(LogFile());
    fs::create_directory(LogFile());
    fs::create_directories(LogDirectory() / "kv2.txt");
    log->SetLevel(0);
    log->SetSource("", 0);
    testing::internal::CaptureStderr();
    // The failed open is itself logged, and that report would need the file again. The test can
    // finish only if the nested report does not start another round; it is expected on stderr
    // instead.
    log->Printf("lost");
    const std::string copies = testing::internal::GetCapturedStderr();
    EXPECT_NE(copies.find("Could not open file: kv2.txt"), std::string::npos) << copies;
    testing::internal::CaptureStderr();
    SingletoneBase::DestroyAll(); // the footer's reopen fails the same way
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Could not open file"), std::string::npos);
}

TEST_F(LogTest, NestedReportKeepsCallersStickyLevel)
{
    Configure("true", "true");
    cLog* log = OpenLog();
    fs::remove(LogFile());
    fs::create_directory(LogFile());
    log->SetLevel(0);
    log->SetSource("", 0);
    testing::internal::CaptureStderr();
    log->Printf("a"); // its reopen fails and reports at level 2
    fs::remove(LogFile());
    log->Printf("b");
    testing::internal::GetCapturedStderr();
    SingletoneBase::DestroyAll();
    // The nested report used level 2, yet b is written as a plain line, so the caller's level and
    // source were kept. The entry a is not saved for later, and reopening appends without writing
    // the header again.
    EXPECT_EQ(ReadFile(LogFile()), "b\n" + kFooter);
}

TEST_F(LogTest, LongMessageIsWrittenWhole)
{
    const std::string text(5000, 'x');
    OpenLog()->Log(0, "", 0, "%s|end", text.c_str());
    SingletoneBase::DestroyAll();
    EXPECT_EQ(ReadFile(LogFile()), kHeader + text + "|end\n" + kFooter);
}

TEST_F(LogTest, FatalEntryEndsProcessWithFailureAfterTheFooter)
{
    // The fast style forks and goes on inside this test, so the child keeps m_root. The threadsafe
    // style would start the test anew, with another random folder the parent could not look in.
    GTEST_FLAG_SET(death_test_style, "fast"); // the child shares the temporary folder
    const std::string expected = kHeader + "src\\d.cpp(7): PROGRAM ABORTING! boom 3\n" + kFooter;
    for (const bool hard : {false, true})
    {
        SCOPED_TRACE(hard);
        Configure("true", hard ? "true" : "false");
        fs::remove(LogFile());
        // Log at level 3 must not return: reaching exit(0) would give the wrong exit code. The
        // last argument is a regular expression, hence the escaped backslash and parentheses.
        EXPECT_EXIT(
            {
                OpenLog()->Log(3, "src\\d.cpp", 7, "boom %d", 3);
                std::exit(0);
            },
            ::testing::ExitedWithCode(1), "src\\\\d.cpp\\(7\\): PROGRAM ABORTING! boom 3");
        EXPECT_EQ(ReadFile(LogFile()), expected);

        fs::remove(LogFile());
        // The same from a thread other than the main one: the process still has to end with code 1
        // and a complete file, footer included.
        EXPECT_EXIT(
            {
                cLog* log = OpenLog();
                std::thread([log] { log->Log(3, "src\\d.cpp", 7, "boom %d", 3); }).join();
                std::exit(0);
            },
            ::testing::ExitedWithCode(1), "PROGRAM ABORTING!");
        EXPECT_EQ(ReadFile(LogFile()), expected);
    }
}

TEST_F(LogTest, EntriesFromManyThreadsStayWhole)
{
    cLog* log = OpenLog();
    std::vector<std::thread> threads;
    // Odd thread numbers log warnings and even ones plain lines, so 4 threads with 200 entries
    // each give 400 of either kind.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [log, t]
            {
                for (int i = 0; i < 200; ++i)
                    log->Log(t % 2 ? 1 : 0, "t.cpp", t, "thread %d entry %d", t, i);
            });
    for (auto& thread : threads)
        thread.join();
    SingletoneBase::DestroyAll();
    const std::string bytes = ReadFile(LogFile());
    size_t plain = 0, warnings = 0;
    for (size_t at = 0; (at = bytes.find("thread ", at)) != std::string::npos; ++at)
    {
        // The word Warning with its colon and space is nine characters, so the nine before the
        // match tell the kinds apart. The at >= 9 test comes first to keep at - 9 from wrapping
        // below zero.
        const bool warning = at >= 9 && bytes.compare(at - 9, 9, "Warning: ") == 0;
        (warning ? warnings : plain)++;
        const size_t end = bytes.find(warning ? "!\n\n" : "\n", at);
        ASSERT_NE(end, std::string::npos);
        // For a warning, a newline before its closing mark would mean that another thread's entry
        // had cut in.
        EXPECT_EQ(bytes.substr(at, end - at).find('\n'), std::string::npos);
    }
    EXPECT_EQ(plain, 400u);
    EXPECT_EQ(warnings, 400u);
}

// What is logged before the file opens (the settings file's faults are read first) is written to
// the file right after its header; a flood before the open is cut at a limit and counted.
TEST_F(LogTest, EntriesFromBeforeTheOpenFollowTheHeader)
{
    for (const bool hard : {false, true})
    {
        SCOPED_TRACE(hard);
        SingletoneBase::DestroyAll();
        fs::remove(LogFile());
        Configure("true", hard ? "true" : "false");
        cLog* log = cLog::GetInstance();
        testing::internal::CaptureStderr();
        log->Log(2, "cConfig.cpp", 7, "Configuration file \"kv2.xml\" is not valid XML; the defaults stand");
        log->Log(0, "", 0, "plain");
        testing::internal::GetCapturedStderr();
        // Entries are held in memory until Open, which is when the file is created.
        EXPECT_FALSE(fs::exists(LogFile()));
        OpenLog();
        log->Log(0, "", 0, "after");
        SingletoneBase::DestroyAll();
        EXPECT_EQ(ReadFile(LogFile()), kHeader +
                                           "\ncConfig.cpp(7): Error: Configuration file \"kv2.xml\" is not "
                                           "valid XML; the defaults stand!\n\nplain\nafter\n" +
                                           kFooter);
    }

    // Written once: a second open of the same log does not repeat them.
    SingletoneBase::DestroyAll();
    Configure("true", "false");
    cLog::GetInstance()->Log(0, "", 0, "early");
    cLog* log = OpenLog();
    // The second Open starts the file again at the header. The early entry was handed over by the
    // first Open and is no longer held, so only header and footer remain.
    log->Open();
    SingletoneBase::DestroyAll();
    EXPECT_EQ(ReadFile(LogFile()), kHeader + kFooter);

    SingletoneBase::DestroyAll();
    Configure("true", "false");
    const std::string line(1000, 'x');
    for (int i = 0; i < 100; ++i)
        cLog::GetInstance()->Log(0, "", 0, "%s", line.c_str());
    OpenLog();
    SingletoneBase::DestroyAll();
    const std::string text = ReadFile(LogFile());
    // An entry is kept only if it fits whole within 64 KiB. Each takes 1000 characters and a
    // newline, so 65536 / 1001 gives 65 kept, and the last line reports the other 35.
    const size_t kept = (64 * 1024) / (line.size() + 1);
    EXPECT_EQ(
        text, kHeader +
                  [&]
                  {
                      std::string lines;
                      for (size_t i = 0; i < kept; ++i)
                          lines += line + "\n";
                      return lines;
                  }() +
                  std::to_string(100 - kept) + " more entries written before the log opened were not kept\n" +
                  kFooter);
}

// The working directory's log belongs to the copy that opened it first: another copy leaves it
// whole, writes its own in the log folder and says where, in its log and on the console.
TEST_F(LogTest, ASecondCopyNeverCutsTheFirstCopysLog)
{
    for (const bool hard : {false, true})
    {
        SCOPED_TRACE(hard);
        SingletoneBase::DestroyAll();
        fs::remove_all(LogDirectory());
        Configure("true", hard ? "true" : "false");
        cLog* first = OpenLog();
        first->Log(0, "", 0, "the first copy's line");
        {
            // A second object in this process plays the other copy, so the claim on the file has
            // to tell two logs apart even within one process. It must also hold in hard mode,
            // where the first log closes its file between entries.
            cLog second;
            second.SetClock(FixedClock);
            testing::internal::CaptureStderr();
            second.Open();
            const std::string said = testing::internal::GetCapturedStderr();
            const std::string note =
                "Another running copy writes the log kv2.txt in the working directory; this "
                "copy's log is written to " +
                (LogDirectory() / "kv2.txt").string() + "\n";
            EXPECT_EQ(said, note);
            // GetFilePath answers in the engine's form, while the note uses the system's
            // separators.
            EXPECT_EQ(second.GetFilePath(), platform::FromOsPath((LogDirectory() / "kv2.txt").string()));
            second.Log(0, "", 0, "the second copy's line");
            EXPECT_EQ(ReadFile(LogFile()), kHeader + "the first copy's line\n");
            EXPECT_EQ(ReadFile(LogDirectory() / "kv2.txt"), kHeader + note + "the second copy's line\n");
        }
        // Once the first copy has ended, the next one takes the working directory's log again.
        SingletoneBase::DestroyAll();
        EXPECT_EQ(ReadFile(LogFile()), kHeader + "the first copy's line\n" + kFooter);
        Configure("true", hard ? "true" : "false");
        // Destroying the first log gave up its claim. The next log takes the short relative name
        // again and starts the file afresh, so the old entries are gone.
        EXPECT_EQ(OpenLog()->GetFilePath(), "kv2.txt");
        SingletoneBase::DestroyAll();
        EXPECT_EQ(ReadFile(LogFile()), kHeader + kFooter);
    }
}
