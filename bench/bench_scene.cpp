// The scene manager's per-frame passes over a scene of 5,000 objects in a tree four levels deep
// (10 groups of 10 groups of 10 groups holding 3,890 leaves between them), every object drawable,
// with mixed sort keys and depths. Reported per object:
// - one update pass over an unchanged scene (the walk, the world update and the effective flags);
// - one update pass after the top groups moved (every world matrix recomputed);
// - one collect-and-sort pass (Render with objects that draw nothing, so the collection, the
//   sort and the walk over the sorted list are what is timed), with mixed keys and depths and
//   with everything at key 0 and z 0.

#include "engine/core/Singletone.h"
#include "engine/graphics/cGraphics.h"
#include "engine/graphics/sRenderState.h"
#include "engine/math/Random.h"
#include "engine/scene/cSceneManager.h"
#include "engine/scene/cSceneObject.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
constexpr int kFanOut = 10;
constexpr int kLeaves = 3890;
constexpr int kObjects = kFanOut + kFanOut * kFanOut + kFanOut * kFanOut * kFanOut + kLeaves;
static_assert(kObjects == 5000);

// The services under a private HOME, with one scene built once for all benchmarks.
class cSceneBench
{
public:
    cSceneBench()
    {
        m_home = fs::temp_directory_path() / "kv2_bench_scene";
        fs::create_directories(m_home);
        setenv("HOME", m_home.c_str(), 1);
        setenv("XDG_DATA_HOME", m_home.c_str(), 1);
        const i32 rect[4] = {0, 0, 1024, 768};
        cGraphics::GetInstance()->SetVirtualRect(rect);
        manager = cSceneManager::GetInstance();
        Build();
    }
    ~cSceneBench()
    {
        SingletoneBase::DestroyAll();
        std::error_code ignored;
        fs::remove_all(m_home, ignored);
    }

    cSceneManager* manager = nullptr;
    std::vector<cSceneObject*> top;
    std::vector<cSceneObject*> all;

private:
    static std::string Named(const char* prefix, int n)
    {
        std::string name(prefix);
        name += std::to_string(n);
        return name;
    }

    cSceneObject* Make(const std::string& name, cSceneObject* parent)
    {
        cSceneObject* object = new cSceneObject(name, parent);
        object->SetAlwaysCollect(true);
        object->SetSortKey(i32(RandomInt(0, 4)) - 2);
        object->GetTransform().SetLocalMatrix(cMatrix(cVector3d(0, 0, RandomFloatInRange(-10.0f, 10.0f))));
        all.push_back(object);
        return object;
    }

    void Build()
    {
        SeedRandom(1234);
        std::vector<cSceneObject*> third;
        for (int a = 0; a < kFanOut; ++a)
        {
            cSceneObject* first = Make(Named("g", a), manager->GetRoot());
            top.push_back(first);
            for (int b = 0; b < kFanOut; ++b)
            {
                cSceneObject* second = Make(Named("g", b), first);
                for (int c = 0; c < kFanOut; ++c)
                    third.push_back(Make(Named("g", c), second));
            }
        }
        for (int i = 0; i < kLeaves; ++i)
            Make(Named("leaf", i), third[size_t(i) % third.size()]);
        manager->Update(0.0f);
    }

    fs::path m_home;
};

cSceneBench* g_bench = nullptr;

cSceneBench& Scene()
{
    if (!g_bench)
        g_bench = new cSceneBench();
    return *g_bench;
}

void PerObject(benchmark::State& state)
{
    state.counters["per_object"] = benchmark::Counter(
        kObjects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_UpdatePass(benchmark::State& state)
{
    cSceneManager* manager = Scene().manager;
    for (auto _ : state)
        manager->Update(0.016f);
    PerObject(state);
}
BENCHMARK(BM_UpdatePass);

void BM_UpdatePassAllMoved(benchmark::State& state)
{
    cSceneBench& scene = Scene();
    f32 x = 0.0f;
    for (auto _ : state)
    {
        x += 1.0f;
        for (cSceneObject* object : scene.top)
            object->GetTransform().SetLocalMatrix(cMatrix(cVector3d(x, 0, 0)));
        scene.manager->Update(0.016f);
    }
    PerObject(state);
}
BENCHMARK(BM_UpdatePassAllMoved);

void BM_CollectAndSortPass(benchmark::State& state)
{
    cSceneManager* manager = Scene().manager;
    for (auto _ : state)
        manager->Render();
    if (manager->GetRenderList().size() != size_t(kObjects))
        state.SkipWithError("not every object was collected");
    PerObject(state);
}
BENCHMARK(BM_CollectAndSortPass);

// The common 2D case: every object at sort key 0 and z 0, so the draw order is the tree order.
// Registered last: it flattens the shared scene.
void BM_CollectAndSortPassFlat(benchmark::State& state)
{
    cSceneBench& scene = Scene();
    for (cSceneObject* object : scene.all)
    {
        object->SetSortKey(0);
        object->GetTransform().SetLocalMatrix(cMatrix());
    }
    scene.manager->Update(0.0f);
    for (auto _ : state)
        scene.manager->Render();
    PerObject(state);
}
BENCHMARK(BM_CollectAndSortPassFlat);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The scene goes while every service it uses still lives.
    delete g_bench;
    return 0;
}
