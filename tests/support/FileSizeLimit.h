#pragma once

#include <csignal>

#include <sys/resource.h>

// While one stands, files may not grow beyond its size, as on a full disk: a longer write fails
// with EFBIG instead of ending the process by the signal. The limit before comes back with
// Lift or at the end of the scope.
class cFileSizeLimit
{
public:
    explicit cFileSizeLimit(rlim_t bytes)
    {
        if (::getrlimit(RLIMIT_FSIZE, &m_old) != 0)
            return;
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = m_old;
        limited.rlim_cur = bytes;
        m_holds = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~cFileSizeLimit() { Lift(); }
    cFileSizeLimit(const cFileSizeLimit&) = delete;
    cFileSizeLimit& operator=(const cFileSizeLimit&) = delete;

    bool Holds() const { return m_holds; }

    void Lift()
    {
        if (m_holds)
            ::setrlimit(RLIMIT_FSIZE, &m_old);
        if (m_handler != SIG_ERR)
            std::signal(SIGXFSZ, m_handler);
        m_holds = false;
        m_handler = SIG_ERR;
    }

private:
    rlimit m_old{};
    void (*m_handler)(int) = SIG_ERR;
    bool m_holds = false;
};
