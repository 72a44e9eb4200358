#pragma once

// Shared by the location tests: a private home whose "data" holds a quad model, the test
// locations "room" (a main location) and "room_closeup" (its close-up) with their scripts and
// texts; the recording graphics device under the default camera; the progress as the current
// profile; an injected clock; and frames stepped with mouse clicks placed on the 1024 x 768 screen.

#include "engine/core/Singletone.h"
#include "engine/core/cConfig.h"
#include "engine/core/cScopedLock.h"
#include "engine/input/cInputManager.h"
#include "engine/models/ModelResourceTypes.h"
#include "engine/profiles/cProfileManager.h"
#include "engine/resources/cResourceHandle.h"
#include "engine/resources/cResourceManager.h"
#include "engine/resources/cTextManager.h"
#include "engine/resources/cXmlResource.h"
#include "engine/scene/cSceneCamera.h"
#include "engine/scene/cSceneGeometry.h"
#include "engine/scene/cSceneManager.h"
#include "engine/widgets/WidgetTypes.h"
#include "engine/windows/MessageBoxes.h"
#include "game/cGameProgress.h"
#include "game/location/cLocationForm.h"
#include "game/location/cLocationLoader.h"
#include "game/minigames/sMinigameHost.h"
#include "game/sGameState.h"
#include "platform/Window.h"
#include "support/DefaultCamera.h"
#include "support/ModelFiles.h"
#include "support/RecordingGraphics.h"
#include "support/TestHome.h"
#include "tools/modeltool/DemoModels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

inline const bool kLocationLogToStderr = setenv("KV2_LOG_STDERR", "1", 1) == 0;

// A hidden item of the type the search never picks.
class cTestLight : public cSceneGeometry
{
public:
    using cSceneGeometry::cSceneGeometry;
    static cSceneObject* Create(const std::string& name, cSceneObject* parent)
    {
        return new cTestLight(name, parent);
    }
    const char* GetTypeName() const override { return "light"; }
};

// Quads are 128 x 128, placed by their lower left corner; a smaller z is nearer the eye.
inline std::string LocationTemplates()
{
    return R"(<?xml version="1.0" encoding="utf-8"?>
<resources>
  <resource name="room" type="scene_resource">
    <geometry name="wall" model="quad" background="true" ignore="true" local="1 0 0 0 1 0 0 0 1 0 0 100"/>
    <geometry name="door" model="quad" tooltip="true" local="1 0 0 0 1 0 0 0 1 100 100 50"/>
    <geometry name="box" model="quad" local="1 0 0 0 1 0 0 0 1 300 100 50">
      <geometry name="lid" model="quad" ispy="true" local="1 0 0 0 1 0 0 0 1 0 0 -1"/>
    </geometry>
    <geometry name="chest" model="quad" tooltip="true" local="1 0 0 0 1 0 0 0 1 300 400 50"/>
    <geometry name="key1" model="quad" ispy="true" local="1 0 0 0 1 0 0 0 1 500 100 40"/>
    <geometry name="key2" model="quad" ispy="true" local="1 0 0 0 1 0 0 0 1 500 100 30"/>
    <geometry name="key3" model="quad" ispy="true" local="1 0 0 0 1 0 0 0 1 700 100 40"/>
    <lamp name="lamp" model="quad" ispy="true" local="1 0 0 0 1 0 0 0 1 700 400 10"/>
    <geometry name="shell" model="quad" ispy="true" ignore="true" local="1 0 0 0 1 0 0 0 1 700 400 40"/>
    <geometry name="statue" ignore="true" local="1 0 0 0 1 0 0 0 1 900 600 40"/>
  </resource>
  <resource name="room_closeup" type="scene_resource">
    <geometry name="plate" model="quad" background="true" just_close="false" ignore="true" local="1 0 0 0 1 0 0 0 1 400 300 20"/>
    <geometry name="coin" model="quad" tooltip="true" local="1 0 0 0 1 0 0 0 1 400 300 10"/>
    <object name="border"><object name="close"/></object>
  </resource>
</resources>
)";
}

inline const char* const kLocationTexts = R"(<?xml version="1.0" encoding="utf-8"?>
<texts><group><group name="texts">
  <group name="default">
    <group name="room">
      <phrase name="key1" text="Key"/><phrase name="key2" text="Key"/><phrase name="key3" text="key"/>
      <phrase name="lamp" text="Lamp"/><phrase name="shell" text="Shell"/><phrase name="door" text="Door"/>
    </group>
  </group>
</group></group></texts>
)";

class LocationFixture : public ::testing::Test
{
protected:
    static inline double s_now = 0.0;
    static double Now() { return s_now; }

    void SetUp() override
    {
        m_home.Enter();
        std::filesystem::create_directories(m_home.Root() / "data");
        WriteModelFile("data/quad.model", demo_models::Quad());
        cTestHome::WriteFile("data/locations.resource", LocationTemplates());
        cTestHome::WriteFile("data/texts_rooms.xml", kLocationTexts);
        SingletoneBase::DestroyAll();
        ASSERT_NE(cRecordingGraphics::Start(), nullptr);
        std::string folder = m_home.Root().string();
        std::replace(folder.begin(), folder.end(), '/', '\\');
        cConfig::GetInstance()->SetValue("engine_directory", folder);
        RegisterModelResourceTypes();
        cInputManager::GetInstance()->Init(false);
        m_scene = cSceneManager::GetInstance();
        m_scene->GetTypeRegistry().Register("lamp", &cTestLight::Create);
        SetDefaultCamera(m_scene->GetCamera()->camera);
        RegisterWidgetTypes();
        cProfileManager* profiles = cProfileManager::GetInstance();
        profiles->Init(&cGameProgress::Create, nullptr, cGameProgress::kProfileVersion);
        ASSERT_TRUE(profiles->CreateProfile(u"Tester"));
        ASSERT_TRUE(profiles->SelectProfile(u"Tester"));
        s_now = 0.0;
        cLocationForm::SetClock(&Now);
    }

    void TearDown() override
    {
        cLocationLoader::StopLoader();
        cLocationLoader::SetWarming(false);
        {
            cScopedLock lock(&m_scene->GetSceneLock());
            m_scene->DeleteScene();
        }
        sGameState& game = sGameState::Get();
        game.mainLocation = game.nextLocation = game.closingLocation = nullptr;
        game.mainMenu = game.effectLayer = game.gamePanel = game.mapWindow = nullptr;
        game.dialogManager = game.helpManager = game.specialEffect = game.creditsWindow = nullptr;
        sMinigameHost::Get() = {};
        cLocationLoader::SetTransitionWindow(nullptr);
        game.pendingLocation.clear();
        game.searchMode = game.searchListOpen = game.leaveInstantly = game.loading = false;
        cLocationForm::SetClock(nullptr);
        SingletoneBase::DestroyAll();
        cRecordingGraphics::Stop();
    }

    // Writes the script of a location: single quotes stand for double quotes.
    static void WriteScript(const std::string& location, std::string states)
    {
        std::replace(states.begin(), states.end(), '\'', '"');
        cTestHome::WriteFile("data/" + location + ".xml",
                             "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<script>" + states + "</script>\n");
    }

    // The group lists its files when mounted: scripts are written before the first location.
    void Mount()
    {
        if (m_mounted)
            return;
        m_mounted = true;
        cResourceManager::GetInstance()->MountGroup("data");
        cTextManager::GetInstance()->LoadTexts(cResourceHandle<cXmlResource>("texts_rooms"));
    }

    // A main location attached to the scene and shown; frames until it works.
    cLocationForm* OpenRoom(const std::string& name = "room")
    {
        Mount();
        auto* room = new cLocationForm(name, nullptr);
        {
            cScopedLock lock(&m_scene->GetSceneLock());
            room->GetLinks().SetParent(m_scene->GetRoot(), false);
        }
        room->Show();
        Frame(0.0f);
        return room;
    }

    // One frame: the input gathered, the scene's input pass, its update; the clock moves by dt.
    void Frame(float dt = 0.1f)
    {
        s_now += dt;
        cInputManager* input = cInputManager::GetInstance();
        input->Update(dt);
        m_scene->ProcessInput();
        m_scene->Update(dt);
    }
    void Frames(int count, float dt = 0.1f)
    {
        for (int i = 0; i < count; ++i)
            Frame(dt);
    }

    // The cursor moves to (x, y) of the screen (y up), the left button goes down for one frame and
    // up in the next, which takes no time.
    void ClickAt(float x, float y)
    {
        Mouse(platform::EventType::MouseMotion, x, y);
        Mouse(platform::EventType::MouseButtonDown, x, y);
        Frame();
        Mouse(platform::EventType::MouseButtonUp, x, y);
        Frame(0.0f);
    }
    void MoveTo(float x, float y) { Mouse(platform::EventType::MouseMotion, x, y); }
    static void Mouse(platform::EventType type, float x, float y)
    {
        platform::Event e;
        e.type = type;
        e.button = platform::MouseButtonLeft;
        e.x = int(x);
        e.y = int(768 - y);
        cInputManager::GetInstance()->HandleEvent(e);
    }

    static cGameProgress* Progress() { return cGameProgress::GetCurrent(); }
    static bool Visible(cSceneObject* object) { return object && object->GetProperties().IsVisible(); }
    static bool Enabled(cSceneObject* object) { return object && object->GetProperties().IsEnabled(); }

    cTestHome m_home{"kv2_location_"};
    cSceneManager* m_scene = nullptr;
    bool m_mounted = false;
};
