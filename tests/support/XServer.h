// An X server of the test's own (Xvfb on a free display number) for runs of the game in a real
// window through SDL's x11 driver. It is ready once constructed and is stopped when the object
// goes, however the test ends; should the test program itself be killed, the server is told to
// stop too. The pointer is put in the screen's top left corner, where the offscreen runs have it.
#pragma once

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace x_server
{
// fork() for a helper program of the test's: the child (0 returned) is told to stop when the
// thread that forked it ends, and ends at once if that already happened.
inline pid_t ForkTiedToTest()
{
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0)
    {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(1);
    }
    return pid;
}

class cXServer
{
public:
    // A screen of SIZE, as Xvfb takes it ("1600x1200x24"). Made on the test's main thread: the
    // server is stopped when the thread that started it ends.
    explicit cXServer(const std::string& size)
    {
        int ready[2];
        if (pipe2(ready, O_CLOEXEC) != 0)
        {
            m_error = std::string("no pipe: ") + std::strerror(errno);
            return;
        }
        // Xvfb writes the display number it chose to this descriptor, left open across exec, once
        // it takes clients. Everything the child needs is made before the fork.
        const int writeEnd = fcntl(ready[1], F_DUPFD, 3);
        close(ready[1]);
        const std::string writeNumber = std::to_string(writeEnd);
        m_pid = ForkTiedToTest();
        if (m_pid == 0)
        {
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
            // -noreset: the pointer stays where it was put when the last client leaves.
            execlp("Xvfb", "Xvfb", "-displayfd", writeNumber.c_str(), "-screen", "0", size.c_str(),
                   "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(writeEnd);
        if (m_pid < 0)
        {
            close(ready[0]);
            m_error = std::string("cannot fork: ") + std::strerror(errno);
            return;
        }
        std::string number;
        pollfd wait = {ready[0], POLLIN, 0};
        // A loaded machine may take a while to start it.
        while (number.find('\n') == std::string::npos && poll(&wait, 1, 60000) > 0)
        {
            char buffer[16];
            const ssize_t got = read(ready[0], buffer, sizeof(buffer));
            if (got <= 0)
                break;
            number.append(buffer, static_cast<size_t>(got));
        }
        close(ready[0]);
        if (number.find('\n') == std::string::npos)
        {
            int status = 0;
            const bool ended = waitpid(m_pid, &status, WNOHANG) == m_pid;
            m_error = ended && WIFEXITED(status) && WEXITSTATUS(status) == 127
                          ? "Xvfb could not be started: is it installed (Debian package xvfb)?"
                          : "Xvfb did not say which display it took";
            if (ended)
                m_pid = -1;
            return;
        }
        m_display = ":" + number.substr(0, number.find('\n'));
        if (!WarpPointerHome())
        {
            m_error = "cannot move the pointer of Xvfb at " + m_display;
            m_display.clear();
        }
    }
    ~cXServer()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGTERM);
        for (int tries = 0; tries < 100; ++tries)
        {
            if (waitpid(m_pid, nullptr, WNOHANG) == m_pid)
                return;
            usleep(50000);
        }
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    cXServer(const cXServer&) = delete;
    cXServer& operator=(const cXServer&) = delete;

    bool Running() const { return !m_display.empty(); }
    // Why it is not running.
    const std::string& Error() const { return m_error; }
    // Its process, for a signal of the test's: a server stopped, continued or killed at a moment.
    pid_t Pid() const { return m_pid; }
    // The display's name, ":N".
    const std::string& Display() const { return m_display; }
    // The environment words that open the game's window on this server.
    std::string Environment() const { return "SDL_VIDEODRIVER=x11 DISPLAY='" + m_display + "' "; }

private:
    // Xlib is loaded only here, so that its macros (None, Status, Window...) stay out of the tests.
    bool WarpPointerHome() const
    {
        void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!xlib)
            return false;
        using OpenDisplay = void* (*)(const char*);
        using RootWindow = unsigned long (*)(void*);
        using WarpPointer =
            int (*)(void*, unsigned long, unsigned long, int, int, unsigned, unsigned, int, int);
        using Sync = int (*)(void*, int);
        using CloseDisplay = int (*)(void*);
        auto openDisplay = reinterpret_cast<OpenDisplay>(dlsym(xlib, "XOpenDisplay"));
        auto root = reinterpret_cast<RootWindow>(dlsym(xlib, "XDefaultRootWindow"));
        auto warp = reinterpret_cast<WarpPointer>(dlsym(xlib, "XWarpPointer"));
        auto sync = reinterpret_cast<Sync>(dlsym(xlib, "XSync"));
        auto closeDisplay = reinterpret_cast<CloseDisplay>(dlsym(xlib, "XCloseDisplay"));
        void* display =
            openDisplay && root && warp && sync && closeDisplay ? openDisplay(m_display.c_str()) : nullptr;
        if (display)
        {
            warp(display, 0, root(display), 0, 0, 0, 0, 0, 0);
            sync(display, 0);
            closeDisplay(display);
        }
        dlclose(xlib);
        return display != nullptr;
    }

    pid_t m_pid = -1;
    std::string m_display;
    std::string m_error;
};
} // namespace x_server
