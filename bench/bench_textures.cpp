// Texture loading speed: a PNG and a JPEG decoded through the engine's texture path (decode,
// power-of-two allocation, level in the configured format) against the libraries the engine decodes
// them with, libpng and libjpeg-turbo, decoding the same files alone. Each pair takes turns within one
// benchmark, each side timed on its own, so that a busy machine slows both alike; the milliseconds per
// picture of each and their ratio (the cost of the engine's own work around the decoder) are printed
// last. The pictures are 640 x 480, RGBA.

#include "engine/core/cMemoryStream.h"
#include "engine/graphics/cTexture.h"
#include "engine/graphics/sRenderState.h"

#include "bench/MedianReporter.h"
#include "bench/ThreadClock.h"

#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <malloc.h>
#include <png.h>
#include <stb_image_write.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
constexpr int kWidth = 640;
constexpr int kHeight = 480;

void Append(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<u8>*>(context);
    out->insert(out->end(), static_cast<u8*>(data), static_cast<u8*>(data) + size);
}

// A photo-like RGBA picture: smooth ramps with some texture, so the PNG filters have work to do.
const std::vector<u8>& Pixels()
{
    static const std::vector<u8> pixels = []
    {
        std::vector<u8> pixels(size_t(kWidth) * kHeight * 4);
        u32 noise = 1;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
            {
                noise = noise * 214013 + 2531011;
                u8* p = &pixels[(size_t(y) * kWidth + x) * 4];
                p[0] = u8(x * 255 / kWidth + ((noise >> 16) & 7));
                p[1] = u8(y * 255 / kHeight);
                p[2] = u8((x + y) & 0xFF);
                p[3] = u8(255 - x / 4);
            }
        return pixels;
    }();
    return pixels;
}

const std::vector<u8>& PngFile()
{
    static const std::vector<u8> file = []
    {
        std::vector<u8> out;
        stbi_write_png_to_func(Append, &out, kWidth, kHeight, 4, Pixels().data(), kWidth * 4);
        return out;
    }();
    return file;
}

const std::vector<u8>& JpegFile()
{
    static const std::vector<u8> file = []
    {
        std::vector<u8> rgb;
        for (size_t i = 0; i < Pixels().size(); i += 4)
            rgb.insert(rgb.end(), Pixels().begin() + long(i), Pixels().begin() + long(i) + 3);
        std::vector<u8> out;
        stbi_write_jpg_to_func(Append, &out, kWidth, kHeight, 3, rgb.data(), 90);
        return out;
    }();
    return file;
}

void DecodeWithLibpng(const std::vector<u8>& file, std::vector<u8>* pixels)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size()))
        return;
    image.format = PNG_FORMAT_RGBA;
    pixels->resize(PNG_IMAGE_SIZE(image));
    png_image_finish_read(&image, nullptr, pixels->data(), 0, nullptr);
    benchmark::DoNotOptimize(pixels->data());
}

void DecodeWithLibjpeg(const std::vector<u8>& file, std::vector<u8>* pixels)
{
    jpeg_decompress_struct info = {};
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, file.data(), (unsigned long)file.size());
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    pixels->resize(size_t(info.output_width) * info.output_height * 4);
    while (info.output_scanline < info.output_height)
    {
        JSAMPROW row = pixels->data() + size_t(info.output_scanline) * info.output_width * 4;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    benchmark::DoNotOptimize(pixels->data());
}

// The engine's path: a texture made from the file's bytes. No device: the texture keeps its level in
// memory, which is all a loader thread does anyway.
bool LoadTexture(cMemoryStream& stream)
{
    stream.Seek(0, 0);
    cTexture texture(&stream, 0, true);
    benchmark::DoNotOptimize(texture.GetImageWidth());
    return !texture.IsEmpty();
}

constexpr int kWarmUpRounds = 5;

enum : int64_t
{
    kPng,
    kJpeg
};

// The engine's load and the library's decode of the same file in every iteration, in alternating order,
// each timed on its own (CPU time of this thread). The library alone gets a fresh output buffer per round,
// as the engine has. Argument: the file, kPng or kJpeg.
void BM_TextureOverLibraryInterleaved(benchmark::State& state)
{
    using tClock = sThreadClock;
    const bool png = state.range(0) == kPng;
    const std::vector<u8>& file = png ? PngFile() : JpegFile();
    GetRenderState().device = nullptr;
    GetRenderState().textureFormat = kTextureFormatA8R8G8B8;
    cMemoryStream stream;
    stream.Write(file.data(), u32(file.size()));
    const auto decodeAlone = [&]
    {
        std::vector<u8> pixels;
        if (png)
            DecodeWithLibpng(file, &pixels);
        else
            DecodeWithLibjpeg(file, &pixels);
        return pixels.size() == size_t(kWidth) * kHeight * 4;
    };
    for (int i = 0; i < kWarmUpRounds; ++i)
    {
        if (!LoadTexture(stream) || !decodeAlone())
        {
            state.SkipWithError("the image did not load");
            return;
        }
    }
    tClock::duration engine{};
    tClock::duration library{};
    bool engineFirst = true;
    for (auto _ : state)
    {
        for (int turn = 0; turn < 2; ++turn)
        {
            const bool runEngine = (turn == 0) == engineFirst;
            const tClock::time_point start = tClock::now();
            const bool loaded = runEngine ? LoadTexture(stream) : decodeAlone();
            (runEngine ? engine : library) += tClock::now() - start;
            if (!loaded)
                state.SkipWithError("the image did not load");
        }
        engineFirst = !engineFirst;
    }
    const double rounds = double(state.iterations());
    state.counters["engine_ms"] = std::chrono::duration<double, std::milli>(engine).count() / rounds;
    state.counters["library_ms"] = std::chrono::duration<double, std::milli>(library).count() / rounds;
    if (library.count() > 0)
        state.counters["engine_over_library"] = double(engine.count()) / double(library.count());
}
BENCHMARK(BM_TextureOverLibraryInterleaved)
    ->ArgName("jpeg")
    ->Arg(kPng)
    ->Arg(kJpeg)
    ->Unit(benchmark::kMillisecond);

// Keeps the interleaved figures (the median with --benchmark_repetitions) to print them after the table.
class cRatioReporter : public cMedianReporter
{
public:
    void Keep(const std::string& name, const Run& run) override
    {
        const auto ratio = run.counters.find("engine_over_library");
        if (ratio == run.counters.end())
            return;
        m_figures[name] = {run.counters.at("engine_ms").value, run.counters.at("library_ms").value,
                           ratio->second.value};
    }

    void PrintRatios() const
    {
        // The engine's own work (padding to a power of two, the format conversion) weighs more against
        // libjpeg-turbo's fast decoding; that ratio is a figure, not a target.
        for (const auto& [name, f] : m_figures)
        {
            const bool jpeg = name.find("jpeg:1") != std::string::npos;
            std::printf("%s decode: engine %.3f ms, %s alone %.3f ms, engine / library %.2f%s\n",
                        jpeg ? "JPEG" : "PNG", f[0], jpeg ? "libjpeg-turbo" : "libpng", f[1], f[2],
                        jpeg ? "" : " (target <= 1.2)");
        }
    }

private:
    std::map<std::string, std::array<double, 3>> m_figures;
};
} // namespace

// Megabyte buffers freed every round would otherwise go back to the system and fault in again, and
// whether that happens depends on the other allocations of the loop rather than on decoding: each
// side would measure the allocator's trimming heuristics. Keeping freed memory in the process makes
// both loops measure the decoding work.
int main(int argc, char** argv)
{
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    cRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
