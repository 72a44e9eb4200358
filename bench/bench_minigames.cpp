// Puzzles as a location uses them, from the demo's data written into a pack first (the binary
// templates a shipped game reads):
// - building the faces puzzle (about 300 objects) with the factory, as the location loader does:
//   "cold" with nothing of it loaded (its template and models read from the pack each time), and
//   "warm" with a second faces puzzle alive, so that only the objects are built;
// - one frame of a location (input, the scene's input pass, update, collect and submit on the
//   recording device): alone, with the faces puzzle open and a click on a head every other frame,
//   and with the key puzzle open while the cloth rubs over every patch.
// The sound device is left out. After the table the puzzles' share of a frame is printed: the
// median frame with the puzzle minus the median frame of the location alone (run with
// --benchmark_repetitions for medians).

#include "DemoGameBench.h"

#include "bench/MedianReporter.h"
#include "engine/core/Singletone.h"
#include "engine/core/cConfig.h"
#include "engine/core/cFileStream.h"
#include "engine/core/cScopedLock.h"
#include "engine/graphics/cGraphics.h"
#include "engine/input/cInputManager.h"
#include "engine/models/ModelResourceTypes.h"
#include "engine/profiles/cProfile.h"
#include "engine/profiles/cProfileManager.h"
#include "engine/resources/cResourceManager.h"
#include "engine/scene/cSceneCamera.h"
#include "engine/scene/cSceneManager.h"
#include "engine/sound/cSoundResource.h"
#include "engine/widgets/WidgetTypes.h"
#include "game/minigames/cMinigameBase.h"
#include "game/minigames/cMinigameFaces.h"
#include "game/minigames/cMinigameFactory.h"
#include "game/minigames/cMinigameKey.h"
#include "game/sGameState.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
constexpr f32 kStep = 0.015625f;

size_t CountObjects(const cSceneObject* object)
{
    size_t count = 1;
    for (const cSceneObject* child : object->GetChildren())
        count += CountObjects(child);
    return count;
}

cVector3d CentreOf(cSceneObject* object)
{
    cTransform& transform = object->GetTransform();
    transform.UpdateWorldBounds();
    cVector3d centre;
    transform.GetWorldBounds().GetCenter(&centre);
    return centre;
}

cProfile* MakeProfile()
{
    return new cProfile();
}

// The engine on the recording device, the demo's "data" mounted from the working directory, and
// a bare location under the root that the puzzles open over.
class cWorld
{
public:
    explicit cWorld(const fs::path& home)
    {
        std::string folder = home.string();
        std::replace(folder.begin(), folder.end(), '/', '\\');
        cConfig::GetInstance()->SetValue("engine_directory", folder);
        cGraphics::SetDisplayQuery(&BigScreen);
        cGraphics::SetDeviceFactory(&MakeRecordingDevice);
        cGraphics* graphics = cGraphics::GetInstance();
        const i32 rect[4] = {0, 0, 1024, 768};
        graphics->SetVirtualRect(rect);
        sGraphicsSettings settings;
        settings.width = 1024;
        settings.height = 768;
        settings.windowed = true;
        ok = graphics->Init(settings);
        RegisterModelResourceTypes();
        cSoundResource::RegisterResourceType();
        input = cInputManager::GetInstance();
        input->Init(false);
        cProfileManager::GetInstance()->Init(&MakeProfile, nullptr, 18);
        scene = cSceneManager::GetInstance();
        RegisterWidgetTypes();
        cResourceManager::GetInstance()->MountGroup("data");
        cCamera& camera = scene->GetCamera()->camera;
        camera.SetOrtho(0, 0, 1024, 768, 1, 2000);
        cMatrix eye(cVector3d(0, 0, -1800));
        eye.LookAt(cVector3d(0, 0, 0));
        camera.SetTransform(eye);
        sGameState::Get().panelExists = false;
        cScopedLock lock(&scene->GetSceneLock());
        location = new cSceneObject("location", scene->GetRoot());
    }
    ~cWorld()
    {
        SingletoneBase::DestroyAll();
        cGraphics::SetDeviceFactory(nullptr);
        cGraphics::SetDisplayQuery(nullptr);
        g_recording = nullptr;
    }

    // The cursor at (x, y) of the virtual screen, y up; the button down or up with it.
    void MoveTo(f32 x, f32 y)
    {
        platform::Event e;
        e.type = platform::EventType::MouseMotion;
        m_x = int(x);
        m_y = int(768 - y);
        e.x = m_x;
        e.y = m_y;
        input->HandleEvent(e);
    }
    void Button(bool down)
    {
        platform::Event e;
        e.type = down ? platform::EventType::MouseButtonDown : platform::EventType::MouseButtonUp;
        e.button = platform::MouseButtonLeft;
        e.x = m_x;
        e.y = m_y;
        input->HandleEvent(e);
    }

    void Frame()
    {
        input->Update(kStep);
        scene->ProcessInput();
        scene->Update(kStep);
        g_recording->ClearCalls();
        cGraphics* graphics = cGraphics::GetInstance();
        graphics->BeginFrame();
        scene->Render();
        graphics->EndFrame();
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }

    // Made by the factory and opened as the "game" command opens it, past its appearing.
    cMinigameBase* OpenPuzzle(const std::string& key)
    {
        cMinigameBase* game = cMinigameFactory::GetInstance()->Create(key, key, location);
        if (game)
        {
            game->Open();
            Frames(64);
        }
        return game;
    }

    bool ok = false;
    cInputManager* input = nullptr;
    cSceneManager* scene = nullptr;
    cSceneObject* location = nullptr;

private:
    int m_x = 0;
    int m_y = 0;
};

// A private home and a game folder whose "data" is the demo's, packed.
class cBenchFolders
{
public:
    static cBenchFolders& Get()
    {
        static cBenchFolders folders;
        return folders;
    }
    ~cBenchFolders()
    {
        std::error_code ignored;
        fs::current_path(previous, ignored);
        fs::remove_all(root, ignored);
    }

    fs::path root;
    fs::path previous;
    bool ok = false;

private:
    cBenchFolders()
    {
        root = fs::temp_directory_path() / "kv2_bench_minigames";
        std::error_code ignored;
        fs::remove_all(root, ignored);
        fs::create_directories(root / "home");
        fs::create_directories(root / "game");
        setenv("HOME", (root / "home").c_str(), 1);
        setenv("XDG_DATA_HOME", (root / "home").c_str(), 1);
        previous = fs::current_path();
        // The demo's folder is only read; its group is written as a pack into the game folder.
        fs::current_path(DemoFolder());
        {
            cWorld world(root / "home");
            cFileStream out((root / "game" / "data").string(), cFileStream::kOpenAlways,
                            cFileStream::kAccessReadWrite, cFileStream::kShareRead);
            ok = world.ok && out.IsOpen() && cResourceManager::GetInstance()->PackGroup("data", &out, 0);
        }
        fs::current_path(root / "game");
    }
};

std::unique_ptr<cWorld> g_world;

// The world, made once over the pack and kept for every benchmark.
cWorld* World()
{
    if (!g_world && cBenchFolders::Get().ok)
        g_world = std::make_unique<cWorld>(cBenchFolders::Get().root / "home");
    return g_world && g_world->ok ? g_world.get() : nullptr;
}

void BuildFaces(benchmark::State& state, bool warm)
{
    cWorld* world = World();
    if (!world)
    {
        state.SkipWithError("the demo could not be packed or the device made");
        return;
    }
    cMinigameFactory* factory = cMinigameFactory::GetInstance();
    // Keeps the template and the models loaded.
    std::unique_ptr<cMinigameBase> keeper(warm ? factory->Create("faces", "faces", world->location)
                                               : nullptr);
    size_t objects = 0;
    for (auto _ : state)
    {
        cMinigameBase* game = factory->Create("faces", "faces", world->location);
        state.PauseTiming();
        if (!game)
        {
            state.SkipWithError("the faces puzzle was refused");
            break;
        }
        objects = CountObjects(game);
        delete game;
        state.ResumeTiming();
    }
    state.counters["objects"] = double(objects);
}
void BM_BuildFacesCold(benchmark::State& state)
{
    BuildFaces(state, false);
}
void BM_BuildFacesWarm(benchmark::State& state)
{
    BuildFaces(state, true);
}
BENCHMARK(BM_BuildFacesCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildFacesWarm)->Unit(benchmark::kMillisecond);

void BM_LocationFrame(benchmark::State& state)
{
    cWorld* world = World();
    if (!world)
    {
        state.SkipWithError("the demo could not be packed or the device made");
        return;
    }
    world->MoveTo(500, 400);
    world->Frames(4);
    for (auto _ : state)
        world->Frame();
    state.counters["objects"] = double(CountObjects(world->scene->GetRoot()));
}
BENCHMARK(BM_LocationFrame)->Unit(benchmark::kMicrosecond);

// A click on the first head every other frame: it is selected, then deselected.
void BM_FacesFrame(benchmark::State& state)
{
    cWorld* world = World();
    auto* faces = world ? dynamic_cast<cMinigameFaces*>(world->OpenPuzzle("faces")) : nullptr;
    if (!faces || faces->GetHeads().empty())
    {
        state.SkipWithError("the faces puzzle could not be opened");
        return;
    }
    const cVector3d head = CentreOf(faces->GetHeads()[0]);
    world->MoveTo(head.x, head.y);
    world->Frame();
    bool down = false;
    int selections = 0;
    for (auto _ : state)
    {
        down = !down;
        world->Button(down);
        world->Frame();
        selections += faces->GetSelected() != nullptr && down;
    }
    state.counters["objects"] = double(CountObjects(world->scene->GetRoot()));
    state.counters["selections"] = double(selections);
    world->Button(false);
    delete faces;
}
BENCHMARK(BM_FacesFrame)->Unit(benchmark::kMicrosecond);

// The button held on the cloth while the cursor goes round every dirt patch, eight steps from one
// to the next. Once a patch is rubbed away or the key is clean, the puzzle is opened afresh (not
// timed).
void BM_KeyRubFrame(benchmark::State& state)
{
    cWorld* world = World();
    auto* key = world ? dynamic_cast<cMinigameKey*>(world->OpenPuzzle("key")) : nullptr;
    if (!key || key->GetDirt().empty())
    {
        state.SkipWithError("the key puzzle could not be opened");
        return;
    }
    std::vector<cVector3d> patches;
    for (cSceneObject* patch : key->GetDirt())
        patches.push_back(CentreOf(patch));
    const size_t count = patches.size();
    std::vector<cVector3d> path;
    for (size_t i = 0; i < count; ++i)
        for (int s = 0; s < 8; ++s)
            path.push_back(patches[i] + (patches[(i + 1) % count] - patches[i]) * (f32(s) / 8.0f));
    const cVector3d cloth = CentreOf(key->GetLinks().FindChild("platok"));
    auto grab = [&]
    {
        world->MoveTo(cloth.x, cloth.y);
        world->Button(true);
        world->Frame();
    };
    grab();
    size_t step = 0;
    int reopenings = 0;
    for (auto _ : state)
    {
        if (key->GetDirt().size() < count || key->IsSolved() || !key->IsDragging())
        {
            state.PauseTiming();
            world->Button(false);
            world->Frame();
            key->Close();
            world->Frames(32);
            key->Show();
            world->Frames(64);
            grab();
            ++reopenings;
            state.ResumeTiming();
        }
        const cVector3d& at = path[step++ % path.size()];
        world->MoveTo(at.x, at.y);
        world->Frame();
    }
    state.counters["patches"] = double(count);
    state.counters["reopenings"] = double(reopenings);
    world->Button(false);
    world->Frame();
    delete key;
}
BENCHMARK(BM_KeyRubFrame)->Unit(benchmark::kMicrosecond);

class cShareReporter : public cMedianReporter
{
public:
    void Keep(const std::string& name, const Run& run) override { m_times[name] = run.GetAdjustedRealTime(); }

    void PrintShares() const
    {
        const auto base = m_times.find("BM_LocationFrame");
        if (base == m_times.end())
            return;
        for (const char* name : {"BM_FacesFrame", "BM_KeyRubFrame"})
        {
            const auto with = m_times.find(name);
            if (with != m_times.end())
                std::printf("%s adds %.3f ms to the location's frame of %.3f ms (target < 0.5 ms)\n", name,
                            (with->second - base->second) / 1000.0, base->second / 1000.0);
        }
    }

private:
    std::map<std::string, double> m_times;
};
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    cShareReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintShares();
    g_world.reset();
    benchmark::Shutdown();
    return 0;
}
