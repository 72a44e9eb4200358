// The windows of the game's start, from the demo's own templates (a copy of demo/ under a private
// HOME, the recording drawing device):
// - building the main menu (with its options window, profile menu and console) and the three
//   dialogs, as the menu builder does on its worker: target under 50 ms on one core;
// - one frame of the shown main menu with a Yes/No box open: input, the scene's input and update
//   passes, then the collection, sort and submission of every draw, without the present:
//   target under 2 ms.

#include "DemoGameBench.h"
#include "MedianReporter.h"

#include "engine/core/Singletone.h"
#include "engine/core/cConfig.h"
#include "engine/cursor/cCursorManager.h"
#include "engine/graphics/cGraphics.h"
#include "engine/input/cInputManager.h"
#include "engine/models/ModelResourceTypes.h"
#include "engine/profiles/cProfile.h"
#include "engine/profiles/cProfileManager.h"
#include "engine/resources/cResourceManager.h"
#include "engine/scene/cSceneCamera.h"
#include "engine/scene/cSceneManager.h"
#include "engine/scene/cSceneResource.h"
#include "engine/text/cFontResource.h"
#include "engine/widgets/WidgetTypes.h"
#include "engine/windows/MessageBoxes.h"
#include "engine/windows/cEditBox.h"
#include "engine/windows/cGameMainMenu.h"
#include "engine/windows/cMessageBoxOk.h"
#include "engine/windows/cMessageBoxYesNo.h"
#include "engine/windows/cOptionsMenu.h"
#include "engine/windows/cProfileMenu.h"
#include "game/cGame.h"
#include "platform/testing/RecordingRenderDevice.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace fs = std::filesystem;

namespace
{
constexpr const char* kPage = "page_rotate";

cProfile* MakeProfile()
{
    return new cProfile();
}

// The game's start-up without its loop: the demo's configuration, texts, fonts and cursors read
// by cGame, its title scene hidden, the profile list on the private folder.
class cMenuBench
{
public:
    cMenuBench()
    {
        m_root = fs::temp_directory_path() / "kv2_bench_menus";
        fs::remove_all(m_root);
        fs::create_directories(m_root / "home");
        fs::copy(DemoFolder(), m_root / "game", fs::copy_options::recursive);
        setenv("HOME", (m_root / "home").c_str(), 1);
        setenv("XDG_DATA_HOME", (m_root / "home").c_str(), 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        m_previousDirectory = fs::current_path();
        fs::current_path(m_root / "game");

        cGraphics::SetDisplayQuery(&BigScreen);
        cGraphics::SetDeviceFactory(&MakeRecordingDevice);
        cGraphics::AddResourceTypeRegistrar(&RegisterModelResourceTypes);
        cGraphics* graphics = cGraphics::GetInstance();
        cFontResource::RegisterResourceType();
        const i32 virtualRect[4] = {0, 0, 1024, 768};
        graphics->SetVirtualRect(virtualRect);
        sGraphicsSettings settings;
        settings.width = 1024;
        settings.height = 768;
        settings.windowed = true;
        ok = graphics->Init(settings);
        cInputManager::GetInstance()->Init(false);
        cConfig::GetInstance()->SetValue("engine_directory", (m_root / "home").string());
        cProfileManager::GetInstance()->Init(&MakeProfile, nullptr, 18);
        scene = cSceneManager::GetInstance();
        RegisterWidgetTypes();
        cResourceManager::GetInstance()->MountGroup("data");
        cResourceManager::GetInstance()->MountGroup("localization");
        cCursorManager::GetInstance()->SetSystemMode(false);

        game = std::make_unique<cGame>();
        cCamera& camera = scene->GetCamera()->camera;
        camera.SetOrtho(0, 0, 1024, 768, 1, 2000);
        cMatrix eye(cVector3d(0, 0, -1800));
        eye.LookAt(cVector3d(0, 0, 0));
        camera.SetTransform(eye);
        Frame(0.0f);
        Present();
        if (cSceneObject* title = game->GetScene())
        {
            cScopedLock lock(&scene->GetSceneLock());
            title->GetProperties().SetVisible(false);
        }
        ok = ok && cResourceManager::GetInstance()->HasResource<cSceneResource>("mainmenu");
    }

    ~cMenuBench()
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

    // What the menu builder makes.
    cGameMainMenu* Build()
    {
        CreateDialogs();
        return new cGameMainMenu(kPage);
    }

    // Attaches what Build queued, then deletes it all.
    void Destroy(cGameMainMenu* menu)
    {
        scene->Update(0.0f);
        cScopedLock lock(&scene->GetSceneLock());
        // The options window and the profile menu hang under the camera on their own.
        delete menu->GetOptionsMenu();
        delete menu->GetProfileMenu();
        if (cSceneObject* page = menu->GetPage())
            delete page;
        else
            delete menu;
        delete GetMessageBoxOk();
        delete GetMessageBoxYesNo();
        delete GetEditBox();
        ForgetDialogs();
    }

    // Everything of a frame but the present.
    void Frame(float dt)
    {
        cInputManager::GetInstance()->Update(dt);
        scene->ProcessInput();
        scene->Update(dt);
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

    bool ok = false;
    cSceneManager* scene = nullptr;
    std::unique_ptr<cGame> game;

private:
    fs::path m_root;
    fs::path m_previousDirectory;
};

std::unique_ptr<cMenuBench> g_bench;

cMenuBench& Bench()
{
    if (!g_bench)
        g_bench = std::make_unique<cMenuBench>();
    return *g_bench;
}

void BM_BuildMenusAndDialogs(benchmark::State& state)
{
    cMenuBench& bench = Bench();
    if (!bench.ok)
    {
        state.SkipWithError("the demo could not be set up");
        return;
    }
    // The templates come from the resource cache after the first build, as for the worker after
    // the loading screen's first look-ups.
    cGameMainMenu* first = bench.Build();
    const bool whole = first->GetOptionsMenu() && first->GetProfileMenu() && first->GetConsole() &&
                       first->GetPage() && GetMessageBoxOk() && GetMessageBoxYesNo() && GetEditBox();
    bench.Destroy(first);
    if (!whole)
    {
        state.SkipWithError("the demo's menu lacks a part");
        return;
    }
    for (auto _ : state)
    {
        cGameMainMenu* menu = bench.Build();
        state.PauseTiming();
        bench.Destroy(menu);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildMenusAndDialogs)->Unit(benchmark::kMillisecond);

void BM_MenuFrameWithDialog(benchmark::State& state)
{
    cMenuBench& bench = Bench();
    if (!bench.ok)
    {
        state.SkipWithError("the demo could not be set up");
        return;
    }
    cGameMainMenu* menu = bench.Build();
    bench.scene->Update(0.0f);
    {
        cScopedLock lock(&bench.scene->GetSceneLock());
        menu->GetProperties().SetProperty("logo_end", "true");
        menu->Show();
        // Past the appear of the menu and of the name question it asks.
        for (int i = 0; i < 120; ++i)
            bench.scene->Update(1.0f / 60);
        ShowMessageBoxYesNo(u"Quit?", u"Really quit?", {}, {});
    }
    const bool dialogShown = GetMessageBoxYesNo() && GetMessageBoxYesNo()->GetProperties().IsVisible();
    for (auto _ : state)
    {
        bench.Frame(1.0f / 60);
        state.PauseTiming();
        bench.Present();
        state.ResumeTiming();
    }
    if (!dialogShown)
        state.SkipWithError("the Yes/No box did not open");
    {
        cScopedLock lock(&bench.scene->GetSceneLock());
        HideDialogs();
        menu->Hide();
    }
    bench.Destroy(menu);
}
BENCHMARK(BM_MenuFrameWithDialog)->Unit(benchmark::kMicrosecond);

class cMenuReporter : public cMedianReporter
{
public:
    void PrintSummary() const
    {
        auto report = [this](const char* name, const char* what, double limit, const char* unit, double scale)
        {
            for (const auto& [key, times] : m_times)
                if (key.rfind(name, 0) == 0)
                    std::printf("%s: %.3f %s CPU, %.3f %s wall (target under %.0f %s)\n", what,
                                times.second * scale, unit, times.first * scale, unit, limit, unit);
        };
        report("BM_BuildMenusAndDialogs", "main menu and dialogs built", 50.0, "ms", 1e3);
        report("BM_MenuFrameWithDialog", "menu frame with a dialog open", 2.0, "ms", 1e3);
    }

protected:
    void Keep(const std::string& name, const Run& run) override
    {
        const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
        m_times[name] = {run.GetAdjustedRealTime() / unit, run.GetAdjustedCPUTime() / unit};
    }

private:
    // Wall and CPU seconds.
    std::map<std::string, std::pair<double, double>> m_times;
};
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    cMenuReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintSummary();
    g_bench.reset();
    benchmark::Shutdown();
    return 0;
}
