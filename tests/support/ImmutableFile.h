#pragma once

#include <filesystem>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

// While one stands, the file or folder at path is immutable: nobody, the superuser included, may
// write, rename or delete it (nor, for a folder, what is in it), as a file a player's tools or a
// backup set so. Setting the flag needs the right to (root, CAP_LINUX_IMMUTABLE) and a file system
// that has it: Holds says whether it was set. The flag goes at the end of the scope or with Lift.
class cImmutableFile
{
public:
    explicit cImmutableFile(const std::filesystem::path& path) : m_path(path) { m_holds = Set(true); }
    ~cImmutableFile() { Lift(); }
    cImmutableFile(const cImmutableFile&) = delete;
    cImmutableFile& operator=(const cImmutableFile&) = delete;

    bool Holds() const { return m_holds; }

    void Lift()
    {
        if (m_holds)
            Set(false);
        m_holds = false;
    }

private:
    bool Set(bool on)
    {
        const int file = ::open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (file < 0)
            return false;
        int flags = 0;
        bool set = ::ioctl(file, FS_IOC_GETFLAGS, &flags) == 0;
        if (set)
        {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            set = ::ioctl(file, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(file);
        return set;
    }

    std::filesystem::path m_path;
    bool m_holds = false;
};
