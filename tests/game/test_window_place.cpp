// "Low quality" ticked and cleared in a window, on an X server with a window manager as a player's
// desktop has: the window stays where the player put it, its centre kept while its size changes,
// and its title bar stays on the screen. It used to go to the screen's corner at every change of
// mode, its frame above and left of the screen.
#include "support/GameProcess.h"
#include "support/LogWait.h"
#include "support/MakeInputCommand.h"
#include "support/WindowManager.h"
#include "support/XServer.h"
#include "support/XWindows.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
namespace fs = std::filesystem;
using game_process::ReadText;
using x_server::cXWindows;
using sPlacement = cXWindows::sPlacement;

// A loaded machine under the sanitizers takes its time to the menu.
constexpr std::chrono::seconds kDeadline{180};

// The logos, the name question, then the options, "Low quality" ticked and cleared; a picture where
// the test looks at the window: before the options open, at 800 x 600 and back at 1024 x 768.
const char* const kSteps = R"(wait 5
click brenok_logo:panel
wait 69
type Kai
press Enter
wait 8
screenshot placed
click mainmenu:options
wait 16
click options:window_options/low_quality
wait 30
screenshot low
wait 300
click options:window_options/low_quality
wait 30
screenshot full
)";

std::string Describe(const sPlacement& p)
{
    std::ostringstream out;
    out << p.width << " x " << p.height << " at (" << p.x << ", " << p.y << "), frame left " << p.left
        << " top " << p.top << (p.shown ? "" : ", hidden");
    return out.str();
}

// The frame, title bar and left edge included, starts on the screen.
bool FrameOnScreen(const sPlacement& p)
{
    return p.x - p.left >= 0 && p.y - p.top >= 0;
}

class WindowPlace : public game_process::cGameProcess
{
protected:
    void SetUp() override { CopyDemo("window_place"); }

    fs::path Log() const { return Game() / "kv2.txt"; }

    // Starts the game in a window on DISPLAY with the recorded STEPS, without waiting for it; its
    // process id lands in the file "pid", its status in the file "status".
    void Start(const std::string& display)
    {
        const fs::path folder = m_root / "home" / "share" / "Corlin's games" / "kv2";
        fs::create_directories(folder);
        std::ofstream(folder / "kv2.xml", std::ios::binary)
            << "<config><config><item id=\"video.window\" value=\"true\"/></config></config>";
        const fs::path steps = m_root / "steps.txt";
        const fs::path input = m_root / "input.txt";
        std::ofstream(steps, std::ios::binary) << kSteps;
        const std::string convert = MakeInputCommand(steps, input);
        ASSERT_EQ(WEXITSTATUS(std::system(convert.c_str())), 0) << convert;
        StartOnDisplay(display, "--fixed-step 0.0625 --input '" + input.string() + "' --screenshot '" +
                                    (m_root / "shot.png").string() + "'");
    }

    bool Ended() const { return log_wait::ExitStatusWritten(m_root / "status"); }

    // Waits for the picture NAME of the steps, then holds the game there (its window is left to the
    // window manager alone) and gives the window as it settles: shown, WIDTH x HEIGHT, the same at
    // two looks in a row. The game runs on once the test calls Resume.
    sPlacement HoldAt(const std::string& name, int width, int height)
    {
        const std::string line = "Screenshot saved to \"" + (m_root / (name + ".png")).string() + "\"";
        std::string log;
        if (!WaitForLogLine(Log(), line, kDeadline, &log, [&] { return Ended(); }))
        {
            ADD_FAILURE() << "no picture \"" << name << "\"\n" << log << ReadText(m_root / "err.txt");
            return sPlacement();
        }
        kill(m_pid, SIGSTOP);
        sPlacement last;
        const bool settled = log_wait::WaitUntil(
            [&]
            {
                const sPlacement before = last;
                last = m_windows->Read(m_window);
                return last.shown && last.width == width && last.height == height && before.x == last.x &&
                       before.y == last.y && before.width == last.width && before.shown;
            },
            std::chrono::seconds(20));
        EXPECT_TRUE(settled) << "at \"" << name << "\" the window is " << Describe(last);
        return last;
    }

    void Resume() { kill(m_pid, SIGCONT); }

    void Stop()
    {
        if (m_pid > 0)
        {
            kill(m_pid, SIGCONT);
            kill(m_pid, SIGTERM);
        }
        log_wait::WaitUntil([&] { return Ended(); }, std::chrono::seconds(90));
    }

    pid_t m_pid = -1;
    // The test's own connection to the server, made after the server and gone before it.
    cXWindows* m_windows = nullptr;
    unsigned long m_window = 0;
};

TEST_F(WindowPlace, LowQualityKeepsTheWindowWhereThePlayerPutItWithItsTitleBarOnTheScreen)
{
    x_server::cXServer server("1280x1024x24");
    ASSERT_TRUE(server.Running()) << server.Error();
    x_server::cWindowManager manager(server.Display());
    cXWindows windows(server.Display());
    ASSERT_TRUE(windows.Ready()) << windows.Error();
    m_windows = &windows;
    // The game's window is framed from the start, as on a desktop.
    ASSERT_TRUE(log_wait::WaitUntil([&] { return m_windows->HasWindowManager(); }, std::chrono::seconds(30)))
        << "evilwm did not take the screen: is it installed (Debian package evilwm)?";
    Start(server.Display());
    ASSERT_TRUE(
        log_wait::WaitUntil([&] { return fs::exists(m_root / "pid") && !ReadText(m_root / "pid").empty(); },
                            std::chrono::seconds(30)));
    m_pid = std::atoi(ReadText(m_root / "pid").c_str());
    ASSERT_GT(m_pid, 0);
    ASSERT_TRUE(log_wait::WaitUntil(
        [&] { return (m_window = m_windows->FindWindowOf(m_pid)) != 0 || Ended(); }, kDeadline))
        << ReadText(Log());
    ASSERT_NE(m_window, 0u) << "the game ended before its window showed\n" << ReadText(Log());

    // Where the game first put it, then where the player drags it: somewhere that is neither the
    // corner nor the middle.
    const sPlacement first = HoldAt("placed", 1024, 768);
    EXPECT_TRUE(FrameOnScreen(first)) << "at the start the window is " << Describe(first);
    m_windows->Move(m_window, 150, 90);
    sPlacement placed;
    log_wait::WaitUntil(
        [&]
        {
            placed = m_windows->Read(m_window);
            return placed.x != first.x || placed.y != first.y;
        },
        std::chrono::seconds(20));
    ASSERT_NE(placed.x, first.x) << "the window manager did not move the window: " << Describe(placed);
    Resume();

    // Ticked: 800 x 600, centred where the 1024 x 768 window was.
    const sPlacement low = HoldAt("low", 800, 600);
    Resume();
    // Cleared: 1024 x 768 again, where it was.
    const sPlacement full = HoldAt("full", 1024, 768);
    Stop();

    constexpr int kSlack = 2;
    EXPECT_NEAR(low.x, placed.x + (1024 - 800) / 2, kSlack)
        << Describe(placed) << " became " << Describe(low);
    EXPECT_NEAR(low.y, placed.y + (768 - 600) / 2, kSlack) << Describe(placed) << " became " << Describe(low);
    EXPECT_TRUE(FrameOnScreen(low)) << Describe(low);
    EXPECT_NEAR(full.x, placed.x, kSlack) << Describe(placed) << " became " << Describe(full);
    EXPECT_NEAR(full.y, placed.y, kSlack) << Describe(placed) << " became " << Describe(full);
    EXPECT_TRUE(FrameOnScreen(full)) << Describe(full);
    EXPECT_EQ(ReadText(m_root / "status"), "0\n") << ReadText(m_root / "err.txt") << ReadText(Log());
}
} // namespace
