// The game object's frame in cheat mode and the shutdown step after the loop, on the real device
// over SDL's off-screen driver.

#include "engine/core/cConfig.h"
#include "engine/core/cScopedLock.h"
#include "engine/graphics/cGraphics.h"
#include "engine/input/cInputManager.h"
#include "engine/profiles/cProfileManager.h"
#include "engine/resources/cResourceManager.h"
#include "engine/scene/cSceneCamera.h"
#include "engine/scene/cSceneManager.h"
#include "game/GameShutdown.h"
#include "game/cGame.h"
#include "game/sGameState.h"
#include "platform/KeyCodes.h"
#include "platform/RenderDevice.h"
#include "platform/Window.h"
#include "support/OffscreenWindow.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// What the probes saw when they were deleted: "name" when the services were still there.
std::vector<std::string> g_deleted;

class cShutdownProbe : public cSceneObject
{
public:
    using cSceneObject::cSceneObject;
    ~cShutdownProbe() override
    {
        const bool servicesAlive = cSceneManager::PeekInstance() && cResourceManager::PeekInstance() &&
                                   cInputManager::PeekInstance() && cGraphics::PeekInstance();
        g_deleted.push_back(GetName() + (servicesAlive ? "" : " after the services"));
    }
};

class GameFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_home.Enter();
        std::string folder = m_home.Root().string();
        std::replace(folder.begin(), folder.end(), '/', '\\');
        cConfig::GetInstance()->SetValue("short_name", "kv2");
        cConfig::GetInstance()->SetValue("engine_directory", folder);
        ASSERT_TRUE(StartOffscreenGraphics(m_home, "kv2_game_frame_test", "game frame"));
        cInputManager::GetInstance()->Init(false);
        cSceneManager::GetInstance();
        m_game = std::make_unique<cGame>();
        g_deleted.clear();
    }

    void TearDown() override
    {
        m_game.reset();
        delete cProfileManager::PeekInstance();
        delete cSceneManager::PeekInstance();
        delete cResourceManager::PeekInstance();
        delete cInputManager::PeekInstance();
        delete cGraphics::PeekInstance();
    }

    // One frame, with F1 going down (true), up (false) or nothing happening to it.
    void Frame(int f1 = -1)
    {
        if (f1 >= 0)
        {
            platform::Event key;
            key.type = f1 ? platform::EventType::KeyDown : platform::EventType::KeyUp;
            key.key = platform::KeyF1;
            cInputManager::GetInstance()->HandleEvent(key);
        }
        m_game->Update(1.0f / 60);
    }

    std::unique_ptr<cGame> m_game;
    cTestHome m_home{"game_frame_"};
};

TEST_F(GameFrameTest, F1TogglesTheStatisticsOncePerPressInCheatModeOnly)
{
    cProfileManager* profiles = cProfileManager::GetInstance();
    profiles->SetCheatMode(false);
    Frame(1);
    EXPECT_FALSE(m_game->IsShowingStatistics());
    Frame(0);

    profiles->SetCheatMode(true);
    Frame(1);
    EXPECT_TRUE(m_game->IsShowingStatistics());
    // Held down: no second toggle.
    Frame();
    Frame();
    EXPECT_TRUE(m_game->IsShowingStatistics());
    Frame(0);
    EXPECT_TRUE(m_game->IsShowingStatistics());
    Frame(1);
    EXPECT_FALSE(m_game->IsShowingStatistics());
    Frame(0);

    // A press and release between two frames still counts once.
    platform::Event down;
    down.type = platform::EventType::KeyDown;
    down.key = platform::KeyF1;
    platform::Event up = down;
    up.type = platform::EventType::KeyUp;
    cInputManager::GetInstance()->HandleEvent(down);
    cInputManager::GetInstance()->HandleEvent(up);
    Frame();
    EXPECT_TRUE(m_game->IsShowingStatistics());
    Frame();
    EXPECT_TRUE(m_game->IsShowingStatistics());
}

// Frames are copied before their swap only in runs that save screenshots, and there the first frame
// is too: it loads, and meets the copy's drawing state ahead of the frames that screenshots read.
TEST_F(GameFrameTest, ScreenshotRunsKeepTheirFirstFrameAndOnlyTheFramesRead)
{
    platform::RenderDevice* device = cGraphics::GetInstance()->GetDevice();
    ASSERT_NE(device, nullptr);
    Frame();
    m_game->Render();
    EXPECT_FALSE(device->IsKeepingFramesReadable()) << "a player's run copies no frame";

    m_game.reset();
    m_game = std::make_unique<cGame>();
    m_game->KeepFramesForScreenshots(false);
    const bool kept[] = {true, false, false};
    for (bool expected : kept)
    {
        Frame();
        m_game->Render();
        EXPECT_EQ(device->IsKeepingFramesReadable(), expected);
    }
}

TEST_F(GameFrameTest, ShutdownDeletesTheSceneAndTheQueueWhileTheServicesLive)
{
    cSceneManager* scene = cSceneManager::GetInstance();
    {
        cScopedLock lock(&scene->GetSceneLock());
        auto* location = new cShutdownProbe("location", scene->GetRoot());
        new cShutdownProbe("object", location);
        new cShutdownProbe("panel", scene->GetRoot());
        // The game's windows hang under the camera.
        new cShutdownProbe("window", scene->GetCamera());
        sGameState::Get().mainLocation = location;
        // A loader's tree still waiting for the next update, one nested tree in it, and an
        // object queued to move inside the scene.
        auto* loaded = new cShutdownProbe("loaded", nullptr);
        auto* inner = new cShutdownProbe("inner", nullptr);
        scene->QueueSetParent(loaded, location, cSceneEventHandler());
        scene->QueueSetParent(inner, loaded, cSceneEventHandler());
        scene->QueueSetParent(location, scene->GetRoot(), cSceneEventHandler());
    }
    Frame(); // attaches what was queued
    {
        cScopedLock lock(&scene->GetSceneLock());
        auto* late = new cShutdownProbe("late", nullptr);
        scene->QueueSetParent(late, scene->GetRoot(), cSceneEventHandler());
        scene->SetModalObject(late, true);
    }
    m_game.reset();
    ShutdownGame();

    std::sort(g_deleted.begin(), g_deleted.end());
    EXPECT_EQ(g_deleted,
              (std::vector<std::string>{"inner", "late", "loaded", "location", "object", "panel", "window"}));
    ASSERT_EQ(scene->GetRoot()->GetChildren().size(), 1u);
    EXPECT_EQ(scene->GetRoot()->GetChildren()[0], static_cast<cSceneObject*>(scene->GetCamera()));
    EXPECT_EQ(scene->GetTopModalWindow(), nullptr);
    EXPECT_EQ(sGameState::Get().mainLocation, nullptr);
    // The configuration is saved last.
    EXPECT_TRUE(fs::exists(m_home.Root() / "kv2.xml"));

    // Nothing of the game is left for a later update or for the services' own teardown.
    g_deleted.clear();
    scene->Update(1.0f / 60);
    delete cSceneManager::PeekInstance();
    EXPECT_TRUE(g_deleted.empty());
}
} // namespace
