#pragma once

#include "engine/core/NoCopy.h"
#include "engine/core/Types.h"

#include <string>

// An open operating-system file, held through cSharedPointer inside cFile.
// Open codes: disposition 0 create always, 1 create new, 2 open always, any other value
// open existing; access bits 2 read, 4 write; share bits are accepted and ignored. Only regular
// files open, and an open never waits (a pipe where a file belongs is refused).
class cWin32File : public NoCopy
{
public:
    // An option: a symbolic link at the path is refused instead of followed.
    static constexpr u32 kNoLinks = 1;

    // A failed open logs "Could not open file: <path> error: <reason in words>" and leaves
    // the object invalid.
    cWin32File(const std::string& path, u32 disposition, u32 access, u32 share, u32 options = 0);
    virtual ~cWin32File();

    bool IsValid() const;

    // One complete transfer; false when the OS call fails. *done (when given) receives
    // the bytes moved.
    bool Read(void* buffer, u32 n, u32* done);
    bool Write(const void* buffer, u32 n, u32* done);
    // origin 0 start, 1 current, any other value end; 0xFFFFFFFF when the move fails.
    u32 Seek(i32 offset, u32 origin);
    // Size in bytes, low 32 bits.
    u32 GetSize() const;
    // Moves the position to n and ends the file there.
    bool SetEnd(u32 n);

private:
    int m_handle;
};
