// Ogg decoding through the engine's decoder against libvorbisfile alone, in turns, and the mixer's cost.
// Printed at the end: the ratio decoder / ov_read (target at most 1.1) and the CPU milliseconds
// the mixer spends per second of audio with 16 channels, two of them mono 22050 Hz (target at
// most 10).

#include "bench/TwoInTurns.h"
#include "engine/core/cMemoryStream.h"
#include "engine/sound/cOggDecoder.h"
#include "platform/AudioMixer.h"

#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Frames per second of the test audio. A frame is two 16-bit samples, so kReadBytes comes to 44100
// * 4 / 5 = 35,280 bytes, or 8,820 frames.
constexpr int kRate = 44100;
constexpr int kSeconds = 60;
// What a channel asks for at each 200 ms streaming step.
constexpr uint32_t kReadBytes = kRate * 4 / 5;

// Appends the value lowest byte first, as RIFF headers need whatever the host's byte order: 16
// becomes 10 00 00 00.
void PutU32(std::string& s, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s += char((v >> (8 * i)) & 0xFF);
}

// Sixty seconds of stereo music-like tones, encoded once by oggenc.
const std::string& SixtySecondOgg()
{
    // Kept for the whole process. An empty string means nothing has been encoded yet, so oggenc
    // runs only on the first call.
    static std::string bytes;
    if (!bytes.empty())
        return bytes;
    const fs::path folder = fs::temp_directory_path() / "kv2_bench_sound";
    fs::create_directories(folder);
    std::string wav = "RIFF";
    // 44100 * 60 * 4 = 10,584,000 bytes of samples. The RIFF size adds 36 for the header bytes
    // that follow the size field itself.
    const uint32_t data = kRate * kSeconds * 4;
    PutU32(wav, 36 + data);
    wav += "WAVEfmt ";
    PutU32(wav, 16);
    // The explicit length is needed because the literal holds zero bytes, at which a plain C
    // string would end. The fields are format 1 (PCM) and two channels.
    wav += std::string("\x01\x00\x02\x00", 4);
    PutU32(wav, kRate);
    PutU32(wav, kRate * 4);
    // Four bytes per frame and 16 bits per sample; these must agree with the byte rate above and
    // the samples written below.
    wav += std::string("\x04\x00\x10\x00", 4);
    wav += "data";
    PutU32(wav, data);
    for (int i = 0; i < kRate * kSeconds; ++i)
    {
        const double t = double(i) / kRate;
        // The pitch rises a semitone every 11,025 frames, a quarter of a second, and falls back to
        // 220 Hz after twelve steps.
        const double note = 220.0 * std::pow(2.0, double((i / 11025) % 12) / 12.0);
        // The two amplitudes add up to at most 0.4, so the conversion to 16 bits can't overflow.
        const double v = 0.3 * std::sin(2 * M_PI * note * t) + 0.1 * std::sin(2 * M_PI * 3 * note * t);
        const int16_t left = int16_t(v * 32767);
        const int16_t right = int16_t(v * 0.8 * 32767);
        wav += char(left & 0xFF);
        wav += char((left >> 8) & 0xFF);
        wav += char(right & 0xFF);
        wav += char((right >> 8) & 0xFF);
    }
    {
        // The inner block closes the file, and so flushes it, before oggenc opens it.
        std::ofstream out(folder / "in.wav", std::ios::binary);
        out.write(wav.data(), std::streamsize(wav.size()));
    }
    const std::string command =
        "oggenc -Q -q 4 -o '" + (folder / "out.ogg").string() + "' '" + (folder / "in.wav").string() + "'";
    if (std::system(command.c_str()) != 0)
    {
        std::fprintf(stderr, "oggenc (vorbis-tools) is needed for this benchmark\n");
        std::exit(1);
    }
    std::ifstream in(folder / "out.ogg", std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // The encoded data is already in memory, so the folder can go.
    fs::remove_all(folder);
    return bytes;
}

// Results handed from the benchmarks to main, which prints them after the run. Zero means that no
// result was stored.
double g_engineSeconds = 0.0;
double g_plainSeconds = 0.0;
double g_mixCpuMsPerSecond = 0.0;

// Counts the CPU time of all the process's threads and leaves out time spent waiting.
double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct sMemory
{
    // Borrowed, not owned: the string must outlive every vorbisfile call on this source.
    const std::string* bytes;
    size_t position;
};

size_t MemoryRead(void* out, size_t size, size_t count, void* source)
{
    auto* m = static_cast<sMemory*>(source);
    // Clamped to what is left, so at the end n is 0 and the caller sees the end of the stream. The
    // subtraction can't wrap, because MemorySeek keeps the position within the data.
    const size_t n = std::min(size * count, m->bytes->size() - m->position);
    std::memcpy(out, m->bytes->data() + m->position, n);
    m->position += n;
    return size ? n / size : 0;
}

int MemorySeek(void* source, ogg_int64_t offset, int whence)
{
    auto* m = static_cast<sMemory*>(source);
    const int64_t base = whence == SEEK_SET   ? 0
                         : whence == SEEK_CUR ? int64_t(m->position)
                                              : int64_t(m->bytes->size());
    const int64_t target = base + offset;
    // The exact end is a valid position. A refused seek leaves the old position untouched.
    if (target < 0 || target > int64_t(m->bytes->size()))
        return -1;
    m->position = size_t(target);
    return 0;
}

long MemoryTell(void* source)
{
    return long(static_cast<sMemory*>(source)->position);
}

// One 200 ms request, as a channel's streaming step makes it, filled by as many ov_read calls as it
// takes. False once the stream has ended.
bool PlainStep(OggVorbis_File& file, std::vector<char>& buffer, uint64_t& total)
{
    uint32_t done = 0;
    // Starts positive only to let the loop run its first pass.
    long got = 1;
    while (done < kReadBytes && got > 0)
    {
        int section = 0;
        // Asks for little-endian, 16-bit, signed samples. ov_read may return far less than
        // requested, so each call continues at the offset already filled.
        got = ov_read(&file, buffer.data() + done, int(kReadBytes - done), 0, 2, 1, &section);
        if (got > 0)
            done += uint32_t(got);
    }
    total += done;
    // A step that fills the buffer reports more to come even if it took the last sample. The next
    // call then adds 0 bytes and returns false. A negative result also ends the stream here.
    return got > 0;
}

// The engine's decoder and ov_read alone, a 200 ms step of each in turn (the one that goes first
// alternating), each step timed on the thread's CPU clock: a machine that gets busier or quieter
// during the run slows both alike.
void BM_OggDecodingInTurns(benchmark::State& state)
{
    const std::string& ogg = SixtySecondOgg();
    std::vector<char> engineBuffer(kReadBytes);
    std::vector<char> plainBuffer(kReadBytes);
    // With no close callback, ov_clear leaves the source alone; it is a local variable with
    // nothing to close.
    const ov_callbacks callbacks = {MemoryRead, MemorySeek, nullptr, MemoryTell};
    sTwoInTurns turns;
    for (auto _ : state)
    {
        auto* stream = new cMemoryStream();
        stream->Write(ogg.data(), uint32_t(ogg.size()));
        stream->Seek(0, 0);
        cOggDecoder decoder(stream);
        sSoundCursor cursor;
        decoder.ResetCursor(&cursor);
        sMemory memory{&ogg, 0};
        OggVorbis_File file;
        // Opening and header parsing happen outside turns.Time, so the printed ratio covers
        // decoding alone.
        ov_open_callbacks(&memory, &file, nullptr, 0, callbacks);
        uint64_t totals[2] = {0, 0};
        bool more[2] = {true, true};
        while (more[0] || more[1])
        {
            for (int turn = 0; turn < 2; ++turn)
            {
                const int kind = turns.Kind(turn);
                // One decoder may report its end a step before the other; it then sits out while
                // the other finishes.
                if (!more[kind])
                    continue;
                turns.Time(kind,
                           [&]
                           {
                               if (kind == 0)
                               {
                                   totals[0] += decoder.Read(&cursor, engineBuffer.data(), kReadBytes);
                                   more[0] = !cursor.ended;
                               }
                               else
                                   more[1] = PlainStep(file, plainBuffer, totals[1]);
                           });
            }
            turns.Next();
        }
        ov_clear(&file);
        // The times are comparable only if both produced the same number of bytes. Returning here
        // skips the assignments below, so no ratio is stored from a failed run.
        if (totals[0] != totals[1])
        {
            state.SkipWithError("the two decoders gave different lengths");
            return;
        }
        benchmark::DoNotOptimize(totals);
    }
    // The turns object gathers time over all iterations, so the division gives the CPU time of one
    // full decode.
    g_engineSeconds = std::chrono::duration<double>(turns.cpu[0]).count() / double(state.iterations());
    g_plainSeconds = std::chrono::duration<double>(turns.cpu[1]).count() / double(state.iterations());
}

void BM_Mix16Channels(benchmark::State& state)
{
    platform::AudioMixer mixer;
    for (int i = 0; i < 16; ++i)
    {
        platform::AudioFormat format;
        format.channels = i < 2 ? 1 : 2;
        format.samplesPerSecond = i < 2 ? 22050 : 44100;
        const uint32_t bytes = uint32_t(3 * format.BytesPerSecond());
        platform::AudioBuffer* buffer = mixer.CreateBuffer(format, bytes);
        void* p1;
        void* p2;
        uint32_t n1;
        uint32_t n2;
        buffer->Lock(0, bytes, &p1, &n1, &p2, &n2);
        auto* samples = static_cast<int16_t*>(p1);
        // A sawtooth from -10000 to 9999 with a slightly different slope per channel. The
        // subtraction wraps in unsigned arithmetic and the cast brings back the sign: on channel
        // 0, samples 0 and 1 are -10000 and -9903.
        for (uint32_t s = 0; s < n1 / 2; ++s)
            samples[s] = int16_t((s * (97 + i)) % 20000 - 10000);
        // Only the first locked region was written, so the second is reported as 0 bytes.
        buffer->Unlock(p1, n1, p2, 0);
        buffer->SetVolume(-600 * (i % 4));
        buffer->PlayLooping();
    }
    std::vector<int16_t> out(1024 * 2);
    for (auto _ : state)
    {
        const double start = CpuSeconds();
        // The block count rounds up: 44 blocks of 1,024 make 45,056 frames, just over a second.
        for (int frames = 0; frames < kRate; frames += 1024)
            mixer.Mix(out.data(), 1024);
        // Overwritten on each pass, so main prints the last one measured.
        g_mixCpuMsPerSecond = (CpuSeconds() - start) * 1000.0;
        benchmark::DoNotOptimize(out.data());
    }
}
} // namespace

// The count is fixed because each iteration decodes the whole minute twice, once per decoder.
BENCHMARK(BM_OggDecodingInTurns)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mix16Channels)->Repetitions(5)->Unit(benchmark::kMillisecond);

// Written out instead of BENCHMARK_MAIN so that the summary can follow the run. The test on
// g_plainSeconds avoids a division by zero when a filter leaves the decoding benchmark out.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_plainSeconds > 0.0)
        std::printf("Ogg decoding, engine / ov_read: %.3f (%.1f ms / %.1f ms of CPU for %d s)\n",
                    g_engineSeconds / g_plainSeconds, g_engineSeconds * 1000.0, g_plainSeconds * 1000.0,
                    kSeconds);
    std::printf("Mixing 16 channels: %.2f ms of CPU per second of audio\n", g_mixCpuMsPerSecond);
    return 0;
}
