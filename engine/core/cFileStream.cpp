/*
 * Forwards each stream call to the shared file handle once it is known to be open, since an empty
 * handle has no file to call.
 */
#include "engine/core/cFileStream.h"

cFileStream::cFileStream(const std::string& path, u32 disposition, u32 access, u32 share, u32 options)
    : m_file(path, disposition, access, share, options)
{
}

cFileStream::~cFileStream() = default;

u32 cFileStream::GetSize() const
{
    return m_file.IsOpen() ? m_file->GetSize() : 0;
}

bool cFileStream::SetSize(u32 n)
{
    return m_file.IsOpen() && m_file->SetEnd(n);
}

u32 cFileStream::Read(void* buffer, u32 n)
{
    if (!m_file.IsOpen())
        return 0;
    u32 done = 0;
    // The call's own result is dropped; callers judge the read by the count.
    m_file->Read(buffer, n, &done);
    return done;
}

u32 cFileStream::Write(const void* buffer, u32 n)
{
    if (!m_file.IsOpen())
        return 0;
    // A partial write (disk full) reports what reached the file, so callers see it short.
    u32 done = 0;
    m_file->Write(buffer, n, &done);
    return done;
}

u32 cFileStream::Seek(i32 offset, u32 origin)
{
    // 0 is also a valid position, so only IsOpen tells a closed stream apart.
    return m_file.IsOpen() ? m_file->Seek(offset, origin) : 0;
}
