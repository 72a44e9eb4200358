// The display going away under the running game, in a real X window managed by a window manager,
// as a desktop session ends: the window manager and the X server end one right after the other, in
// either order, over and over. Each time the game ends as on a quit, whatever it was reading when
// the connection broke: status 0, the reason in the log, the configuration saved. Then the same at
// other moments, under two window managers and in each order: before the first frame (status 1
// and the reason in the log), during a location's loading (whose building the quit stops part
// way), in a room and in a dialogue (the player's progress saved too).
#include "support/GameProcess.h"
#include "support/LogWait.h"
#include "support/MakeInputCommand.h"
#include "support/WindowManager.h"
#include "support/XServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include <dlfcn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;
using game_process::ReadText;
using Clock = std::chrono::steady_clock;
using x_server::cWindowManager;

// Changes a property of the root window again and again, as a window manager's start and end do,
// so that the game has such changes queued when its server goes.
bool ChangeRootProperties(const std::string& display, int times)
{
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!xlib)
        return false;
    using OpenDisplay = void* (*)(const char*);
    using RootWindow = unsigned long (*)(void*);
    using InternAtom = unsigned long (*)(void*, const char*, int);
    using ChangeProperty =
        int (*)(void*, unsigned long, unsigned long, unsigned long, int, int, const unsigned char*, int);
    using Sync = int (*)(void*, int);
    using CloseDisplay = int (*)(void*);
    auto openDisplay = reinterpret_cast<OpenDisplay>(dlsym(xlib, "XOpenDisplay"));
    auto root = reinterpret_cast<RootWindow>(dlsym(xlib, "XDefaultRootWindow"));
    auto intern = reinterpret_cast<InternAtom>(dlsym(xlib, "XInternAtom"));
    auto change = reinterpret_cast<ChangeProperty>(dlsym(xlib, "XChangeProperty"));
    auto sync = reinterpret_cast<Sync>(dlsym(xlib, "XSync"));
    auto closeDisplay = reinterpret_cast<CloseDisplay>(dlsym(xlib, "XCloseDisplay"));
    void* x = openDisplay && root && intern && change && sync && closeDisplay ? openDisplay(display.c_str())
                                                                              : nullptr;
    if (x)
    {
        const unsigned long name = intern(x, "_KV2_TEST_PROPERTY", 0);
        const unsigned long cardinal = 6; // XA_CARDINAL
        for (int i = 0; i < times; ++i)
        {
            const long value = i;
            change(x, root(x), name, cardinal, 32, 0 /* PropModeReplace */,
                   reinterpret_cast<const unsigned char*>(&value), 1);
        }
        sync(x, 0);
        closeDisplay(x);
    }
    dlclose(xlib);
    return x != nullptr;
}

// Waits until the file holds TEXT or the deadline passes; gives what it last held.
std::string WaitForText(const fs::path& file, const std::string& text, Clock::time_point deadline)
{
    std::string now = ReadText(file);
    while (now.find(text) == std::string::npos && Clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        now = ReadText(file);
    }
    return now;
}

// The steps file up to the picture taken as the cabin starts loading, written to out: the input
// ends there, so that nothing holds the main loop while the cabin builds, as nothing holds a
// player's (a "wait location" step would hold it until the cabin is in). False without that step.
bool WriteStepsUntilTheLoading(const fs::path& steps, const fs::path& out)
{
    const std::string text = ReadText(steps);
    const std::string shot = "\nscreenshot loss_loading\n";
    const size_t at = text.find(shot);
    if (at == std::string::npos)
        return false;
    std::ofstream file(out, std::ios::binary);
    file << text.substr(0, at + shot.size());
    return bool(file.flush());
}

// Scatters count pebbles over the floor of the cabin in the game's resource list, each an object
// of its own that the cabin's loader builds: the cabin then takes several times longer to build
// than the frame that shows its loading started takes to draw, on a fast machine as on a slow one,
// so that a loss at that frame lands inside the building. False when the cabin is not there.
bool ScatterPebblesInTheCabin(const fs::path& resources, int count)
{
    std::string text = ReadText(resources);
    const size_t cabin = text.find("<resource name=\"location1\"");
    const size_t end = cabin == std::string::npos ? cabin : text.find("</resource>", cabin);
    if (end == std::string::npos)
        return false;
    std::string pebbles;
    for (int i = 0; i < count; ++i)
        pebbles += "<geometry name=\"pebble" + std::to_string(i) +
                   "\" model=\"loc1_coin\" ignore=\"true\" local=\"1 0 0 0 1 0 0 0 1 " +
                   std::to_string(20 + i * 7 % 980) + " " + std::to_string(10 + i * 3 % 60) + " 90\"/>\n";
    text.insert(end, pebbles);
    std::ofstream file(resources, std::ios::binary);
    file << text;
    return bool(file.flush());
}

class DisplayLoss : public game_process::cGameProcess
{
protected:
    void SetUp() override { CopyDemo("display_loss"); }

    fs::path ConfigFile() const { return m_root / "home" / "share" / "Corlin's games" / "kv2" / "kv2.xml"; }

    // Starts the game on DISPLAY without waiting for it; its process id lands in the file "pid",
    // its status in the file "status".
    void Start(const std::string& display) { StartOnDisplay(display); }
};

TEST_F(DisplayLoss, TheWindowManagerAndTheServerEndingBackToBackEndTheGameAsAQuit)
{
    constexpr int kRounds = 8;
    for (int round = 0; round < kRounds; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        fs::remove(Game() / "kv2.txt");
        fs::remove(m_root / "status");
        fs::remove_all(m_root / "home");
        fs::create_directories(m_root / "home");

        // Full screen, as a new player starts, on the screen of the report.
        auto server = std::make_unique<x_server::cXServer>("1280x960x24");
        ASSERT_TRUE(server->Running()) << server->Error();
        cWindowManager manager(server->Display());
        Start(server->Display());
        // A loaded machine under the sanitizers takes its time to the menu.
        const std::string shown =
            WaitForText(Game() / "kv2.txt", "Main menu shown", Clock::now() + std::chrono::seconds(180));
        ASSERT_NE(shown.find("Main menu shown"), std::string::npos) << shown;
        ASSERT_FALSE(fs::exists(m_root / "status")) << shown;
        // Seconds after it was started, the manager still runs.
        ASSERT_TRUE(manager.Running()) << "evilwm did not stay up: is it installed (Debian package evilwm)?";

        // What a window manager's end does to the root window, then the two ending back to back,
        // the manager first in two rounds and the server first in the next two. Every other round
        // the game is held meanwhile, as a long frame holds it, so that it reads what was queued
        // for it only once the server has gone.
        const bool held = round % 2 == 0;
        const std::string pid = ReadText(m_root / "pid");
        ASSERT_FALSE(pid.empty());
        if (held)
            ASSERT_EQ(kill(std::stoi(pid), SIGSTOP), 0);
        ASSERT_TRUE(ChangeRootProperties(server->Display(), 200));
        if (round / 2 % 2 == 0)
        {
            manager.Stop();
            server.reset();
        }
        else
        {
            std::thread end([&] { server.reset(); });
            manager.Stop();
            end.join();
        }
        manager.Reap();
        if (held)
            ASSERT_EQ(kill(std::stoi(pid), SIGCONT), 0);

        const std::string code =
            WaitForText(m_root / "status", "\n", Clock::now() + std::chrono::seconds(60));
        const std::string log = ReadText(Game() / "kv2.txt");
        ASSERT_EQ(code, "0\n") << "the game did not end as on a quit (139: a crash)\n"
                               << ReadText(m_root / "err.txt") << log;
        EXPECT_NE(log.find("The display was lost"), std::string::npos) << log;
        EXPECT_NE(log.find("\n======== kv2 Log end: "), std::string::npos) << log;
        EXPECT_NE(ReadText(ConfigFile()).find("id=\"video.window\""), std::string::npos) << log;
    }
}
// Where the game is when its display goes away.
enum class eMoment
{
    // The window made, the first frame not yet drawn: the game is held there (stopped) while the
    // display goes, so that what the window's mapping had queued for it is read only after the loss.
    BeforeFirstFrame,
    // The keeper's cabin loading behind the main menu, a new keeper named: the game is held (stopped)
    // at the frame the loading starts in while the display goes, and the cabin is a heavy one, so
    // that the loss is met while the cabin is still being built.
    LocationLoading,
    // In the cabin.
    Room,
    // In the keeper's dialogue in the cabin.
    Dialogue,
};

// What ends: the server alone, the window manager and then the server, or the server and then the
// window manager, back to back.
enum class eOrder
{
    ServerAlone,
    ManagerFirst,
    ServerFirst,
};

struct sLossCase
{
    const char* name;
    const char* manager;
    eMoment moment;
    eOrder order;
};

std::ostream& operator<<(std::ostream& out, const sLossCase& c)
{
    return out << c.name;
}

// The picture the recorded input (display_loss_steps.txt) takes at each moment in a location.
const char* ShotAt(eMoment moment)
{
    switch (moment)
    {
    case eMoment::LocationLoading:
        return "loss_loading.png";
    case eMoment::Room:
        return "loss_room.png";
    case eMoment::Dialogue:
        return "loss_dialogue.png";
    case eMoment::BeforeFirstFrame:
        break;
    }
    return "";
}

// A loaded machine under the sanitizers takes its time to the cabin's dialogue.
constexpr std::chrono::seconds kMomentDeadline{400};
// From the loss to the game's end: a quit's saving, the log's end and the leak check at exit.
constexpr std::chrono::seconds kEndDeadline{60};

class DisplayLossAtEachMoment : public DisplayLoss, public ::testing::WithParamInterface<sLossCase>
{
};

TEST_P(DisplayLossAtEachMoment, EndsAsAQuitWithTheProgressSaved)
{
    const sLossCase& c = GetParam();
    auto server = std::make_unique<x_server::cXServer>("1280x960x24");
    ASSERT_TRUE(server->Running()) << server->Error();
    cWindowManager manager(server->Display(), x_server::ManagerCommand(c.manager));
    const fs::path log = Game() / "kv2.txt";
    std::string arguments;
    if (c.moment != eMoment::BeforeFirstFrame)
    {
        fs::path steps = fs::path(KV2_SOURCE_DIR) / "tests" / "game" / "data" / "display_loss_steps.txt";
        if (c.moment == eMoment::LocationLoading)
        {
            const fs::path shortened = m_root / "steps.txt";
            ASSERT_TRUE(WriteStepsUntilTheLoading(steps, shortened));
            steps = shortened;
            ASSERT_TRUE(ScatterPebblesInTheCabin(Game() / "data" / "locations" / "locations.resource", 6000));
        }
        const fs::path input = m_root / "input.txt";
        const std::string convert = MakeInputCommand(steps, input);
        ASSERT_EQ(WEXITSTATUS(std::system(convert.c_str())), 0) << convert;
        arguments = "--fixed-step 0.0625 --input '" + input.string() + "'";
    }
    StartOnDisplay(server->Display(), arguments);
    const auto ended = [&] { return fs::exists(StatusFile()); };

    // The moment, named by the game's own log.
    const std::string line = c.moment == eMoment::BeforeFirstFrame
                                 ? std::string("Signal handlers installed")
                                 : std::string("Screenshot saved to \"") + ShotAt(c.moment) + "\"";
    std::string text;
    const bool reached = WaitForLogLine(log, line, kMomentDeadline, &text, ended);
    const int pid = std::atoi(ReadText(PidFile()).c_str());
    ASSERT_GT(pid, 0);
    const bool held = (c.moment == eMoment::BeforeFirstFrame || c.moment == eMoment::LocationLoading) &&
                      reached && !ended();
    if (held)
        ASSERT_EQ(kill(pid, SIGSTOP), 0);
    if (!reached || ended())
    {
        kill(pid, SIGKILL);
        FAIL() << "the game did not reach \"" << line << "\" within " << kMomentDeadline.count() << " s\n"
               << text << ReadText(m_root / "err.txt");
    }
    ASSERT_TRUE(manager.Running()) << c.manager << " did not stay up: is it installed (Debian package "
                                   << c.manager << ")?";
    const bool firstFrame = log_wait::HasLogLine(ReadText(log), "First frame presented");

    switch (c.order)
    {
    case eOrder::ServerAlone:
        server.reset();
        break;
    case eOrder::ManagerFirst:
        manager.Stop();
        server.reset();
        break;
    case eOrder::ServerFirst:
    {
        std::thread end([&] { server.reset(); });
        manager.Stop();
        end.join();
        break;
    }
    }
    manager.Stop();
    manager.Reap();
    if (held)
        ASSERT_EQ(kill(pid, SIGCONT), 0);

    const std::string code = log_wait::WaitForExitStatus(StatusFile(), kEndDeadline);
    text = ReadText(log);
    if (!log_wait::ExitStatusWritten(StatusFile()))
    {
        kill(pid, SIGKILL);
        FAIL() << "the game still runs " << kEndDeadline.count() << " s after its display went away ("
               << (text.find("The display was lost") != std::string::npos ? "seen, in its end" : "not seen")
               << "); its log:\n"
               << text << ReadText(m_root / "err.txt");
    }
    const std::string errors = ReadText(m_root / "err.txt");
    // Before the first frame a start that failed, after it a quit.
    const bool started = firstFrame || log_wait::HasLogLine(text, "First frame presented");
    EXPECT_EQ(code, started ? "0\n" : "1\n") << "139: a crash\n" << errors << text;
    EXPECT_TRUE(text.find("The display was lost") != std::string::npos ||
                text.find("the display went away") != std::string::npos)
        << text;
    EXPECT_NE(text.find("\n======== kv2 Log end: "), std::string::npos) << text;
    if (!started)
        return;
    const fs::path folder = m_root / "home" / "share" / "Corlin's games" / "kv2";
    EXPECT_NE(ReadText(ConfigFile()).find("id=\"video.window\""), std::string::npos) << text;
    // The keeper named in the menu is in the player list, and in a location the game's progress
    // is in the keeper's own file.
    EXPECT_NE(ReadText(folder / "profiles.data").size(), 0u) << text;
    if (c.moment == eMoment::LocationLoading)
    {
        // The quit reached the cabin's loader while it was building the cabin: it left the rest
        // out, and nothing of the cabin was shown.
        EXPECT_TRUE(log_wait::HasLogLine(text, "Loading of \"location1\" stopped: the game is ending"))
            << text;
        EXPECT_EQ(text.find("Location 'location1' shows"), std::string::npos) << text;
    }
    if (c.moment == eMoment::Room || c.moment == eMoment::Dialogue)
    {
        bool progress = false;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            progress = progress || (entry.path().extension() == ".profile" && entry.file_size() > 0);
        EXPECT_TRUE(progress) << text;
    }
}

const sLossCase kLossCases[] = {
    {"BeforeTheFirstFrameServerAloneEvilwm", "evilwm", eMoment::BeforeFirstFrame, eOrder::ServerAlone},
    {"BeforeTheFirstFrameManagerFirstEvilwm", "evilwm", eMoment::BeforeFirstFrame, eOrder::ManagerFirst},
    {"BeforeTheFirstFrameServerFirstEvilwm", "evilwm", eMoment::BeforeFirstFrame, eOrder::ServerFirst},
    {"BeforeTheFirstFrameServerAloneOpenbox", "openbox", eMoment::BeforeFirstFrame, eOrder::ServerAlone},
    {"BeforeTheFirstFrameManagerFirstOpenbox", "openbox", eMoment::BeforeFirstFrame, eOrder::ManagerFirst},
    {"BeforeTheFirstFrameServerFirstOpenbox", "openbox", eMoment::BeforeFirstFrame, eOrder::ServerFirst},
    {"LocationLoadingServerAloneEvilwm", "evilwm", eMoment::LocationLoading, eOrder::ServerAlone},
    {"LocationLoadingManagerFirstOpenbox", "openbox", eMoment::LocationLoading, eOrder::ManagerFirst},
    {"RoomServerFirstOpenbox", "openbox", eMoment::Room, eOrder::ServerFirst},
    {"DialogueManagerFirstEvilwm", "evilwm", eMoment::Dialogue, eOrder::ManagerFirst},
};

INSTANTIATE_TEST_SUITE_P(Moments, DisplayLossAtEachMoment, ::testing::ValuesIn(kLossCases),
                         [](const ::testing::TestParamInfo<sLossCase>& info)
                         { return std::string(info.param.name); });
} // namespace
