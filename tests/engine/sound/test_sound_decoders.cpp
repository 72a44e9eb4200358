/*
 * Checks the sound decoders by feeding them whole files or byte strings built in memory and
 * comparing the decoded bytes with a reference. Decode and DecodeFile both go through
 * cSoundResource::CreateDecoder, which relies on the factories registered once for the suite, and
 * ReadWhole drains the result through a cursor of its own. References come from other programs run
 * in a shell, or from the samples a test put in. Refusals show as a null decoder, most of them
 * with a log line too, which is why the log is sent to stderr, where a test can capture it.
 */
#include "SoundFixture.h"

#include "engine/core/cFileStream.h"
#include "engine/core/cMemoryStream.h"
#include "engine/sound/cOggDecoder.h"
#include "engine/sound/cSoundDecoder.h"
#include "engine/sound/cWavDecoder.h"

#include <cstdio>
#include <filesystem>

using namespace wavbytes;

namespace
{
// The write leaves the stream's position behind the last byte, so it is moved back to 0 before a
// decoder reads the header from it. The caller gets a raw pointer, which Decode passes straight
// on.
cMemoryStream* StreamOf(const std::string& bytes)
{
    auto* stream = new cMemoryStream();
    stream->Write(bytes.data(), uint32_t(bytes.size()));
    stream->Seek(0, 0);
    return stream;
}

// Null means that the bytes were refused, so callers test the result before they use it.
std::unique_ptr<cSoundDecoder> Decode(const std::string& bytes)
{
    return std::unique_ptr<cSoundDecoder>(cSoundResource::CreateDecoder(StreamOf(bytes)));
}

// Everything a non-looping cursor reads, in 200 ms requests as the channels ask.
std::string ReadWhole(cSoundDecoder& decoder)
{
    sSoundCursor cursor;
    decoder.ResetCursor(&cursor);
    std::string out;
    // For 44.1 kHz 16-bit stereo this is 176400 / 5 + 1 = 35281 bytes. The added byte keeps the
    // buffer from being empty at tiny rates, and here makes the request no whole number of 4-byte
    // frames.
    std::vector<char> part(decoder.GetFormat()->nAvgBytesPerSec / 5 + 1);
    while (!cursor.ended)
    {
        const uint32_t got = decoder.Read(&cursor, part.data(), uint32_t(part.size()));
        out.append(part.data(), got);
        // A read that gives nothing without marking the cursor ended would otherwise repeat for
        // ever.
        if (got == 0)
            break;
    }
    return out;
}

// Runs a shell command and collects its standard output. A command that cannot run shows as an
// empty or short result, since the exit status is dropped; callers check for that before they
// compare.
std::string Output(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[65536];
    // The count from fread is passed to append, because decoded audio is full of zero bytes that
    // would end a C string.
    for (size_t n; (n = fread(buffer, 1, sizeof(buffer), pipe)) > 0;)
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

// The error code overload makes a missing folder give an empty list instead of an exception, so
// the tests can say which package is needed.
std::vector<std::string> FilesIn(const char* folder, const char* extension)
{
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.path().extension() == extension)
            files.push_back(entry.path().string());
    // Directory order is unspecified; sorting makes the order of the files the same on each run.
    std::sort(files.begin(), files.end());
    return files;
}

std::unique_ptr<cSoundDecoder> DecodeFile(const std::string& path)
{
    auto* file =
        new cFileStream(path, cFileStream::kOpenExisting, cFileStream::kAccessRead, cFileStream::kShareRead);
    return std::unique_ptr<cSoundDecoder>(cSoundResource::CreateDecoder(file));
}

class SoundDecoders : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Set before any decoder is made: the tests on refused and cut files read the log by
        // capturing stderr.
        setenv("KV2_LOG_STDERR", "1", 1);
        RegisterSoundDecoderFactory(&CreateOggDecoder);
        RegisterSoundDecoderFactory(&CreateWavDecoder);
    }
};
} // namespace

TEST_F(SoundDecoders, WavFilesOfOtherMakersDecodeAsAPlainReaderReadsThem)
{
    const std::vector<std::string> files = FilesIn("/usr/share/sounds/alsa", ".wav");
    ASSERT_FALSE(files.empty()) << "the WAV files of the alsa-utils package are needed";
    // One run of Python's own WAV reader for every file: a 4-byte length, then the frames.
    std::string command = KV2_PYTHON " -c 'import struct, sys, wave\n"
                          "for p in sys.argv[1:]:\n"
                          "  w = wave.open(p); d = w.readframes(w.getnframes())\n"
                          "  sys.stdout.buffer.write(struct.pack(\"<I\", len(d)) + d)'";
    // The paths become sys.argv[1:] in the order of the list, so the references come back in the
    // order the loop below walks it. The quotes keep a path with spaces one argument.
    for (const std::string& path : files)
        command += " '" + path + "'";
    const std::string references = Output(command);
    size_t at = 0;
    for (const std::string& path : files)
    {
        SCOPED_TRACE(path);
        // Guards the four indexed reads below: without Python the output is empty, and a run that
        // broke off leaves it short.
        ASSERT_LE(at + 4, references.size()) << "python3 is needed";
        // Rebuilds the little-endian length that struct.pack wrote: bytes 10 B1 02 00 give
        // 0x0002B110 = 176400. The cast to uint8_t comes first, since a signed char of 0x80 or
        // more would spread its sign into the upper bits.
        const uint32_t size = uint32_t(uint8_t(references[at])) | uint32_t(uint8_t(references[at + 1])) << 8 |
                              uint32_t(uint8_t(references[at + 2])) << 16 |
                              uint32_t(uint8_t(references[at + 3])) << 24;
        const std::string reference = references.substr(at + 4, size);
        at += 4 + size;
        auto decoder = DecodeFile(path);
        ASSERT_TRUE(decoder);
        ASSERT_FALSE(reference.empty());
        EXPECT_EQ(decoder->GetLength(), reference.size());
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing both sounds as text, as
        // EXPECT_EQ would.
        EXPECT_TRUE(ReadWhole(*decoder) == reference);
    }
}

TEST_F(SoundDecoders, OggFilesOfOtherMakersDecodeAsTheReferenceDecoderDoes)
{
    const std::vector<std::string> files = FilesIn("/usr/share/sounds/freedesktop/stereo", ".oga");
    ASSERT_FALSE(files.empty()) << "the Ogg files of the sound-theme-freedesktop package are needed";
    for (const std::string& path : files)
    {
        SCOPED_TRACE(path);
        auto decoder = DecodeFile(path);
        ASSERT_TRUE(decoder);
        // Asks for raw, signed, little-endian 16-bit samples on standard output. Without a header
        // in front, the size of the output can be compared with GetLength directly.
        const std::string reference = Output("oggdec -Q -R -e 0 -b 16 -s 1 -o - '" + path + "'");
        ASSERT_FALSE(reference.empty()) << "oggdec (vorbis-tools) is needed";
        EXPECT_EQ(decoder->GetLength(), reference.size());
        EXPECT_TRUE(ReadWhole(*decoder) == reference);
    }
}

TEST_F(SoundDecoders, RefusedWavFilesAreLoggedAndGiveNoDecoder)
{
    const std::string pcm = Samples16({1, 2, 3, 4});
    struct Case
    {
        const char* name;
        std::string bytes;
        const char* logged;
    };
    std::string pastTheEnd = Riff(Chunk("fmt ", Fmt(1, 2, 44100, 16)));
    PutU32(pastTheEnd, 0x61746164); // "data"
    // The size claims almost 4 GiB, so adding it to an offset in 32 bits would wrap round to a
    // small number.
    PutU32(pastTheEnd, 0xFFFFFFF0u);
    // Keeps the 12 bytes of the RIFF header, then adds a chunk name and a huge size with no
    // content behind them.
    std::string fmtPastTheEnd = Riff("").substr(0, 12) + "fmt ";
    PutU32(fmtPastTheEnd, 0x7FFFFFFF);
    // A null third field means that just the refusal is checked, not the log. "truncated" keeps 30
    // bytes: 12 of RIFF header, 8 of chunk header and 10 of the 16 that the format needs.
    const Case cases[] = {
        {"not RIFF", "RIFX" + Riff(Chunk("fmt ", Fmt(1, 2, 44100, 16)) + Chunk("data", pcm)).substr(4),
         nullptr},
        {"no fmt", Riff(Chunk("data", pcm)), "no \"fmt \" chunk"},
        {"no data", Riff(Chunk("fmt ", Fmt(1, 2, 44100, 16))), "no \"data\" chunk"},
        {"short fmt", Riff(Chunk("fmt ", Fmt(1, 2, 44100, 16).substr(0, 14)) + Chunk("data", pcm)),
         "fewer than 16"},
        {"float", Riff(Chunk("fmt ", Fmt(3, 2, 44100, 32)) + Chunk("data", pcm)), "not PCM"},
        {"24-bit", Riff(Chunk("fmt ", Fmt(1, 2, 44100, 24)) + Chunk("data", pcm)), "cannot be played"},
        {"six channels", Riff(Chunk("fmt ", Fmt(1, 6, 44100, 16)) + Chunk("data", pcm)), "cannot be played"},
        {"rate 0", Riff(Chunk("fmt ", Fmt(1, 2, 0, 16)) + Chunk("data", pcm)), "cannot be played"},
        {"truncated", Riff(Chunk("fmt ", Fmt(1, 2, 44100, 16))).substr(0, 30), "past the end"},
        {"fmt past the end", fmtPastTheEnd, "past the end"},
        {"empty", "", nullptr},
        {"garbage Ogg", std::string("OggS") + std::string(200, '\x5A'), "Ogg"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Capturing starts before the decoder is made, because the reason is logged while it is
        // being refused. GetCapturedStderr ends the capture, which must happen before the next
        // case starts another.
        testing::internal::CaptureStderr();
        auto decoder = Decode(c.bytes);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(decoder);
        if (c.logged)
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    }
    // A "data" chunk that claims more than the file holds plays what is there.
    auto decoder = Decode(pastTheEnd + pcm + "\x01");
    ASSERT_TRUE(decoder);
    // Nine bytes follow the chunk header, the 8 of pcm and one stray. The length is cut down to
    // whole 4-byte frames, so the stray byte is not counted.
    EXPECT_EQ(decoder->GetLength(), 8u);
}

TEST_F(SoundDecoders, CommonWavFormsAreRead)
{
    const std::string pcm = Samples16({10, -10, 20, -20});
    std::string extensible = Fmt(0xFFFE, 2, 44100, 16);
    PutU16(extensible, 22); // extra size
    PutU16(extensible, 16); // valid bits
    PutU32(extensible, 3);  // channel mask
    PutU16(extensible, 1);  // PCM sub-format, then the rest of its GUID
    // The length is given because the literal starts with a zero byte and would otherwise come out
    // empty. With the two bytes before it this makes a 16-byte GUID, and 2 + 4 + 16 is the extra
    // size of 22.
    extensible += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    // The chunks around the audio catch shortcuts. RIFF pads an odd-sized chunk to an even offset,
    // which the 3-byte "junk" tests; the LIST content holds the letters "data", which a plain text
    // search would take for the chunk; and the trailing chunk must not be played as audio.
    const Case cases[] = {
        {"18-byte fmt", Riff(Chunk("fmt ", Fmt(1, 2, 44100, 16, std::string(2, '\0'))) + Chunk("data", pcm))},
        {"extensible PCM", Riff(Chunk("fmt ", extensible) + Chunk("data", pcm))},
        {"odd chunk before data",
         Riff(Chunk("fmt ", Fmt(1, 2, 44100, 16)) + Chunk("junk", "abc") + Chunk("data", pcm))},
        {"LIST naming data",
         Riff(Chunk("fmt ", Fmt(1, 2, 44100, 16)) + Chunk("LIST", "INFOdata....") + Chunk("data", pcm))},
        {"trailing chunk",
         Riff(Chunk("fmt ", Fmt(1, 2, 44100, 16)) + Chunk("data", pcm) + Chunk("id3 ", "tag tag"))},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto decoder = Decode(c.bytes);
        ASSERT_TRUE(decoder);
        EXPECT_EQ(decoder->GetFormat()->nChannels, 2);
        EXPECT_EQ(decoder->GetFormat()->nBlockAlign, 4);
        EXPECT_TRUE(ReadWhole(*decoder) == pcm);
    }
}

TEST_F(SoundDecoders, CursorsShareADecoderAndLoopingReadsFillTheRequest)
{
    std::vector<int16_t> samples;
    // 88200 interleaved samples are 44100 stereo frames, one second. Values above 32767 wrap in 16
    // bits, so sample 88199 is stored as 22663; the check further down makes the same cast.
    for (int i = 0; i < 88200; ++i)
        samples.push_back(int16_t(i));
    auto decoder = Decode(Wav16(2, 44100, samples));
    ASSERT_TRUE(decoder);
    EXPECT_FLOAT_EQ(decoder->GetDuration(), 1.0f);
    sSoundCursor first;
    sSoundCursor second;
    decoder->ResetCursor(&first);
    decoder->ResetCursor(&second);
    int16_t a[4];
    int16_t b[4];
    decoder->Read(&first, a, 8);
    decoder->Read(&first, a, 8);
    decoder->Read(&second, b, 8);
    // Each read takes 8 bytes, four samples, so the second read through the first cursor starts at
    // sample 4. The other cursor still starts at 0, which shows that the position lives in the
    // cursor and not in the decoder.
    EXPECT_EQ(a[0], 4);
    EXPECT_EQ(b[0], 0);

    // A looping read longer than the sound wraps as often as needed.
    sSoundCursor loop;
    // Set before ResetCursor, which has to leave the flag standing, or the read below would stop
    // at the end of the sound.
    loop.loop = 1;
    decoder->ResetCursor(&loop);
    // Two full passes and 10 samples more, 176410 in all: index 88200 is the first sample of the
    // second pass, and the last index, 176409, is sample 9 of the third.
    std::vector<int16_t> out(88200 * 2 + 10);
    ASSERT_EQ(decoder->Read(&loop, out.data(), uint32_t(out.size() * 2)), out.size() * 2);
    EXPECT_EQ(out[88199], int16_t(88199));
    EXPECT_EQ(out[88200], 0);
    EXPECT_EQ(out[88200 * 2 + 9], 9);
    EXPECT_FALSE(loop.ended);

    // A looping read of a sound without audio returns instead of wrapping for ever.
    auto empty = Decode(Wav16(2, 44100, {}));
    ASSERT_TRUE(empty);
    empty->ResetCursor(&loop);
    EXPECT_EQ(empty->Read(&loop, out.data(), 64), 0u);
}

TEST_F(SoundDecoders, AnOggSoundLoopsThroughItsSeamAndRefusesDamage)
{
    const std::string path = std::string(KV2_SOURCE_DIR) + "/demo/data/sounds/track00menu.ogg";
    auto decoder = DecodeFile(path);
    ASSERT_TRUE(decoder);
    EXPECT_EQ(decoder->GetFormat()->nChannels, 2);
    EXPECT_EQ(decoder->GetFormat()->nSamplesPerSec, 44100u);
    const std::string whole = ReadWhole(*decoder);
    ASSERT_EQ(whole.size(), decoder->GetLength());
    EXPECT_NEAR(decoder->GetDuration(), 4.0f, 0.01f);

    sSoundCursor loop;
    loop.loop = 1;
    decoder->ResetCursor(&loop);
    // The extra 400 bytes carry the reads over the second seam as well; the comparison covers the
    // two full passes.
    std::string twice(whole.size() * 2 + 400, '\0');
    // Requests of odd sizes, as the ring's parts come, read the same bytes.
    uint32_t done = 0;
    for (uint32_t step = 35280; done < twice.size();)
    {
        const uint32_t want = std::min<uint32_t>(step, uint32_t(twice.size()) - done);
        done += decoder->Read(&loop, &twice[done], want);
        // Alternates 35280 and 17644 bytes, both whole 4-byte frames, so the seam falls inside a
        // request and not at its edge by habit of one size.
        step = step == 35280 ? 17644 : 35280;
    }
    EXPECT_TRUE(twice.substr(0, whole.size()) == whole);
    EXPECT_TRUE(twice.substr(whole.size(), whole.size()) == whole);

    // The first half of the file: it opens, plays what it has, and ends.
    cMemoryStream file;
    {
        cFileStream in(path, cFileStream::kOpenExisting, cFileStream::kAccessRead, cFileStream::kShareRead);
        file.LoadFromStream(in);
    }
    const std::string bytes(reinterpret_cast<const char*>(file.GetData()), file.GetSize());
    testing::internal::CaptureStderr();
    auto half = Decode(bytes.substr(0, bytes.size() / 2));
    // A refusal is accepted here too; a decoder that does open must not give more than the whole
    // file did.
    if (half)
        EXPECT_LE(ReadWhole(*half).size(), whole.size());
    // Its headers cut short: refused.
    auto cut = Decode(bytes.substr(0, 300));
    // Ends the capture and drops the text, so the expected complaints about damage stay out of the
    // test's output.
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(cut);
}

// A file cut in the middle of its stream plays up to the cut, and says once that it ended early and
// which file it was; a whole file says nothing of the kind, however often it loops.
TEST_F(SoundDecoders, AnOggFileCutShortSaysOnceThatItEndedEarly)
{
    const std::string path = std::string(KV2_SOURCE_DIR) + "/demo/data/sounds/track00menu.ogg";
    cMemoryStream file;
    {
        cFileStream in(path, cFileStream::kOpenExisting, cFileStream::kAccessRead, cFileStream::kShareRead);
        file.LoadFromStream(in);
    }
    const std::string bytes(reinterpret_cast<const char*>(file.GetData()), file.GetSize());
    const std::string note =
        "Ogg: cut.ogg ends early: the file was cut short, so the sound stops where it ends";
    // Counts how often the exact line occurs, since finding it once would not show that it was
    // said only once.
    auto count = [&note](const std::string& text)
    {
        size_t n = 0;
        for (size_t at = text.find(note); at != std::string::npos; at = text.find(note, at + 1))
            ++n;
        return n;
    };
    struct sCase
    {
        const char* what;
        size_t size;
        size_t said;
    };
    // rfind gives the offset where the last page starts, so that cut leaves nothing but complete
    // pages: no torn page gives it away, just the absence of the stream's final one.
    const sCase cases[] = {
        {"whole", bytes.size(), 0},
        {"cut at half", bytes.size() / 2, 1},
        {"cut inside the last page", bytes.size() - 1, 1},
        {"cut after a page", bytes.rfind("OggS"), 1},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        testing::internal::CaptureStderr();
        auto decoder = Decode(bytes.substr(0, c.size));
        ASSERT_TRUE(decoder);
        // The name is given after the decoder is made and is expected in the line, so the line has
        // to come from reading and not from opening.
        decoder->SetSourceName("cut.ogg");
        const std::string played = ReadWhole(*decoder);
        // Played again, and looping: still one line.
        ReadWhole(*decoder);
        sSoundCursor loop;
        loop.loop = 1;
        decoder->ResetCursor(&loop);
        std::string twice(played.size() * 2 + 400, '\0');
        // got starts at 1 to let the first round run; after that a read of 0 bytes ends the loop
        // even if the buffer is not full.
        for (uint32_t done = 0, got = 1; done < twice.size() && got > 0;)
            done += got = decoder->Read(&loop, &twice[done], uint32_t(twice.size()) - done);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(count(said), c.said) << said;
        EXPECT_GT(played.size(), 0u);
    }
}

// Ogg files joined end to end form one chained stream. Links of the same format must play one
// after the other as a single sound; a link with other channels or another rate makes the whole
// stream refused, since a decoder reports one format for all its audio.
TEST_F(SoundDecoders, AChainedOggStreamIsTakenOnlyWhenItsLinksAgree)
{
    auto read = [](const char* name)
    {
        cFileStream in(std::string(KV2_SOURCE_DIR) + "/demo/data/sounds/" + name, cFileStream::kOpenExisting,
                       cFileStream::kAccessRead, cFileStream::kShareRead);
        cMemoryStream bytes(in);
        return std::string(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetSize());
    };
    const std::string stereo = read("track00menu.ogg");
    const std::string otherStereo = read("mainmenuappear.ogg");
    const std::string mono = read("game_start.ogg");
    auto single = Decode(stereo);
    auto chained = Decode(stereo + otherStereo);
    ASSERT_TRUE(single && chained);
    auto second = Decode(otherStereo);
    ASSERT_TRUE(second);
    // Lengths are in bytes, and add up because both links share one frame size.
    EXPECT_EQ(chained->GetLength(), single->GetLength() + second->GetLength());
    EXPECT_TRUE(ReadWhole(*chained) == ReadWhole(*single) + ReadWhole(*second));

    testing::internal::CaptureStderr();
    auto mixed = Decode(stereo + mono);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(mixed);
    EXPECT_NE(log.find("change channels or rate"), std::string::npos) << log;
}
