#pragma once

#include "engine/core/Types.h"

// The engine's abstract byte stream. Positions and sizes are unsigned 32-bit byte
// counts, seek offsets signed 32-bit; origin 0 is the start, 1 the current
// position, 2 the end. Numbers written through streams are little-endian.
class cStream
{
public:
    // Whether the position is at the end; streams without an end test say false.
    virtual bool IsEof() const;
    virtual u32 GetSize() const = 0;

    // The whole stream as a new array of GetSize() bytes that the caller frees with
    // delete[]; rewinds first and leaves the position after what was read. Bytes the
    // read did not deliver are zero. Returns null for an empty stream.
    // A memory stream hands over its own buffer instead and is empty afterwards.
    virtual u8* ReadAll();

    virtual ~cStream();

    // Truncates or extends the stream to n bytes; false where the stream cannot.
    virtual bool SetSize(u32 n) = 0;
    virtual u32 Read(void* buffer, u32 n) = 0;
    virtual u32 Write(const void* buffer, u32 n) = 0;
    // Returns the new position (0xFFFFFFFF from a file stream whose move failed).
    virtual u32 Seek(i32 offset, u32 origin) = 0;

    // Writes up to count bytes of source, taken from its current position, at this
    // stream's position. A count of 0xFFFFFFFF copies the whole source from its start.
    // Returns false (and logs) when this stream took fewer bytes than were read.
    virtual bool CopyFrom(cStream& source, u32 count);

    // What remains after the position, 0 when the position is at or beyond the end.
    u32 GetRemaining();

    static constexpr u32 kWholeStream = 0xFFFFFFFFu;

protected:
    cStream() = default;
    cStream(const cStream&) = default;
    cStream& operator=(const cStream&) = default;

    // The byte count CopyFrom moves: all of a rewound source for kWholeStream,
    // otherwise at most what remains after the source's position.
    static u32 ClampCopyCount(cStream& source, u32 count);

    // The position a Seek moves to in a stream of size bytes, clamped to [0, size];
    // an unknown origin keeps the current position.
    static u32 ClampSeek(u32 position, u32 size, i32 offset, u32 origin);
};
