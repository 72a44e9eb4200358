/*
 * Wraps one platform file handle for its whole life: the constructor opens it, the destructor
 * closes it, and the calls between go through the platform layer. A failed open throws nothing; it
 * leaves the invalid handle, which each later call tests before it touches the file.
 */
#include "engine/core/cWin32File.h"

#include "engine/core/FileUtils.h"
#include "engine/core/cLog.h"
#include "platform/FileSystem.h"

cWin32File::cWin32File(const std::string& path, u32 disposition, u32 access, u32 share, u32 options)
{
    int error = 0;
    m_handle = platform::OpenFile(path, disposition, access, &error,
                                  (options & kNoLinks) ? platform::kOpenNoLinks : 0);
    if (m_handle == platform::kInvalidFile)
        LOG_ERROR("Could not open file: %s error: %s", ToDisplayPath(path).c_str(),
                  platform::DescribeFileError(error).c_str());
}

cWin32File::~cWin32File()
{
    if (m_handle != platform::kInvalidFile)
        platform::CloseFile(m_handle);
}

bool cWin32File::IsValid() const
{
    return m_handle != platform::kInvalidFile;
}

bool cWin32File::Read(void* buffer, u32 n, u32* done)
{
    // Starts at 0 so that an invalid file, which skips the platform call, still reports 0 bytes
    // through done.
    u32 moved = 0;
    const bool ok = IsValid() && platform::ReadFile(m_handle, buffer, n, &moved);
    if (done)
        *done = moved;
    return ok;
}

bool cWin32File::Write(const void* buffer, u32 n, u32* done)
{
    u32 moved = 0;
    const bool ok = IsValid() && platform::WriteFile(m_handle, buffer, n, &moved);
    if (done)
        *done = moved;
    return ok;
}

u32 cWin32File::Seek(i32 offset, u32 origin)
{
    return IsValid() ? platform::SeekFile(m_handle, offset, origin) : 0xFFFFFFFFu;
}

u32 cWin32File::GetSize() const
{
    // An invalid file and an empty one both give 0; IsValid tells them apart.
    return IsValid() ? platform::GetFileSize(m_handle) : 0;
}

bool cWin32File::SetEnd(u32 n)
{
    return IsValid() && platform::SetFileSize(m_handle, n);
}
