/*
 * Keeps a byte stream in one heap array, with a position at which reads and writes happen. Write
 * and CopyFrom get their room from Reserve, which grows with slack, while SetSize allocates
 * exactly what is asked. The methods rely on the position not passing the size, nor the size the
 * capacity.
 */
#include "engine/core/cMemoryStream.h"

#include <algorithm>
#include <cstring>
#include <utility>

// The copy's capacity is the source's size, not its capacity: 10 bytes held in a 256-byte buffer
// become a 10-byte buffer, and the next write past the end reallocates.
cMemoryStream::cMemoryStream(const cMemoryStream& other) : cStream(other)
{
    if (other.m_size > 0)
    {
        m_buffer = new u8[other.m_size];
        std::memcpy(m_buffer, other.m_buffer, other.m_size);
    }
    m_size = other.m_size;
    m_capacity = other.m_size;
    m_position = other.m_position;
}

cMemoryStream::cMemoryStream(cStream& source)
{
    LoadFromStream(source);
}

cMemoryStream& cMemoryStream::operator=(const cMemoryStream& other)
{
    if (this != &other)
    {
        // The copy is complete before anything here changes, so a failed allocation leaves the
        // buffer intact; after the swaps the temporary's destructor frees the old one.
        cMemoryStream copy(other);
        std::swap(m_buffer, copy.m_buffer);
        std::swap(m_size, copy.m_size);
        std::swap(m_capacity, copy.m_capacity);
        std::swap(m_position, copy.m_position);
    }
    return *this;
}

cMemoryStream::~cMemoryStream()
{
    delete[] m_buffer;
}

u32 cMemoryStream::LoadFromStream(cStream& source)
{
    m_position = 0;
    SetSize(source.GetSize());
    source.Seek(0, 0);
    const u32 got = m_size > 0 ? source.Read(m_buffer, m_size) : 0;
    // A source that delivers less than it announced must not leave unread bytes
    // looking like data.
    if (got < m_size)
        SetSize(got);
    return Seek(0, 0);
}

u8* cMemoryStream::DetachBuffer()
{
    u8* buffer = m_buffer;
    // Forgetting the buffer keeps the destructor from deleting what the caller now owns.
    m_buffer = nullptr;
    m_size = 0;
    m_capacity = 0;
    m_position = 0;
    return buffer;
}

bool cMemoryStream::IsEof() const
{
    return m_position == m_size;
}

u32 cMemoryStream::GetSize() const
{
    return m_size;
}

u8* cMemoryStream::ReadAll()
{
    return DetachBuffer();
}

void cMemoryStream::Reserve(u32 n)
{
    if (n <= m_capacity)
        return;
    // Computed in 64 bits so that doubling cannot wrap. An empty stream asked for 10 bytes gets
    // 256; from 256, a request for 257 gives 512 and one for 1000 gives 1000.
    const u64 doubled = std::max<u64>(u64(m_capacity) * 2, 256);
    const u32 capacity = u32(std::min<u64>(std::max<u64>(doubled, n), 0xFFFFFFFFu));
    u8* buffer = new u8[capacity];
    if (m_buffer)
        std::memcpy(buffer, m_buffer, m_size);
    delete[] m_buffer;
    m_buffer = buffer;
    m_capacity = capacity;
}

bool cMemoryStream::SetSize(u32 n)
{
    if (n == 0)
    {
        delete[] m_buffer;
        m_buffer = nullptr;
        m_capacity = 0;
    }
    else if (n > m_capacity)
    {
        // An explicit size is usually final: exactly that much, no growth reserve.
        u8* buffer = new u8[n];
        if (m_buffer)
            std::memcpy(buffer, m_buffer, m_size);
        delete[] m_buffer;
        m_buffer = buffer;
        m_capacity = n;
    }
    // Bytes a larger size adds read as zero, never as what an earlier write left there.
    if (n > m_size)
        std::memset(m_buffer + m_size, 0, n - m_size);
    m_size = n;
    // Shrinking below the position pulls it back to the new end.
    m_position = std::min(m_position, n);
    return true;
}

u32 cMemoryStream::Read(void* buffer, u32 n)
{
    // Unsigned subtraction: a position past the size would wrap to a huge count. With size 10 and
    // position 8, a request for 5 bytes yields 2.
    const u32 k = std::min(n, m_size - m_position);
    if (k > 0)
        std::memcpy(buffer, m_buffer + m_position, k);
    m_position += k;
    return k;
}

u32 cMemoryStream::Write(const void* buffer, u32 n)
{
    // Refuses a write whose end would not fit in 32 bits, before anything is changed.
    if (n == 0 || n > 0xFFFFFFFFu - m_position)
        return 0;
    const u32 end = m_position + n;
    Reserve(end);
    std::memcpy(m_buffer + m_position, buffer, n);
    m_size = std::max(m_size, end);
    m_position = end;
    return n;
}

u32 cMemoryStream::Seek(i32 offset, u32 origin)
{
    m_position = ClampSeek(m_position, m_size, offset, origin);
    return m_position;
}

bool cMemoryStream::CopyFrom(cStream& source, u32 count)
{
    if (count == 0)
        return true;
    const u32 n = ClampCopyCount(source, count);
    if (n == 0)
        return true;
    if (n > 0xFFFFFFFFu - m_position)
        return false;
    const u32 oldSize = m_size;
    const u32 start = m_position;
    // Reserve may move the buffer, so the read's target address is formed only afterwards.
    Reserve(start + n);
    const u32 got = source.Read(m_buffer + start, n);
    // Keep only what was delivered: the stream ends after the last byte read (or where
    // it ended before, when the copy landed inside the old content).
    const u32 end = start + got;
    m_size = std::max(oldSize, end);
    m_position = end;
    return true;
}
