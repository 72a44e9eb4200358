#pragma once

#include "engine/core/cStreamWindow.h"
#include "engine/sound/cSoundDecoder.h"

#include <vector>

// A RIFF header as the WAV reader holds it.
struct sRiffChunk
{
    u32 id = 0;
    u32 size = 0;
    u32 firstWord = 0;
    // Stream position just after the size field.
    u32 dataPosition = 0;
    u32 reserved = 0;
};

// The wave description and the place of the audio in a RIFF WAVE stream.
struct sWaveHeader
{
    WAVEFORMATEX format;
    // Stream position of the first audio byte, and the audio's length (the "data" chunk's
    // size, or what the stream holds of it).
    u32 dataStart = 0;
    u32 dataSize = 0;
};

// Reads the header of a RIFF WAVE stream from its current position; chunks are walked one by
// one. Only PCM of 8 or 16 bits and 1 or 2 channels is taken. False, with a log line naming
// the fault, for anything else.
bool ReadWaveHeader(cStream* stream, sWaveHeader* out);

// PCM straight from a WAV file's "data" chunk.
class cWavDecoder : public cSoundDecoder
{
public:
    // The header must have been checked with ReadWaveHeader at the stream's position.
    cWavDecoder(cStream* stream, const sWaveHeader& header);

    float GetDuration() const override;
    float GetPosition() const override;
    u32 GetLength() const override;
    const WAVEFORMATEX* GetFormat() const override { return &m_format; }
    u32 Read(sSoundCursor* cursor, void* buffer, u32 bytes) override;
    // A read is a copy when the file is in memory.
    bool IsStartCheap() const override { return IsHeldInMemory(); }

private:
    // From the stream's position at construction to its end.
    cStreamWindow m_window;
    WAVEFORMATEX m_format;
    u32 m_dataEnd = 0;
    // Where the last read ended.
    u32 m_lastPosition = 0;
};

// The WAV factory: a decoder when the stream holds a WAV file we can play, else null.
cSoundDecoder* CreateWavDecoder(cStream* stream);
