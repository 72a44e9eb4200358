// Model hit tests and model loading.
// - One click against 1,000 bound models of 200 triangles each (a 10 x 10 grid of quads, each model
//   with its own vertices), through HitTest and IntersectRay:
//   "Stacked": the click crosses every model's box and lands on the grid cell listed last, so every
//   triangle of every model is tested (the worst case);
//   "Spread": the models lie side by side and the click lands on one of them, so 999 are turned
//   away by the box test (the usual case).
//   Both against the plainest loop over the same triangles (Moller-Trumbore on every triangle,
//   keeping the nearest hit), run interleaved with the engine's in one benchmark, over copies placed in
//   memory like the engine's models and over one packed copy; the ratios are printed last.
// - Loading 100 model files (grids, quads, sprite sheets, skinned arms): parsed and built from
//   memory streams, and loaded through the resource manager from a temporary folder.

#include "bench/ThreadClock.h"
#include "engine/core/cMemoryStream.h"
#include "engine/graphics/sRenderState.h"
#include "engine/models/ModelFile.h"
#include "engine/models/ModelResourceTypes.h"
#include "engine/models/cModel.h"
#include "engine/models/cModelInstance.h"
#include "engine/models/cModelResource.h"
#include "engine/resources/cResourceManager.h"
#include "tools/modeltool/DemoModels.h"

#include "bench/MedianReporter.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
constexpr int kModels = 1000;
constexpr int kCells = 10;       // per side: 200 triangles
constexpr f32 kCellSize = 10.0f; // a grid 100 wide
constexpr f32 kSpreadStep = 150.0f;
constexpr int kLoadedFiles = 100;

// A grid of quads at z = 0 from (x0, 0) to (x0 + 100, 100), jittered by seed so no two models share
// their vertices.
sModelData Grid(f32 x0, int seed)
{
    sModelData data;
    data.name = "grid";
    data.vertexFormat = demo_models::kFvfXyz | demo_models::kFvfDiffuse | demo_models::kFvfTex1;
    std::vector<demo_models::sColoredVertex> vertices;
    const f32 jitter = f32(seed % 7) * 0.001f;
    for (int y = 0; y <= kCells; ++y)
        for (int x = 0; x <= kCells; ++x)
            vertices.push_back(
                {x0 + x * kCellSize + jitter, y * kCellSize, 0, 0xFFFFFFFFu, x * 0.1f, y * 0.1f});
    for (int y = 0; y < kCells; ++y)
        for (int x = 0; x < kCells; ++x)
        {
            const u16 a = u16(y * (kCells + 1) + x);
            const u16 b = u16(a + kCells + 1);
            data.indices.insert(data.indices.end(), {a, b, u16(b + 1), u16(b + 1), u16(a + 1), a});
        }
    data.vertexBytes = demo_models::VertexBytes(vertices);
    data.boundsMin = {x0, 0, 0};
    data.boundsMax = {x0 + kCells * kCellSize + jitter, kCells * kCellSize, 0};
    sModelSubset subset;
    subset.triangleCount = u32(data.indices.size() / 3);
    data.subsets.push_back(subset);
    return data;
}

std::vector<u8> Encode(const sModelData& data)
{
    cMemoryStream stream;
    WriteModelData(stream, data);
    return std::vector<u8>(stream.GetData(), stream.GetData() + stream.GetSize());
}

void WriteFile(const fs::path& path, const std::vector<u8>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The 100 files of the load benchmarks: mostly grids, with the demo's kinds mixed in.
sModelData LoadedModel(int i)
{
    switch (i % 4)
    {
    case 1:
        return demo_models::Quad();
    case 2:
        return demo_models::SpriteSheet();
    case 3:
        return demo_models::SkinnedArm();
    default:
        return Grid(0, i);
    }
}

// The plain program's copy of a model: positions as float triples and 16-bit indices.
struct sPlainModel
{
    std::vector<float> xyz;
    std::vector<u16> indices;
};

sPlainModel Plain(const sModelData& data)
{
    sPlainModel plain;
    const size_t stride = sizeof(demo_models::sColoredVertex);
    for (size_t at = 0; at + stride <= data.vertexBytes.size(); at += stride)
    {
        float p[3];
        std::memcpy(p, data.vertexBytes.data() + at, sizeof(p));
        plain.xyz.insert(plain.xyz.end(), p, p + 3);
    }
    plain.indices = data.indices;
    return plain;
}

// Every model's plain copy packed into two arrays, one model after the other: what decides the plain
// loop's speed is where its triangles lie, and the copies above lie as far apart as the engine's
// (each vector made between a model's loading and the next), this one as close as they can.
struct sCompactModels
{
    std::vector<float> xyz;
    std::vector<u16> indices;
    std::vector<size_t> firstVertex; // per model, then one past the last
    std::vector<size_t> firstIndex;

    explicit sCompactModels(const std::vector<sPlainModel>& models)
    {
        for (const sPlainModel& model : models)
        {
            firstVertex.push_back(xyz.size() / 3);
            firstIndex.push_back(indices.size());
            xyz.insert(xyz.end(), model.xyz.begin(), model.xyz.end());
            indices.insert(indices.end(), model.indices.begin(), model.indices.end());
        }
        firstVertex.push_back(xyz.size() / 3);
        firstIndex.push_back(indices.size());
    }
};

// The plainest loop a programmer writes over float arrays: Moller-Trumbore over every triangle, in
// scalar floats, keeping the nearest hit in front of the origin. The ray is six floats (origin,
// direction). Returns that distance, or infinity.
float PlainNearestHit(const float* xyz, const u16* indices, size_t triangles, const float* ray)
{
    const float ox = ray[0], oy = ray[1], oz = ray[2];
    const float dx = ray[3], dy = ray[4], dz = ray[5];
    float nearest = INFINITY;
    for (size_t t = 0; t < triangles; ++t)
    {
        const float* v0 = xyz + 3 * indices[3 * t];
        const float* v1 = xyz + 3 * indices[3 * t + 1];
        const float* v2 = xyz + 3 * indices[3 * t + 2];
        const float e1x = v1[0] - v0[0], e1y = v1[1] - v0[1], e1z = v1[2] - v0[2];
        const float e2x = v2[0] - v0[0], e2y = v2[1] - v0[1], e2z = v2[2] - v0[2];
        const float px = dy * e2z - dz * e2y, py = dz * e2x - dx * e2z, pz = dx * e2y - dy * e2x;
        const float det = e1x * px + e1y * py + e1z * pz;
        if (det > -1e-8f && det < 1e-8f)
            continue;
        const float inv = 1.0f / det;
        const float sx = ox - v0[0], sy = oy - v0[1], sz = oz - v0[2];
        const float u = (sx * px + sy * py + sz * pz) * inv;
        if (u < 0.0f || u > 1.0f)
            continue;
        const float qx = sy * e1z - sz * e1y, qy = sz * e1x - sx * e1z, qz = sx * e1y - sy * e1x;
        const float v = (dx * qx + dy * qy + dz * qz) * inv;
        if (v < 0.0f || u + v > 1.0f)
            continue;
        const float distance = (e2x * qx + e2y * qy + e2z * qz) * inv;
        if (distance > 0.0f && distance < nearest)
            nearest = distance;
    }
    return nearest;
}

// Model files in a temporary data folder, mounted once, with the bound instances.
class cModelBench
{
public:
    cModelBench()
    {
        setenv("KV2_LOG_STDERR", "0", 1);
        m_previous = fs::current_path();
        m_root = fs::temp_directory_path() / "kv2_bench_models";
        fs::remove_all(m_root);
        fs::create_directories(m_root / "data");
        for (int i = 0; i < kModels; ++i)
        {
            WriteFile(m_root / "data" / ("stacked" + std::to_string(i) + ".model"), Encode(Grid(0, i)));
            WriteFile(m_root / "data" / ("spread" + std::to_string(i) + ".model"),
                      Encode(Grid(i * kSpreadStep, i)));
        }
        for (int i = 0; i < kLoadedFiles; ++i)
        {
            const std::vector<u8> bytes = Encode(LoadedModel(i));
            WriteFile(m_root / "data" / ("loaded" + std::to_string(i) + ".model"), bytes);
            loadStreams.emplace_back(std::make_unique<cMemoryStream>());
            loadStreams.back()->Write(bytes.data(), u32(bytes.size()));
        }
        fs::current_path(m_root);
        RegisterModelResourceTypes();
        cResourceManager::GetInstance()->MountGroup("data");
        for (int i = 0; i < kModels; ++i)
        {
            stacked.emplace_back(
                std::make_unique<cModelInstance>(cModelReference("stacked" + std::to_string(i))));
            spread.emplace_back(
                std::make_unique<cModelInstance>(cModelReference("spread" + std::to_string(i))));
            plainStacked.push_back(Plain(Grid(0, i)));
            plainSpread.push_back(Plain(Grid(i * kSpreadStep, i)));
        }
        compactStacked = std::make_unique<sCompactModels>(plainStacked);
    }
    ~cModelBench()
    {
        stacked.clear();
        spread.clear();
        delete cResourceManager::PeekInstance();
        fs::current_path(m_previous);
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    std::vector<std::unique_ptr<cModelInstance>> stacked;
    std::vector<std::unique_ptr<cModelInstance>> spread;
    std::vector<std::unique_ptr<cMemoryStream>> loadStreams;
    std::vector<sPlainModel> plainStacked;
    std::vector<sPlainModel> plainSpread;
    std::unique_ptr<sCompactModels> compactStacked;

private:
    fs::path m_root;
    fs::path m_previous;
};

cModelBench& Bench()
{
    static cModelBench bench;
    return bench;
}

// Into the last cell of the grid (listed last), from the eye's side.
const cRay kStackedClick({95, 95, -1000}, {0, 0, 2000});
// Into the last cell of model 500 of the spread row.
const cRay kSpreadClick({500 * kSpreadStep + 95, 95, -1000}, {0, 0, 2000});

int CountHits(const std::vector<std::unique_ptr<cModelInstance>>& models, const cRay& ray, bool intersect)
{
    int hits = 0;
    cVector3d point;
    for (const auto& model : models)
        hits += intersect ? model->IntersectRay(ray, &point) : model->HitTest(ray);
    return hits;
}

int CountPlainHits(const std::vector<sPlainModel>& models, const cRay& ray)
{
    float r[6] = {ray.origin.x,    ray.origin.y,    ray.origin.z,
                  ray.direction.x, ray.direction.y, ray.direction.z};
    // A click is known only at run time: without this the compiler folds the constant ray into the
    // loop, which no program reading its input could do.
    benchmark::DoNotOptimize(r);
    int hits = 0;
    for (const sPlainModel& model : models)
        hits +=
            PlainNearestHit(model.xyz.data(), model.indices.data(), model.indices.size() / 3, r) < INFINITY;
    return hits;
}

int CountCompactHits(const sCompactModels& models, const cRay& ray)
{
    float r[6] = {ray.origin.x,    ray.origin.y,    ray.origin.z,
                  ray.direction.x, ray.direction.y, ray.direction.z};
    benchmark::DoNotOptimize(r);
    int hits = 0;
    for (size_t m = 0; m + 1 < models.firstIndex.size(); ++m)
    {
        const size_t triangles = (models.firstIndex[m + 1] - models.firstIndex[m]) / 3;
        hits += PlainNearestHit(models.xyz.data() + 3 * models.firstVertex[m],
                                models.indices.data() + models.firstIndex[m], triangles, r) < INFINITY;
    }
    return hits;
}

void RunClick(benchmark::State& state, bool spreadRow, bool intersect)
{
    cModelBench& bench = Bench();
    const auto& models = spreadRow ? bench.spread : bench.stacked;
    const cRay& ray = spreadRow ? kSpreadClick : kStackedClick;
    const int expected = spreadRow ? 1 : kModels;
    if (CountHits(models, ray, intersect) != expected)
    {
        state.SkipWithError("the click does not hit what it should");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(CountHits(models, ray, intersect));
    // Seconds per model tested.
    state.counters["per_model"] = benchmark::Counter(
        double(kModels), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ClickStackedHitTest(benchmark::State& state)
{
    RunClick(state, false, false);
}
void BM_ClickStackedIntersectRay(benchmark::State& state)
{
    RunClick(state, false, true);
}
void BM_ClickSpreadHitTest(benchmark::State& state)
{
    RunClick(state, true, false);
}
void BM_ClickSpreadIntersectRay(benchmark::State& state)
{
    RunClick(state, true, true);
}

// The engine's click and the plain loop's in every iteration, in alternating order, each timed on its
// own: a busy machine slows both alike. Arguments: 0 HitTest, 1 IntersectRay; the plain loop over
// copies placed like the engine's models (0) or packed together (1).
void BM_ClickStackedOverPlainInterleaved(benchmark::State& state)
{
    using tClock = sThreadClock;
    const bool intersect = state.range(0) != 0;
    const bool compact = state.range(1) != 0;
    cModelBench& bench = Bench();
    const auto plainHits = [&]
    {
        return compact ? CountCompactHits(*bench.compactStacked, kStackedClick)
                       : CountPlainHits(bench.plainStacked, kStackedClick);
    };
    if (CountHits(bench.stacked, kStackedClick, intersect) != kModels || plainHits() != kModels)
    {
        state.SkipWithError("a click does not hit what it should");
        return;
    }
    tClock::duration engine{};
    tClock::duration plain{};
    bool engineFirst = true;
    for (auto _ : state)
    {
        for (int turn = 0; turn < 2; ++turn)
        {
            const bool runEngine = (turn == 0) == engineFirst;
            const tClock::time_point start = tClock::now();
            benchmark::DoNotOptimize(runEngine ? CountHits(bench.stacked, kStackedClick, intersect)
                                               : plainHits());
            (runEngine ? engine : plain) += tClock::now() - start;
        }
        engineFirst = !engineFirst;
    }
    const double models = double(state.iterations()) * kModels;
    state.counters["engine_us_per_model"] =
        std::chrono::duration<double, std::micro>(engine).count() / models;
    state.counters["plain_us_per_model"] = std::chrono::duration<double, std::micro>(plain).count() / models;
    if (plain.count() > 0)
        state.counters["engine_over_plain"] = double(engine.count()) / double(plain.count());
}
BENCHMARK(BM_ClickStackedOverPlainInterleaved)
    ->ArgNames({"intersect", "compact"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

void BM_Load100ModelsFromMemory(benchmark::State& state)
{
    cModelBench& bench = Bench();
    for (auto _ : state)
    {
        for (int i = 0; i < kLoadedFiles; ++i)
        {
            cMemoryStream& stream = *bench.loadStreams[i];
            stream.Seek(0, 0);
            cModel model;
            if (!model.Load(stream, "loaded"))
            {
                state.SkipWithError("a model was refused");
                return;
            }
            benchmark::DoNotOptimize(model.GetVertexCount());
        }
    }
    state.SetItemsProcessed(state.iterations() * kLoadedFiles);
}

// Reading the files as well: each reference loads its file, and letting go of it unloads it.
void BM_Load100ModelFiles(benchmark::State& state)
{
    Bench();
    cResourceManager* manager = cResourceManager::GetInstance();
    std::vector<std::string> names;
    for (int i = 0; i < kLoadedFiles; ++i)
        names.push_back("loaded" + std::to_string(i));
    for (auto _ : state)
    {
        for (const std::string& name : names)
        {
            cModelResource* resource = manager->GetResource<cModelResource>(name);
            if (!resource || !resource->GetModel())
            {
                state.SkipWithError("a model file did not load");
                return;
            }
            resource->Release();
        }
    }
    state.SetItemsProcessed(state.iterations() * kLoadedFiles);
}
} // namespace

BENCHMARK(BM_ClickStackedHitTest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClickStackedIntersectRay)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClickSpreadHitTest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClickSpreadIntersectRay)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Load100ModelsFromMemory)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Load100ModelFiles)->Unit(benchmark::kMicrosecond);

namespace
{
// Keeps the interleaved figures (the median with --benchmark_repetitions) to print them after the table.
class cRatioReporter : public cMedianReporter
{
public:
    void Keep(const std::string& name, const Run& run) override
    {
        const auto ratio = run.counters.find("engine_over_plain");
        if (ratio == run.counters.end())
            return;
        figures[name] = {run.counters.at("engine_us_per_model").value,
                         run.counters.at("plain_us_per_model").value, ratio->second.value};
    }

    void PrintRatios() const
    {
        for (const auto& [name, f] : figures)
        {
            const bool compact = name.find("compact:1") != std::string::npos;
            std::printf(
                "%s against the plain loop %s: engine %.3f us, plain %.3f us per model, engine / plain "
                "%.2f%s\n",
                name.find("intersect:1") != std::string::npos ? "IntersectRay" : "HitTest",
                compact ? "over a packed copy" : "over copies placed like the engine's models", f[0], f[1],
                f[2], compact ? "" : " (target <= 1.3)");
        }
    }

    std::map<std::string, std::array<double, 3>> figures;
};
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    cRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
