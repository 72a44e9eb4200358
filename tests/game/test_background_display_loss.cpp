// The X server going away under a game in the background (another window has the keyboard's focus),
// in full screen as a new player starts: the game ends by itself within seconds, as on a quit. An
// inactive game sleeps until the next event and draws once after it, so the server's last events
// can wake it into a drawing that is the first to meet the broken connection. The software OpenGL
// driver then went on with a window size it never got and cleared gigabytes, for up to a minute
// and a half, before the game could see the loss.
#include "support/GameProcess.h"
#include "support/LogWait.h"
#include "support/XServer.h"
#include "support/XWindows.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
namespace fs = std::filesystem;
using game_process::ReadText;

// A loaded machine under the sanitizers takes its time to the first frame.
constexpr std::chrono::seconds kStartDeadline{180};
// From the server's end to the game's seeing it, and to the game's end: a quit's saving, the log's end
// and the leak check's at exit.
constexpr std::chrono::seconds kSeenDeadline{15};
constexpr std::chrono::seconds kEndDeadline{60};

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

    server.reset();
    const auto gone = std::chrono::steady_clock::now();
    // The loss is seen at the next event or frame; the driver's needless clearing took 20 s and more.
    const bool seen =
        log_wait::WaitUntil(
            [&]
            {
                log = ReadText(Log());
                return log.find("The display was lost") != std::string::npos || fs::exists(Status());
            },
            kSeenDeadline) &&
        log.find("The display was lost") != std::string::npos;
    const auto seenAfter =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - gone);
    const std::string code = log_wait::WaitForExitStatus(Status(), kEndDeadline);
    const bool ended = log_wait::ExitStatusWritten(Status());
    const int pid = std::atoi(ReadText(m_root / "pid").c_str());
    if (!ended && pid > 0)
        kill(pid, SIGKILL);
    ASSERT_TRUE(ended) << "the game still runs " << kEndDeadline.count() << " s after its X server ended\n"
                       << ReadText(Log());
    EXPECT_TRUE(seen) << "the loss was seen " << seenAfter.count() << " ms after the server ended\n" << log;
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
