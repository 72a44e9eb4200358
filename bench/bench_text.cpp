// Text on the CPU side and per frame, with the demo's text font (font_small, 16 pixels):
// - laying out a paragraph of 1,000 characters in a 400-unit box (wrapping, per-line alignment);
// - one frame of 200 text objects of 40 characters each (update, collect, sort and submit on the
//   recording device, which keeps every call): one draw call per text.

#include "engine/core/Singletone.h"
#include "engine/graphics/cGraphics.h"
#include "engine/models/ModelResourceTypes.h"
#include "engine/resources/cResourceHandle.h"
#include "engine/resources/cResourceManager.h"
#include "engine/scene/cSceneManager.h"
#include "engine/text/cFontResource.h"
#include "engine/text/cGraphicsText.h"
#include "engine/text/cSceneText.h"
#include "engine/text/cTextLayout.h"
#include "platform/testing/RecordingRenderDevice.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Borrowed from the device that MakeDevice hands over; valid only as long as the graphics service
// keeps that device.
platform::RecordingRenderDevice* g_device = nullptr;

// Keeps a raw pointer before giving up ownership, so that the benchmark can later read the
// recorded calls.
std::unique_ptr<platform::RenderDevice> MakeDevice(platform::Window*, int width, int height, bool,
                                                   std::string&)
{
    auto device = std::make_unique<platform::RecordingRenderDevice>(width, height);
    g_device = device.get();
    return device;
}

// Fixed values, so the setup doesn't depend on the monitor of the machine.
sDisplayInfo Display()
{
    return {1920, 1080, {{1024, 768}}};
}

// Words of 2 to 9 letters, some capitals and accents, separated by single spaces.
std::u16string Paragraph(size_t length)
{
    static const char16_t kLetters[] = u"abcdefghijklmnopqrstuvwxyzAEIOU\u00E9\u00E8";
    std::u16string text;
    // A constant seed gives the same paragraph on every run, so timings can be compared.
    unsigned seed = 12345;
    while (text.size() < length)
    {
        seed = seed * 1103515245u + 12345u;
        // Takes the high bits because the low bits of such a generator repeat quickly. The
        // remainder is 0 to 7, hence 2 to 9 letters.
        const size_t word = 2 + (seed >> 16) % 8;
        // The length is tested for each letter too, so the last word may be cut short and the
        // result has exactly the requested size.
        for (size_t i = 0; i < word && text.size() < length; ++i)
        {
            seed = seed * 1103515245u + 12345u;
            // The array has 33 letters and a terminating zero; subtracting 1 keeps that zero out
            // of the text.
            text += kLetters[(seed >> 16) % (sizeof(kLetters) / sizeof(kLetters[0]) - 1)];
        }
        if (text.size() < length)
            text += u' ';
    }
    return text;
}

// The services on the recording device, in a private folder holding the demo's fonts as "data".
class cTextBench
{
public:
    // The order matters: the home variables and the graphics hooks are set before the services
    // that may use them are created, and the resource types are registered before the font is
    // requested.
    cTextBench()
    {
        m_home = fs::temp_directory_path() / "kv2_bench_text";
        // Clears whatever an interrupted run left behind, so the copy below starts from an empty
        // folder.
        fs::remove_all(m_home);
        fs::create_directories(m_home / "data");
        // Without the recursive option this copies the files directly inside the folder, not its
        // subfolders.
        fs::copy(fs::path(KV2_SOURCE_DIR) / "demo" / "data" / "fonts", m_home / "data" / "fonts");
        setenv("HOME", m_home.c_str(), 1);
        setenv("XDG_DATA_HOME", m_home.c_str(), 1);
        fs::current_path(m_home);
        cGraphics::SetDeviceFactory(&MakeDevice);
        cGraphics::SetDisplayQuery(&Display);
        cGraphics* graphics = cGraphics::GetInstance();
        const i32 rect[4] = {0, 0, 1024, 768};
        graphics->SetVirtualRect(rect);
        sGraphicsSettings settings;
        settings.windowed = true;
        graphics->Init(settings);
        RegisterModelResourceTypes();
        cFontResource::RegisterResourceType();
        manager = cSceneManager::GetInstance();
        cResourceManager::GetInstance()->MountGroup("data");
        font = cResourceHandle<cFontResource>("font_small");
        text = cGraphicsText::GetInstance();
        text->SetFont(0, font.Get());
        text->SetTextRect(rect);
    }
    ~cTextBench()
    {
        // The handle is a member and would otherwise be released after this body, when DestroyAll
        // has already taken down the resource manager.
        font = cResourceHandle<cFontResource>();
        SingletoneBase::DestroyAll();
        cGraphics::SetDeviceFactory(nullptr);
        cGraphics::SetDisplayQuery(nullptr);
        // Passing an error code keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        fs::remove_all(m_home, ignored);
    }

    // This pointer and the next one belong to the singletons and dangle once DestroyAll has run.
    cSceneManager* manager = nullptr;
    cGraphicsText* text = nullptr;
    cResourceHandle<cFontResource> font;

private:
    fs::path m_home;
};

void BM_LayOutParagraph(benchmark::State& state)
{
    cTextBench bench;
    const std::u16string paragraph = Paragraph(1000);
    // Allocated once outside the loop, with room for the whole paragraph, so the timing leaves
    // this allocation out.
    std::vector<sTextVertex> storage(TextVertexCapacity(paragraph.size()));
    const i32 rect[4] = {0, 0, 400, 768};
    i32 lines = 0;
    for (auto _ : state)
    {
        // A fresh layout each pass, so no vertex count or bounds carry over; only the vertex
        // storage is reused.
        cTextLayout layout;
        layout.vertices = storage.data();
        layout.vertexCapacity = u32(storage.size());
        layout.alignment = kAlignCenter;
        bench.text->BuildText(0, rect, &layout, paragraph, 0);
        benchmark::DoNotOptimize(layout.vertexCount);
        // Height divided by line height: text 320 units high with lines of 16 would give 20.
        lines = i32(layout.bounds.max.y / layout.lineHeight);
    }
    state.counters["lines"] = lines;
    state.counters["characters"] = double(paragraph.size());
}
BENCHMARK(BM_LayOutParagraph)->Unit(benchmark::kMicrosecond);

void BM_FrameOf200Texts(benchmark::State& state)
{
    cTextBench bench;
    cSceneObject* root = bench.manager->GetRoot();
    std::vector<cSceneText*> texts;
    for (int i = 0; i < 200; ++i)
    {
        cSceneText* object = new cSceneText("t" + std::to_string(i), root);
        // Four columns 250 units apart and fifty rows 15 apart. The last text, i = 199, starts at
        // 750, 735, still inside the 1024 by 768 rectangle.
        object->GetTransform().SetLocalMatrix(cMatrix(cVector3d(f32(i % 4) * 250.0f, f32(i / 4) * 15.0f, 0)));
        object->GetProperties().SetProperty("font_id", "0");
        // Starting at 1000 keeps the number at four digits, so every text has 12 + 4 + 24 = 40
        // characters.
        object->GetProperties().SetProperty("text", "Text number " + std::to_string(1000 + i) +
                                                        " of the frame benchmark.");
        texts.push_back(object);
    }
    cGraphics* graphics = cGraphics::GetInstance();
    int draws = 0;
    for (auto _ : state)
    {
        // The device records every call, so without this the list would grow from frame to frame
        // and the count below would add up all frames.
        g_device->ClearCalls();
        bench.manager->Update(0.016f);
        // Rendering has to fall between BeginFrame and EndFrame, and the calls are counted once
        // the frame is complete.
        graphics->BeginFrame();
        bench.manager->Render();
        graphics->EndFrame();
        // Replaced on each pass, so the counter reports the draws of the last frame, not a sum.
        draws = g_device->CountCalls(platform::RecordedCall::Type::DrawIndexed);
    }
    state.counters["draws_per_frame"] = draws;
    state.counters["texts"] = double(texts.size());
}
BENCHMARK(BM_FrameOf200Texts)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
