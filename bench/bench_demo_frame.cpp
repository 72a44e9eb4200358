// The CPU side of one frame of the demo's first scene, as ./play runs it: the game's update (input,
// the scene's input pass, the update pass with the sprite and motion players, the cursor) plus the
// collection, sort and submission of every draw, up to but not including the present, so that the
// GPU's work is not counted. The scene comes from the demo's own game_config and template, read
// from a copy of demo/. Reported per frame and per scene object, on two devices:
// - "recording": the drawing device that records the calls and draws nothing (the engine's own cost);
// - "opengl": the real device on SDL's off-screen driver (the engine plus the driver's submission).

#include "DemoGameBench.h"

#include "engine/core/Singletone.h"
#include "engine/core/cWin32Application.h"
#include "engine/cursor/cCursorManager.h"
#include "engine/graphics/cGraphics.h"
#include "engine/input/cInputManager.h"
#include "engine/models/ModelResourceTypes.h"
#include "engine/resources/cResourceManager.h"
#include "engine/scene/cSceneCamera.h"
#include "engine/scene/cSceneManager.h"
#include "game/cGame.h"
#include "platform/testing/RecordingRenderDevice.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace
{
enum class eDevice
{
    Recording,
    OpenGl,
};

size_t CountObjects(const cSceneObject* object)
{
    size_t count = 1;
    for (const cSceneObject* child : object->GetChildren())
        count += CountObjects(child);
    return count;
}

// The game's start-up on one device, in a copy of the demo under a private HOME.
class cDemoFrameBench
{
public:
    explicit cDemoFrameBench(eDevice device) : m_device(device)
    {
        m_root = fs::temp_directory_path() / "kv2_bench_demo_frame";
        fs::remove_all(m_root);
        fs::create_directories(m_root / "home");
        fs::copy(DemoFolder(), m_root / "game", fs::copy_options::recursive);
        setenv("HOME", (m_root / "home").c_str(), 1);
        setenv("XDG_DATA_HOME", (m_root / "home").c_str(), 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        m_previousDirectory = fs::current_path();
        fs::current_path(m_root / "game");

        cGraphics::SetDisplayQuery(&BigScreen);
        if (device == eDevice::Recording)
        {
            cGraphics::SetDeviceFactory(&MakeRecordingDevice);
        }
        else
        {
            sApplicationParams params;
            params.singleInstance = false;
            cWin32Application::GetInstance()->Create(params, "kv2_bench_demo_frame", "demo frame");
        }
        cGraphics* graphics = cGraphics::GetInstance();
        RegisterModelResourceTypes();
        const i32 virtualRect[4] = {0, 0, 1024, 768};
        graphics->SetVirtualRect(virtualRect);
        sGraphicsSettings settings;
        settings.width = 1024;
        settings.height = 768;
        settings.windowed = true;
        ok = graphics->Init(settings);
        cInputManager::GetInstance()->Init(false);
        scene = cSceneManager::GetInstance();
        cResourceManager::GetInstance()->MountGroup("data");
        cCursorManager::GetInstance()->SetSystemMode(false);

        game = std::make_unique<cGame>();
        cCursorManager::GetInstance()->SetCursor("cursor");
        cCursorManager::GetInstance()->SetVisible(true);
        cCamera& camera = scene->GetCamera()->camera;
        camera.SetOrtho(0, 0, 1024, 768, 1, 2000);
        cMatrix eye(cVector3d(0, 0, -1800));
        eye.LookAt(cVector3d(0, 0, 0));
        camera.SetTransform(eye);

        // The first frame attaches the scene and uploads the textures.
        Frame();
        Present();
        ok = ok && game->GetScene() != nullptr;
        objects = ok ? CountObjects(game->GetScene()) : 0;
    }

    ~cDemoFrameBench()
    {
        game.reset();
        SingletoneBase::DestroyAll();
        cGraphics::SetDeviceFactory(nullptr);
        cGraphics::SetDisplayQuery(nullptr);
        g_recording = nullptr;
        fs::current_path(m_previousDirectory);
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    // Everything of a frame but the present.
    void Frame()
    {
        game->Update(1.0f / 60);
        cGraphics::GetInstance()->BeginFrame();
        scene->Render();
        cCursorManager::GetInstance()->Draw();
    }

    void Present()
    {
        cGraphics::GetInstance()->EndFrame();
        if (g_recording)
            g_recording->ClearCalls();
    }

    eDevice GetDevice() const { return m_device; }

    bool ok = false;
    cSceneManager* scene = nullptr;
    std::unique_ptr<cGame> game;
    size_t objects = 0;

private:
    eDevice m_device;
    fs::path m_root;
    fs::path m_previousDirectory;
};

std::unique_ptr<cDemoFrameBench> g_bench;

cDemoFrameBench& Bench(eDevice device)
{
    if (!g_bench || g_bench->GetDevice() != device)
    {
        g_bench.reset();
        g_bench = std::make_unique<cDemoFrameBench>(device);
    }
    return *g_bench;
}

void BM_DemoFrame(benchmark::State& state, eDevice device)
{
    cDemoFrameBench& bench = Bench(device);
    if (!bench.ok)
    {
        state.SkipWithError("the demo scene could not be set up");
        return;
    }
    for (auto _ : state)
    {
        bench.Frame();
        state.PauseTiming();
        bench.Present();
        state.ResumeTiming();
    }
    state.counters["objects"] = double(bench.objects);
    state.counters["per_object"] = benchmark::Counter(
        double(bench.objects), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK_CAPTURE(BM_DemoFrame, recording, eDevice::Recording)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DemoFrame, opengl, eDevice::OpenGl)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    g_bench.reset();
    benchmark::Shutdown();
    return 0;
}
