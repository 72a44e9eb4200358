#pragma once

#include "engine/core/cSharedPointer.h"
#include "engine/core/cWin32File.h"

#include <string>

// A shared handle to an open file: copies share one cWin32File, which closes the file
// when the last copy goes. Empty when the open failed.
class cFile
{
public:
    cFile() = default;
    // options: cWin32File's.
    cFile(const std::string& path, u32 disposition, u32 access, u32 share, u32 options = 0);

    bool IsOpen() const { return bool(m_file); }
    cWin32File* Get() const { return m_file.Get(); }
    cWin32File* operator->() const { return m_file.Get(); }
    void Close() { m_file.Release(); }

private:
    cSharedPointer<cWin32File> m_file;
};
