#include "platform/InstanceLock.h"

#include "platform/FileSystem.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{
namespace
{
bool IsDirectory(const char* path)
{
    struct stat st
    {
    };
    return path && *path && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// Without a user folder (no per-user folder is known, so no saved files either): the per-user runtime folder
// when there is one, else the shared temporary folder, where the user id keeps two users' copies apart.
std::string FallbackLockPath(const std::string& name)
{
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); IsDirectory(runtime))
        return std::string(runtime) + "/" + name + ".lock";
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder = IsDirectory(tmp) ? tmp : "/tmp";
    return folder + "/" + name + "-" + std::to_string(getuid()) + ".lock";
}
} // namespace

InstanceLock::~InstanceLock()
{
    Release();
}

bool InstanceLock::Acquire(const std::string& name, const std::string& userFolder)
{
    Release();
    m_heldElsewhere = false;
    m_error = 0;
    // Given a user folder, its lock is the only one that guards the files there: the runtime and
    // temporary folders depend on the environment, so two copies started differently would each
    // find their own lock free there. The name is resolved ignoring case as the file layer
    // resolves the files it guards, so a folder named in another case meets the same lock.
    const std::string path =
        userFolder.empty() ? FallbackLockPath(name) : ResolvePath(userFolder + "/" + name + ".lock");
    m_path = path;
    // A link at the lock's name is never followed: a dangling one would have the open create its
    // target, wherever it points, outside the player folder. ELOOP says why the lock is refused.
    const int result = TryLockFile(path, O_NOFOLLOW);
    m_heldElsewhere = result == 0;
    return result == 1;
}

bool InstanceLock::AcquireFile(const std::string& path)
{
    Release();
    m_error = 0;
    m_path = path;
    const int result = TryLockFile(path, 0);
    m_heldElsewhere = result == 0;
    return result == 1;
}

int InstanceLock::TryLockFile(const std::string& path, int flags)
{
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | flags, 0600);
    if (fd < 0)
    {
        m_error = errno;
        return -1;
    }
    int result;
    do
        result = flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result != 0)
    {
        const bool heldElsewhere = errno == EWOULDBLOCK;
        m_error = heldElsewhere ? 0 : errno;
        close(fd);
        return heldElsewhere ? 0 : -1;
    }
    m_fd = fd;
    return 1;
}

void InstanceLock::Release()
{
    if (m_fd < 0)
        return;
    // The file stays: unlinking it would let a third copy lock a fresh file while a
    // second still waits on the old one.
    flock(m_fd, LOCK_UN);
    close(m_fd);
    m_fd = -1;
}
} // namespace platform
