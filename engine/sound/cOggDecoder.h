#pragma once

#include "engine/sound/cSoundDecoder.h"

#include <memory>

struct OggVorbis_File;

// Ogg Vorbis through libvorbisfile; the output is always 16-bit signed little-endian, with
// the stream's channels and rate. A cursor's position is a PCM frame number.
class cOggDecoder : public cSoundDecoder
{
public:
    // The stream must have been accepted by CreateOggDecoder at its position.
    explicit cOggDecoder(cStream* stream);
    ~cOggDecoder() override;

    bool IsBusy() const override { return m_busy; }
    float GetDuration() const override;
    float GetPosition() const override;
    u32 GetLength() const override;
    const WAVEFORMATEX* GetFormat() const override { return &m_format; }
    u32 Read(sSoundCursor* cursor, void* buffer, u32 bytes) override;

    bool IsOpen() const { return m_open; }
    // Hands the stream back: the destructor will not delete it.
    void ReleaseSource() { m_source = nullptr; }

private:
    std::unique_ptr<OggVorbis_File> m_file;
    bool m_open = false;
    bool m_busy = false;
    bool m_reportedError = false;
    // The stream stops before its last page (a file cut short): said once, when a read gets there.
    bool m_cutShort = false;
    bool m_reportedCut = false;
    WAVEFORMATEX m_format;
    // The frame the decoder stands at after the last read; a read from there needs no seek.
    i64 m_framePosition = -1;
};

// The Ogg factory: a decoder when the stream holds a Vorbis stream we can play, else null.
cSoundDecoder* CreateOggDecoder(cStream* stream);
