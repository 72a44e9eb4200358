// The cursor manager: system and sprite cursors by name, the mode switch, visibility as a plain
// flag, requests from other threads, cursor images that fail, the "cursors" list of the game
// configuration, and the sprite drawn at the mouse on the recording device.

#include "engine/core/Singletone.h"
#include "engine/core/cMemoryStream.h"
#include "engine/core/cWin32Application.h"
#include "engine/core/cXmlDocument.h"
#include "engine/core/cXmlNode.h"
#include "engine/cursor/cCursorManager.h"
#include "engine/graphics/cGraphics.h"
#include "engine/input/cInputManager.h"
#include "engine/models/ModelFile.h"
#include "engine/models/ModelResourceTypes.h"
#include "engine/models/cAnimator.h"
#include "engine/resources/cResourceManager.h"
#include "support/ModelFiles.h"
#include "support/RecordingGraphics.h"
#include "support/TestHome.h"
#include "tools/modeltool/DemoModels.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

namespace fs = std::filesystem;

namespace
{
const fs::path kDemoData = fs::path(KV2_SOURCE_DIR) / "demo" / "data";

// Warnings reach stderr too, where the tests read them; set before the log is first created.
const bool kLogToStderr = setenv("KV2_LOG_STDERR", "1", 1) == 0;

// Stands in for the window's cursors: hands out handles and writes down every call.
class cFakeCursors : public platform::Cursors
{
public:
    platform::CursorHandle CreateColorCursor(const std::uint8_t* rgba, int width, int height, int hotX,
                                             int hotY) override
    {
        if (refuseImages)
            return platform::kNoCursor;
        const platform::CursorHandle handle = m_next++;
        calls.push_back("create " + std::to_string(width) + "x" + std::to_string(height) + " at " +
                        std::to_string(hotX) + "," + std::to_string(hotY) + " = " + std::to_string(handle));
        // The corner pixel of our arrow images is clear: the alpha made it through.
        cornerAlpha = rgba[3];
        return handle;
    }
    platform::CursorHandle CreateArrowCursor() override
    {
        const platform::CursorHandle handle = m_next++;
        arrows.push_back(handle);
        calls.push_back("arrow = " + std::to_string(handle));
        return handle;
    }
    void DestroyCursor(platform::CursorHandle cursor) override
    {
        calls.push_back("destroy " + std::to_string(cursor));
    }
    void SetCursor(platform::CursorHandle cursor) override
    {
        calls.push_back("set " + std::to_string(cursor));
        setThreads.push_back(std::this_thread::get_id());
    }
    void ShowCursor(bool show) override { calls.push_back(show ? "show" : "hide"); }

    bool refuseImages = false;
    int cornerAlpha = -1;
    std::vector<std::string> calls;
    std::vector<platform::CursorHandle> arrows;
    std::vector<std::thread::id> setThreads;

private:
    platform::CursorHandle m_next = 1;
};

using Calls = std::vector<std::string>;

// Under a private HOME and working directory, made afresh for every test: the graphics device on the
// recording back end, the model types, a "data" group with the cursor images (the lens image
// damaged, the hourglass missing), the arrow and sprite-sheet models, and the fake cursors in the
// application.
class CursorManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_home.Enter();
        fs::create_directories(m_home.Root() / "data" / "cursors");
        fs::create_directories(m_home.Root() / "data" / "models");
        SingletoneBase::DestroyAll();

        for (const char* image : {"system_cursor.png", "system_dialog.png", "cursor_arrow.png"})
            fs::copy_file(kDemoData / "cursors" / image, m_home.Root() / "data" / "cursors" / image);
        cTestHome::WriteFile("data/cursors/system_lens.png",
                             "\x89PNG\r\n\x1a\n but then nothing of a picture");
        WriteModelFile("data/models/cursor_arrow.model", demo_models::CursorArrow());
        WriteModelFile("data/models/sprite_sheet.model", demo_models::SpriteSheet());
        fs::copy_file(kDemoData / "models" / "demo_sheet.png",
                      m_home.Root() / "data" / "models" / "demo_sheet.png");

        m_device = cRecordingGraphics::Start();
        ASSERT_NE(m_device, nullptr);
        graphics = cGraphics::GetInstance();
        RegisterModelResourceTypes();
        cResourceManager::GetInstance()->MountGroup("data");

        auto fake = std::make_unique<cFakeCursors>();
        cursors = fake.get();
        cWin32Application::GetInstance()->SetCursors(std::move(fake));
        manager = cCursorManager::GetInstance();
    }

    void TearDown() override
    {
        SingletoneBase::DestroyAll();
        cRecordingGraphics::Stop();
    }

    // Asks for the cursor and lets the main thread apply it.
    void Select(const std::string& name)
    {
        manager->SetCursor(name);
        manager->Update(0.0f);
    }

    // Both kinds of "cursor" and "dialog", with hot spots for the sprites.
    void AddBothKinds()
    {
        manager->AddSystemCursor("cursor", cCursorManager::kCursorId);
        manager->AddSystemCursor("dialog", cCursorManager::kDialogId);
        manager->AddSpriteCursor("cursor", "cursor_arrow");
        manager->AddSpriteCursor("dialog", "sprite_sheet");
        manager->SetHotSpot("cursor", cVector3d(0, -32, 0));
        manager->SetHotSpot("dialog", cVector3d(4, 5, 6));
    }

    const cModelInstance* Sprite(const std::string& name)
    {
        // Selecting the sprite in sprite mode is the one way to reach it.
        const bool system = manager->IsSystemMode();
        const std::string previous = manager->GetCursorName();
        manager->SetSystemMode(false);
        Select(name);
        const cModelInstance* sprite = manager->GetCurrentSprite();
        Select(previous);
        manager->SetSystemMode(system);
        return sprite;
    }

    cFailingRecordingDevice& Device() { return *m_device; }

    cGraphics* graphics = nullptr;
    cCursorManager* manager = nullptr;
    cFakeCursors* cursors = nullptr;

private:
    cTestHome m_home{"cursor_manager_test_"};
    cFailingRecordingDevice* m_device = nullptr;
};

TEST_F(CursorManagerTest, StartsInSpriteModeHiddenWithNothingSelected)
{
    EXPECT_FALSE(manager->IsSystemMode());
    EXPECT_FALSE(manager->IsVisible());
    EXPECT_EQ(manager->GetCursorName(), "");
    EXPECT_EQ(manager->GetCurrentSprite(), nullptr);
    EXPECT_TRUE(cursors->calls.empty());
}

TEST_F(CursorManagerTest, SystemCursorsComeFromTheirImagesAndTheFirstRegistrationWins)
{
    manager->AddSystemCursor("cursor", cCursorManager::kCursorId);
    manager->AddSystemCursor("dialog", cCursorManager::kDialogId);
    // A second registration of a name loads nothing.
    manager->AddSystemCursor("cursor", cCursorManager::kDialogId);
    EXPECT_EQ(cursors->calls, (Calls{"create 32x32 at 1,1 = 1", "create 32x32 at 1,1 = 2"}));
    EXPECT_EQ(cursors->cornerAlpha, 0);
    EXPECT_EQ(manager->GetSystemCursor("cursor"), 1u);
    EXPECT_EQ(manager->GetSystemCursor("dialog"), 2u);
    EXPECT_EQ(manager->GetSystemCursor("lens"), platform::kNoCursor);

    // Destroyed with the manager.
    cursors->calls.clear();
    delete manager;
    EXPECT_EQ(cursors->calls, (Calls{"destroy 1", "destroy 2"}));
}

TEST_F(CursorManagerTest, CursorsThatCannotBeMadeFallBackToTheArrow)
{
    struct sCase
    {
        const char* what;
        int id;
        bool refuse;
        const char* log;
    };
    const sCase cases[] = {
        {"damaged image", cCursorManager::kLensId, false, "system_lens could not be read"},
        {"missing image", cCursorManager::kHoursId, false, "system_hours could not be read"},
        {"unknown id", 999, false, "No cursor image has the id 999"},
        {"refused by the system", cCursorManager::kCursorId, true, "system_cursor was refused"},
    };
    int n = 0;
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string name = "case" + std::to_string(n++);
        cursors->refuseImages = c.refuse;
        cursors->arrows.clear();
        CaptureStderr();
        manager->AddSystemCursor(name, c.id);
        const std::string log = GetCapturedStderr();
        EXPECT_NE(log.find(c.log), std::string::npos) << log;
        ASSERT_EQ(cursors->arrows.size(), 1u);
        EXPECT_NE(cursors->arrows[0], platform::kNoCursor);
        EXPECT_EQ(manager->GetSystemCursor(name), cursors->arrows[0]);

        // Selecting it shows the arrow, not a null cursor.
        manager->SetSystemMode(true);
        cursors->calls.clear();
        Select(name);
        EXPECT_EQ(cursors->calls, (Calls{"set " + std::to_string(cursors->arrows[0])}));
        manager->SetSystemMode(false);
    }
}

TEST_F(CursorManagerTest, UnknownNameChangesOnlyTheRememberedName)
{
    AddBothKinds();
    Select("cursor");
    const cModelInstance* sprite = manager->GetCurrentSprite();
    ASSERT_NE(sprite, nullptr);
    cursors->calls.clear();

    Select("nothing");
    EXPECT_EQ(manager->GetCursorName(), "nothing");
    EXPECT_EQ(manager->GetCurrentSprite(), sprite);
    EXPECT_EQ(manager->GetCurrentHotSpot(), cVector3d(0, -32, 0));

    // A mode switch applies the remembered name again, which again finds nothing to show.
    manager->SetSystemMode(true);
    EXPECT_EQ(manager->GetCursorName(), "nothing");
    for (const std::string& call : cursors->calls)
        EXPECT_NE(call.rfind("set", 0), 0u) << call;
    manager->SetSystemMode(false);
    EXPECT_EQ(manager->GetCurrentSprite(), sprite);
    EXPECT_EQ(manager->GetCursorName(), "nothing");
}

TEST_F(CursorManagerTest, SwitchingModesSelectsTheSameNameInTheOtherKind)
{
    AddBothKinds();
    Select("dialog");
    manager->SetVisible(true);
    const cModelInstance* dialogSprite = manager->GetCurrentSprite();
    ASSERT_NE(dialogSprite, nullptr);
    EXPECT_FALSE(manager->IsSystemCursorShown());

    cursors->calls.clear();
    manager->SetSystemMode(true);
    EXPECT_EQ(cursors->calls, (Calls{"set " + std::to_string(manager->GetSystemCursor("dialog")), "show"}));
    EXPECT_TRUE(manager->IsSystemCursorShown());

    // Back in sprite mode the system cursor hides and the sprite of that name is current again.
    Select("cursor");
    cursors->calls.clear();
    manager->SetSystemMode(false);
    EXPECT_EQ(cursors->calls, Calls{"hide"});
    EXPECT_NE(manager->GetCurrentSprite(), dialogSprite);
    EXPECT_EQ(manager->GetCurrentSprite(), Sprite("cursor"));
    EXPECT_EQ(manager->GetCurrentHotSpot(), cVector3d(0, -32, 0));
}

TEST_F(CursorManagerTest, SwitchingToSystemModeWhileHiddenKeepsThePointerHidden)
{
    AddBothKinds();
    Select("cursor");
    cursors->calls.clear();
    // The pointer is shown at start; sprite mode hides it.
    manager->SetVisible(false);
    EXPECT_EQ(cursors->calls, Calls{"hide"});
    cursors->calls.clear();
    manager->SetSystemMode(true);
    EXPECT_EQ(cursors->calls, (Calls{"set " + std::to_string(manager->GetSystemCursor("cursor"))}));
    EXPECT_FALSE(manager->IsSystemCursorShown());
    cursors->calls.clear();
    manager->SetVisible(true);
    EXPECT_EQ(cursors->calls, Calls{"show"});
}

TEST_F(CursorManagerTest, TheSameModeAgainChangesNothing)
{
    AddBothKinds();
    for (bool system : {false, true})
    {
        for (bool visible : {false, true})
        {
            SCOPED_TRACE(std::string(system ? "system" : "sprite") + (visible ? ", visible" : ", hidden"));
            manager->SetSystemMode(system);
            manager->SetVisible(visible);
            Select("dialog");
            const bool shown = manager->IsSystemCursorShown();
            const cModelInstance* sprite = manager->GetCurrentSprite();
            cursors->calls.clear();

            manager->SetSystemMode(system);
            EXPECT_TRUE(cursors->calls.empty());
            EXPECT_EQ(manager->IsSystemCursorShown(), shown);
            EXPECT_EQ(manager->GetCurrentSprite(), sprite);
        }
    }
}

// The design counted shows and hides; repeated calls left the count unbalanced and the pointer
// invisible after a switch. Visibility is a flag, and the platform hears only changes.
TEST_F(CursorManagerTest, VisibilityIsAFlagThatSpriteModeKeepsHidden)
{
    AddBothKinds();
    Select("cursor");
    for (int i = 0; i < 3; ++i)
        manager->SetVisible(true);
    EXPECT_TRUE(manager->IsVisible());
    EXPECT_FALSE(manager->IsSystemCursorShown());
    EXPECT_EQ(cursors->calls, (Calls{"create 32x32 at 1,1 = 1", "create 32x32 at 1,1 = 2", "hide"}));

    cursors->calls.clear();
    manager->SetSystemMode(true);
    EXPECT_EQ(cursors->calls, (Calls{"set 1", "show"}));
    for (int i = 0; i < 3; ++i)
        manager->SetVisible(true);
    manager->SetVisible(false);
    manager->SetVisible(false);
    EXPECT_EQ(cursors->calls, (Calls{"set 1", "show", "hide"}));
}

TEST_F(CursorManagerTest, ASpriteWithoutAHotSpotKeepsThePreviousOne)
{
    AddBothKinds();
    manager->AddSpriteCursor("lens", "cursor_arrow");
    Select("dialog");
    EXPECT_EQ(manager->GetCurrentHotSpot(), cVector3d(4, 5, 6));
    Select("lens");
    EXPECT_EQ(manager->GetCursorName(), "lens");
    EXPECT_NE(manager->GetCurrentSprite(), Sprite("dialog"));
    EXPECT_EQ(manager->GetCurrentHotSpot(), cVector3d(4, 5, 6));
    // A later hot spot replaces the earlier one.
    manager->SetHotSpot("dialog", cVector3d(-1, -2, 0));
    Select("dialog");
    EXPECT_EQ(manager->GetCurrentHotSpot(), cVector3d(-1, -2, 0));
}

TEST_F(CursorManagerTest, ARequestFromAnotherThreadTakesEffectAtTheNextUpdate)
{
    AddBothKinds();
    manager->SetSystemMode(true);
    Select("cursor");
    cursors->calls.clear();
    cursors->setThreads.clear();

    // As a location loader does: the hourglass, then the pointer again, then a dialog.
    std::thread loader(
        [this]
        {
            manager->SetCursor("hours");
            manager->SetCursor("cursor");
            manager->SetCursor("dialog");
        });
    loader.join();
    EXPECT_EQ(manager->GetCursorName(), "cursor");
    EXPECT_TRUE(cursors->calls.empty());

    manager->Update(0.016f);
    EXPECT_EQ(manager->GetCursorName(), "dialog");
    EXPECT_EQ(cursors->calls, (Calls{"set " + std::to_string(manager->GetSystemCursor("dialog"))}));
    ASSERT_EQ(cursors->setThreads.size(), 1u);
    EXPECT_EQ(cursors->setThreads[0], std::this_thread::get_id());

    // Applied once only.
    cursors->calls.clear();
    manager->Update(0.016f);
    EXPECT_TRUE(cursors->calls.empty());
}

TEST_F(CursorManagerTest, RequestsFromManyThreadsLeaveOneOfTheirNames)
{
    AddBothKinds();
    std::vector<std::thread> threads;
    for (const char* name : {"cursor", "dialog"})
    {
        threads.emplace_back(
            [this, name]
            {
                for (int i = 0; i < 500; ++i)
                    manager->SetCursor(name);
            });
    }
    for (int i = 0; i < 200; ++i)
        manager->Update(0.0f);
    for (std::thread& thread : threads)
        thread.join();
    manager->Update(0.0f);
    const std::string name = manager->GetCursorName();
    EXPECT_TRUE(name == "cursor" || name == "dialog") << name;
    EXPECT_EQ(manager->GetCurrentSprite(), Sprite(name));
}

TEST_F(CursorManagerTest, UpdateAdvancesAPlayingSpriteOnlyInSpriteMode)
{
    AddBothKinds();
    Select("dialog");
    cAnimator* animator = manager->GetCurrentSprite()->GetAnimator();
    ASSERT_NE(animator, nullptr);

    // Not playing: left alone.
    manager->Update(0.25f);
    EXPECT_FLOAT_EQ(animator->GetTime(), 0.0f);

    sAnimPlayParams play;
    play.clipName = "idle";
    animator->Play(0, play);
    manager->Update(0.25f);
    EXPECT_FLOAT_EQ(animator->GetTime(), 0.25f);

    manager->SetSystemMode(true);
    manager->Update(0.25f);
    EXPECT_FLOAT_EQ(animator->GetTime(), 0.25f);
    manager->SetSystemMode(false);
    manager->Update(0.25f);
    EXPECT_FLOAT_EQ(animator->GetTime(), 0.5f);
}

TEST_F(CursorManagerTest, TheSpriteIsDrawnAtTheMouseMovedByItsHotSpot)
{
    manager->AddSpriteCursor("cursor", "cursor_arrow");
    manager->SetHotSpot("cursor", cVector3d(16, -16, 0));
    Select("cursor");
    manager->SetVisible(true);
    // The mouse has not moved: it is at the upper left pixel.
    ASSERT_EQ(cInputManager::GetInstance()->GetPosition(cInputManager::kMouse), cVector3d(0, 0, 0));

    graphics->BeginFrame();
    graphics->SetLighting(true);
    Device().ClearCalls();
    manager->Draw();

    const std::vector<platform::RecordedCall> calls = Device().GetCalls();
    using Type = platform::RecordedCall::Type;
    int drawAt = -1;
    int worldAt = -1;
    for (int i = 0; i < int(calls.size()); ++i)
    {
        if (calls[i].type == Type::DrawIndexed && drawAt < 0)
            drawAt = i;
        if (calls[i].type == Type::Transform && calls[i].index == int(platform::TransformType::World) &&
            drawAt < 0)
            worldAt = i;
    }
    ASSERT_GE(drawAt, 0) << "the sprite was not drawn";
    ASSERT_GE(worldAt, 0);
    EXPECT_EQ(calls[drawAt].triangleCount, 2u);

    // The world point under the window's upper left corner is the left end of the top edge of the
    // virtual screen; the sprite goes 16 right and 16 down from it.
    cRay ray;
    manager->GetCamera().GetPickRay(ray, cVector3d(0, 0, 0), cMatrix::Identity);
    EXPECT_NEAR(ray.origin.x, 0.0f, 1.0f);
    EXPECT_NEAR(ray.origin.y, 768.0f, 1.0f);
    const std::array<float, 16>& world = calls[worldAt].values;
    const cMatrix expected(cVector3d(16 + ray.origin.x, -16 + ray.origin.y, 0));
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(world[i], expected.m[i / 4][i % 4]) << "element " << i;

    // Depth test and lighting were off for the draw and are back afterwards.
    u32 zAtDraw = 1;
    u32 lightingAtDraw = 1;
    for (int i = 0; i < drawAt; ++i)
    {
        if (calls[i].type != Type::RenderState)
            continue;
        if (calls[i].index == int(platform::RenderState::ZEnable))
            zAtDraw = calls[i].value;
        if (calls[i].index == int(platform::RenderState::Lighting))
            lightingAtDraw = calls[i].value;
    }
    EXPECT_EQ(zAtDraw, 0u);
    EXPECT_EQ(lightingAtDraw, 0u);
    EXPECT_TRUE(graphics->IsZEnabled());
    EXPECT_TRUE(graphics->IsLightingEnabled());
    EXPECT_EQ(Device().GetRenderState(platform::RenderState::ZEnable), 1u);
    EXPECT_EQ(Device().GetRenderState(platform::RenderState::Lighting), 1u);
}

TEST_F(CursorManagerTest, NothingIsDrawnInSystemModeHiddenOrWithoutASprite)
{
    struct sCase
    {
        const char* what;
        bool system;
        bool visible;
        const char* select;
    };
    // The first case runs before any sprite was ever current.
    const sCase cases[] = {
        {"no sprite selected yet", false, true, "hours"},
        {"system mode", true, true, "cursor"},
        {"hidden", false, false, "cursor"},
        {"drawn", false, true, "cursor"},
    };
    manager->AddSpriteCursor("cursor", "cursor_arrow");
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        manager->SetSystemMode(c.system);
        Select(c.select);
        manager->SetVisible(c.visible);
        graphics->BeginFrame();
        Device().ClearCalls();
        manager->Draw();
        const bool drawn = std::string(c.what) == "drawn";
        EXPECT_EQ(Device().CountCalls(platform::RecordedCall::Type::DrawIndexed), drawn ? 1 : 0);
    }
}

TEST_F(CursorManagerTest, GameConfigurationCursorsBecomeSpritesWithTheirHotSpots)
{
    cXmlDocument document;
    ASSERT_TRUE(document.Parse(R"(<game_config><cursors>
        <cursor name="cursor" model="cursor_arrow" offset="16 -16 0"/>
        <cursor name="dialog" model="sprite_sheet"/>
        <cursor name="lens" model="cursor_arrow" offset=""/>
        <cursor name="hours" model="cursor_arrow" offset="2.5 -7"/>
        <cursor model="cursor_arrow" offset="1 1 1"/>
        <other name="stray" model="cursor_arrow"/>
    </cursors></game_config>)"));
    const cXmlNode* cursorsElement = document.GetRoot().GetFirstChild();
    ASSERT_NE(cursorsElement, nullptr);
    ASSERT_EQ(cursorsElement->GetName(), "cursors");
    CaptureStderr();
    manager->ReadCursors(cursorsElement);
    const std::string log = GetCapturedStderr();
    EXPECT_NE(log.find("has no name"), std::string::npos) << log;

    for (const char* name : {"cursor", "dialog", "lens", "hours"})
        EXPECT_TRUE(manager->HasSprite(name)) << name;
    EXPECT_FALSE(manager->HasSprite("stray"));
    EXPECT_FALSE(manager->HasSprite(""));

    struct sCase
    {
        const char* name;
        cVector3d hotSpot;
    };
    // In this order: the ones without an offset keep the hot spot of the one before.
    const sCase cases[] = {{"cursor", {16, -16, 0}},
                           {"dialog", {16, -16, 0}},
                           {"hours", {2.5f, -7, 0}},
                           {"lens", {2.5f, -7, 0}}};
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Select(c.name);
        EXPECT_EQ(manager->GetCurrentHotSpot(), c.hotSpot);
        ASSERT_NE(manager->GetCurrentSprite(), nullptr);
        EXPECT_NE(manager->GetCurrentSprite()->GetModel(), nullptr);
    }
    // The sprite sheet brought its animator along.
    Select("dialog");
    EXPECT_NE(manager->GetCurrentSprite()->GetAnimator(), nullptr);
}

TEST_F(CursorManagerTest, TheCameraCoversTheVirtualScreen)
{
    cRay ray;
    manager->GetCamera().GetPickRay(ray, cVector3d(1024, 768, 0), cMatrix::Identity);
    EXPECT_NEAR(ray.origin.x, 1024.0f, 1.0f);
    EXPECT_NEAR(ray.origin.y, 0.0f, 1.0f);
    // From the near plane of an eye at z -1000.
    EXPECT_NEAR(ray.origin.z, -999.0f, 0.01f);
}
} // namespace
