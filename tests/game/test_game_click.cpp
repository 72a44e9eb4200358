// A click through the game's own frame when the window shows the back buffer scaled or between
// bars: the game turns window coordinates into back-buffer pixels before the scene's input pass
// makes the pick ray. The real device on SDL's off-screen driver, a window of another size than the
// 1024 x 768 back buffer, and a quad that notes the clicks that land on it.

#include "engine/core/cScopedLock.h"
#include "engine/core/cWin32Application.h"
#include "engine/graphics/cGraphics.h"
#include "engine/input/cInputManager.h"
#include "engine/models/ModelResourceTypes.h"
#include "engine/resources/cResourceManager.h"
#include "engine/scene/cSceneCamera.h"
#include "engine/scene/cSceneGeometry.h"
#include "engine/scene/cSceneManager.h"
#include "game/cGame.h"
#include "platform/RenderDevice.h"
#include "platform/Window.h"
#include "support/DefaultCamera.h"
#include "support/ModelFiles.h"
#include "support/OffscreenWindow.h"
#include "support/TestHome.h"
#include "tools/modeltool/DemoModels.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The window (and with it the OpenGL driver) stays until the process ends: a driver unloaded early
// leaves blocks behind that can no longer be told apart from ours.
namespace
{
namespace fs = std::filesystem;

class cClickProbe : public cSceneGeometry
{
public:
    static inline std::vector<std::string> s_hits;

    cClickProbe(const std::string& name, cSceneObject* parent) : cSceneGeometry(name, parent) {}

    bool HandleInput() override
    {
        const sInputRecord& mouse = cInputManager::GetInstance()->GetRecord(cInputManager::kMouse);
        if (mouse.IsPressed(cInputManager::kMouseLeft) && HitTest())
            s_hits.push_back(GetName());
        return cSceneGeometry::HandleInput();
    }
};

sDisplayInfo BigScreen()
{
    return {2560, 1600, {{1024, 768}}};
}

class GameClickTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_home.Enter();
        fs::create_directories(m_home.Root() / "data");
        WriteModelFile("data/quad.model", demo_models::Quad());

        cGraphics::SetDisplayQuery(&BigScreen);
        ASSERT_TRUE(StartOffscreenGraphics(m_home, "kv2_game_click_test", "game click"));
        RegisterModelResourceTypes();
        cInputManager::GetInstance()->Init(false);
        m_scene = cSceneManager::GetInstance();
        cResourceManager::GetInstance()->MountGroup("data");
        SetDefaultCamera(m_scene->GetCamera()->camera);
        m_game = std::make_unique<cGame>();

        // "left" covers x 200 to 328, y 100 to 228 on the y-up screen: back-buffer rows 540 to 667.
        cScopedLock lock(&m_scene->GetSceneLock());
        auto* probe = new cClickProbe("left", m_scene->GetRoot());
        probe->SetModel("quad");
        probe->GetTransform().SetLocalMatrix(cMatrix(cVector3d(200, 100, 0)));
        cClickProbe::s_hits.clear();
    }

    void TearDown() override
    {
        m_game.reset();
        ResizeWindow(1024, 768);
        delete cSceneManager::PeekInstance();
        delete cResourceManager::PeekInstance();
        delete cInputManager::PeekInstance();
        delete cGraphics::PeekInstance();
        cGraphics::SetDisplayQuery(nullptr);
    }

    static void ResizeWindow(int width, int height)
    {
        cWin32Application::GetInstance()->GetWindowHandle()->SetDisplayMode(0, 0, width, height, false);
    }

    // A game frame with a press and release of the left button at (x, y) in window coordinates,
    // then one without, so that the next click is a new press.
    void Click(int x, int y)
    {
        platform::Event down;
        down.type = platform::EventType::MouseButtonDown;
        down.button = platform::MouseButtonLeft;
        down.clicks = 1;
        down.x = x;
        down.y = y;
        platform::Event up = down;
        up.type = platform::EventType::MouseButtonUp;
        cInputManager::GetInstance()->HandleEvent(down);
        cInputManager::GetInstance()->HandleEvent(up);
        Frame();
        Frame();
    }

    void Frame()
    {
        m_game->Update(1.0f / 60);
        m_game->Render();
    }

    cSceneManager* m_scene = nullptr;
    std::unique_ptr<cGame> m_game;

private:
    cTestHome m_home{"game_click_"};
};
} // namespace

TEST_F(GameClickTest, AClickInAWindowTwiceAsLargeIsPickedInBackBufferPixels)
{
    ResizeWindow(2048, 1536);
    Frame();
    int x = 0, y = 0, width = 0, height = 0;
    ASSERT_TRUE(cGraphics::GetInstance()->GetDevice()->GetWindowPlacement(x, y, width, height));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(width, 2048);
    EXPECT_EQ(height, 1536);

    Click(528, 1208); // (264, 604) in the back buffer: on the quad
    EXPECT_EQ(cClickProbe::s_hits, std::vector<std::string>{"left"});
    EXPECT_FLOAT_EQ(cInputManager::GetInstance()->GetPosition(cInputManager::kMouse).x, 264.0f);
    EXPECT_FLOAT_EQ(cInputManager::GetInstance()->GetPosition(cInputManager::kMouse).y, 604.0f);

    cClickProbe::s_hits.clear();
    Click(264, 604); // taken as window coordinates: (132, 302), far from the quad
    EXPECT_TRUE(cClickProbe::s_hits.empty());
}

// A wider window shows the back buffer between black bars: x 128 to 1152 of 1280.
TEST_F(GameClickTest, AClickBesideTheBarsIsPickedInBackBufferPixels)
{
    ResizeWindow(1280, 768);
    Frame();
    Click(128 + 264, 604);
    EXPECT_EQ(cClickProbe::s_hits, std::vector<std::string>{"left"});

    cClickProbe::s_hits.clear();
    Click(264, 604); // (136, 604): left of the quad
    EXPECT_TRUE(cClickProbe::s_hits.empty());
}

// A window of the back buffer's size maps one to one.
TEST_F(GameClickTest, AClickInAWindowOfTheBackBuffersSizeIsTakenAsItIs)
{
    Frame();
    Click(264, 604);
    EXPECT_EQ(cClickProbe::s_hits, std::vector<std::string>{"left"});
    cClickProbe::s_hits.clear();
    Click(190, 604);
    EXPECT_TRUE(cClickProbe::s_hits.empty());
}
