#include "engine/sound/cOggDecoder.h"

#include "engine/core/cLog.h"
#include "engine/core/cStream.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
size_t ReadCallback(void* buffer, size_t size, size_t count, void* source)
{
    const size_t bytes = size * count;
    if (size == 0 || bytes / size != count || bytes > 0xFFFFFFFFu)
        return 0;
    return static_cast<cStream*>(source)->Read(buffer, u32(bytes)) / size;
}

// vorbisfile compares the result with -1 only; 0 is success.
int SeekCallback(void* source, ogg_int64_t offset, int whence)
{
    cStream* stream = static_cast<cStream*>(source);
    const i64 size = stream->GetSize();
    i64 target;
    if (whence == SEEK_SET)
        target = offset;
    else if (whence == SEEK_CUR)
        target = i64(stream->Seek(0, 1)) + offset;
    else
        target = size + offset;
    if (target < 0 || target > size)
        return -1;
    return stream->Seek(i32(target), 0) == u32(target) ? 0 : -1;
}

// The decoder owns the stream: closing the vorbisfile state leaves it open.
int CloseCallback(void*)
{
    return 0;
}

long TellCallback(void* source)
{
    return long(static_cast<cStream*>(source)->Seek(0, 1));
}

const ov_callbacks kCallbacks = {ReadCallback, SeekCallback, CloseCallback, TellCallback};

// Whether the stream ends with a whole page that closes its logical stream (the "last page"
// flag). A file cut anywhere after its headers ends inside a page, or on a page without the
// flag; vorbisfile then simply plays up to the cut. The stream's position is kept.
bool EndsWithTheLastPage(cStream* stream)
{
    constexpr u32 kHeaderSize = 27;
    constexpr u32 kLongestPage = kHeaderSize + 255 + 255 * 255;
    const u32 position = stream->Seek(0, 1);
    const u32 size = stream->GetSize();
    const u32 start = size > kLongestPage ? size - kLongestPage : 0;
    std::string tail(size - start, '\0');
    stream->Seek(i32(start), 0);
    const u32 got = tail.empty() ? 0 : stream->Read(tail.data(), u32(tail.size()));
    stream->Seek(i32(position), 0);
    if (got != tail.size())
        return false;
    // From the end backwards: the first page that parses and ends exactly at the end of the
    // stream is the last one ("OggS" may also stand inside a page's data).
    for (size_t at = tail.rfind("OggS"); at != std::string::npos;
         at = at == 0 ? std::string::npos : tail.rfind("OggS", at - 1))
    {
        if (tail.size() - at < kHeaderSize)
            continue;
        const u8* page = reinterpret_cast<const u8*>(tail.data() + at);
        const u32 segments = page[26];
        if (tail.size() - at < kHeaderSize + segments)
            continue;
        u32 body = 0;
        for (u32 i = 0; i < segments; ++i)
            body += page[kHeaderSize + i];
        if (at + kHeaderSize + segments + body == tail.size())
            return (page[5] & 0x04) != 0;
    }
    return false;
}

bool StartsWithOggPage(cStream* stream)
{
    const u32 position = stream->Seek(0, 1);
    char magic[4] = {};
    const u32 got = stream->Read(magic, 4);
    stream->Seek(i32(position), 0);
    return got == 4 && std::memcmp(magic, "OggS", 4) == 0;
}
} // namespace

cOggDecoder::cOggDecoder(cStream* stream) : cSoundDecoder(stream), m_file(new OggVorbis_File())
{
    const int result = ov_open_callbacks(stream, m_file.get(), nullptr, 0, kCallbacks);
    if (result < 0)
    {
        LOG_ERROR("Ogg: not a Vorbis stream we can read (error %d)", result);
        return;
    }
    m_open = true;
    const vorbis_info* info = ov_info(m_file.get(), -1);
    const long links = ov_streams(m_file.get());
    bool same = info != nullptr;
    for (long link = 0; same && link < links; ++link)
    {
        const vorbis_info* other = ov_info(m_file.get(), int(link));
        same = other && other->channels == info->channels && other->rate == info->rate;
    }
    if (!same)
    {
        LOG_ERROR("Ogg: the stream's links change channels or rate");
        ov_clear(m_file.get());
        m_open = false;
        return;
    }
    if (info->channels < 1 || info->channels > 2 || info->rate < 1000 || info->rate > 192000)
    {
        LOG_ERROR("Ogg: %d channels at %ld Hz cannot be played (1 or 2 channels)", info->channels,
                  info->rate);
        ov_clear(m_file.get());
        m_open = false;
        return;
    }
    m_format.wFormatTag = kWaveFormatPcm;
    m_format.nChannels = u16(info->channels);
    m_format.nSamplesPerSec = u32(info->rate);
    m_format.wBitsPerSample = 16;
    m_format.nBlockAlign = u16(m_format.nChannels * 2);
    m_format.nAvgBytesPerSec = m_format.nBlockAlign * m_format.nSamplesPerSec;
    m_format.cbSize = 0;
    m_dataStart = 0;
    m_framePosition = 0;
    m_cutShort = !EndsWithTheLastPage(stream);
}

cOggDecoder::~cOggDecoder()
{
    if (m_open)
        ov_clear(m_file.get());
}

float cOggDecoder::GetDuration() const
{
    if (!m_open)
        return 0.0f;
    const double seconds = ov_time_total(m_file.get(), -1);
    return seconds > 0.0 ? float(seconds) : 0.0f;
}

float cOggDecoder::GetPosition() const
{
    if (!m_open)
        return 0.0f;
    const double seconds = ov_time_tell(m_file.get());
    return seconds > 0.0 ? float(seconds) : 0.0f;
}

u32 cOggDecoder::GetLength() const
{
    if (!m_open)
        return 0;
    const ogg_int64_t frames = ov_pcm_total(m_file.get(), -1);
    if (frames <= 0)
        return 0;
    // Whole frames within the 32-bit length.
    return u32(std::min<u64>(u64(frames), 0xFFFFFFFFu / m_format.nBlockAlign) * m_format.nBlockAlign);
}

u32 cOggDecoder::Read(sSoundCursor* cursor, void* buffer, u32 bytes)
{
    if (!m_open)
    {
        cursor->ended = !cursor->loop;
        return 0;
    }
    // Every read runs under the sound lock; the flag only reports it.
    m_busy = true;
    char* out = static_cast<char*>(buffer);
    // Whole frames only: the rest of a request is left to the caller's silence.
    bytes -= bytes % m_format.nBlockAlign;
    u32 done = 0;
    bool progressSinceWrap = true;
    if (cursor->position != m_framePosition)
    {
        if (ov_pcm_seek(m_file.get(), std::max<i64>(cursor->position, 0)) != 0)
        {
            // A position past the end (or a failed seek) reads as the end of the data.
            if (cursor->loop)
                ov_pcm_seek(m_file.get(), 0);
            else
                cursor->ended = 1;
        }
    }
    while (done < bytes && !cursor->ended)
    {
        int section = 0;
        const long got =
            ov_read(m_file.get(), out + done, int(std::min<u32>(bytes - done, 1u << 20)), 0, 2, 1, &section);
        if (got == OV_HOLE)
            continue; // a gap in the data: vorbisfile goes on after it
        if (got > 0)
        {
            done += u32(got);
            progressSinceWrap = true;
            continue;
        }
        if (got < 0 && !m_reportedError)
        {
            LOG_ERROR("Ogg: the stream is damaged (error %ld); it ends here", got);
            m_reportedError = true;
        }
        if (got == 0 && m_cutShort && !m_reportedCut)
        {
            LOG_ERROR("Ogg: %s ends early: the file was cut short, so the sound stops where it ends",
                      m_sourceName.empty() ? "a sound" : m_sourceName.c_str());
            m_reportedCut = true;
        }
        // The end of the data: a looping cursor wraps, unless the last wrap gave nothing.
        if (cursor->loop && progressSinceWrap && got == 0)
        {
            ov_pcm_seek(m_file.get(), 0);
            progressSinceWrap = false;
            continue;
        }
        if (!cursor->loop)
            cursor->ended = 1;
        break;
    }
    const ogg_int64_t position = ov_pcm_tell(m_file.get());
    cursor->position = position >= 0 ? position : 0;
    m_framePosition = cursor->position;
    m_busy = false;
    return done;
}

cSoundDecoder* CreateOggDecoder(cStream* stream)
{
    // Anything that does not start with an Ogg page is left to the other decoders, unlogged.
    if (!StartsWithOggPage(stream))
        return nullptr;
    const u32 position = stream->Seek(0, 1);
    auto* decoder = new cOggDecoder(stream);
    if (decoder->IsOpen())
        return decoder;
    // The stream goes back to the caller, which tries the next decoder or deletes it.
    decoder->ReleaseSource();
    delete decoder;
    stream->Seek(i32(position), 0);
    return nullptr;
}
