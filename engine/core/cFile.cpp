#include "engine/core/cFile.h"

cFile::cFile(const std::string& path, u32 disposition, u32 access, u32 share, u32 options)
    : m_file(new cWin32File(path, disposition, access, share, options))
{
    // The failed open was logged by cWin32File; an empty cFile is how callers see it.
    if (!m_file->IsValid())
        m_file.Release();
}
