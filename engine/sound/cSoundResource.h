#pragma once

#include "engine/resources/cResource.h"

class cSoundDecoder;
class cStream;

using tSoundDecoderFactory = cSoundDecoder* (*)(cStream* stream);

// Appends the factory to the list the sound resources try in order, unless it is there.
void RegisterSoundDecoderFactory(tSoundDecoderFactory factory);

// A sound ("sound", extensions "wav" and "ogg"), found by name in its own registry. Loading
// opens a decoder over the bytes without decoding them: small sounds are held in memory,
// larger ones are streamed from their file or pack entry while they play.
class cSoundResource : public cResource
{
public:
    static constexpr const char* kRegistryName = "sound";
    static constexpr const char* kTypeName = "sound";
    // Sources at least this large are stored uncompressed in packs and streamed.
    static constexpr u32 kStreamingSize = 500000;

    cSoundResource(const std::string& name, const cResourceSource& source);
    ~cSoundResource() override;

    static cResource* Create(const std::string& name, const cResourceSource& source);
    // The type, its two extensions and the decoder factories (Ogg first, then WAV).
    static void RegisterResourceType();
    // Tries each factory from the stream's position; null (and the stream deleted) when
    // none takes it. Takes ownership of the stream.
    static cSoundDecoder* CreateDecoder(cStream* stream);

    // False, with a log line, when no decoder takes the bytes.
    bool Load() override;
    // Deletes the decoder.
    bool Unload() override;
    void Register() override;
    void Unregister() override;
    bool IsCompressible() const override;
    const char* GetTypeName() const override { return kTypeName; }

    // Null until loaded, and when no decoder took the bytes.
    cSoundDecoder* GetDecoder() const { return m_decoder; }

private:
    cSoundDecoder* m_decoder = nullptr;
};
