// Texture loading speed: a PNG and a JPEG decoded through the engine's texture path (decode,
// power-of-two allocation, level in the configured format) against the libraries the engine uses,
// libpng and libjpeg-turbo, decoding the same files alone; stb_image on the PNG stays as the older
// reference. All report decoded bytes (width x height x 4) per second; the ratios are the cost of the
// engine's own work around the decoders.

#include "engine/core/cMemoryStream.h"
#include "engine/graphics/cTexture.h"
#include "engine/graphics/sRenderState.h"

#include "bench/MedianReporter.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <jpeglib.h>
#include <malloc.h>
#include <png.h>
#include <stb_image.h>
#include <stb_image_write.h>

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

void DecodeWithStb(const std::vector<u8>& file)
{
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(file.data(), int(file.size()), &width, &height, &channels, 4);
    benchmark::DoNotOptimize(pixels);
    stbi_image_free(pixels);
}

constexpr int kWarmUpRounds = 5;

void BM_StbImagePng(benchmark::State& state)
{
    const std::vector<u8>& file = PngFile();
    for (int i = 0; i < kWarmUpRounds; ++i)
        DecodeWithStb(file);
    for (auto _ : state)
        DecodeWithStb(file);
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
}
BENCHMARK(BM_StbImagePng)->Unit(benchmark::kMillisecond);

// The library alone, with a fresh output buffer per round as the engine has.
void BM_LibpngPng(benchmark::State& state)
{
    const std::vector<u8>& file = PngFile();
    for (auto _ : state)
    {
        std::vector<u8> pixels;
        DecodeWithLibpng(file, &pixels);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
}
BENCHMARK(BM_LibpngPng)->Unit(benchmark::kMillisecond);

void BM_LibjpegJpeg(benchmark::State& state)
{
    const std::vector<u8>& file = JpegFile();
    for (auto _ : state)
    {
        std::vector<u8> pixels;
        DecodeWithLibjpeg(file, &pixels);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
}
BENCHMARK(BM_LibjpegJpeg)->Unit(benchmark::kMillisecond);

void LoadTextures(benchmark::State& state, const std::vector<u8>& file)
{
    // No device: the texture keeps its level in memory, which is all a loader thread does anyway.
    GetRenderState().device = nullptr;
    GetRenderState().textureFormat = kTextureFormatA8R8G8B8;
    cMemoryStream stream;
    stream.Write(file.data(), u32(file.size()));
    for (int i = 0; i < kWarmUpRounds; ++i)
    {
        stream.Seek(0, 0);
        cTexture texture(&stream, 0, true);
    }
    for (auto _ : state)
    {
        stream.Seek(0, 0);
        cTexture texture(&stream, 0, true);
        benchmark::DoNotOptimize(texture.GetImageWidth());
        if (texture.IsEmpty())
            state.SkipWithError("the image did not load");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
}

void BM_TexturePng(benchmark::State& state)
{
    LoadTextures(state, PngFile());
}
BENCHMARK(BM_TexturePng)->Unit(benchmark::kMillisecond);

void BM_TextureJpeg(benchmark::State& state)
{
    LoadTextures(state, JpegFile());
}
BENCHMARK(BM_TextureJpeg)->Unit(benchmark::kMillisecond);

// Keeps each run's time per iteration (the median with --benchmark_repetitions) to print the ratio.
class cRatioReporter : public cMedianReporter
{
public:
    void Keep(const std::string& name, const Run& run) override { m_times[name] = run.GetAdjustedRealTime(); }

    void PrintRatio() const
    {
        PrintRatio("BM_TexturePng", "BM_StbImagePng", "PNG decode time engine / stb_image alone",
                   " (target <= 1.2)");
        // The engine's own work (padding to a power of two, the format conversion) weighs more
        // against libjpeg-turbo's fast decoding; these are figures, not targets.
        PrintRatio("BM_TexturePng", "BM_LibpngPng", "PNG decode time engine / libpng alone", "");
        PrintRatio("BM_TextureJpeg", "BM_LibjpegJpeg", "JPEG decode time engine / libjpeg-turbo alone", "");
    }

    void PrintRatio(const char* engineName, const char* libraryName, const char* label,
                    const char* target) const
    {
        const auto engine = m_times.find(engineName);
        const auto library = m_times.find(libraryName);
        if (engine != m_times.end() && library != m_times.end() && library->second > 0.0)
            std::printf("%s: %.2f%s\n", label, engine->second / library->second, target);
    }

private:
    std::map<std::string, double> m_times;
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
    reporter.PrintRatio();
    benchmark::Shutdown();
    return 0;
}
