#pragma once

#include "engine/core/cFile.h"
#include "engine/core/cStream.h"

#include <string>

// A stream over a file. The engine reads with (3, 2, 2): open existing, read access,
// read sharing, and writes with (2, 6, 2): open always, read and write; a writer that
// replaces the content calls SetSize(0) first. When the open fails the stream is inert:
// GetSize, Read, Write and Seek return 0 and SetSize false.
class cFileStream : public cStream
{
public:
    static constexpr u32 kOpenAlways = 2;
    static constexpr u32 kOpenExisting = 3;
    static constexpr u32 kAccessRead = 2;
    static constexpr u32 kAccessReadWrite = 6;
    static constexpr u32 kShareRead = 2;
    // An option: a symbolic link at the path is refused, not followed (for a log, which would
    // otherwise cut and fill whatever file the link names).
    static constexpr u32 kNoLinks = cWin32File::kNoLinks;

    cFileStream(const std::string& path, u32 disposition, u32 access, u32 share, u32 options = 0);
    ~cFileStream() override;

    bool IsOpen() const { return m_file.IsOpen(); }
    const cFile& GetFile() const { return m_file; }

    u32 GetSize() const override;
    bool SetSize(u32 n) override;
    u32 Read(void* buffer, u32 n) override;
    u32 Write(const void* buffer, u32 n) override;
    // origin 0 start, 1 current, any other value end; 0xFFFFFFFF when the move fails.
    u32 Seek(i32 offset, u32 origin) override;

private:
    cFile m_file;
};
