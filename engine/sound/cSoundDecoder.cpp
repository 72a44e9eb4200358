#include "engine/sound/cSoundDecoder.h"

#include "engine/core/cStream.h"

#include <cstring>

cSoundDecoder::cSoundDecoder(cStream* source) : m_source(source) {}

cSoundDecoder::~cSoundDecoder()
{
    delete m_source;
}

void cSoundDecoder::ResetCursor(sSoundCursor* cursor) const
{
    cursor->ended = 0;
    cursor->position = m_dataStart;
}

void cSoundDecoder::Seek(int position)
{
    if (m_source)
        m_source->Seek(position, 0);
}

void cSoundDecoder::PrepareStart(u32 bytes)
{
    cScopedLock read(&m_readLock);
    if (bytes == 0 || (m_startAsked == bytes && !m_start.empty()))
        return;
    std::vector<u8> start(bytes);
    sSoundCursor cursor;
    ResetCursor(&cursor);
    const u32 got = Read(&cursor, start.data(), bytes);
    // A sound that gives nothing (broken, or without audio) is decoded at its start as before.
    if (got == 0)
    {
        m_start.clear();
        m_startAsked = 0;
        return;
    }
    start.resize(got);
    m_start = std::move(start);
    m_startAsked = bytes;
    m_afterStart = cursor;
}

u32 cSoundDecoder::ReadPrepared(sSoundCursor* cursor, void* buffer, u32 bytes) const
{
    if (m_start.empty() || bytes != m_startAsked || cursor->ended || cursor->position != m_dataStart)
        return 0;
    // A looping start of a sound shorter than the step wraps: only a decode knows where to.
    if (m_afterStart.ended && cursor->loop)
        return 0;
    std::memcpy(buffer, m_start.data(), m_start.size());
    const u8 loop = cursor->loop;
    *cursor = m_afterStart;
    cursor->loop = loop;
    return u32(m_start.size());
}

bool cSoundDecoder::HasPreparedStart(u32 bytes)
{
    cScopedLock read(&m_readLock);
    return !m_start.empty() && m_startAsked == bytes;
}
