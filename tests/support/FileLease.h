#pragma once

#include <csignal>
#include <filesystem>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

// Another process holds a write lease on a file, as a file server does on the files it shares: an
// open of the file by anyone else waits until the holder gives the lease up, and one that may not
// wait fails with EWOULDBLOCK. The holder, a child process, gives it up as soon as it is told of
// the open. Holds says whether the lease was taken (the file's owner or CAP_LEASE, and leases
// enabled).
class cFileLease
{
public:
    explicit cFileLease(const std::filesystem::path& path)
    {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        m_child = ::fork();
        if (m_child == 0)
        {
            // Only calls that are safe after a fork of a threaded process.
            sigset_t io;
            sigemptyset(&io);
            sigaddset(&io, SIGIO);
            sigprocmask(SIG_BLOCK, &io, nullptr);
            const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            const char held = file >= 0 && ::fcntl(file, F_SETLEASE, F_WRLCK) == 0 ? 'h' : 'n';
            (void)!::write(ready[1], &held, 1);
            if (held != 'h')
                ::_exit(2);
            siginfo_t info;
            while (::sigwaitinfo(&io, &info) < 0)
            {
            }
            ::fcntl(file, F_SETLEASE, F_UNLCK);
            ::_exit(0);
        }
        ::close(ready[1]);
        char held = 'n';
        m_holds = m_child > 0 && ::read(ready[0], &held, 1) == 1 && held == 'h';
        ::close(ready[0]);
    }
    ~cFileLease()
    {
        // The holder has ended, or still holds the lease that no open broke: it ends.
        if (m_child > 0)
        {
            ::kill(m_child, SIGKILL);
            ::waitpid(m_child, nullptr, 0);
        }
    }
    cFileLease(const cFileLease&) = delete;
    cFileLease& operator=(const cFileLease&) = delete;

    bool Holds() const { return m_holds; }

private:
    pid_t m_child = -1;
    bool m_holds = false;
};
