#pragma once

#include <string>

namespace platform
{
// Keeps a second copy of the program from running: an exclusive lock on a file named
// after the program, in the per-user runtime folder (else the temporary folder). The
// system drops the lock when the process ends, however it ends.
class InstanceLock
{
public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // False only when another holder has the lock. When no lock file can be made at
    // all the program is let run (true), unlocked: refusing would stop every start.
    bool Acquire(const std::string& name);
    void Release();
    bool IsHeld() const { return m_fd >= 0; }
    // The lock file of the last Acquire.
    const std::string& GetPath() const { return m_path; }

private:
    int m_fd = -1;
    std::string m_path;
};
} // namespace platform
