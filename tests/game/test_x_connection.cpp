// The game's X connection meeting what a desktop does to it. A window manager that frames the
// game's window but shows the frame late makes the game's own giving of the focus to its window
// fail (BadMatch on X_SetInputFocus), in the middle of the window's creation: the game survives
// it, says so in its log, shows its menu once the window shows, and quits as asked; the server
// going away right after such an error, or while the window waits to be shown, still ends the game. A display that names no X server
// ends the start with one line and status 1, where the game used to run on without a window. A
// server that stops answering as the game closes its window, and stays stopped or is killed so,
// no longer holds the game's end: the game ends by itself, as the quit it was, everything saved.
#include "support/GameProcess.h"
#include "support/LogWait.h"
#include "support/MakeInputCommand.h"
#include "support/WindowManager.h"
#include "support/XServer.h"
#include "support/XWindows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;
using game_process::ReadText;
using x_server::cWindowManager;

// A loaded machine under the sanitizers takes its time to the menu.
constexpr std::chrono::seconds kStartDeadline{180};
// From a quit or a lost display to the game's end: the saving, the log's end and the leak check.
constexpr std::chrono::seconds kEndDeadline{60};
// The line the game logs for each X error it survived.
const std::string kSurvived = "Warning: X error survived: BadMatch";

class XConnection : public game_process::cGameProcess
{
protected:
    void SetUp() override { CopyDemo("x_connection"); }
    // A game a failed test left running goes with it.
    void TearDown() override
    {
        const pid_t pid = GamePid();
        if (pid > 0 && fs::exists(PidFile()) && !Ended())
        {
            kill(pid, SIGKILL);
            log_wait::WaitForExitStatus(StatusFile(), std::chrono::seconds(20));
        }
        cGameProcess::TearDown();
    }

    fs::path LogFile() const { return Game() / "kv2.txt"; }
    bool Ended() const { return log_wait::ExitStatusWritten(StatusFile()); }
    pid_t GamePid() const { return static_cast<pid_t>(std::atoi(ReadText(PidFile()).c_str())); }
    std::string Said() const { return ReadText(m_root / "err.txt"); }

    fs::path ManagerState() const { return m_root / "late_frame_wm"; }

    // The window manager that shows its frames late, on DISPLAY, managing the screen once made; with
    // WITHHOLD one that shows no window at all.
    std::unique_ptr<cWindowManager> StartLateFrameManager(const std::string& display, bool withhold = false)
    {
        const fs::path state = ManagerState();
        std::vector<std::string> command{KV2_LATE_FRAME_WM, state.string()};
        if (withhold)
            command.push_back("--withhold");
        auto manager = std::make_unique<cWindowManager>(display, command);
        const bool managing = WaitForLogLine(state, "managing", std::chrono::seconds(60), nullptr,
                                             [&] { return !manager->Running(); });
        EXPECT_TRUE(managing) << "the late-framing window manager did not start";
        return managing ? std::move(manager) : nullptr;
    }

    // Starts the game on DISPLAY and waits for its log to tell of the X error it survived.
    void StartAndWaitForTheError(const std::string& display)
    {
        StartOnDisplay(display);
        std::string log;
        ASSERT_TRUE(WaitForLogLine(LogFile(), kSurvived, kStartDeadline, &log, [&] { return Ended(); }))
            << "status " << ReadText(StatusFile()) << "\n"
            << Said() << log;
        EXPECT_NE(log.find(kSurvived + " (invalid parameter attributes) on X_SetInputFocus"),
                  std::string::npos)
            << log;
    }

    // Waits for the game's end; one still running at the deadline is told to end (SIGTERM) and,
    // should it not, killed. Gives the status as the shell wrote it, empty when it had to be killed.
    std::string WaitForEnd(std::string& why)
    {
        std::string code = log_wait::WaitForExitStatus(StatusFile(), kEndDeadline);
        if (Ended())
            return code;
        const pid_t pid = GamePid();
        why = "the game still ran " + std::to_string(kEndDeadline.count()) + " s later";
        if (pid > 0)
            kill(pid, SIGTERM);
        code = log_wait::WaitForExitStatus(StatusFile(), std::chrono::seconds(20));
        if (Ended())
        {
            why += ", and ended on SIGTERM with status " + code;
            return std::string();
        }
        why += ", and SIGTERM did not end it";
        if (pid > 0)
            kill(pid, SIGKILL);
        log_wait::WaitForExitStatus(StatusFile(), std::chrono::seconds(20));
        return std::string();
    }

    // SERVER ends, just after MANAGER with managerFirst, and the game's end is waited for (WaitForEnd).
    std::string EndTheServer(std::unique_ptr<x_server::cXServer>& server, cWindowManager& manager,
                             bool managerFirst, std::string& why)
    {
        if (managerFirst)
            manager.Stop();
        server.reset();
        manager.Stop();
        manager.Reap();
        return WaitForEnd(why);
    }
};

// Who shows the game's window after the error: the manager that framed it, or another manager
// taking the screen over, as a desktop session's own manager replaces a stand-in.
enum class Shower
{
    TheLateManager,
    Evilwm,
    Openbox,
};

class XErrorSurvived : public XConnection, public ::testing::WithParamInterface<Shower>
{
};

TEST_P(XErrorSurvived, TheGameLogsItShowsItsMenuAndQuits)
{
    x_server::cXServer server("1280x960x24");
    ASSERT_TRUE(server.Running()) << server.Error();
    std::unique_ptr<cWindowManager> late = StartLateFrameManager(server.Display());
    ASSERT_TRUE(late);
    StartAndWaitForTheError(server.Display());
    if (HasFatalFailure())
        return;

    std::unique_ptr<cWindowManager> manager;
    x_server::cXWindows windows(server.Display());
    ASSERT_TRUE(windows.Ready()) << windows.Error();
    if (GetParam() == Shower::TheLateManager)
    {
        ASSERT_EQ(kill(late->Pid(), SIGUSR1), 0);
    }
    else
    {
        // The server gives the framed window back to the root window, shown, as the manager ends.
        late->Stop();
        late->Reap();
        const std::vector<std::string> command =
            x_server::ManagerCommand(GetParam() == Shower::Evilwm ? "evilwm" : "openbox");
        // Should the server not have let go of the ended manager's hold on the screen yet, the
        // new one ends at once, and is started again.
        const bool managing = log_wait::WaitUntil(
            [&]
            {
                if (!manager || !manager->Running())
                    manager = std::make_unique<cWindowManager>(server.Display(), command);
                return log_wait::WaitUntil([&] { return windows.HasWindowManager() || !manager->Running(); },
                                           std::chrono::seconds(30)) &&
                       manager->Running();
            },
            std::chrono::seconds(90));
        ASSERT_TRUE(managing) << command[0] << " did not take the screen: is it installed (Debian package "
                              << command[0] << ")?";
    }

    std::string log;
    ASSERT_TRUE(WaitForLogLine(LogFile(), "Main menu shown", kStartDeadline, &log, [&] { return Ended(); }))
        << "status " << ReadText(StatusFile()) << "\n"
        << Said() << log;
    // The player sees it.
    unsigned long window = 0;
    ASSERT_TRUE(log_wait::WaitUntil([&] { return (window = windows.FindWindowOf(GamePid())) != 0; },
                                    std::chrono::seconds(30)));
    EXPECT_TRUE(log_wait::WaitUntil([&] { return windows.Read(window).shown; }, std::chrono::seconds(30)));

    // A termination request is a quit.
    ASSERT_EQ(kill(GamePid(), SIGTERM), 0);
    std::string why;
    const std::string code = WaitForEnd(why);
    log = ReadText(LogFile());
    ASSERT_EQ(code, "0\n") << why << "\n" << Said() << log;
    EXPECT_NE(log.find(kSurvived), std::string::npos) << log;
    EXPECT_NE(log.find("\n======== kv2 Log end: "), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Showers, XErrorSurvived,
                         ::testing::Values(Shower::TheLateManager, Shower::Evilwm, Shower::Openbox),
                         [](const ::testing::TestParamInfo<Shower>& info)
                         {
                             switch (info.param)
                             {
                             case Shower::TheLateManager:
                                 return "TheLateManager";
                             case Shower::Evilwm:
                                 return "Evilwm";
                             case Shower::Openbox:
                                 return "Openbox";
                             }
                             return "";
                         });

// Right after the error the server goes away, alone or just after the window manager: the game
// ends by itself, as a display lost does, with nothing left waiting on the server.
class ServerGoneAfterAnXError : public XConnection, public ::testing::WithParamInterface<bool>
{
};

TEST_P(ServerGoneAfterAnXError, TheGameEnds)
{
    const bool managerFirst = GetParam();
    auto server = std::make_unique<x_server::cXServer>("1280x960x24");
    ASSERT_TRUE(server->Running()) << server->Error();
    std::unique_ptr<cWindowManager> late = StartLateFrameManager(server->Display());
    ASSERT_TRUE(late);
    StartAndWaitForTheError(server->Display());
    if (HasFatalFailure())
        return;

    std::string why;
    const std::string code = EndTheServer(server, *late, managerFirst, why);
    const std::string log = ReadText(LogFile());
    // Status 1 when the loss came before the first frame, 0 (a quit) after it; never a crash.
    ASSERT_TRUE(code == "0\n" || code == "1\n") << "status " << code << why << "\n" << Said() << log;
    EXPECT_NE(log.find("The display was lost"), std::string::npos) << log;
    EXPECT_NE(log.find(kSurvived), std::string::npos) << log;
    EXPECT_NE(log.find("\n======== kv2 Log end: "), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Orders, ServerGoneAfterAnXError, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return info.param ? "ManagerThenServer" : "ServerAlone"; });

// The server goes away while the game's new window waits to be shown: its window manager has not
// mapped it yet (this one never does), and the window system waits for the mapping with no way out
// of a broken connection. The start ends with the reason and status 1, where it spun for ever.
class ServerGoneWhileTheWindowWaitsToShow : public XConnection, public ::testing::WithParamInterface<bool>
{
};

TEST_P(ServerGoneWhileTheWindowWaitsToShow, TheStartEndsWithTheReason)
{
    const bool managerFirst = GetParam();
    auto server = std::make_unique<x_server::cXServer>("1280x960x24");
    ASSERT_TRUE(server->Running()) << server->Error();
    std::unique_ptr<cWindowManager> manager = StartLateFrameManager(server->Display(), true);
    ASSERT_TRUE(manager);
    StartOnDisplay(server->Display());
    ASSERT_TRUE(WaitForLogLine(ManagerState(), "withheld", kStartDeadline, nullptr, [&] { return Ended(); }))
        << "the game's window never asked to be shown; status " << ReadText(StatusFile()) << "\n"
        << Said() << ReadText(LogFile());

    std::string why;
    const std::string code = EndTheServer(server, *manager, managerFirst, why);
    const std::string log = ReadText(LogFile());
    const std::string reason = "the game window could not be opened: the display went away (its X server ended)";
    ASSERT_EQ(code, "1\n") << why << "\n" << Said() << log;
    EXPECT_NE(Said().find(reason), std::string::npos) << Said();
    EXPECT_NE(log.find(reason), std::string::npos) << log;
    EXPECT_NE(log.find("\n======== kv2 Log end: "), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Orders, ServerGoneWhileTheWindowWaitsToShow, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return info.param ? "ManagerThenServer" : "ServerAlone"; });

// A display number no server has, with no file of one (a server's lock, its socket) left about.
int FreeDisplayNumber()
{
    for (int number = 600; number < 700; ++number)
    {
        const std::string n = std::to_string(number);
        if (!fs::exists("/tmp/.X" + n + "-lock") && !fs::exists("/tmp/.X11-unix/X" + n) &&
            ReadText("/proc/net/unix").find("/tmp/.X11-unix/X" + n + "\n") == std::string::npos)
            return number;
    }
    return -1;
}

// DISPLAY names a display where no X server answers: nothing is there at all, or an ended server
// left its socket. The start ends with one line naming the display and status 1, as a run without
// any display does, within the run's own deadline.
class UnopenableDisplay : public XConnection, public ::testing::WithParamInterface<bool>
{
};

TEST_P(UnopenableDisplay, EndsTheStartWithOneLineAndStatus1)
{
    const bool socketLeft = GetParam();
    const int number = FreeDisplayNumber();
    ASSERT_GE(number, 0) << "no free display number";
    const std::string display = ":" + std::to_string(number);
    const std::string socketPath = "/tmp/.X11-unix/X" + std::to_string(number);
    int leftSocket = -1;
    if (socketLeft)
    {
        // Bound, never listening: what a killed server leaves; a connection is refused.
        fs::create_directories("/tmp/.X11-unix");
        leftSocket = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(leftSocket, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        socketPath.copy(address.sun_path, sizeof(address.sun_path) - 1);
        ASSERT_EQ(bind(leftSocket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0)
            << socketPath;
    }
    // No other display named, no driver named: the desktop session the player's shell says it has.
    const int status = Run("", "SDL_VIDEODRIVER= WAYLAND_DISPLAY= DISPLAY=" + display,
                           static_cast<int>(kEndDeadline.count()));
    if (leftSocket >= 0)
    {
        close(leftSocket);
        unlink(socketPath.c_str());
    }
    EXPECT_EQ(status, 1) << (status == kKilledAtDeadline ? "the game still ran at the deadline\n" : "")
                         << m_err << Log();
    const std::string line = "the game window could not be opened: the display named by DISPLAY=" + display +
                             " could not be opened";
    EXPECT_EQ(m_err.rfind(line, 0), 0u) << m_err;
    EXPECT_TRUE(!m_err.empty() && m_err.back() == '\n' && std::count(m_err.begin(), m_err.end(), '\n') == 1)
        << "not one line:\n"
        << m_err;
    EXPECT_NE(Log().find("Error: " + line), std::string::npos) << Log();
    EXPECT_EQ(Log().find("Loading"), std::string::npos) << Log();
}

INSTANTIATE_TEST_SUITE_P(Leftovers, UnopenableDisplay, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return info.param ? "SocketOfAnEndedServer" : "NothingThere"; });

// The game's sound goes into a pipe that nobody reads, as into a sound server that has stalled:
// once the pipe is full the game's sound thread waits in its write, and the game's end waits for
// that thread when it closes its sound, after everything is saved and before it lets go of the
// display. Letting go of the pipe (no reader left) ends that wait.
class cStalledSound
{
public:
    explicit cStalledSound(const fs::path& pipe) : m_path(pipe)
    {
        if (mkfifo(pipe.c_str(), 0600) == 0)
            m_reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    }
    ~cStalledSound() { LetGo(); }
    cStalledSound(const cStalledSound&) = delete;
    cStalledSound& operator=(const cStalledSound&) = delete;

    bool Ready() const { return m_reader >= 0; }
    // The game's sound to the pipe, through SDL's driver that writes the mix to a file.
    std::string Environment() const
    {
        return "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + m_path.string() + "'";
    }
    void LetGo()
    {
        if (m_reader >= 0)
            close(m_reader);
        m_reader = -1;
    }

private:
    fs::path m_path;
    int m_reader = -1;
};

// How the game is asked to end, and what becomes of the X server stopped as the window closes.
enum class eAsked
{
    Terminated, // a termination request (SIGTERM), as a desktop session's end sends
    MenuQuit,   // the main menu's quit and its question's "Yes", by recorded input
};

enum class eServer
{
    LeftStopped,        // it never answers again
    KilledWhileStopped, // it goes away in the middle of the window's teardown
};

struct sStoppedCase
{
    const char* name;
    eAsked asked;
    eServer server;
};

std::ostream& operator<<(std::ostream& out, const sStoppedCase& c)
{
    return out << c.name;
}

class DisplayStoppedAsTheWindowCloses : public XConnection, public ::testing::WithParamInterface<sStoppedCase>
{
protected:
    fs::path Folder() const { return m_root / "home" / "share" / "Corlin's games" / "kv2"; }
};

TEST_P(DisplayStoppedAsTheWindowCloses, TheGameEndsByItselfWithEverythingSaved)
{
    const sStoppedCase& c = GetParam();
    auto server = std::make_unique<x_server::cXServer>("1280x960x24");
    ASSERT_TRUE(server->Running()) << server->Error();
    cWindowManager manager(server->Display());
    cStalledSound sound(m_root / "sound");
    ASSERT_TRUE(sound.Ready()) << "no pipe for the game's sound";

    // A new keeper named in the main menu; the menu's quit and its question come after, unless the
    // game is asked to end from outside.
    const fs::path steps = fs::path(KV2_SOURCE_DIR) / "tests" / "game" / "data" / "menu_quit_steps.txt";
    std::string text = ReadText(steps);
    if (c.asked == eAsked::Terminated)
        text = text.substr(0, text.find("click mainmenu:quit"));
    std::ofstream(m_root / "steps.txt", std::ios::binary) << text;
    const fs::path input = m_root / "input.txt";
    const std::string convert = MakeInputCommand(m_root / "steps.txt", input);
    ASSERT_EQ(WEXITSTATUS(std::system(convert.c_str())), 0) << convert;
    StartOnDisplay(server->Display(), "--fixed-step 0.0625 --input '" + input.string() + "'",
                   sound.Environment());

    std::string log;
    if (c.asked == eAsked::Terminated)
    {
        // The keeper is in the player list (written whole, by a rename) before the request.
        const fs::path list = Folder() / "profiles.data";
        ASSERT_TRUE(log_wait::WaitUntil([&]
                                        { return (fs::exists(list) && fs::file_size(list) > 0) || Ended(); },
                                        kStartDeadline) &&
                    !Ended())
            << "status " << ReadText(StatusFile()) << "\n"
            << Said() << ReadText(LogFile());
        ASSERT_EQ(kill(GamePid(), SIGTERM), 0);
    }
    // Everything is saved and the log says the window closes; the game's end then waits for its
    // stalled sound, and the server stops before the game lets go of anything on the display.
    ASSERT_TRUE(
        WaitForLogLine(LogFile(), "Closing the game window", kStartDeadline, &log, [&] { return Ended(); }))
        << "status " << ReadText(StatusFile()) << "\n"
        << Said() << log;
    ASSERT_EQ(kill(server->Pid(), SIGSTOP), 0);
    sound.LetGo();
    if (c.server == eServer::KilledWhileStopped)
    {
        ASSERT_EQ(kill(server->Pid(), SIGKILL), 0);
        server.reset();
    }

    std::string why;
    const std::string code = WaitForEnd(why);
    log = ReadText(LogFile());
    if (server)
        kill(server->Pid(), SIGCONT);
    // The status of the quit it was, which a display lost after the first frame gives too.
    ASSERT_EQ(code, "0\n") << why << "\n" << Said() << log;
    if (c.server == eServer::LeftStopped)
        EXPECT_NE(
            log.find("Warning: The display did not answer while the window closed: the game ends without "
                     "waiting for it!"),
            std::string::npos)
            << log;
    EXPECT_NE(log.find("\n======== kv2 Log end: "), std::string::npos) << log;
    EXPECT_NE(ReadText(Folder() / "kv2.xml").find("id=\"video.window\""), std::string::npos) << log;
    EXPECT_NE(ReadText(Folder() / "profiles.data").find(std::string("K\0a\0i\0", 6)), std::string::npos)
        << log;
}

const sStoppedCase kStoppedCases[] = {
    {"TerminatedServerLeftStopped", eAsked::Terminated, eServer::LeftStopped},
    {"MenuQuitServerLeftStopped", eAsked::MenuQuit, eServer::LeftStopped},
    {"TerminatedServerKilledWhileStopped", eAsked::Terminated, eServer::KilledWhileStopped},
    {"MenuQuitServerKilledWhileStopped", eAsked::MenuQuit, eServer::KilledWhileStopped},
};

INSTANTIATE_TEST_SUITE_P(Ends, DisplayStoppedAsTheWindowCloses, ::testing::ValuesIn(kStoppedCases),
                         [](const ::testing::TestParamInfo<sStoppedCase>& info)
                         { return std::string(info.param.name); });
} // namespace
