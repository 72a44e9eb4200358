#pragma once

#include "engine/core/cStream.h"

// A growable stream in memory. Writes past the end grow the buffer geometrically, so a
// stream built from many small writes (a name table, a pack directory) costs a few
// reallocations, not one per write.
class cMemoryStream : public cStream
{
public:
    cMemoryStream() = default;
    cMemoryStream(const cMemoryStream& other);
    // Loads all of source, as LoadFromStream does.
    explicit cMemoryStream(cStream& source);
    cMemoryStream& operator=(const cMemoryStream& other);
    ~cMemoryStream() override;

    // Replaces the content with the whole of source (rewound first) and rewinds this
    // stream; the size is what the source actually delivered. Returns the new position, 0.
    u32 LoadFromStream(cStream& source);

    // Hands the buffer to the caller (delete[]) and leaves the stream empty.
    u8* DetachBuffer();

    // Read-only view of the bytes, valid until the next write or resize.
    const u8* GetData() const { return m_buffer; }
    u32 GetPosition() const { return m_position; }
    // The bytes the buffer can hold before the next reallocation (at least GetSize()).
    u32 GetCapacity() const { return m_capacity; }

    bool IsEof() const override;
    u32 GetSize() const override;
    u8* ReadAll() override;
    bool SetSize(u32 n) override;
    u32 Read(void* buffer, u32 n) override;
    u32 Write(const void* buffer, u32 n) override;
    u32 Seek(i32 offset, u32 origin) override;
    bool CopyFrom(cStream& source, u32 count) override;

private:
    // Makes room for at least n bytes, doubling the capacity; the content is kept.
    void Reserve(u32 n);

    u8* m_buffer = nullptr;
    u32 m_position = 0;
    u32 m_size = 0;
    u32 m_capacity = 0;
};
