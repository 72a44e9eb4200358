#pragma once

// The puzzle test bench: the game's frame without GL. The scene on the recording device, the
// demo's own data (puzzle templates, sounds, texts) as the working directory, input injected by
// frame, a fixed step, the seeded generator, and the sound player on the pull-driven audio device
// so that sound lengths and the instances still playing can be checked. The game panel and the
// dialogue manager are stand-ins whose answers a test sets. The sound manager's tick measures the
// bench's own time, advanced by each frame's step, so that a fade lasts as many frames on any
// machine. Puzzles open as the "game" command
// opens them: last among their location's children, at (0, 0, -500), shown.

#include "engine/core/Singletone.h"
#include "engine/core/cConfig.h"
#include "engine/core/cScopedLock.h"
#include "engine/graphics/cGraphics.h"
#include "engine/input/cInputManager.h"
#include "engine/math/Random.h"
#include "engine/models/ModelResourceTypes.h"
#include "engine/profiles/cProfile.h"
#include "engine/profiles/cProfileManager.h"
#include "engine/resources/cResourceHandle.h"
#include "engine/resources/cResourceManager.h"
#include "engine/resources/cTextManager.h"
#include "engine/resources/cXmlResource.h"
#include "engine/scene/cSceneCamera.h"
#include "engine/scene/cSceneManager.h"
#include "engine/sound/cDirectSound.h"
#include "engine/sound/cSoundManager.h"
#include "engine/sound/cSoundPlayer.h"
#include "engine/text/cFontResource.h"
#include "engine/text/cGraphicsText.h"
#include "engine/widgets/WidgetTypes.h"
#include "game/minigames/MinigameEffect.h"
#include "game/minigames/cMinigameBase.h"
#include "game/minigames/cMinigameFactory.h"
#include "game/minigames/sMinigameHost.h"
#include "game/sGameState.h"
#include "platform/testing/PullAudioDevice.h"
#include "support/GameFrame.h"
#include "support/DefaultCamera.h"
#include "support/RecordingGraphics.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

inline const bool kMinigameBenchLogToStderr = setenv("KV2_LOG_STDERR", "1", 1) == 0;

// What the puzzles ask of the game panel and the dialogue manager, answered by the test.
struct sBenchPanel
{
    bool hintAllowed = true;
    bool overHintButton = false;
    bool objectivesOpen = false;
    bool dialogBusy = false;
    int tooltipClears = 0;
    std::vector<std::string> dialogs;
};

class cMinigameBench : public ::testing::Test
{
public:
    // The game's fixed step for repeatable runs.
    static constexpr f32 kStep = 0.015625f;
    static constexpr u32 kSeed = 1;
    static constexpr int kOutputRate = 44100;

    void SetUp() override
    {
        std::string folder = m_home.Root().string();
        std::replace(folder.begin(), folder.end(), '/', '\\');
        SingletoneBase::DestroyAll();
        s_soundTime = 0.0;
        cSoundManager::SetClock(&SoundClock);
        // The demo is the working directory, read only: its data and localization groups.
        m_home.Enter(std::filesystem::path(KV2_SOURCE_DIR) / "demo");
        cConfig::GetInstance()->SetValue("engine_directory", folder);
        cConfig::GetInstance()->SetValue("sound_volume", "1.0");
        cConfig::GetInstance()->SetValue("music_volume", "1.0");
        s_audio = nullptr;
        cDirectSound::SetDeviceFactory(&MakePullDevice);
        ASSERT_NE(cRecordingGraphics::Start(), nullptr);
        RegisterModelResourceTypes();
        cInputManager::GetInstance()->Init(false);
        cProfileManager::GetInstance()->Init(&MakeProfile, nullptr, 18);
        cSceneManager* scene = cSceneManager::GetInstance();
        RegisterWidgetTypes();
        cSoundManager::GetInstance()->GetDevice().StopThread();
        cResourceManager::GetInstance()->MountGroup("data");
        cResourceManager::GetInstance()->MountGroup("localization");
        cTextManager::GetInstance()->LoadTexts(cResourceHandle<cXmlResource>("texts_main"));
        cTextManager::GetInstance()->LoadTexts(cResourceHandle<cXmlResource>("texts_minigames"));
        SetDefaultCamera(scene->GetCamera()->camera);
        SeedRandom(kSeed);

        m_panel = {};
        sGameState& state = sGameState::Get();
        state.panelExists = true;
        state.specialEffect = nullptr;
        sMinigameHost& host = sMinigameHost::Get();
        host.setHintAllowed = [this](bool allowed) { m_panel.hintAllowed = allowed; };
        host.isCursorOverHintButton = [this] { return m_panel.overHintButton; };
        host.isObjectivesVisible = [this] { return m_panel.objectivesOpen; };
        host.setTooltip = [this](const std::u16string& text)
        {
            if (text.empty())
                ++m_panel.tooltipClears;
        };
        host.isDialogBusy = [this] { return m_panel.dialogBusy; };
        host.startDialog = [this](const std::string& group, const std::string& dialog)
        {
            m_panel.dialogs.push_back(group + "/" + dialog);
            m_panel.dialogBusy = true;
        };

        cScopedLock lock(&scene->GetSceneLock());
        m_location = new cSceneObject("location", scene->GetRoot());
    }

    void TearDown() override
    {
        m_gameFont = cResourceHandle<cFontResource>();
        sMinigameHost::Get() = {};
        sGameState& state = sGameState::Get();
        state.panelExists = false;
        state.specialEffect = nullptr;
        SingletoneBase::DestroyAll();
        cSoundManager::SetClock(nullptr);
        cRecordingGraphics::Stop();
        cDirectSound::SetDeviceFactory(nullptr);
    }

    static double SoundClock() { return s_soundTime; }

    static cProfile* MakeProfile() { return new cProfile(); }
    static std::unique_ptr<platform::AudioDevice> MakePullDevice(std::string*)
    {
        auto device = std::make_unique<platform::PullAudioDevice>();
        s_audio = device.get();
        return device;
    }

    static void SetCheatMode(bool on) { cProfileManager::GetInstance()->SetCheatMode(on); }

    // The victory effect, attached as the loading screen's worker leaves it.
    cGameWindow* MakeVictoryEffect()
    {
        cGameWindow* effect = CreateMinigameEffect();
        Frame(0.0f);
        return effect;
    }

    // A puzzle made by the factory under the bench's location; null when refused.
    cMinigameBase* Make(const std::string& key)
    {
        return cMinigameFactory::GetInstance()->Create(key, key, m_location);
    }
    // Opened as the "game" command opens it, then one frame.
    void Open(cMinigameBase* game)
    {
        game->Open();
        Frame();
    }
    cMinigameBase* MakeAndOpen(const std::string& key)
    {
        cMinigameBase* game = Make(key);
        if (game)
            Open(game);
        return game;
    }

    // One frame of the game: the input gathered since the last one, the scene's input pass and
    // update, the sound player, the drawing on the recording device, then dt of audio pulled.
    void Frame(f32 dt = kStep)
    {
        s_soundTime += dt;
        RunGameFrame(m_pending, s_audio, dt, kOutputRate);
    }
    void Frames(int count, f32 dt = kStep)
    {
        for (int i = 0; i < count; ++i)
            Frame(dt);
    }
    void RunFor(f32 seconds) { Frames(int(seconds / kStep) + 1); }
    // Frames until nothing moves in the puzzle any more (at most two seconds), then two more, so
    // that what a puzzle does once its motions end has run.
    void Settle(cSceneObject* game)
    {
        for (int i = 0; i < 128 && game->IsAnimating(); ++i)
            Frame();
        Frames(2);
    }
    // The bench has no fonts; the game registers the demo's small font as font 0, which the
    // puzzles' texts use.
    void UseGameFont()
    {
        cFontResource::RegisterResourceType();
        cResourceManager::GetInstance()->MountGroup("data\\fonts");
        m_gameFont = cResourceHandle<cFontResource>("font_small");
        ASSERT_TRUE(m_gameFont);
        cGraphicsText::GetInstance()->SetFont(0, m_gameFont.Get());
    }
    // Frames until the window is hidden, at most the given time; whether it closed.
    bool RunUntilClosed(cSceneObject* window, f32 seconds = 5.0f)
    {
        for (f32 t = 0.0f; t < seconds && window->GetProperties().IsVisible(); t += kStep)
            Frame();
        return !window->GetProperties().IsVisible();
    }

    // The cursor at (x, y) of the virtual screen, y up as the scene sees it.
    void MoveTo(f32 x, f32 y)
    {
        platform::Event e;
        e.type = platform::EventType::MouseMotion;
        m_cursorX = int(x);
        m_cursorY = int(768 - y);
        e.x = m_cursorX;
        e.y = m_cursorY;
        m_pending.push_back(e);
    }
    // A press of the button at (x, y) in one frame and its release in the next.
    void Click(f32 x, f32 y, int button = platform::MouseButtonLeft)
    {
        MoveTo(x, y);
        platform::Event down;
        down.type = platform::EventType::MouseButtonDown;
        down.button = button;
        down.x = m_cursorX;
        down.y = m_cursorY;
        m_pending.push_back(down);
        Frame();
        platform::Event up = down;
        up.type = platform::EventType::MouseButtonUp;
        m_pending.push_back(up);
        Frame();
    }
    void RightClick(f32 x, f32 y) { Click(x, y, platform::MouseButtonRight); }
    void PressKey(int code)
    {
        platform::Event down;
        down.type = platform::EventType::KeyDown;
        down.key = code;
        m_pending.push_back(down);
        Frame();
        platform::Event up = down;
        up.type = platform::EventType::KeyUp;
        m_pending.push_back(up);
        Frame();
    }

    // The centre of the object's world box: where a click hits it.
    static cVector3d CentreOf(cSceneObject* object)
    {
        cTransform& transform = object->GetTransform();
        transform.UpdateWorldBounds();
        cVector3d centre;
        transform.GetWorldBounds().GetCenter(&centre);
        return centre;
    }
    void ClickOn(cSceneObject* object)
    {
        const cVector3d at = CentreOf(object);
        Click(at.x, at.y);
    }

    static cSceneObject* Child(cSceneObject* parent, const std::string& path)
    {
        return parent->GetLinks().FindByPath(path);
    }

    static size_t SoundInstances() { return cSoundPlayer::GetInstance()->GetInstanceCount(); }

    static inline platform::PullAudioDevice* s_audio = nullptr;
    static inline double s_soundTime = 0.0;
    cTestHome m_home{"kv2_minigames_"};
    sBenchPanel m_panel;
    cResourceHandle<cFontResource> m_gameFont;
    cSceneObject* m_location = nullptr;
    std::vector<platform::Event> m_pending;
    int m_cursorX = 0;
    int m_cursorY = 0;
};
