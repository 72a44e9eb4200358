// The X server going away under a game in the background (another window has the keyboard's focus),
// in full screen as a new player starts: the game ends by itself, as on a quit, having spent no more
// than a frame's work before it saw the loss. An inactive game sleeps until the next event and draws
// once after it, so the server's last events can wake it into a drawing that is the first to meet
// the broken connection. The software OpenGL driver then went on with a window size it never got
// and cleared gigabytes, for up to a minute and a half, before the game could see the loss: some
// 16 s of processor time and 1.1 GB more memory when it was last tried, where the game
// now takes a fraction of a second and a few megabytes. Those, unlike the time on the clock, do not
// grow with the machine's load.
#include "support/GameProcess.h"
#include "support/LogWait.h"
#include "support/XServer.h"
#include "support/XWindows.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include <unistd.h>

namespace
{
namespace fs = std::filesystem;
using game_process::ReadText;

// A loaded machine under the sanitizers takes its time to the first frame.
constexpr std::chrono::seconds kStartDeadline{180};
// From the server's end to the game's end: the next event or frame, a quit's saving, the log's end
// and the leak check's at exit, on a machine loaded several times over.
constexpr std::chrono::seconds kEndDeadline{180};
// What the game may spend from the server's end to its seeing the loss, whatever the machine's load:
// a frame's work, where the driver's needless clearing took seconds of processor time and
// gigabytes of memory.
constexpr double kSeenCpuSeconds = 2.0;
constexpr long kSeenMemoryGrowthKb = 256 * 1024;

// What process PID has used so far: its processor time (user and system, in seconds) and its peak
// resident memory (in KB); false when it has gone.
bool ReadUse(int pid, double* cpuSeconds, long* peakKb)
{
    const std::string stat = ReadText("/proc/" + std::to_string(pid) + "/stat");
    const std::string status = ReadText("/proc/" + std::to_string(pid) + "/status");
    const size_t name = stat.rfind(')');
    const size_t peak = status.find("\nVmHWM:");
    if (name == std::string::npos || peak == std::string::npos)
        return false;
    // After the name: the state (field 3) ... utime (14) and stime (15), in clock ticks.
    std::istringstream fields(stat.substr(name + 2));
    std::string field;
    for (int i = 3; i < 14 && fields >> field; ++i)
    {
    }
    unsigned long long user = 0;
    unsigned long long system = 0;
    if (!(fields >> user >> system))
        return false;
    *cpuSeconds = double(user + system) / double(sysconf(_SC_CLK_TCK));
    *peakKb = std::atol(status.c_str() + peak + 8);
    return true;
}

class BackgroundDisplayLoss : public game_process::cGameProcess
{
protected:
    void SetUp() override { CopyDemo("background_display_loss"); }

    fs::path Log() const { return Game() / "kv2.txt"; }
    fs::path Status() const { return m_root / "status"; }

    // Starts the game on DISPLAY without waiting for it; its process id lands in the file "pid", its
    // status in the file "status".
    void Start(const std::string& display) { StartOnDisplay(display, "--skip-menu"); }
};

TEST_F(BackgroundDisplayLoss, TheGameInTheBackgroundEndsAsOnAQuitWhenItsXServerGoesAway)
{
    auto server = std::make_unique<x_server::cXServer>("1280x960x24");
    ASSERT_TRUE(server->Running()) << server->Error();
    Start(server->Display());
    // Running once its first frame is presented: the main loop has begun, on the display set up.
    std::string log;
    ASSERT_TRUE(WaitForLogLine(Log(), "First frame presented", kStartDeadline, &log,
                               [&] { return fs::exists(Status()); }))
        << log << ReadText(m_root / "err.txt");
    {
        // The test's own connection goes before the server does.
        x_server::cXWindows windows(server->Display());
        ASSERT_TRUE(windows.Ready()) << windows.Error();
        const long pid = std::atol(ReadText(m_root / "pid").c_str());
        unsigned long window = 0;
        ASSERT_TRUE(log_wait::WaitUntil([&] { return (window = windows.FindWindowOf(pid)) != 0; },
                                        std::chrono::seconds(30)));
        // The focus taken from the game's own window: a window that never had it (the server gives
        // it to whatever is under the pointer) is not told when it goes. Asked again until the game
        // says, in case the game's own taking of the focus came in between.
        const bool inactive = log_wait::WaitUntil(
            [&]
            {
                windows.Focus(window);
                windows.Focus(0);
                return WaitForLogLine(Log(), "Window inactive", std::chrono::seconds(5), &log,
                                      [&] { return fs::exists(Status()); });
            },
            kStartDeadline);
        ASSERT_TRUE(inactive) << log;
    }

    const int pid = std::atoi(ReadText(m_root / "pid").c_str());
    ASSERT_GT(pid, 0);
    double cpuBefore = 0.0;
    long peakBefore = 0;
    ASSERT_TRUE(ReadUse(pid, &cpuBefore, &peakBefore));
    server.reset();
    // The loss is seen at the next event or frame: what the game used until then is read as it
    // says so (or just before, when it has already ended).
    double cpuSeen = cpuBefore;
    long peakSeen = peakBefore;
    const bool seen =
        log_wait::WaitUntil(
            [&]
            {
                log = ReadText(Log());
                double cpu = 0.0;
                long peak = 0;
                if (ReadUse(pid, &cpu, &peak))
                {
                    cpuSeen = cpu;
                    peakSeen = peak;
                }
                return log.find("The display was lost") != std::string::npos || fs::exists(Status());
            },
            kEndDeadline) &&
        log.find("The display was lost") != std::string::npos;
    const std::string code = log_wait::WaitForExitStatus(Status(), kEndDeadline);
    const bool ended = log_wait::ExitStatusWritten(Status());
    if (!ended)
        kill(pid, SIGKILL);
    ASSERT_TRUE(ended) << "the game still runs " << kEndDeadline.count() << " s after its X server ended\n"
                       << ReadText(Log());
    EXPECT_TRUE(seen) << log;
    EXPECT_LT(cpuSeen - cpuBefore, kSeenCpuSeconds)
        << "the game used " << cpuSeen - cpuBefore << " s of processor time before it saw the loss";
    EXPECT_LT(peakSeen - peakBefore, kSeenMemoryGrowthKb)
        << "the game's memory grew by " << (peakSeen - peakBefore) / 1024 << " MB before it saw the loss";
    std::printf("Until the loss was seen: %.2f s of processor time, peak memory %ld MB -> %ld MB\n",
                cpuSeen - cpuBefore, peakBefore / 1024, peakSeen / 1024);
    EXPECT_EQ(code, "0\n") << ReadText(m_root / "err.txt");
    log = ReadText(Log());
    EXPECT_NE(log.find("The display was lost"), std::string::npos) << log;
    EXPECT_NE(log.find("\n======== kv2 Log end: "), std::string::npos) << log;
    // The configuration a quit writes.
    EXPECT_NE(ReadText(m_root / "home" / "share" / "Corlin's games" / "kv2" / "kv2.xml")
                  .find("id=\"video.window\""),
              std::string::npos);
}
} // namespace
