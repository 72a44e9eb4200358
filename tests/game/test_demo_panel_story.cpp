// The demo's game panel and story windows, built by the real classes from the demo's own data
// (templates, "effects_desc", particle files, models, texts, "strings", sounds and the fonts of
// "game_config"), read only as the game's working directory: each finds every child it looks for,
// and items fly, aims show, the hint fills, the search list crosses out, dialogues talk, the help
// points, the map reveals and the popups play to their end.

#include "engine/core/Singletone.h"
#include "engine/core/TextUtils.h"
#include "engine/core/XmlAttributes.h"
#include "engine/core/cConfig.h"
#include "engine/core/cScopedLock.h"
#include "engine/core/cXmlNode.h"
#include "engine/graphics/cGraphics.h"
#include "engine/input/cInputManager.h"
#include "engine/math/Random.h"
#include "engine/models/ModelResourceTypes.h"
#include "engine/models/cModelInstance.h"
#include "engine/models/cModelReference.h"
#include "engine/profiles/cProfileManager.h"
#include "engine/resources/cResourceHandle.h"
#include "engine/resources/cResourceManager.h"
#include "engine/resources/cTextManager.h"
#include "engine/resources/cXmlResource.h"
#include "engine/scene/cAnimationProxy.h"
#include "engine/scene/cMotionProxy.h"
#include "engine/scene/cSceneCamera.h"
#include "engine/scene/cSceneManager.h"
#include "engine/sound/cDirectSound.h"
#include "engine/sound/cSoundManager.h"
#include "engine/sound/cSoundPlayer.h"
#include "engine/text/cFontResource.h"
#include "engine/text/cGraphicsText.h"
#include "engine/text/cSceneText.h"
#include "engine/text/cTextController.h"
#include "engine/widgets/WidgetTypes.h"
#include "engine/windows/cGameWindow.h"
#include "game/cGameProgress.h"
#include "game/panel/cGamePanel.h"
#include "game/panel/cInventory.h"
#include "game/sGameState.h"
#include "game/story/StoryTypes.h"
#include "game/story/cDialogManager.h"
#include "game/story/cHelpManager.h"
#include "game/story/cMapForm.h"
#include "game/story/cMovieForm.h"
#include "game/story/cPressKeyForm.h"
#include "platform/KeyCodes.h"
#include "platform/testing/PullAudioDevice.h"
#include "support/DefaultCamera.h"
#include "support/GameFrame.h"
#include "support/RecordingGraphics.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

namespace
{
// The initialiser runs while static objects are set up, ahead of the fixture's SetUp, and the last
// argument of setenv replaces a value already in the environment. The flag is true when setenv
// returned 0; SetUp asserts it, since the tests read their error lines from the captured stderr.
const bool kLogToStderr = setenv("KV2_LOG_STDERR", "1", 1) == 0;

// One sixty-fourth of a second, a power of two that a float holds exactly. Sums of it carry no
// rounding error in the loops below: 64 steps make exactly 1 second, 16 make 0.25.
constexpr f32 kStep = 0.015625f;

// Brings up the engine's managers on the demo's data with a recording graphics device and a pulled
// audio device, so that a test advances time only through Frame. Tests queue input in m_pending,
// step frames and read the resulting state from the objects.
class DemoPanelStoryTest : public ::testing::Test
{
protected:
    // The order matters: old singletons go first, the config values and the two device
    // replacements come before the managers that use them, and the resource and node types are
    // registered before the groups are mounted. The game config is read last of the data, because
    // it looks up resources by name.
    void SetUp() override
    {
        ASSERT_TRUE(kLogToStderr);
        std::string folder = m_home.Root().string();
        // The path is stored with backslashes: a root of /tmp/home is written to the config as
        // \tmp\home.
        std::replace(folder.begin(), folder.end(), '/', '\\');
        SingletoneBase::DestroyAll();
        // The demo is the working directory, read only; profiles go to the test's own home.
        m_home.Enter(std::filesystem::path(KV2_SOURCE_DIR) / "demo");
        cConfig::GetInstance()->SetValue("engine_directory", folder);
        cConfig::GetInstance()->SetValue("sound_volume", "1.0");
        // The pointer is static and would otherwise still name the device of the previous test.
        // MakePullDevice sets it again when the new device is made.
        s_audio = nullptr;
        cDirectSound::SetDeviceFactory(&MakePullDevice);
        ASSERT_NE(cRecordingGraphics::Start(), nullptr);
        RegisterModelResourceTypes();
        cFontResource::RegisterResourceType();
        cInputManager::GetInstance()->Init(false);
        cProfileManager* profiles = cProfileManager::GetInstance();
        profiles->Init(&cGameProgress::Create, nullptr, cGameProgress::kProfileVersion);
        ASSERT_TRUE(profiles->CreateProfile(u"Keeper"));
        ASSERT_TRUE(profiles->SelectProfile(u"Keeper"));
        m_progress = cGameProgress::GetCurrent();
        ASSERT_NE(m_progress, nullptr);
        cSceneManager* scene = cSceneManager::GetInstance();
        // Before mounting: templates find their node types when they are read.
        RegisterWidgetTypes();
        RegisterStoryTypes();
        scene->GetTypeRegistry().Register("inventory", &cInventory::Create);
        // With the device's own thread stopped, the sound is left to advance with the test's
        // frames instead of with real time, which keeps the sound checks repeatable.
        cSoundManager::GetInstance()->GetDevice().StopThread();
        cResourceManager::GetInstance()->MountGroup("data");
        cResourceManager::GetInstance()->MountGroup("localization");
        ReadGameConfig();
        SetDefaultCamera(scene->GetCamera()->camera);
        // A fixed seed gives each test the same random sequence, whichever tests ran before it.
        SeedRandom(1);
    }

    // Takes things down in the reverse sense of SetUp: the scene while its managers still exist,
    // then the global pointers into it, then the singletons, and the device replacements last.
    void TearDown() override
    {
        {
            cSceneManager* scene = cSceneManager::GetInstance();
            // The inner block ends the lock's life before DestroyAll runs. Without it the lock
            // would be released after the scene manager that owns it had been destroyed.
            cScopedLock lock(&scene->GetSceneLock());
            scene->DeleteScene();
        }
        sGameState& state = sGameState::Get();
        // These pointers name windows that went with the scene. They are cleared so that the next
        // test does not start with dangling ones.
        state.gamePanel = state.dialogManager = state.mapWindow = state.helpManager = nullptr;
        state.nextLocation = state.mainMenu = nullptr;
        state.loading = false;
        SingletoneBase::DestroyAll();
        cRecordingGraphics::Stop();
        cDirectSound::SetDeviceFactory(nullptr);
    }

    // The texts and fonts "game_config" names, as the game reads them at start.
    static void ReadGameConfig()
    {
        // Walks two levels of the config: the children of the root are groups, and the items
        // inside them are the text and font entries. Items of other kinds are passed over, as is a
        // text without a name.
        cResourceHandle<cXmlResource> config("game_config");
        ASSERT_TRUE(config);
        for (const cXmlNode* element = config->GetRoot().GetFirstChild(); element;
             element = element->GetNext())
        {
            for (const cXmlNode* item = element->GetFirstChild(); item; item = item->GetNext())
            {
                const std::string name = GetXmlAttribute(item, "name", "");
                if (item->GetName() == "text" && !name.empty())
                    cTextManager::GetInstance()->LoadTexts(cResourceHandle<cXmlResource>(name));
                if (item->GetName() == "font")
                {
                    cResourceHandle<cFontResource> font(name);
                    ASSERT_TRUE(font) << name;
                    // The font goes into the slot given by its id, so an entry with id "6" becomes
                    // the font that GetFont(6) returns in the tooltip test. An entry without an id
                    // lands in slot 0.
                    cGraphicsText::GetInstance()->SetFont(StringToInt(GetXmlAttribute(item, "id", "0")),
                                                          font.Get());
                }
            }
        }
    }

    // Matches the factory signature of cDirectSound, which is why it is static. The caller owns
    // the returned device; s_audio only borrows it and is valid as long as that device lives. The
    // error string is left untouched because this factory reports no failure.
    static std::unique_ptr<platform::AudioDevice> MakePullDevice(std::string*)
    {
        auto device = std::make_unique<platform::PullAudioDevice>();
        s_audio = device.get();
        return device;
    }

    // One game frame: input, the scene's input pass and update, the sounds, the drawing, the audio.
    void Frame(f32 dt = kStep) { RunGameFrame(m_pending, s_audio, dt, 44100); }
    // Frames until done() holds, at most seconds; whether it came.
    template <class F> bool RunUntil(F done, f32 seconds)
    {
        // The condition is tested before each frame, so one that already holds costs no frame, and
        // once more after the last. With a limit of 1 second that is up to 64 frames and 65 tests.
        for (f32 t = 0.0f; t < seconds; t += kStep)
        {
            if (done())
                return true;
            Frame();
        }
        return done();
    }
    // Takes scene coordinates, where y grows upwards. The move and the press share one frame and
    // the release comes in the next, so a click costs two frames, or 1/32 of a second of game
    // time.
    void Click(f32 x, f32 y)
    {
        platform::Event e;
        e.type = platform::EventType::MouseMotion;
        e.x = int(x);
        // Window events count y downwards from the top of a screen 768 high: a click at y 600 is
        // sent as 168. The event keeps these coordinates for the press and the release below.
        e.y = int(768 - y);
        m_pending.push_back(e);
        e.type = platform::EventType::MouseButtonDown;
        e.button = platform::MouseButtonLeft;
        m_pending.push_back(e);
        Frame();
        e.type = platform::EventType::MouseButtonUp;
        m_pending.push_back(e);
        Frame();
    }

    // A window attached under the scene root through the queue, as the loading worker hands it over.
    template <class T> T* Attach(T* window)
    {
        cSceneManager* scene = cSceneManager::GetInstance();
        scene->QueueSetParent(window, scene->GetRoot(), cSceneEventHandler());
        // A frame of zero length lets the queued attachment take effect without moving any clip or
        // timer forward, so the caller can measure times from this point.
        Frame(0.0f);
        return window;
    }
    // A layer with "rt/target" for the windows that hang in one.
    cGameWindow* MakeLayer()
    {
        auto* layer = new cGameWindow("layer", nullptr, true);
        layer->BuildFromTemplate("page_rotate");
        Attach(layer);
        layer->GetProperties().SetVisible(true);
        return layer;
    }

    // A missing object, or one whose controller is not a text controller, gives the marker "<no
    // text>". That keeps it apart from a text that exists but is still empty, a difference the
    // dialogue test relies on.
    static std::u16string ShownText(cSceneObject* object)
    {
        auto* text = object ? dynamic_cast<cTextController*>(object->GetController()) : nullptr;
        return text ? text->GetText() : u"<no text>";
    }
    // A clip may be a motion or an animation of the object, and either counts, so callers need
    // only its name. A null object counts as not playing.
    static bool Playing(cSceneObject* object, const std::string& clip)
    {
        return object && (object->GetMotionProxy().IsPlayingMotion(clip) ||
                          object->GetAnimationProxy().IsPlayingAnimation(clip));
    }
    // Tests compare this number before and after an action: a rise shows that a sound was started,
    // though not which one.
    static size_t SoundInstances() { return cSoundPlayer::GetInstance()->GetInstanceCount(); }

    static inline platform::PullAudioDevice* s_audio = nullptr;
    cTestHome m_home{"kv2_demo_story_"};
    // The progress of the profile selected in SetUp. Tests write to it directly to set up a state,
    // such as an empty hint charge or the current search list.
    cGameProgress* m_progress = nullptr;
    // Events gathered for the next Frame, in the order they are to arrive.
    std::vector<platform::Event> m_pending;
};

// ---- the panel

class DemoPanelTest : public DemoPanelStoryTest
{
protected:
    // The capture spans both the panel's constructor and the zero-length frame in Attach, so m_log
    // holds what was reported while the panel was built and joined the scene. It ends before Show.
    void SetUp() override
    {
        DemoPanelStoryTest::SetUp();
        CaptureStderr();
        m_panel = Attach(new cGamePanel(nullptr));
        m_log = GetCapturedStderr();
        m_panel->Show();
        Frame(0.0f);
    }
    cSceneObject* Child(const std::string& path) { return m_panel->GetLinks().FindByPath(path); }

    cGamePanel* m_panel = nullptr;
    std::string m_log;
};

TEST_F(DemoPanelTest, FindsEveryChildEffectAndSound)
{
    EXPECT_EQ(m_log.find("game panel:"), std::string::npos) << m_log;
    EXPECT_EQ(m_log.find("panel effect"), std::string::npos) << m_log;
    // The first letter is left out so that both "Error" and "error" are found.
    EXPECT_EQ(m_log.find("rror"), std::string::npos) << m_log;
    EXPECT_EQ(m_panel->GetFreeSlots().size(), 8u);
    for (cInventory* slot : m_panel->GetFreeSlots())
    {
        EXPECT_NE(slot->GetLinks().FindChild("count"), nullptr);
        EXPECT_NE(slot->GetController(), nullptr);
    }
    for (const char* effect : {"fly_effect", "ispy", "diary_enable"})
        EXPECT_NE(m_panel->GetEffects().Spawn(effect, cVector3d()), nullptr) << effect;
    for (const char* sound : {"hint", "hint_full", "crossout"})
        EXPECT_TRUE(cGameWindow::FindSound(sound)) << sound;
    // The room objects of the first location only.
    m_panel->ShowRoomObjects("location1");
    EXPECT_TRUE(Child("clothes/scarf")->GetProperties().IsVisible());
    EXPECT_FALSE(Child("clothes/coat")->GetProperties().IsVisible());
}

TEST_F(DemoPanelTest, AnItemFliesInCountsUpAndNamesItselfInFontSix)
{
    // The last argument asks for the flight. With true the slot has a fly-in with a trail at once
    // and counts as arrived only after it ends; with false, further down, the count reads 2 after
    // a single frame.
    m_panel->AddInventoryItem(cMatrix(cVector3d(500, 400, 0)), "oil_flask", 1, true);
    ASSERT_EQ(m_panel->GetUsedSlots().size(), 1u);
    cInventory* slot = m_panel->GetUsedSlots()[0];
    ASSERT_NE(slot->GetItemModel(), nullptr);
    EXPECT_NE(slot->GetItemModel()->GetModel(), nullptr);
    ASSERT_TRUE(slot->HasFlyIns());
    EXPECT_NE(slot->GetFlyIns()[0].trail, nullptr);
    EXPECT_TRUE(RunUntil([&] { return !m_panel->AreItemsFlying(); }, 3.0f));
    EXPECT_TRUE(slot->IsArrived());
    m_panel->AddInventoryItem(cMatrix(cVector3d(500, 400, 0)), "oil_flask", 1, false);
    Frame();
    EXPECT_EQ(ShownText(slot->GetLinks().FindChild("count")), u"2");
    // The count stands in front of the item, which is drawn 40 in front of the slot: behind it, the
    // item's quad hid the count's upper half.
    const f32 slotZ = slot->GetTransform().GetWorldMatrix().GetTranslation().z;
    // A smaller z is nearer to the viewer. For a slot at z 0 the item is drawn at -40, so the
    // count has to lie below -40 to stay readable.
    EXPECT_LT(slot->GetLinks().FindChild("count")->GetTransform().GetWorldMatrix().GetTranslation().z,
              slotZ - 40.0f);

    // The tooltip is laid out in font 6 of "game_config", with no fallback line.
    ASSERT_NE(cGraphicsText::GetInstance()->GetFont(6), nullptr);
    // The capture starts only now, so that the search for "font" sees the lines of the tooltip's
    // layout and not those of earlier steps.
    CaptureStderr();
    m_panel->OnSlotSelect(slot);
    Frame();
    const std::string log = GetCapturedStderr();
    EXPECT_EQ(m_panel->GetTooltip(), u"Flask of lamp oil");
    EXPECT_EQ(log.find("font"), std::string::npos) << log;

    // The three shards combine into the mended lens, in one slot.
    for (const char* shard : {"lens_shard1", "lens_shard2", "lens_shard3"})
        m_panel->AddInventoryItem(cMatrix(), shard, 1, false);
    // The first pair names the result and the other three the items used up for it. The flask
    // keeps the first used slot, so the lens is expected in the second, at index 1.
    m_panel->CombineItems(
        {{"", "brass_lens"}, {"", "lens_shard1"}, {"", "lens_shard2"}, {"", "lens_shard3"}});
    EXPECT_TRUE(RunUntil(
        [&]
        {
            // The size is tested before used[1] is read, as the index may not exist yet while the
            // slots change. The combine state must also be back at 0, so that the model checked
            // afterwards belongs to a finished combination.
            const auto& used = m_panel->GetUsedSlots();
            return used.size() == 2u && used[1]->GetItemName() == "brass_lens" &&
                   used[1]->GetCombineState() == 0;
        },
        3.0f));
    EXPECT_TRUE(m_panel->HasInventoryItem("brass_lens", 1));
    ASSERT_NE(m_panel->GetUsedSlots()[1]->GetItemModel(), nullptr);
    EXPECT_NE(m_panel->GetUsedSlots()[1]->GetItemModel()->GetModel(), nullptr);
}

TEST_F(DemoPanelTest, AnAimRisesAndTheAimsWindowListsItsText)
{
    const std::u16string text = cTextManager::GetInstance()->FindText("aims", "location1", "light_lamp");
    // Fatal, because the checks on the panel's lines below mean nothing unless the data really
    // holds this text.
    ASSERT_EQ(text, u"Light the lamp");
    m_panel->AddAim("light_lamp", text, 0);
    EXPECT_TRUE(Playing(Child("text_aim"), "task"));
    EXPECT_EQ(ShownText(Child("text_aim")), u"Light the lamp");
    m_panel->AddAim("mend_lens", cTextManager::GetInstance()->FindText("aims", "location1", "mend_lens"), 0);
    Frame();
    m_panel->OnAimsButton(nullptr);
    Frame();
    EXPECT_TRUE(m_panel->IsObjectivesVisible());
    EXPECT_TRUE(Playing(Child("objectives"), "obj_show"));
    ASSERT_TRUE(Child("objectives_01")->GetProperties().IsVisible());
    // The lines follow the order in which the aims were added: the lamp came first and has index
    // 0, the lens has index 1.
    EXPECT_EQ(ShownText(Child("objectives_01/text_aim_0")), u"Light the lamp");
    EXPECT_EQ(ShownText(Child("objectives_01/text_aim_1")), u"Mend the lens");
    // A click closes the list, and its lines go with it.
    for (int i = 0; i < 30; ++i)
        Frame();
    Click(500, 600);
    EXPECT_TRUE(RunUntil([&] { return !m_panel->IsObjectivesVisible(); }, 1.0f));
    EXPECT_FALSE(Child("objectives_01")->GetProperties().IsVisible());
}

TEST_F(DemoPanelTest, TheHintChargeFillsAndTheButtonShines)
{
    m_progress->hintCharge = 0.0f;
    cSceneObject* shine = Child("hint_button/shine");
    ASSERT_NE(shine, nullptr);
    // 0.02 a second: 49.5 s of tenths leave it short of full.
    for (int i = 0; i < 495; ++i)
        Frame(0.1f);
    // The 495 frames of 0.1 s add 495 x 0.1 x 0.02 = 0.99, which leaves 0.01 to go. At the same
    // rate that takes another 0.5 s, within the 1 second allowed below.
    EXPECT_LT(m_progress->hintCharge, 1.0f);
    EXPECT_FALSE(Playing(shine, "glow"));
    // Taken only when the charge is almost full, so that a rise in the number belongs to the
    // moment of filling.
    const size_t before = SoundInstances();
    EXPECT_TRUE(RunUntil([&] { return m_progress->hintCharge >= 1.0f; }, 1.0f));
    Frame();
    EXPECT_TRUE(Playing(shine, "glow"));
    EXPECT_GT(SoundInstances(), before);
    // The hint effects play their particles at the hint.
    m_panel->ShowHint(400, 300, "");
    auto* fx = Child("hint_fx");
    ASSERT_NE(fx->GetController(), nullptr);
    EXPECT_NE(fx->GetController()->GetParticleSystem(), nullptr);
    // The system runs only when its file has the sequence "hint".
    EXPECT_TRUE(fx->GetController()->IsAnimationPlaying());
}

TEST_F(DemoPanelTest, TheSearchListCrossesOutAndFoundObjectsFlyToTheirSilhouettes)
{
    m_panel->AddIspyList("ispy_harbour");
    Frame(0.0f);
    m_progress->currentSearchList = "ispy_harbour";
    m_panel->ShowIspyList("ispy_harbour");
    cSceneObject* list = Child("diary/ispy_harbour");
    ASSERT_NE(list, nullptr);
    m_panel->AddIspyItem("shell1", u"Shell");
    m_panel->AddIspyItem("shell2", u"Shell");
    // One model serves for the shells and the starfish. It lives on the stack until the test ends,
    // so the pointer passed to FlyToPanel stays valid while the flight runs.
    cModelInstance found(cModelReference("gull_feather"));
    ASSERT_NE(found.GetModel(), nullptr);

    std::vector<cSceneObject*> lines;
    for (int i = 0; i < 4; ++i)
        lines.push_back(list->GetLinks().FindChild("text_items_" + std::to_string(i)));
    // Looks through the four text lines for the one that holds the shells, so the test does not
    // depend on which line the list chose. Two objects with the same caption share a line,
    // "Shellx2", and null means that no line shows them.
    auto shown = [&]
    {
        for (cSceneObject* line : lines)
            if (ShownText(line) == u"Shellx2" || ShownText(line) == u"Shell")
                return line;
        return static_cast<cSceneObject*>(nullptr);
    };
    cSceneObject* line = shown();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(ShownText(line), u"Shellx2");
    m_panel->FlyToPanel("shell1", cMatrix(cVector3d(300, 400, 0)), &found);
    // The same line is kept in hand while its text changes: the first find takes the count from 2
    // to 1 and drops the "x2", and the second plays "complete" on it.
    EXPECT_EQ(ShownText(line), u"Shell");
    const size_t before = SoundInstances();
    m_panel->FlyToPanel("shell2", cMatrix(cVector3d(300, 400, 0)), &found);
    EXPECT_TRUE(Playing(line, "complete"));
    Frame();
    EXPECT_GT(SoundInstances(), before);

    // A silhouette: the found object flies to it, which then shows.
    cSceneObject* starfish = list->GetLinks().FindChild("starfish");
    ASSERT_NE(starfish, nullptr);
    m_panel->FlyToPanel("starfish", cMatrix(cVector3d(300, 400, 0)), &found);
    // Checked first, since the wait that follows would pass at once if no flight had been started.
    ASSERT_FALSE(m_panel->GetFlies().empty());
    EXPECT_TRUE(RunUntil([&] { return m_panel->GetFlies().empty(); }, 4.0f));
    EXPECT_TRUE(starfish->GetProperties().IsVisible());
    EXPECT_FLOAT_EQ(starfish->GetTransform().GetColor().a, 1.0f);
    m_panel->RemoveIspyList("ispy_harbour");
}

// The search list fades in over the strip and out again, as the location drives the panel's clips
// when a list opens and closes, slowly or at once: the held item's slot is drawn with the strip's
// brightness, so it must come back to full once the list has gone.
TEST_F(DemoPanelTest, TheStripFadesOutUnderTheSearchListAndBackWhenItCloses)
{
    m_panel->AddInventoryItem(cMatrix(), "oil_flask", 1, false);
    ASSERT_EQ(m_panel->GetUsedSlots().size(), 1u);
    cInventory* slot = m_panel->GetUsedSlots()[0];
    cSceneObject* list = Child("diary");
    ASSERT_NE(list, nullptr);
    // Looks at the panel's own motion clips only, which are the ones that fade the strip and the
    // list.
    auto settled = [&] { return !m_panel->GetMotionProxy().IsAnyMotionPlaying(); };
    ASSERT_TRUE(RunUntil(settled, 2.0f));
    Frame();
    ASSERT_TRUE(slot->IsArrived());
    EXPECT_FLOAT_EQ(slot->GetTransform().GetWorldColor().a, 1.0f);

    // One change of the list and the world alphas expected after it, of the item's slot for the
    // strip and of the list itself.
    struct sCase
    {
        const char* what;
        bool open;
        bool instant;
        f32 stripAlpha;
        f32 listAlpha;
    };
    // The cases build on each other: each starts from the state the one before left, opening and
    // closing in turn. The last two repeat the slow clips to show that they still work after the
    // instant changes.
    const sCase cases[] = {
        {"the list opens", true, false, 0.0f, 1.0f},
        {"the list closes", false, false, 1.0f, 0.0f},
        {"the list opens at once", true, true, 0.0f, 1.0f},
        {"the list closes at once", false, true, 1.0f, 0.0f},
        {"the list opens again", true, false, 0.0f, 1.0f},
        {"the list closes again", false, false, 1.0f, 0.0f},
    };
    cMotionProxy& motions = m_panel->GetMotionProxy();
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (!c.instant)
        {
            motions.PlayMotion(c.open ? "ispy_open" : "ispy_close");
            EXPECT_TRUE(RunUntil(settled, 2.0f));
        }
        else if (c.open)
        {
            // Opening at once uses the opposite clip: "ispy_close" starts from the open list, so
            // stopping it before it advances leaves the strip at 0 and the list at 1.
            motions.PlayMotion("ispy_close");
            motions.StopMotions();
        }
        else
        {
            motions.PlayMotion("ispy_open");
            // The zero-length update applies the first moment of "ispy_open", the closed list,
            // without moving on from it. Stopping there leaves the strip at 1 and the list at 0.
            m_panel->Update(0.0f);
            motions.StopMotions();
        }
        Frame();
        EXPECT_FLOAT_EQ(slot->GetTransform().GetWorldColor().a, c.stripAlpha);
        EXPECT_FLOAT_EQ(list->GetTransform().GetWorldColor().a, c.listAlpha);
    }
}

// ---- the story

TEST_F(DemoPanelStoryTest, TheKeeperDialogueTalksPhraseByPhraseAndEnds)
{
    cGameWindow* layer = MakeLayer();
    CaptureStderr();
    auto* dialogs = new cDialogManager(layer);
    Frame(0.0f);
    // Covers the manager's constructor and the zero-length frame after it, before any dialogue
    // starts.
    const std::string log = GetCapturedStderr();
    EXPECT_EQ(log.find("rror"), std::string::npos) << log;
    for (const char* speaker : {"mira", "jorund"})
    {
        cGameWindow* window = dialogs->GetSpeakerWindow(speaker);
        ASSERT_NE(window, nullptr) << speaker;
        EXPECT_NE(
            dynamic_cast<cTextController*>(window->GetLinks().FindByPath("cloud/text")->GetController()),
            nullptr);
    }
    ASSERT_NE(dialogs->GetLinks().FindByPath("skip/skip"), nullptr);
    dialogs->Show();
    Frame();
    dialogs->StartDialog("location1", "keeper_talk");
    EXPECT_TRUE(dialogs->GetSkipObject()->GetProperties().IsVisible());
    cSceneObject* jorund = dialogs->GetSpeakerWindow("jorund")->GetLinks().FindByPath("cloud/text");
    cSceneObject* mira = dialogs->GetSpeakerWindow("mira")->GetLinks().FindByPath("cloud/text");
    // The first phrase comes without a click, once both speakers are in.
    EXPECT_TRUE(
        RunUntil([&] { return !ShownText(jorund).empty() && ShownText(jorund) != u"<no text>"; }, 2.0f));
    // Only the start of a phrase is compared, here its first 12 characters, which is enough to
    // tell the phrases apart. A shorter text gives a plain mismatch, since substr from 0 does not
    // throw.
    EXPECT_EQ(ShownText(jorund).substr(0, 12), u"So you are t");
    EXPECT_TRUE(Playing(dialogs->GetSpeakerWindow("jorund"), "dialogue_start"));
    Frame();
    Frame();
    for (int i = 0; i < 20; ++i)
        Frame();
    // Each click moves on by one phrase and the speakers take turns: jorund, mira, jorund. The 20
    // frames before each click let about 0.31 s pass, and the third click, after the last phrase,
    // begins the ending.
    Click(500, 500);
    EXPECT_EQ(ShownText(mira).substr(0, 9), u"Then I wi");
    for (int i = 0; i < 20; ++i)
        Frame();
    Click(500, 500);
    EXPECT_EQ(ShownText(jorund).substr(0, 9), u"Oil, a wi");
    for (int i = 0; i < 20; ++i)
        Frame();
    Click(500, 500);
    // The ending: the keeper stops speaking, then slides out to the right, fading, while still on
    // screen; once both are out the dialogue is over and they leave the screen.
    cGameWindow* keeper = dialogs->GetSpeakerWindow("jorund");
    cSceneObject* body = keeper->GetLinks().FindChild("body");
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(RunUntil([&] { return Playing(body, "move_out"); }, 1.0f));
    Frame();
    const f32 alpha = body->GetTransform().GetWorldColor().a;
    // Row 3 of the matrix holds the translation, so m[3][0] is the x position. Both values are
    // sampled one frame into the clip and compared 4 frames, or 1/16 s, later: alpha must have
    // fallen and x risen.
    const f32 x = body->GetTransform().GetWorldMatrix().m[3][0];
    for (int i = 0; i < 4; ++i)
        Frame();
    EXPECT_LT(body->GetTransform().GetWorldColor().a, alpha);
    EXPECT_GT(body->GetTransform().GetWorldMatrix().m[3][0], x);
    EXPECT_TRUE(keeper->GetProperties().IsVisible());
    EXPECT_TRUE(dialogs->IsBusy());
    // The end has two steps, and the window may leave the screen a little after the dialogue stops
    // being busy, hence the second, shorter wait.
    EXPECT_TRUE(RunUntil([&] { return !dialogs->IsBusy(); }, 3.0f));
    EXPECT_TRUE(RunUntil([&] { return !keeper->GetProperties().IsVisible(); }, 0.5f));
    EXPECT_FALSE(dialogs->GetSpeakerWindow("mira")->GetProperties().IsVisible());
    EXPECT_TRUE(dialogs->GetLeavingSpeakers().empty());
    // A comment on a wrong item is there for the game to pick.
    EXPECT_EQ(dialogs->GetTable().at("special").count("wrong1"), 1u);
}

TEST_F(DemoPanelStoryTest, TheHelpPointsWithEachArrow)
{
    auto* help = Attach(new cHelpManager(nullptr));
    help->Show();
    Frame();
    auto* target = new cSceneObject("target", nullptr);
    target->GetTransform().SetLocalMatrix(cMatrix(cVector3d(400, 300, 0)));
    Attach(target);
    for (const char* arrow : {"d", "lt", "rt"})
    {
        ASSERT_NE(help->GetArrow(arrow), nullptr) << arrow;
        help->ShowHelp(arrow, "", target, nullptr);
        Frame();
        EXPECT_TRUE(help->GetArrow(arrow)->GetProperties().IsVisible()) << arrow;
        EXPECT_TRUE(help->IsArmed());
        for (int i = 0; i < 30; ++i)
            Frame();
        // The click is far from the target at (400, 300): a click elsewhere on the screen also
        // dismisses the arrow, and the next one starts from an unarmed help.
        Click(10, 10);
        EXPECT_FALSE(help->IsArmed()) << arrow;
        Frame();
    }
    EXPECT_EQ(ShownText(help->GetHelpWindow()->GetLinks().FindChild("text")), u"Click here");
}

TEST_F(DemoPanelStoryTest, TheDiaryRevealsTheCompletedLocationAndLetsThePlayerOn)
{
    cGameWindow* layer = MakeLayer();
    CaptureStderr();
    auto* map = new cMapForm(layer);
    Frame(0.0f);
    const std::string log = GetCapturedStderr();
    EXPECT_EQ(log.find("rror"), std::string::npos) << log;
    ASSERT_EQ(map->GetEntries().size(), 3u);
    // There is one page more than there are entries, and the page of the first entry is at index
    // 1, as the check after the reveal shows.
    ASSERT_EQ(map->GetPages().size(), 4u);
    cSceneObject* close = map->GetLinks().FindChild("close");
    ASSERT_NE(close, nullptr);

    // Between locations: the first one completed, the next still loading.
    sGameState::Get().loading = true;
    map->SetNextMode(true);
    map->Show();
    map->GetProperties().SetProperty("complete", "1");
    EXPECT_EQ(map->GetRevealState(), 1);
    for (int i = 0; i < 60; ++i)
        Frame();
    // After 60 frames, about 0.94 s, the close button must still be disabled because loading is
    // set. Clearing the flag below lets the reveal finish and return to state 0.
    EXPECT_FALSE(close->GetProperties().IsEnabled());
    sGameState::Get().loading = false;
    EXPECT_TRUE(RunUntil(
        [&] { return map->GetRevealState() == 0 && map->GetState() == cGameWindow::kWorking; }, 5.0f));
    EXPECT_EQ(map->GetSelected(), map->GetEntries()[0]);
    EXPECT_TRUE(map->GetPages()[1]->GetProperties().IsVisible());
    EXPECT_TRUE(close->GetProperties().IsEnabled());
    // The button is enabled before it is fully visible, so its fade gets a wait of its own.
    EXPECT_TRUE(RunUntil([&] { return close->GetTransform().GetWorldColor().a >= 0.999f; }, 2.0f));
    EXPECT_EQ(ShownText(map->GetLinks().FindChild("diary_text")),
              u"Day one: the keeper\u2019s cabin. The lens is mended.");
}

// The page turn that takes the map away shrinks its layer to half ("disappear"), and the layer
// keeps that until its page turns in again: the map shown again, as the diary or by the "map"
// action during play, comes back at its own size, at its depth.
TEST_F(DemoPanelStoryTest, TheMapShownAgainAfterItsPageTurnedAwayKeepsItsSize)
{
    auto* layer = new cGameWindow("map_effect", nullptr, false);
    layer->BuildFromTemplate("page_rotate");
    auto* map = new cMapForm(layer);
    Attach(layer);
    cSceneObject* book = map->GetLinks().FindChild("book");
    ASSERT_NE(book, nullptr);
    // A copy, not a reference, taken before any clip has run: it is the measure for the three
    // showings below.
    const cMatrix rest = book->GetTransform().GetLocalMatrix();
    auto* next = Attach(new cGameWindow("next_location", nullptr, true));
    // Compares the book's world matrix with its own local one at rest, so it holds only while the
    // layer above adds no scale or shift. A layer left at half size would give half of
    // rest.m[0][0]. Depth is read from the map, not from the book.
    auto expectAtRest = [&](f32 depth)
    {
        const cMatrix& world = book->GetTransform().GetWorldMatrix();
        EXPECT_FLOAT_EQ(world.m[0][0], rest.m[0][0]);
        EXPECT_FLOAT_EQ(world.m[1][1], rest.m[1][1]);
        EXPECT_FLOAT_EQ(world.m[3][0], rest.m[3][0]);
        EXPECT_FLOAT_EQ(world.m[3][1], rest.m[3][1]);
        EXPECT_FLOAT_EQ(map->GetTransform().GetWorldMatrix().m[3][2], depth);
    };
    // The working state alone is not enough: the matrices are at rest only when the layer's
    // "appear" and the book's "start" have ended too.
    auto working = [&] {
        return map->GetState() == cGameWindow::kWorking && !Playing(layer, "appear") &&
               !Playing(book, "start");
    };
    cSceneObject* close = map->GetLinks().FindChild("close");
    auto closeReady = [&]
    { return close->GetProperties().IsEnabled() && close->GetTransform().GetWorldColor().a >= 1.0f; };

    // Between locations: shown, then closed onto the next location; the page turns away.
    map->SetNextMode(true);
    map->Show();
    // Names the window the map gives way to when it is closed in next mode. TearDown clears the
    // pointer again.
    sGameState::Get().nextLocation = next;
    ASSERT_TRUE(RunUntil(working, 5.0f));
    expectAtRest(-1600.0f);
    ASSERT_TRUE(RunUntil(closeReady, 2.0f));
    map->OnCloseClick(close);
    ASSERT_TRUE(RunUntil([&] { return !layer->GetProperties().IsVisible(); }, 3.0f));

    // The diary from the room button.
    map->SetNextMode(false);
    map->Show();
    ASSERT_TRUE(RunUntil(working, 5.0f));
    expectAtRest(-1600.0f);
    ASSERT_TRUE(RunUntil(closeReady, 2.0f));
    map->OnCloseClick(close);
    // Here the map itself is awaited, whereas the first closing waited for the layer, because the
    // page turn hides the whole layer.
    ASSERT_TRUE(RunUntil([&] { return !map->GetProperties().IsVisible(); }, 3.0f));

    // The "map" action's transition, in front of the location at depth -50.
    map->SetNextMode(true);
    map->Show();
    // Comes after Show and while the map is still appearing, so the check below also proves that
    // the appearing clips leave the new depth alone.
    map->PlaceAtDepth(-50.0f);
    ASSERT_TRUE(RunUntil(working, 5.0f));
    expectAtRest(-50.0f);
}

TEST_F(DemoPanelStoryTest, TheComicShowsFourPanelsAndEndsOnTheClickItsLineAsksFor)
{
    CaptureStderr();
    auto* comic = Attach(new cPressKeyForm("comics_storm", nullptr));
    const std::string log = GetCapturedStderr();
    EXPECT_EQ(log.find("rror"), std::string::npos) << log;
    EXPECT_FLOAT_EQ(comic->GetPartLength(), 1.0f);
    comic->Show();
    for (int i = 0; i < 30; ++i)
        Frame();
    ASSERT_EQ(comic->GetState(), cGameWindow::kWorking);
    cSceneObject* last = comic->GetLinks().FindByPath("root/panel4");
    ASSERT_NE(last, nullptr);
    EXPECT_LT(last->GetTransform().GetWorldColor().a, 0.5f);
    // Each click completes one part, which would take 1 second by itself. The four clicks last 8
    // frames, and with the 30 before them less than 0.6 s has passed, so it is the clicks that
    // bring in the fourth panel.
    for (int part = 0; part < 4; ++part)
        Click(500, 400);
    Frame();
    EXPECT_GT(last->GetTransform().GetWorldColor().a, 0.99f);
    EXPECT_TRUE(RunUntil([&] { return comic->IsFading(); }, 1.0f));
    // The line that fades in asks for what ends the comic, a click: keys go by it.
    const std::u16string line = ShownText(comic->GetText());
    EXPECT_NE(line.find(u"Click"), std::u16string::npos) << ToUtf8(line);
    EXPECT_EQ(line.find(u"key"), std::u16string::npos) << ToUtf8(line);
    // Each key goes down and up in separate frames, as a real stroke would, and the comic must
    // remain active after the three of them.
    for (const int key : {platform::KeySpace, platform::KeyEnter, platform::KeyA})
    {
        platform::Event e;
        e.type = platform::EventType::KeyDown;
        e.key = key;
        m_pending.push_back(e);
        Frame();
        e.type = platform::EventType::KeyUp;
        m_pending.push_back(e);
        Frame();
    }
    EXPECT_TRUE(comic->IsActive());
    Click(500, 400);
    EXPECT_FALSE(comic->IsActive());
}

TEST_F(DemoPanelStoryTest, TheMovieAndTheCreditsPlayTheirFilmToTheEnd)
{
    for (const auto& [name, seconds] :
         {std::pair<const char*, f32>{"movie_ferry", 4.0f}, {"movie_credits", 8.0f}})
    {
        SCOPED_TRACE(name);
        auto* movie = Attach(new cMovieForm(name, nullptr));
        movie->Show();
        EXPECT_FALSE(movie->IsNoMovie());
        EXPECT_FLOAT_EQ(movie->GetRemaining(), seconds);
        // Stops a quarter of a second short, after 240 frames for the 4 s film and 496 for the 8 s
        // one, where the form must still be active. The wait below then allows 0.5 s, so the end
        // has to fall within a quarter second of the stated length.
        for (f32 t = 0.0f; t < seconds - 0.25f; t += kStep)
            Frame();
        EXPECT_TRUE(movie->IsActive());
        EXPECT_TRUE(RunUntil([&] { return !movie->IsActive(); }, 0.5f));
    }
}
} // namespace
