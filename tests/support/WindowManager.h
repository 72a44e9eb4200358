// A small window manager on a test's X server, as a player's desktop has one: it frames, places and
// moves the game's window. evilwm by default; openbox as another desktop has it.
#pragma once

#include "support/XServer.h"

#include <csignal>
#include <cstdlib>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace x_server
{
// A small window manager of the test's own on the server, stopped when the object goes.
class cWindowManager
{
public:
    explicit cWindowManager(const std::string& display, const std::string& program = "evilwm")
        : m_program(program)
    {
        m_pid = ForkTiedToTest();
        if (m_pid == 0)
        {
            setenv("DISPLAY", display.c_str(), 1);
            if (program == "openbox")
                // No session manager to register with.
                execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
            else
                // The server's own font: a bare server has no other core fonts.
                execlp("evilwm", "evilwm", "-fn", "fixed", static_cast<char*>(nullptr));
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
