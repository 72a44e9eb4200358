// One game-panel frame on the recording device: the input pass, the update and the collect, sort
// and draw, with a full strip of six slots, three items flying in, four found objects flying to the
// list and twelve list lines. The tooltip is set to the same text every frame; "layouts" counts how
// often it was laid out (once).

#include "engine/core/Singletone.h"
#include "engine/core/cConfig.h"
#include "engine/core/cMemoryStream.h"
#include "engine/graphics/cGraphics.h"
#include "engine/input/cInputManager.h"
#include "engine/models/ModelFile.h"
#include "engine/models/ModelResourceTypes.h"
#include "engine/models/cModelInstance.h"
#include "engine/particles/PsysData.h"
#include "engine/profiles/cProfileManager.h"
#include "engine/resources/cResourceManager.h"
#include "engine/scene/cSceneManager.h"
#include "engine/widgets/WidgetTypes.h"
#include "game/cGameProgress.h"
#include "game/panel/cGamePanel.h"
#include "game/panel/cInventory.h"
#include "platform/testing/RecordingRenderDevice.h"
#include "tools/modeltool/DemoModels.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace
{
// A power of two, so time summed in f32 stays exact up to 4096. The step is small to keep flights
// in the air over many frames: a motion of length 1 takes 4096 of them.
constexpr f32 kStep = 1.0f / 4096.0f;

// Borrowed: the device belongs to whoever holds the pointer returned by MakeDevice. The benchmark
// needs it to clear the recorded calls, and ~cPanelBench resets it.
platform::RecordingRenderDevice* g_device = nullptr;

std::unique_ptr<platform::RenderDevice> MakeDevice(platform::Window*, int width, int height, bool,
                                                   std::string&)
{
    auto device = std::make_unique<platform::RecordingRenderDevice>(width, height);
    g_device = device.get();
    return device;
}

// A fixed answer, so the result does not depend on the monitor of the machine running the
// benchmark.
sDisplayInfo Screen()
{
    return {1920, 1080, {{1024, 768}}};
}

// Binary mode keeps the bytes as they are, which the model and particle files need. The temporary
// stream closes the file when the statement ends.
void Write(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Quad(const std::string& name)
{
    cMemoryStream stream;
    WriteModelData(stream, demo_models::TexturedQuad(name, 40.0f, 40.0f, ""));
    // The length is passed explicitly because model data may contain zero bytes, at which a plain
    // C string would end.
    return std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetSize());
}

std::string Trail()
{
    sPsysData d;
    d.burstCount = 4;
    d.burstInterval = 0.05f;
    d.spinTimeScale = 1.0f;
    d.emissionLength = 10.0f;
    d.lifetime = 0.5f;
    d.speed = 2.0f;
    d.size = 8.0f;
    d.spinHalfTurn = 1;
    d.colorKeys = {{0, 1, 1, 1, 1}, {1, 1, 1, 1, 0}};
    d.sequences = {{"play", 1.0f, false}};
    const std::vector<u8> bytes = WritePsysData(d);
    return std::string(bytes.begin(), bytes.end());
}

std::string Template()
{
    // Slots stand 80 apart, so the sixth has x = 400 within slots_parent. Each names the model
    // file item_0 to item_5 written by the constructor.
    std::string slots;
    for (int i = 0; i < 6; ++i)
        slots += "<inventory name=\"inventory_" + std::to_string(i) + "\" model=\"item_" + std::to_string(i) +
                 "\" local=\"1 0 0 0 1 0 0 0 1 " + std::to_string(80 * i) +
                 " 0 0\"><object name=\"count\"/></inventory>";
    std::string lines;
    for (int i = 0; i < 12; ++i)
        lines += "<object name=\"text_items_" + std::to_string(i) + "\" local=\"1 0 0 0 1 0 0 0 1 0 " +
                 std::to_string(20 * i) + " 0\"/>";
    // These go into the same string as the list lines and so end up under lines_parent. Refill
    // sends its flights to these names, so the two must stay in step.
    for (int i = 0; i < 4; ++i)
        lines += "<object name=\"found_" + std::to_string(i) + "\"/>";
    return R"(<?xml version="1.0" encoding="utf-8"?>
<resources>
  <resource name="gamepanel" type="scene_resource">
    <object name="slots_parent" local="1 0 0 0 1 0 0 0 1 100 700 0">)" +
           slots + R"(</object>
    <object name="menu_button"/><object name="hint_button" model="item_0"/><object name="room_button"/>
    <object name="button_aims_back"><object name="aims"/></object>
    <object name="objectives"/><object name="objectives_00"/><object name="objectives_01"/>
    <object name="objectives_02"/><object name="objectives_03"/><object name="objectives_04"/>
    <object name="text_aim"/><object name="orvella_get_aim"/><object name="orvella_solve_aim"/>
    <object name="hint_fx"/><object name="hint_fx_2"/><object name="clothes"/>
    <object name="diary"><object name="lines_parent">)" +
           lines + R"(</object></object>
  </resource>
  <resource name="options" type="scene_resource"><object name="window_options"/></resource>
</resources>
)";
}

// Sets up the engine, the data folder and a filled panel, and takes them all down again. It works
// on process-wide singletons, environment variables and the working directory, so two of these
// must not exist at once.
class cPanelBench
{
public:
    cPanelBench()
    {
        m_home = fs::temp_directory_path() / "kv2_bench_panel";
        fs::create_directories(m_home / "data");
        // Points the home and data directories at the temporary folder, replacing existing values,
        // so that code which looks them up lands there and not in the user's own files.
        setenv("HOME", m_home.c_str(), 1);
        setenv("XDG_DATA_HOME", m_home.c_str(), 1);
        // The groups are mounted from the working directory.
        m_previous = fs::current_path();
        fs::current_path(m_home);
        for (int i = 0; i < 6; ++i)
            Write(m_home / "data" / ("item_" + std::to_string(i) + ".model"),
                  Quad("item_" + std::to_string(i)));
        Write(m_home / "data" / "trail.psys", Trail());
        Write(m_home / "data" / "effects_desc.xml", R"(<effects>
<effect name="fly_effect" particles="trail"/><effect name="ispy" particles="trail"/>
<effect name="diary_enable" particles="trail"/></effects>)");
        Write(m_home / "data" / "panel.resource", Template());
        // Both hooks must be in place before Init, which is where the device is wanted.
        cGraphics::SetDeviceFactory(&MakeDevice);
        cGraphics::SetDisplayQuery(&Screen);
        cGraphics* graphics = cGraphics::GetInstance();
        const i32 rect[4] = {0, 0, 1024, 768};
        graphics->SetVirtualRect(rect);
        sGraphicsSettings settings;
        settings.windowed = true;
        // The constructor cannot return a result, so the outcome is kept here for BM_PanelFrame to
        // test before its first frame.
        ok = graphics->Init(settings);
        RegisterModelResourceTypes();
        std::string folder = m_home.string();
        // The setting is given with backslashes: /tmp/kv2_bench_panel becomes
        // \tmp\kv2_bench_panel.
        std::replace(folder.begin(), folder.end(), '/', '\\');
        cConfig::GetInstance()->SetValue("engine_directory", folder);
        cInputManager::GetInstance()->Init(false);
        scene = cSceneManager::GetInstance();
        RegisterWidgetTypes();
        // The template uses an inventory tag, so its type is registered before the data is mounted
        // and the panel is made.
        scene->GetTypeRegistry().Register("inventory", &cInventory::Create);
        cResourceManager::GetInstance()->MountGroup("data");
        cProfileManager* profiles = cProfileManager::GetInstance();
        profiles->Init(&cGameProgress::Create, nullptr, cGameProgress::kProfileVersion);
        profiles->CreateProfile(u"Bench");
        profiles->SelectProfile(u"Bench");
        panel = new cGamePanel(nullptr);
        scene->QueueSetParent(panel, scene->GetRoot(), cSceneEventHandler());
        // Attaching the panel is only queued by the line above. An update with a step of zero lets
        // the queue run without moving time on, and the one after Show does the same.
        scene->Update(0.0f);
        panel->Show();
        scene->Update(0.0f);
        // The last argument is false here and true in Refill: the strip is filled at once, and
        // flights come later.
        for (int i = 0; i < 6; ++i)
            panel->AddInventoryItem(cMatrix::Identity, "item_" + std::to_string(i), 1, false);
        panel->ShowIspyList("");
        // The sum of a char16_t and an int is an int, hence the cast. The labels run from "Object
        // A" to "Object L".
        for (int i = 0; i < 12; ++i)
            panel->AddIspyItem("object_" + std::to_string(i),
                               u"Object " + std::u16string(1, char16_t(u'A' + i)));
        m_found = std::make_unique<cModelInstance>(cModelReference("item_0"));
        Refill();
    }
    // The order matters: the model instance goes first, while the engine singletons still exist,
    // and the hooks are cleared after them. The working directory is restored before the folder is
    // deleted, and errors in either file step are ignored.
    ~cPanelBench()
    {
        m_found.reset();
        SingletoneBase::DestroyAll();
        cGraphics::SetDeviceFactory(nullptr);
        cGraphics::SetDisplayQuery(nullptr);
        g_device = nullptr;
        std::error_code ignored;
        fs::current_path(m_previous, ignored);
        fs::remove_all(m_home, ignored);
    }

    // Three fly-ins and four fly records again, once the earlier ones have landed.
    void Refill()
    {
        // A slot whose item is still on its way is passed over, so a refill does not stack a
        // second flight on it.
        for (int i = 0; panel->GetUsedSlots().size() > 0 && i < 3; ++i)
            if (!panel->GetUsedSlots()[i]->HasFlyIns())
                panel->AddInventoryItem(cMatrix(cVector3d(500, 300, 0)),
                                        panel->GetUsedSlots()[i]->GetItemName(), 1, true);
        // Starts at the number of flights still in the air, so the total comes back to four. With
        // two left, found_2 and found_3 are sent.
        for (int i = int(panel->GetFlies().size()); i < 4; ++i)
            panel->FlyToPanel("found_" + std::to_string(i), cMatrix(cVector3d(400, 300, -100)),
                              m_found.get());
    }

    bool ok = false;
    cSceneManager* scene = nullptr;
    cGamePanel* panel = nullptr;

private:
    fs::path m_home;
    fs::path m_previous;
    // Owned here and lent to FlyToPanel as a raw pointer, so it is kept for as long as the panel
    // is in use.
    std::unique_ptr<cModelInstance> m_found;
};

void BM_PanelFrame(benchmark::State& state)
{
    cPanelBench bench;
    if (!bench.ok)
    {
        state.SkipWithError("no device");
        return;
    }
    cGraphics* graphics = cGraphics::GetInstance();
    cInputManager* input = cInputManager::GetInstance();
    // Layouts made during setup are subtracted at the end, so the counter covers the measured
    // frames alone.
    const u32 layoutsBefore = bench.panel->GetTooltipLayoutCount();
    for (auto _ : state)
    {
        // Tops up when a found object has landed or when no item is flying any more. The clock is
        // stopped meanwhile, so creating flights does not count as frame time.
        if (bench.panel->GetFlies().size() < 4 || !bench.panel->AreItemsFlying())
        {
            state.PauseTiming();
            bench.Refill();
            state.ResumeTiming();
        }
        // One frame in order: input is read, then handed to the scene, then the scene advances,
        // and drawing comes last so that it shows the state just updated.
        input->Update(kStep);
        bench.scene->ProcessInput();
        bench.panel->SetTooltip(u"An old key");
        bench.scene->Update(kStep);
        // The recording device keeps every call; a frame starts on an empty record.
        g_device->ClearCalls();
        graphics->BeginFrame();
        bench.scene->Render();
        graphics->EndFrame();
    }
    // These counters are read once after the loop. Apart from the layout difference they describe
    // the final frame, not an average.
    state.counters["layouts"] = double(bench.panel->GetTooltipLayoutCount() - layoutsBefore);
    state.counters["used_slots"] = double(bench.panel->GetUsedSlots().size());
    state.counters["fly_records"] = double(bench.panel->GetFlies().size());
    state.counters["list_lines"] = double(bench.panel->GetItemList().GetShownLines().size());
}
BENCHMARK(BM_PanelFrame)->Unit(benchmark::kMicrosecond);
} // namespace

// Expands to the program's main function, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
