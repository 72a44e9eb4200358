// A window manager on a test's X server, as a player's desktop has one: it frames, places and moves
// the game's window. A small one (evilwm) unless another is named: openbox, or a test's own.
#pragma once

#include "support/XServer.h"

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace x_server
{
// How a test starts the window manager of that name: evilwm with the server's own font (a bare
// server has no other core fonts), openbox with no session manager to register with.
inline std::vector<std::string> ManagerCommand(const std::string& program)
{
    if (program == "evilwm")
        return {"evilwm", "-fn", "fixed"};
    if (program == "openbox")
        return {"openbox", "--sm-disable"};
    return {program};
}

// A small window manager of the test's own on the server, stopped when the object goes.
class cWindowManager
{
public:
    explicit cWindowManager(const std::string& display,
                            const std::vector<std::string>& command = ManagerCommand("evilwm"))
        : m_program(command.at(0))
    {
        std::vector<char*> arguments;
        for (const std::string& word : command)
            arguments.push_back(const_cast<char*>(word.c_str()));
        arguments.push_back(nullptr);
        m_pid = ForkTiedToTest();
        if (m_pid == 0)
        {
            setenv("DISPLAY", display.c_str(), 1);
            execvp(arguments[0], arguments.data());
            _exit(127);
        }
    }
    ~cWindowManager() { Stop(); }
    cWindowManager(const cWindowManager&) = delete;
    cWindowManager& operator=(const cWindowManager&) = delete;

    // Still running: not ended (as it does at once without its program, Debian package evilwm or
    // openbox).
    bool Running()
    {
        int status = 0;
        return m_pid > 0 && waitpid(m_pid, &status, WNOHANG) == 0;
    }
    // Told to end; not waited for, so that the server can end right behind it.
    void Stop()
    {
        if (m_pid > 0)
            kill(m_pid, SIGTERM);
    }
    // Its process, for a signal of the test's.
    pid_t Pid() const { return m_pid; }
    void Reap()
    {
        if (m_pid > 0)
            waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

    const std::string& Program() const { return m_program; }

private:
    std::string m_program;
    pid_t m_pid = -1;
};
} // namespace x_server
