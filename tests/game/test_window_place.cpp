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

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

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

    // The pictures of the steps that the test holds the game at, made before the game starts: each a
    // named pipe, which the game opens as the file of that picture and writes into. The test opens
    // it first, so that the game's opening does not wait, and makes it a page large, so that the
    // picture (hundreds of kilobytes) fills it at once and the game waits there, at that frame, until
    // the test reads the rest.
    void MakeHolds()
    {
        for (const char* name : {"placed", "low", "full"})
        {
            const fs::path pipe = m_root / (std::string(name) + ".png");
            ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0) << pipe;
            const int fd = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
            ASSERT_GE(fd, 0) << pipe;
            fcntl(fd, F_SETPIPE_SZ, 4096);
            m_holds[name] = fd;
        }
    }

    // Whether the game still writes the picture NAME: it has not closed its end of the pipe.
    bool Holding(const std::string& name) const
    {
        pollfd look = {m_holds.at(name), POLLIN, 0};
        return poll(&look, 1, 0) >= 0 && !(look.revents & POLLHUP);
    }

    // Waits until the game writes the picture NAME of the steps and is held there, then waits for the
    // window manager to have dealt with all that the game asked of it, and gives the window: shown,
    // WIDTH x HEIGHT. The game goes on once the test calls Resume.
    sPlacement HoldAt(const std::string& name, int width, int height)
    {
        pollfd look = {m_holds.at(name), POLLIN, 0};
        const bool writing = log_wait::WaitUntil(
            [&]
            {
                const bool ended = Ended();
                return (poll(&look, 1, 0) > 0 && (look.revents & POLLIN)) || ended;
            },
            kDeadline);
        if (!writing || !(look.revents & POLLIN))
        {
            ADD_FAILURE() << "no picture \"" << name << "\"\n"
                          << ReadText(Log()) << ReadText(m_root / "err.txt");
            return sPlacement();
        }
        EXPECT_TRUE(m_windows->SyncWithWindowManager(std::chrono::seconds(30)))
            << "the window manager did not answer";
        const sPlacement placement = m_windows->Read(m_window);
        EXPECT_TRUE(placement.shown && placement.width == width && placement.height == height)
            << "at \"" << name << "\" the window is " << Describe(placement);
        EXPECT_TRUE(Holding(name)) << "the game went on past \"" << name << "\" while the window was read";
        return placement;
    }

    // Reads the rest of the picture NAME, to its end: the game goes on.
    void Resume(const std::string& name)
    {
        const int fd = m_holds.at(name);
        const auto end = std::chrono::steady_clock::now() + kDeadline;
        char buffer[65536];
        for (;;)
        {
            pollfd look = {fd, POLLIN, 0};
            const int left = int(
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
                    .count());
            if (left <= 0 || poll(&look, 1, left) <= 0)
            {
                ADD_FAILURE() << "the game did not write the rest of \"" << name << "\"";
                break;
            }
            const ssize_t got = read(fd, buffer, sizeof buffer);
            if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR))
                break; // the game closed its end: the picture is whole
        }
        close(fd);
        m_holds.erase(name);
    }

    void Stop()
    {
        // A game held at a picture finds no reader, and its writing fails, as on a full disk.
        for (const auto& hold : m_holds)
            close(hold.second);
        m_holds.clear();
        if (m_pid <= 0)
            return;
        if (!Ended())
            kill(m_pid, SIGTERM);
        if (log_wait::WaitUntil([&] { return Ended(); }, std::chrono::seconds(90)))
            m_pid = -1;
    }

    void TearDown() override
    {
        Stop();
        game_process::cGameProcess::TearDown();
    }

    pid_t m_pid = -1;
    std::map<std::string, int> m_holds;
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
    MakeHolds();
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
    ASSERT_TRUE(m_windows->SyncWithWindowManager(std::chrono::seconds(30)))
        << "the window manager did not answer";
    const sPlacement placed = m_windows->Read(m_window);
    ASSERT_NE(placed.x, first.x) << "the window manager did not move the window: " << Describe(placed);
    EXPECT_TRUE(Holding("placed")) << "the game went on before the window was moved";
    Resume("placed");

    // Ticked: 800 x 600, centred where the 1024 x 768 window was.
    const sPlacement low = HoldAt("low", 800, 600);
    Resume("low");
    // Cleared: 1024 x 768 again, where it was.
    const sPlacement full = HoldAt("full", 1024, 768);
    Resume("full");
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
