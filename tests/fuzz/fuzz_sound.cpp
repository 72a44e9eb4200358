// The sound decoders, chosen by content as a sound resource chooses them: Ogg Vorbis, then WAV.
// Whatever is accepted is read whole, once without looping and once looping.
#include "engine/core/cMemoryStream.h"
#include "engine/sound/cOggDecoder.h"
#include "engine/sound/cSoundResource.h"
#include "engine/sound/cWavDecoder.h"

#include "tests/fuzz/FuzzSupport.h"
#include <memory>
#include <vector>

// Copies the input into a memory stream, lets the registered factories pick a decoder and returns
// early if none accepts it. An accepted decoder must report a sane format, then one cursor and one
// buffer serve both reading passes. Any broken expectation traps, which the fuzzer records as a
// crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckFuzzTargetReachesItsReader();
    // The fuzzer calls this function many times per process; the static initialiser registers the
    // factories only on the first call.
    static const bool registered = []
    {
        RegisterSoundDecoderFactory(&CreateOggDecoder);
        RegisterSoundDecoderFactory(&CreateWavDecoder);
        return true;
    }();
    (void)registered;
    auto* stream = new cMemoryStream();
    stream->Write(data, u32(size));
    stream->Seek(0, 0);
    std::unique_ptr<cSoundDecoder> decoder(cSoundResource::CreateDecoder(stream));
    if (!decoder)
        return 0;
    FuzzReached();
    const WAVEFORMATEX* format = decoder->GetFormat();
    if (format->nBlockAlign == 0 || format->nChannels < 1 || format->nChannels > 2)
        __builtin_trap();
    // Holds 4096 whole sample blocks: with 4-byte blocks, 16384 bytes.
    std::vector<u8> buffer(4096 * format->nBlockAlign);
    sSoundCursor cursor;
    decoder->ResetCursor(&cursor);
    u64 total = 0;
    while (!cursor.ended)
    {
        const u32 got = decoder->Read(&cursor, buffer.data(), u32(buffer.size()));
        if (got > buffer.size())
            __builtin_trap();
        total += got;
        // Ends the pass even if the cursor never reports its end: on an empty read, or once the
        // total exceeds the declared length by more than one buffer.
        if (got == 0 || total > u64(decoder->GetLength()) + buffer.size())
            break;
    }
    cursor.loop = 1;
    decoder->ResetCursor(&cursor);
    // A looping sound need not end, so a fixed count bounds this pass.
    for (int i = 0; i < 4; ++i)
        if (decoder->Read(&cursor, buffer.data(), u32(buffer.size())) > buffer.size())
            __builtin_trap();
    return 0;
}
