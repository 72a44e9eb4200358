// Model hit tests and model loading.
// - One click against 1,000 bound models of 200 triangles each (a 10 x 10 grid of quads, each model
//   with its own vertices), through HitTest and IntersectRay:
//   "Stacked": the click crosses every model's box and lands on the grid cell listed last, so every
//   triangle of every model is tested (the worst case);
//   "Spread": the models lie side by side and the click lands on one of them, so 999 are turned
//   away by the box test (the usual case).
// - Loading 100 model files (grids, quads, sprite sheets, skinned arms): parsed and built from
//   memory streams, and loaded through the resource manager from a temporary folder.

#include "engine/core/cMemoryStream.h"
#include "engine/graphics/sRenderState.h"
#include "engine/models/ModelFile.h"
#include "engine/models/ModelResourceTypes.h"
#include "engine/models/cModel.h"
#include "engine/models/cModelInstance.h"
#include "engine/models/cModelResource.h"
#include "engine/resources/cResourceManager.h"
#include "tools/modeltool/DemoModels.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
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
        }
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

BENCHMARK_MAIN();
