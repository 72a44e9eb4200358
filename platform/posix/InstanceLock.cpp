#include "platform/InstanceLock.h"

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

// The per-user runtime folder when there is one (ownFolder), else a shared one.
std::string LockFolder(bool& ownFolder)
{
    ownFolder = true;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); IsDirectory(runtime))
        return runtime;
    ownFolder = false;
    if (const char* tmp = std::getenv("TMPDIR"); IsDirectory(tmp))
        return tmp;
    return "/tmp";
}
} // namespace

InstanceLock::~InstanceLock()
{
    Release();
}

bool InstanceLock::Acquire(const std::string& name)
{
    Release();
    bool ownFolder = false;
    std::string folder = LockFolder(ownFolder);
    // In a shared temporary folder the user id keeps two users' copies apart.
    m_path = folder + "/" + name;
    if (!ownFolder)
    {
        m_path += '-';
        m_path += std::to_string(getuid());
    }
    m_path += ".lock";

    int fd = open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return true;
    int result;
    do
        result = flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result != 0)
    {
        bool heldElsewhere = errno == EWOULDBLOCK;
        close(fd);
        return !heldElsewhere;
    }
    m_fd = fd;
    return true;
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
