// The display going away under the running game, in a real X window managed by a window manager,
// as a desktop session ends: the window manager and the X server end one right after the other, in
// either order, over and over. Each time the game ends as on a quit, whatever it was reading when
// the connection broke: status 0, the reason in the log, the configuration saved.
#include "support/GameProcess.h"
#include "support/WindowManager.h"
#include "support/XServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <memory>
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
} // namespace
