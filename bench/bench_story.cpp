// The story's figures: the dialogue table read from a large "strings", and one frame's input and
// update with a dialogue running, a help armed and twelve characters idling in four sets, built
// from the demo's own data (speakers, help window, character models, texts and fonts).

#include "DemoGameBench.h"

#include "engine/core/Singletone.h"
#include "engine/core/TextUtils.h"
#include "engine/core/XmlAttributes.h"
#include "engine/core/cConfig.h"
#include "engine/core/cXmlDocument.h"
#include "engine/core/cXmlNode.h"
#include "engine/input/cInputManager.h"
#include "engine/math/Random.h"
#include "engine/models/ModelResourceTypes.h"
#include "engine/profiles/cProfileManager.h"
#include "engine/resources/cResourceHandle.h"
#include "engine/resources/cResourceManager.h"
#include "engine/resources/cTextManager.h"
#include "engine/resources/cXmlResource.h"
#include "engine/scene/cSceneManager.h"
#include "engine/text/cFontResource.h"
#include "engine/text/cGraphicsText.h"
#include "engine/widgets/WidgetTypes.h"
#include "engine/windows/cGameWindow.h"
#include "game/cGameProgress.h"
#include "game/panel/cInventory.h"
#include "game/story/StoryTypes.h"
#include "game/story/cCharacter.h"
#include "game/story/cCharacterSet.h"
#include "game/story/cDialogManager.h"
#include "game/story/cHelpManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
// A "strings" document with 5,000 phrases of 20 speakers: 50 groups of 10 dialogues of 10
// phrases, beside a group of ordinary texts the reader skips.
const std::string& StringsText()
{
    static const std::string text = []
    {
        std::string out = "<texts><group><group name=\"texts\"><group name=\"default\">";
        for (int i = 0; i < 500; ++i)
            out += "<phrase name=\"t" + std::to_string(i) + "\" text=\"Some text\"/>";
        out += "</group></group><group name=\"dialogs\">";
        int phrase = 0;
        for (int group = 0; group < 50; ++group)
        {
            out += "<group name=\"location" + std::to_string(group) + "\">";
            for (int dialog = 0; dialog < 10; ++dialog)
            {
                out += "<dialog name=\"talk" + std::to_string(dialog) + "\">";
                for (int i = 0; i < 10; ++i, ++phrase)
                    out += "<phrase name=\" speaker" + std::to_string(phrase % 20) +
                           " \" text=\"A phrase of the dialogue, \xC3\xA0 peu pr\xC3\xA8s une ligne.\"/>";
                out += "</dialog>";
            }
            out += "</group>";
        }
        return out + "</group></group></texts>";
    }();
    return text;
}

// The dialogue table the manager builds at construction, the speaker templates apart.
void BM_DialogTable(benchmark::State& state)
{
    cXmlDocument document;
    document.Parse(StringsText());
    for (auto _ : state)
    {
        cDialogManager::tDialogTable table;
        cDialogManager::ReadDialogTable(document.GetRoot(), table);
        benchmark::DoNotOptimize(table.size());
    }
}
BENCHMARK(BM_DialogTable)->Unit(benchmark::kMillisecond);

namespace fs = std::filesystem;

constexpr f32 kStep = 1.0f / 64.0f;

// The demo as the working directory, read only; the player's profile in a home of its own.
class cStoryBench
{
public:
    cStoryBench()
    {
        m_home = fs::temp_directory_path() / "kv2_bench_story";
        fs::create_directories(m_home);
        setenv("HOME", m_home.c_str(), 1);
        setenv("XDG_DATA_HOME", m_home.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        m_previous = fs::current_path();
        fs::current_path(DemoFolder());
        cGraphics::SetDeviceFactory(&MakeRecordingDevice);
        cGraphics::SetDisplayQuery(&BigScreen);
        cGraphics* graphics = cGraphics::GetInstance();
        const i32 rect[4] = {0, 0, 1024, 768};
        graphics->SetVirtualRect(rect);
        sGraphicsSettings settings;
        settings.windowed = true;
        ok = graphics->Init(settings);
        std::string folder = m_home.string();
        std::replace(folder.begin(), folder.end(), '/', '\\');
        cConfig::GetInstance()->SetValue("engine_directory", folder);
        RegisterModelResourceTypes();
        cFontResource::RegisterResourceType();
        cInputManager::GetInstance()->Init(false);
        scene = cSceneManager::GetInstance();
        RegisterWidgetTypes();
        RegisterStoryTypes();
        scene->GetTypeRegistry().Register("inventory", &cInventory::Create);
        cResourceManager::GetInstance()->MountGroup("data");
        cResourceManager::GetInstance()->MountGroup("localization");
        ReadGameConfig();
        cProfileManager* profiles = cProfileManager::GetInstance();
        profiles->Init(&cGameProgress::Create, nullptr, cGameProgress::kProfileVersion);
        profiles->CreateProfile(u"Bench");
        profiles->SelectProfile(u"Bench");
        SeedRandom(1);

        // The location: twelve characters, three to a set, gulls and cats by turns.
        auto* yard = new cGameWindow("yard", nullptr, true);
        m_yard = yard;
        for (int i = 0; i < 12; ++i)
        {
            auto* character = new cCharacter("figure" + std::to_string(i), yard);
            character->SetModel(i % 2 ? "st_cat" : "st_gull");
            character->GetProperties().SetProperty("prob", std::to_string(i % 3));
            cCharacterSet::FindOrCreate(yard, "set" + std::to_string(i / 3))->AddCharacter(character);
        }
        auto* layer = new cGameWindow("layer", nullptr, true);
        layer->BuildFromTemplate("page_rotate");
        dialogs = new cDialogManager(layer);
        help = new cHelpManager(nullptr);
        m_pointAt = yard->GetLinks().FindByPath("set0/figure0");
        m_target = new cSceneObject("target", yard);
        for (cSceneObject* window : {static_cast<cSceneObject*>(yard), static_cast<cSceneObject*>(layer),
                                     static_cast<cSceneObject*>(help)})
            scene->QueueSetParent(window, scene->GetRoot(), cSceneEventHandler());
        scene->Update(0.0f);
        yard->GetProperties().SetVisible(true);
        layer->GetProperties().SetVisible(true);
        dialogs->Show();
        help->Show();
        scene->Update(0.0f);
        help->ShowHelp("d", "", m_pointAt, m_target);
        Talk();
    }
    ~cStoryBench()
    {
        SingletoneBase::DestroyAll();
        cGraphics::SetDeviceFactory(nullptr);
        cGraphics::SetDisplayQuery(nullptr);
        g_recording = nullptr;
        std::error_code ignored;
        fs::current_path(m_previous, ignored);
        fs::remove_all(m_home, ignored);
    }

    // The keeper's dialogue of two speakers and three phrases, from its start.
    void Talk() { dialogs->StartDialog("location1", "keeper_talk"); }
    // The characters on screen: one a set once the sets have picked.
    int CountShownFigures() const
    {
        int shown = 0;
        for (cSceneObject* set : m_yard->GetChildren())
            for (cSceneObject* figure : set->GetChildren())
                shown += figure->GetProperties().IsVisible() && figure->GetController() ? 1 : 0;
        return shown;
    }
    // The help again, once a click reached its target.
    void Arm() { help->ShowHelp("d", "", m_pointAt, m_target); }

    bool ok = false;
    cSceneManager* scene = nullptr;
    cDialogManager* dialogs = nullptr;
    cHelpManager* help = nullptr;

private:
    // The texts and fonts "game_config" names, as the game reads them at start.
    static void ReadGameConfig()
    {
        cResourceHandle<cXmlResource> config("game_config");
        if (!config)
            return;
        for (const cXmlNode* element = config->GetRoot().GetFirstChild(); element; element = element->GetNext())
        {
            for (const cXmlNode* item = element->GetFirstChild(); item; item = item->GetNext())
            {
                const std::string name = GetXmlAttribute(item, "name", "");
                if (item->GetName() == "text" && !name.empty())
                    cTextManager::GetInstance()->LoadTexts(cResourceHandle<cXmlResource>(name));
                if (item->GetName() == "font")
                {
                    cResourceHandle<cFontResource> font(name);
                    if (font)
                        cGraphicsText::GetInstance()->SetFont(StringToInt(GetXmlAttribute(item, "id", "0")),
                                                              font.Get());
                }
            }
        }
    }

    fs::path m_home;
    fs::path m_previous;
    cSceneObject* m_yard = nullptr;
    cSceneObject* m_pointAt = nullptr;
    cSceneObject* m_target = nullptr;
};

// One frame's input pass and update (no drawing). The armed help is modal, so the dialogue waits
// on its first phrase as it would in the game: every 96th frame it starts again (the speakers come
// in, the first phrase is laid out), and every 32nd frame the left button goes down and up, which
// the help tests against its target.
void BM_StoryFrame(benchmark::State& state)
{
    cStoryBench bench;
    if (!bench.ok)
    {
        state.SkipWithError("no device");
        return;
    }
    cInputManager* input = cInputManager::GetInstance();
    platform::Event event;
    event.type = platform::EventType::MouseMotion;
    event.x = 512;
    event.y = 300;
    input->HandleEvent(event);
    event.button = platform::MouseButtonLeft;
    u64 frame = 0;
    u64 busyFrames = 0;
    for (auto _ : state)
    {
        if (frame % 96 == 95 || !bench.help->IsArmed())
        {
            state.PauseTiming();
            if (frame % 96 == 95)
            {
                bench.dialogs->HideSpeakerWindows();
                bench.Talk();
            }
            if (!bench.help->IsArmed())
                bench.Arm();
            state.ResumeTiming();
        }
        if (frame % 32 < 2)
        {
            event.type = frame % 32 == 0 ? platform::EventType::MouseButtonDown : platform::EventType::MouseButtonUp;
            input->HandleEvent(event);
        }
        ++frame;
        input->Update(kStep);
        bench.scene->ProcessInput();
        bench.scene->Update(kStep);
        busyFrames += bench.dialogs->IsBusy() ? 1 : 0;
    }
    state.counters["busy_share"] = frame ? double(busyFrames) / double(frame) : 0.0;
    state.counters["help_armed"] = bench.help->IsArmed() ? 1.0 : 0.0;
    state.counters["speakers"] = double(bench.dialogs->GetShownSpeakers().size());
    state.counters["figures_shown"] = double(bench.CountShownFigures());
}
BENCHMARK(BM_StoryFrame)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
