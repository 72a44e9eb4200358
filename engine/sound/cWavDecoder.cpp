/*
 * Finds the audio inside a RIFF WAVE stream and serves it as raw PCM to any number of cursors.
 * CreateWavDecoder has ReadWaveHeader walk the chunks, puts the stream back where it was and
 * builds the decoder from the result. The header holds positions in the stream, while the decoder
 * works with offsets in a window that begins at the stream's position, so the constructor converts
 * them. Read takes its place from the caller's cursor and moves the window there before each read,
 * because all cursors share that window.
 */
#include "engine/sound/cWavDecoder.h"

#include "engine/core/ByteOrder.h"
#include "engine/core/cLog.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr u32 kFormatExtensible = 0xFFFE;

// Loads the text the same way as the ids from the file, so the two compare equal on any byte
// order. The text must have at least four characters.
u32 FourCc(const char* text)
{
    return LoadU32Le(reinterpret_cast<const u8*>(text));
}

bool ReadExactly(cStream* stream, void* buffer, u32 n)
{
    return stream->Read(buffer, n) == n;
}
} // namespace

bool ReadWaveHeader(cStream* stream, sWaveHeader* out)
{
    const u32 start = stream->Seek(0, 1);
    const u32 end = stream->GetSize();
    u8 riff[12];
    if (start > end || !ReadExactly(stream, riff, 12) || LoadU32Le(riff) != FourCc("RIFF") ||
        LoadU32Le(riff + 8) != FourCc("WAVE"))
        return false; // not a WAV file at all: another decoder may take it

    bool haveFormat = false;
    u8 format[40] = {};
    u32 formatSize = 0;
    // Chunks one by one: an id-like word inside a chunk is never taken for a chunk.
    u64 position = u64(start) + 12;
    // A chunk needs its full 8 byte header before the end; fewer trailing bytes end the walk.
    while (position + 8 <= end)
    {
        u8 header[8];
        if (stream->Seek(i32(position), 0) != position || !ReadExactly(stream, header, 8))
            break;
        const u32 id = LoadU32Le(header);
        const u32 size = LoadU32Le(header + 4);
        // Kept in 64 bits: a chunk size can be close to 4 GB, and a 32-bit sum could wrap round to
        // an earlier chunk.
        const u64 dataPosition = position + 8;
        if (id == FourCc("fmt "))
        {
            if (size < 16)
            {
                LOG_ERROR("WAV: the \"fmt \" chunk holds %u bytes, fewer than 16", size);
                return false;
            }
            // At most 40 bytes are kept. The rest of a longer chunk is passed over, since the next
            // position comes from the chunk's own size.
            formatSize = std::min<u32>(size, sizeof(format));
            if (dataPosition + formatSize > end || !ReadExactly(stream, format, formatSize))
            {
                LOG_ERROR("WAV: the \"fmt \" chunk runs past the end of the file");
                return false;
            }
            haveFormat = true;
        }
        else if (id == FourCc("data"))
        {
            if (!haveFormat)
            {
                LOG_ERROR("WAV: no \"fmt \" chunk before the \"data\" chunk");
                return false;
            }
            WAVEFORMATEX& f = out->format;
            u32 tag = LoadU16Le(format);
            // The extensible form names its real format in the first two bytes of its GUID.
            if (tag == kFormatExtensible && formatSize >= 26)
                tag = LoadU16Le(format + 24);
            f.wFormatTag = kWaveFormatPcm;
            f.nChannels = LoadU16Le(format + 2);
            f.nSamplesPerSec = LoadU32Le(format + 4);
            f.wBitsPerSample = LoadU16Le(format + 14);
            f.cbSize = 0;
            if (tag != kWaveFormatPcm)
            {
                LOG_ERROR("WAV: format %u is not PCM", tag);
                return false;
            }
            if ((f.nChannels != 1 && f.nChannels != 2) || (f.wBitsPerSample != 8 && f.wBitsPerSample != 16) ||
                f.nSamplesPerSec < 1000 || f.nSamplesPerSec > 192000)
            {
                LOG_ERROR("WAV: %u channels of %u bits at %u Hz cannot be played (1 or 2 channels of 8 "
                          "or 16 bits)",
                          f.nChannels, f.wBitsPerSample, f.nSamplesPerSec);
                return false;
            }
            // Derived from the checked fields: a file's own block size may be wrong.
            f.nBlockAlign = u16(f.nChannels * f.wBitsPerSample / 8);
            // Two channels of 16 bits give blocks of 4 bytes, and at 44100 Hz 176400 bytes per
            // second. The checks above keep both values above zero, so the remainder below and the
            // divisions in the decoder are defined.
            f.nAvgBytesPerSec = f.nBlockAlign * f.nSamplesPerSec;
            if (dataPosition > end)
            {
                LOG_ERROR("WAV: the \"data\" chunk starts past the end of the file");
                return false;
            }
            // A short file plays what it holds; trailing chunks are not audio.
            u32 available = u32(std::min<u64>(size, end - dataPosition));
            // Only whole blocks count: 10 bytes left with blocks of 4 give 8, so a read to the end
            // never stops between the channels of a frame.
            available -= available % f.nBlockAlign;
            out->dataStart = u32(dataPosition);
            out->dataSize = available;
            return true;
        }
        // Chunks are padded to an even length that the size field leaves out: data at 20 with size
        // 5 puts the next header at 26.
        position = dataPosition + u64(size) + (size & 1u);
    }
    LOG_ERROR(haveFormat ? "WAV: no \"data\" chunk" : "WAV: no \"fmt \" chunk");
    return false;
}

cWavDecoder::cWavDecoder(cStream* stream, const sWaveHeader& header)
    : cSoundDecoder(stream), m_window(stream, stream->Seek(0, 1), stream->GetSize() - stream->Seek(0, 1)),
      m_format(header.format)
{
    // With the stream at 100 and the audio at 144, the window offset is 44. The stream must still
    // stand where ReadWaveHeader began, or the subtraction gives a wrong place.
    const u32 origin = stream->Seek(0, 1);
    m_dataStart = header.dataStart - origin;
    m_dataEnd = header.dataStart - origin + header.dataSize;
}

float cWavDecoder::GetDuration() const
{
    return m_format.nAvgBytesPerSec ? float(GetLength()) / float(m_format.nAvgBytesPerSec) : 0.0f;
}

float cWavDecoder::GetPosition() const
{
    if (!m_format.nAvgBytesPerSec)
        return 0.0f;
    // A seek by 0 moves nothing, hence the cast. The window may stand before the audio when
    // nothing has been read yet, and the clamp turns that into 0 seconds. The result follows the
    // latest read through any cursor, not one particular channel.
    const u32 position =
        std::clamp<u32>(const_cast<cStreamWindow&>(m_window).Seek(0, 1), u32(m_dataStart), m_dataEnd);
    return float(position - u32(m_dataStart)) / float(m_format.nAvgBytesPerSec);
}

u32 cWavDecoder::GetLength() const
{
    return m_dataEnd - u32(m_dataStart);
}

// Fills the buffer from the cursor's place and returns the bytes written. With 100 bytes of audio,
// a looping cursor at 90 asked for 30 takes the last 10, wraps, takes 20 more and ends at 20,
// counted from the start of the audio.
u32 cWavDecoder::Read(sSoundCursor* cursor, void* buffer, u32 bytes)
{
    u8* out = static_cast<u8*>(buffer);
    const u32 dataStart = u32(m_dataStart);
    // A new cursor holds 0, which lies in the file header; the clamp moves it to the first audio
    // byte.
    u32 position = u32(std::clamp<i64>(cursor->position, dataStart, m_dataEnd));
    u32 done = 0;
    bool failed = false;
    // Bytes read since the last wrap: a wrap that yields nothing ends the read instead of
    // wrapping for ever.
    u32 sinceWrap = 1;
    while (done < bytes)
    {
        const u32 want = std::min(bytes - done, m_dataEnd - position);
        if (want > 0)
        {
            m_window.Seek(i32(position), 0);
            const u32 got = m_window.Read(out + done, want);
            done += got;
            position += got;
            sinceWrap += got;
            if (got < want)
            {
                failed = true; // the file ended early or could not be read
                break;
            }
        }
        // The counter starts at 1 so that a looping cursor already at the end may wrap once. With
        // empty audio it is still 0 after that wrap, and the loop stops.
        if (done == bytes || !cursor->loop || sinceWrap == 0)
            break;
        position = dataStart;
        sinceWrap = 0;
    }
    cursor->position = position;
    // Reaching the end counts even when the request was filled: 30 bytes asked with 30 left return
    // 30 and set the flag. A looping cursor never gets it, not even after a failed read.
    cursor->ended = !cursor->loop && (failed || position >= m_dataEnd);
    return done;
}

cSoundDecoder* CreateWavDecoder(cStream* stream)
{
    const u32 position = stream->Seek(0, 1);
    sWaveHeader header;
    if (!ReadWaveHeader(stream, &header))
        return nullptr;
    // The constructor measures its window from the current position, so the header walk has to be
    // undone first. On the null return above the stream stays with the caller, which rewinds it
    // for the next factory.
    stream->Seek(i32(position), 0);
    return new cWavDecoder(stream, header);
}
