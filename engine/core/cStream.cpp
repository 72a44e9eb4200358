/*
 * Builds the shared stream operations on the virtual Seek, Read, Write and GetSize. CopyFrom lets
 * ClampCopyCount settle the byte count, then moves the data through one scratch buffer of at most
 * 1 MiB. ClampSeek is plain arithmetic and touches no stream.
 */
#include "engine/core/cStream.h"

#include "engine/core/cLog.h"

#include <algorithm>
#include <memory>

bool cStream::IsEof() const
{
    return false;
}

cStream::~cStream() = default;

u8* cStream::ReadAll()
{
    const u32 size = GetSize();
    if (size == 0)
        return nullptr;
    u8* bytes = new u8[size]();
    Seek(0, 0);
    Read(bytes, size);
    return bytes;
}

u32 cStream::GetRemaining()
{
    const u32 size = GetSize();
    // A move of 0 from the current position only asks where it is; a failed Seek's 0xFFFFFFFF is
    // below no size, so the result is 0.
    const u32 position = Seek(0, 1);
    return position < size ? size - position : 0;
}

u32 cStream::ClampCopyCount(cStream& source, u32 count)
{
    if (count == kWholeStream)
    {
        source.Seek(0, 0);
        return source.GetSize();
    }
    return std::min(count, source.GetRemaining());
}

u32 cStream::ClampSeek(u32 position, u32 size, i32 offset, u32 origin)
{
    u32 target;
    switch (origin)
    {
    case 0:
        target = u32(offset);
        break;
    case 1:
        // From position 10, an offset of -4 wraps round to 6, while -20 gives -10 when read as
        // signed and ends at 0.
        target = position + u32(offset);
        break;
    case 2:
        target = size + u32(offset);
        break;
    default:
        return position;
    }
    // The sum wraps like the 32-bit arithmetic it stands for; read back as signed,
    // a negative result means "before the start".
    if (i32(target) < 0)
        return 0;
    return std::min(target, size);
}

bool cStream::CopyFrom(cStream& source, u32 count)
{
    if (count == 0)
        return true;
    u32 left = ClampCopyCount(source, count);
    if (left == 0)
        return true;

    const u32 chunk = std::min<u32>(left, 0x100000);
    std::unique_ptr<u8[]> scratch(new u8[chunk]());
    u32 ask = chunk;
    while (left > 0)
    {
        const u32 got = source.Read(scratch.get(), ask);
        // A source that ends early still counts as success.
        if (got == 0)
            break;
        const u32 written = Write(scratch.get(), got);
        if (written != got)
        {
            // Disk full or a read-only target: the copy is incomplete, say so.
            LOG_ERROR("Stream copy wrote %u of %u bytes", written, got);
            return false;
        }
        left -= got;
        // Keeps the last read within the count: 0x180000 bytes go as 0x100000, then 0x80000.
        ask = std::min(left, ask);
    }
    return true;
}
