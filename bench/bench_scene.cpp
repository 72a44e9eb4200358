// The scene manager's per-frame passes over a scene of 5,000 objects in a tree four levels deep
// (10 groups of 10 groups of 10 groups holding 3,890 leaves between them), every object drawable,
// with mixed sort keys and depths. Reported per object:
// - one update pass over an unchanged scene (the walk, the world update and the effective flags);
// - one update pass after the top groups moved (every world matrix recomputed);
// - one collect-and-sort pass (Render with objects that draw nothing, so the collection, the
//   sort and the walk over the sorted list are what is timed), with mixed keys and depths and
//   with everything at key 0 and z 0.
// And at scale: scenes of 1,000, 10,000 and 100,000 objects (ten wide, built depth-first as a template
// builds them) under the root, one shown at a time, taking turns within one benchmark: the collect, sort
// and draw walks of the render pass each on its own and the whole render pass, and the update with and
// without a visual on every object; the costs per object, and those at 10,000 and 100,000 over the cost at 1,000, are printed last.

#include "bench/MedianReporter.h"
#include "bench/ThreadClock.h"
#include "engine/core/Singletone.h"
#include "engine/graphics/cGraphics.h"
#include "engine/graphics/sRenderState.h"
#include "engine/math/Random.h"
#include "engine/scene/cSceneControllerBase.h"
#include "engine/scene/cSceneManager.h"
#include "engine/scene/cSceneObject.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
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
// Registered after the other passes over the shared scene: it flattens it.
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

// ---------------------------------------------------------------- at scale

constexpr std::array<int, 3> kScaleSizes = {1000, 10000, 100000};

// One scene of `size` objects under the root: a tree ten wide, built depth-first and cut at that
// count, every object drawable, with mixed sort keys and depths. Hidden until shown. With visuals, each
// object gets a visual that does nothing, made right after the object as a template makes it, so that
// the visuals lie among the objects as a real scene's do (and not packed together, where the walks
// that call them would find them in far fewer lines and pages).
class cScaleScene
{
public:
    cScaleScene(cSceneObject* root, int size, bool visuals) : m_size(size), m_visuals(visuals)
    {
        int levels = 1;
        for (int reach = 1, width = 1; reach < size; ++levels)
            reach += (width *= 10);
        m_top = Make(root);
        m_top->GetProperties().SetVisible(false);
        Grow(m_top, levels - 1);
    }

    int GetSize() const { return m_size; }
    void Show(bool on) { m_top->GetProperties().SetVisible(on); }

private:
    cSceneObject* Make(cSceneObject* parent)
    {
        ++m_made;
        std::string name("o");
        name += std::to_string(m_made);
        cSceneObject* object = new cSceneObject(name, parent);
        object->SetAlwaysCollect(true);
        object->SetSortKey(i32(RandomInt(0, 4)) - 2);
        object->GetTransform().SetLocalMatrix(cMatrix(cVector3d(0, 0, RandomFloatInRange(-10.0f, 10.0f))));
        if (m_visuals)
            object->SetController(new cSceneControllerBase(object));
        return object;
    }

    void Grow(cSceneObject* parent, int levels)
    {
        for (int i = 0; i < 10 && levels > 0 && m_made < m_size; ++i)
            Grow(Make(parent), levels - 1);
    }

    int m_size;
    bool m_visuals;
    int m_made = 0;
    cSceneObject* m_top = nullptr; // owned by the scene
};

// The scenes of every size, without visuals and with, each set made on first use.
std::array<std::vector<std::unique_ptr<cScaleScene>>, 2> g_scaleScenes;

std::vector<std::unique_ptr<cScaleScene>>& ScaleScenes(bool visuals)
{
    std::vector<std::unique_ptr<cScaleScene>>& scenes = g_scaleScenes[visuals ? 1 : 0];
    if (scenes.empty())
    {
        cSceneManager* manager = Scene().manager;
        SeedRandom(visuals ? 4321 : 1234);
        for (int size : kScaleSizes)
            scenes.push_back(std::make_unique<cScaleScene>(manager->GetRoot(), size, visuals));
    }
    return scenes;
}

void DeleteScaleScenes()
{
    for (std::vector<std::unique_ptr<cScaleScene>>& scenes : g_scaleScenes)
        scenes.clear();
}

// Every iteration gives each scene one turn, the first scene taking turns, each timed on its own. A turn
// shows that scene alone (the shared scene hidden too) and does what a run of frames does to it: one
// untimed frame (update and render), as the frame before would have made, then passes over 100,000
// objects in all are timed (100 at 1,000 objects, one at 100,000). Argument: the pass:
// - kScaleUpdate: the update of the plain objects, which have nothing to do once shown (the walk passes
//   by idle subtrees);
// - kScaleRender: the three steps of the render pass, each timed over its own passes: the collection
//   of the render list, the draw order (keys and sort) of that list, and the draw walk over it; then the
//   whole render pass (the three in a row, as a frame runs them). Every
//   object has a visual that draws nothing and the bench opens no render device, so the draw walk is
//   the walk itself: camera and lighting checks and the object's and the visual's draw calls;
// - kScaleUpdateBusy: the update with a visual on every object, so that the walk visits each one.
// Repeated, and the ratios are taken from the medians: on a machine shared with builds a single run
// now and then lands on a burst of load in one scene's turns.
enum : int64_t
{
    kScaleUpdate,
    kScaleRender,
    kScaleUpdateBusy
};

// What a pass times, with the name of its figures.
enum ScaleStep : size_t
{
    kStepUpdate,
    kStepCollect,
    kStepSort,
    kStepDraw,
    kStepRender,
    kStepCount
};
constexpr std::array<const char*, kStepCount> kStepNames = {"update", "collect", "sort", "draw", "render"};

using cScaleTimes = std::array<sThreadClock::duration, kScaleSizes.size()>;

// Runs fn `passes` times and adds the thread time it took.
template <typename Fn> void Timed(sThreadClock::duration& spent, int passes, Fn fn)
{
    const sThreadClock::time_point start = sThreadClock::now();
    for (int pass = 0; pass < passes; ++pass)
        fn();
    spent += sThreadClock::now() - start;
}

void BM_ScaleInterleaved(benchmark::State& state)
{
    const bool render = state.range(0) == kScaleRender;
    const bool busy = state.range(0) != kScaleUpdate;
    cSceneBench& shared = Scene();
    cSceneManager* manager = shared.manager;
    std::vector<std::unique_ptr<cScaleScene>>& scenes = ScaleScenes(busy);
    for (cSceneObject* object : shared.top)
        object->GetProperties().SetVisible(false);
    std::array<cScaleTimes, kStepCount> spent{};
    std::array<double, kScaleSizes.size()> objects{};
    std::vector<cSceneManager::sRenderOrderKey> order;
    order.reserve(size_t(kScaleSizes.back()));
    const int perTurn = kScaleSizes.back();
    size_t first = 0;
    for (auto _ : state)
    {
        for (size_t turn = 0; turn < scenes.size(); ++turn)
        {
            const size_t s = (first + turn) % scenes.size();
            cScaleScene& scene = *scenes[s];
            for (const std::unique_ptr<cScaleScene>& other : scenes)
                other->Show(other.get() == &scene);
            manager->Update(0.016f);
            manager->Render();
            const int passes = perTurn / scene.GetSize();
            if (render)
            {
                const cRenderList& list = manager->GetRenderList();
                Timed(spent[kStepCollect][s], passes, [&] { manager->CollectRenderList(); });
                Timed(spent[kStepSort][s], passes, [&] { cSceneManager::MakeDrawOrder(list, order); });
                Timed(spent[kStepDraw][s], passes, [&] { manager->DrawInOrder(list, order); });
                Timed(spent[kStepRender][s], passes, [&] { manager->Render(); });
                if (list.size() != size_t(scene.GetSize()) || order.size() != list.size())
                    state.SkipWithError("not every object was collected");
            }
            else
            {
                Timed(spent[kStepUpdate][s], passes, [&] { manager->Update(0.016f); });
            }
            objects[s] += double(passes) * scene.GetSize();
        }
        first = (first + 1) % scenes.size();
    }
    for (std::unique_ptr<cScaleScene>& scene : scenes)
        scene->Show(false);
    for (cSceneObject* object : shared.top)
        object->GetProperties().SetVisible(true);
    manager->Update(0.0f);
    for (size_t step = 0; step < kStepCount; ++step)
    {
        if ((step == kStepUpdate) == render)
            continue;
        for (size_t s = 0; s < scenes.size(); ++s)
            state.counters[std::string(kStepNames[step]) + "_" + std::to_string(scenes[s]->GetSize())] =
                std::chrono::duration<double, std::nano>(spent[step][s]).count() / objects[s];
    }
}
BENCHMARK(BM_ScaleInterleaved)
    ->ArgName("pass")
    ->Arg(kScaleUpdate)
    ->Arg(kScaleRender)
    ->Arg(kScaleUpdateBusy)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// Prints the costs per object at scale over the cost at 1,000 objects after the table.
class cScaleReporter : public cMedianReporter
{
public:
    void Keep(const std::string& name, const Run& run) override
    {
        const bool busy = name.find("pass:2") != std::string::npos;
        for (const char* step : kStepNames)
        {
            std::array<double, kScaleSizes.size()> perObject{};
            bool found = true;
            for (size_t s = 0; s < kScaleSizes.size() && found; ++s)
            {
                const auto it = run.counters.find(std::string(step) + "_" + std::to_string(kScaleSizes[s]));
                found = it != run.counters.end();
                if (found)
                    perObject[s] = it->second.value;
            }
            if (!found)
                continue;
            std::string label = step;
            if (label == "update")
                label = busy ? "update, a visual on every object" : "update, idle objects";
            else if (label == "render")
                label = "whole render pass";
            else if (label != "sort")
                label += " walk";
            m_scale.push_back({label, perObject});
        }
    }

    void PrintRatios() const
    {
        std::printf("ns per object at 1,000 / 10,000 / 100,000 objects, and ratios to 1,000:\n");
        for (const auto& [label, f] : m_scale)
        {
            if (f[0] <= 0.0)
                continue;
            std::printf("  %-36s %6.1f / %6.1f / %6.1f ns;  10,000: %.2f  100,000: %.2f%s\n", label.c_str(),
                        f[0], f[1], f[2], f[1] / f[0], f[2] / f[0],
                        " (target <= 2 at 100,000)");
        }
    }

private:
    std::vector<std::pair<std::string, std::array<double, kScaleSizes.size()>>> m_scale;
};
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    cScaleReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    // The scenes go while every service they use still lives.
    DeleteScaleScenes();
    delete g_bench;
    return 0;
}
