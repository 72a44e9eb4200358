/*
 * Builds a RIFF image in memory, decodes it and checks that only the bytes of the data chunk are
 * played.
 */
#include "WavBytes.h"

#include "engine/core/cMemoryStream.h"
#include "engine/sound/cWavDecoder.h"

#include <gtest/gtest.h>

#include <memory>

using namespace wavbytes;

namespace
{
cMemoryStream* StreamOf(const std::string& bytes)
{
    auto* stream = new cMemoryStream();
    stream->Write(bytes.data(), uint32_t(bytes.size()));
    stream->Seek(0, 0);
    return stream;
}

std::unique_ptr<cSoundDecoder> Decode(const std::string& bytes)
{
    cMemoryStream* stream = StreamOf(bytes);
    cSoundDecoder* decoder = CreateWavDecoder(stream);
    // A decoder that was created takes over the stream; on null the stream still belongs to this
    // function and must be deleted here.
    if (!decoder)
        delete stream;
    return std::unique_ptr<cSoundDecoder>(decoder);
}

std::vector<int16_t> ReadAll(cSoundDecoder& decoder, sSoundCursor& cursor, uint32_t bytes)
{
    std::vector<int16_t> out(bytes / 2, 0);
    const uint32_t got = decoder.Read(&cursor, out.data(), bytes);
    // Cut to the bytes really read, so that a short read gives a shorter vector instead of
    // trailing zeros.
    out.resize(got / 2);
    return out;
}
} // namespace

TEST(WavDecoder, AudioStartsAtTheDataChunkAndStopsAtItsEnd)
{
    // A chunk before "data" holding the word "data" and a chunk after it that must not play.
    const std::string list = Chunk("LIST", "INFOdata\x01\x02\x03");
    const std::string audio = Samples16({1, -1, 2, -2, 3, -3});
    const std::string bytes =
        Riff(Chunk("fmt ", Fmt(1, 2, 44100, 16)) + list + Chunk("data", audio) + Chunk("id3 ", "trailing"));
    auto decoder = Decode(bytes);
    ASSERT_TRUE(decoder);
    EXPECT_EQ(decoder->GetLength(), 12u);
    sSoundCursor cursor;
    decoder->ResetCursor(&cursor);
    // Six 16-bit samples are 12 bytes, so asking for 64 runs past the end and must stop there.
    EXPECT_EQ(ReadAll(*decoder, cursor, 64), (std::vector<int16_t>{1, -1, 2, -2, 3, -3}));
    EXPECT_TRUE(cursor.ended);
}
