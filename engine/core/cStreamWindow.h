#pragma once

#include "engine/core/cStream.h"

// A read-only view of size bytes of a parent stream, starting at offset. The parent is
// not owned and must outlive the window. Every read moves the parent's position, so reads
// through several windows onto one parent must not interleave between threads.
class cStreamWindow : public cStream
{
public:
    cStreamWindow(cStream* parent, u32 offset, u32 size);

    bool IsEof() const override;
    u32 GetSize() const override;
    // Does nothing; a window cannot change its length.
    bool SetSize(u32 n) override;
    u32 Read(void* buffer, u32 n) override;
    // Writes nothing and returns 0.
    u32 Write(const void* buffer, u32 n) override;
    u32 Seek(i32 offset, u32 origin) override;

protected:
    u32 m_offset;
    u32 m_position = 0;
    u32 m_size;
    cStream* m_parent;
};
