// The location form's two costs that a player feels:
// - building each of the demo's locations (template, pictures, models and script, its close-ups
//   with them) on the loader thread, as a change of location does; CPU time from the start of the
//   loader to its location queued. "first_ms" is the first build, with nothing loaded yet.
// - one frame of a location with 200 clickables and 100 hidden items: the input pass (the cursor
//   over the objects, so that every frame hit-tests them) and the update with a script step; CPU
//   time of the main thread.

#include "DemoGameBench.h"

#include "engine/core/Singletone.h"
#include "engine/core/cConfig.h"
#include "engine/core/cMemoryStream.h"
#include "engine/core/cScopedLock.h"
#include "engine/input/cInputManager.h"
#include "engine/models/ModelFile.h"
#include "engine/models/ModelResourceTypes.h"
#include "engine/profiles/cProfileManager.h"
#include "engine/resources/cResourceHandle.h"
#include "engine/resources/cResourceManager.h"
#include "engine/resources/cTextManager.h"
#include "engine/resources/cXmlResource.h"
#include "engine/scene/cSceneCamera.h"
#include "engine/scene/cSceneManager.h"
#include "engine/widgets/WidgetTypes.h"
#include "game/cGameProgress.h"
#include "game/location/cLocationForm.h"
#include "game/location/cLocationLoader.h"
#include "game/sGameState.h"
#include "game/story/StoryTypes.h"
#include "platform/Window.h"
#include "tools/modeltool/DemoModels.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace
{
constexpr f32 kStep = 1.0f / 64.0f;

// The engine's services over the recording device, with the groups of a folder mounted and a
// player selected whose profiles live in a folder of their own.
class cLocationBench
{
public:
    explicit cLocationBench(const fs::path& folder)
    {
        m_profiles = fs::temp_directory_path() / "kv2_bench_location_home";
        fs::create_directories(m_profiles);
        setenv("HOME", m_profiles.c_str(), 1);
        setenv("XDG_DATA_HOME", m_profiles.c_str(), 1);
        m_previous = fs::current_path();
        fs::current_path(folder);
        cGraphics::SetDeviceFactory(&MakeRecordingDevice);
        cGraphics::SetDisplayQuery(&BigScreen);
        cGraphics* graphics = cGraphics::GetInstance();
        const i32 rect[4] = {0, 0, 1024, 768};
        graphics->SetVirtualRect(rect);
        sGraphicsSettings settings;
        settings.windowed = true;
        ok = graphics->Init(settings);
        RegisterModelResourceTypes();
        // The groups are mounted from the working directory; the profiles go to the engine's
        // folder, kept apart so that the demo stays as it is.
        std::string path = m_profiles.string();
        std::replace(path.begin(), path.end(), '/', '\\');
        cConfig::GetInstance()->SetValue("engine_directory", path);
        cInputManager::GetInstance()->Init(false);
        scene = cSceneManager::GetInstance();
        // The game's camera: orthographic over the virtual screen, the eye at z -1800.
        cCamera& camera = scene->GetCamera()->camera;
        camera.SetOrtho(0, 0, 1024, 768, 1, 2000);
        cMatrix eye(cVector3d(0, 0, -1800));
        eye.LookAt(cVector3d(0, 0, 0));
        camera.SetTransform(eye);
        RegisterWidgetTypes();
        RegisterStoryTypes();
        cResourceManager::GetInstance()->MountGroup("data");
        cProfileManager* profiles = cProfileManager::GetInstance();
        profiles->Init(&cGameProgress::Create, nullptr, cGameProgress::kProfileVersion);
        profiles->CreateProfile(u"Bench");
        profiles->SelectProfile(u"Bench");
    }
    ~cLocationBench()
    {
        cLocationLoader::StopLoader();
        {
            cScopedLock lock(&scene->GetSceneLock());
            scene->DeleteScene();
            cLocationLoader::DeleteMainLocation();
        }
        sGameState& game = sGameState::Get();
        game.mainLocation = game.nextLocation = game.closingLocation = nullptr;
        game.searchMode = game.searchListOpen = game.loading = false;
        SingletoneBase::DestroyAll();
        cGraphics::SetDeviceFactory(nullptr);
        cGraphics::SetDisplayQuery(nullptr);
        g_recording = nullptr;
        std::error_code ignored;
        fs::current_path(m_previous, ignored);
        fs::remove_all(m_profiles, ignored);
    }

    // Builds the location on the loader thread and lets the main thread insert it.
    cLocationForm* Load(const std::string& name)
    {
        cLocationLoader::Start(name, false);
        cLocationLoader::WaitForLoader();
        scene->Update(0.0f);
        return cLocationForm::GetMainLocation();
    }

    bool ok = false;
    cSceneManager* scene = nullptr;

private:
    fs::path m_profiles;
    fs::path m_previous;
};

void BM_BuildLocationOnTheLoaderThread(benchmark::State& state, const char* name)
{
    cLocationBench bench(DemoFolder());
    if (!bench.ok)
    {
        state.SkipWithError("no device");
        return;
    }
    cTextManager::GetInstance()->LoadTexts(cResourceHandle<cXmlResource>("texts_locations"));
    double firstMs = -1.0;
    size_t objects = 0;
    for (auto _ : state)
    {
        // The process's CPU time: the loader thread's work (the main thread only sleeps meanwhile),
        // whatever else the machine runs.
        const std::clock_t start = std::clock();
        cLocationLoader::Start(name, false);
        cLocationLoader::WaitForLoader();
        const double ms = double(std::clock() - start) * 1000.0 / CLOCKS_PER_SEC;
        state.SetIterationTime(ms / 1000.0);
        if (firstMs < 0.0)
            firstMs = ms;
        state.PauseTiming();
        bench.scene->Update(0.0f);
        if (cLocationForm* location = cLocationForm::GetMainLocation())
            objects = location->GetTopLevelObjects().size() + location->GetCloseUps().size();
        {
            cScopedLock lock(&bench.scene->GetSceneLock());
            cLocationLoader::DeleteMainLocation();
        }
        // A fresh start each time: the stored location would be restored instead of reset.
        cGameProgress::GetCurrent()->Reset();
        state.ResumeTiming();
    }
    state.counters["first_ms"] = firstMs;
    state.counters["objects"] = double(objects);
}
BENCHMARK_CAPTURE(BM_BuildLocationOnTheLoaderThread, location1, "location1")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(BM_BuildLocationOnTheLoaderThread, location2, "location2")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(BM_BuildLocationOnTheLoaderThread, location3, "location3")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(BM_BuildLocationOnTheLoaderThread, location4, "location4")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// 200 clickables of 48 x 48 in a grid over the screen, 100 hidden items between them; the script
// waits for a click on any of them.
void WriteCrowdedLocation(const fs::path& folder)
{
    fs::create_directories(folder / "data");
    cMemoryStream model;
    WriteModelData(model, demo_models::TexturedQuad("tile", 48.0f, 48.0f, ""));
    std::ofstream(folder / "data" / "tile.model", std::ios::binary)
        .write(reinterpret_cast<const char*>(model.GetData()), std::streamsize(model.GetSize()));
    std::string objects;
    std::string branches;
    for (int i = 0; i < 300; ++i)
    {
        const bool item = i % 3 == 2;
        const std::string name = (item ? "item_" : "thing_") + std::to_string(i);
        objects += "<geometry name=\"" + name + "\" model=\"tile\"" + (item ? " ispy=\"true\"" : " tooltip=\"true\"") +
                   " local=\"1 0 0 0 1 0 0 0 1 " + std::to_string(i % 20 * 51) + " " +
                   std::to_string(i / 20 * 51) + " " + std::to_string(50 + i % 7) + "\"/>\n";
        if (!item)
            branches += "<hide result=\"" + name + "\"><item name=\"" + name + "\"/></hide>\n";
    }
    std::ofstream(folder / "data" / "crowd.resource")
        << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<resources><resource name=\"crowd\" "
           "type=\"scene_resource\">\n"
        << objects << "</resource></resources>\n";
    std::ofstream(folder / "data" / "crowd.xml")
        << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<script><state name=\"startup\"><state "
           "name=\"main\"/></state><state name=\"main\"><click>\n"
        << branches << "</click></state></script>\n";
}

void BM_LocationFrame(benchmark::State& state)
{
    const fs::path folder = fs::temp_directory_path() / "kv2_bench_location_data";
    WriteCrowdedLocation(folder);
    {
        cLocationBench bench(folder);
        cLocationForm* location = bench.ok ? bench.Load("crowd") : nullptr;
        if (!location)
        {
            state.SkipWithError("no location");
        }
        else
        {
            cInputManager* input = cInputManager::GetInstance();
            // Over the middle of the grid, where every object's box is tested.
            platform::Event motion;
            motion.type = platform::EventType::MouseMotion;
            motion.x = 500;
            motion.y = 300;
            input->HandleEvent(motion);
            for (int i = 0; i < 20; ++i)
                bench.scene->Update(kStep);
            for (auto _ : state)
            {
                input->Update(kStep);
                bench.scene->ProcessInput();
                bench.scene->Update(kStep);
            }
            state.counters["clickables"] = double(location->GetClickables().size());
            size_t items = 0;
            for (const sIspyGroup& group : location->GetIspyGroups())
                items += group.items.size();
            state.counters["search_items"] = double(items);
            state.counters["hovered"] = location->GetHoveredName().empty() ? 0.0 : 1.0;
        }
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}
BENCHMARK(BM_LocationFrame)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
