#pragma once

#include <string>

namespace platform
{
// Keeps a second copy of the program from running: an exclusive lock on a file named
// after the program, in the per-user folder the caller names (where the files it guards
// live, so every copy that would write them meets the lock whatever its environment); only
// without one, in the per-user runtime folder, else the temporary folder. The system drops
// the lock when the process ends, however it ends.
class InstanceLock
{
public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True when this object holds the lock. False when another holder has it
    // (WasHeldElsewhere), or when the lock file cannot be opened or locked (GetError): the
    // caller must not run unguarded then either. A user folder's lock that cannot be had is
    // never replaced by one elsewhere, which a copy started otherwise would not meet. A symbolic
    // link at the lock file's name is refused (ELOOP), never followed.
    bool Acquire(const std::string& name, const std::string& userFolder = "");
    // The same lock on one given file (created when missing, never truncated), for a file that
    // only one copy may write, such as a log. False when another holder has it (WasHeldElsewhere)
    // or the file cannot be opened.
    bool AcquireFile(const std::string& path);
    // Why the last Acquire failed: true for another holder, false for no lock file.
    bool WasHeldElsewhere() const { return m_heldElsewhere; }
    // The errno value of the last failed open or lock, 0 when none (or held elsewhere).
    int GetError() const { return m_error; }
    void Release();
    bool IsHeld() const { return m_fd >= 0; }
    // The lock file of the last Acquire.
    const std::string& GetPath() const { return m_path; }

private:
    // Opens (with the extra open flags) and locks one candidate file: 1 held, 0 held elsewhere,
    // -1 unusable.
    int TryLockFile(const std::string& path, int flags);

    int m_fd = -1;
    bool m_heldElsewhere = false;
    int m_error = 0;
    std::string m_path;
};
} // namespace platform
