// A click from the input layer to the object under it: geometry objects drawn by the real device
// on SDL's off-screen driver, the default camera, a mouse press injected as the window would
// deliver it, and the scene's input pass asking each object whether the pick ray hits it.

#include "engine/core/cScopedLock.h"
#include "engine/graphics/cGraphics.h"
#include "engine/input/cInputManager.h"
#include "engine/models/ModelFile.h"
#include "engine/models/ModelResourceTypes.h"
#include "engine/resources/cResourceManager.h"
#include "engine/scene/cSceneCamera.h"
#include "engine/scene/cSceneGeometry.h"
#include "engine/scene/cSceneManager.h"
#include "platform/RenderDevice.h"
#include "support/DefaultCamera.h"
#include "support/ModelFiles.h"
#include "support/OffscreenWindow.h"
#include "support/TestHome.h"
#include "tools/modeltool/DemoModels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// The window (and with it the OpenGL driver) stays until the process ends: a driver unloaded early
// leaves blocks behind that can no longer be told apart from ours.
namespace
{
namespace fs = std::filesystem;

// A geometry object that notes its name whenever the left button goes down on it.
class cClickProbe : public cSceneGeometry
{
public:
    static inline std::vector<std::string> s_hits;

    static cSceneObject* Create(const std::string& name, cSceneObject* parent)
    {
        return new cClickProbe(name, parent);
    }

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
    return {1920, 1080, {{800, 600}, {1024, 768}, {1280, 800}, {1920, 1080}}};
}

struct sPixel
{
    u8 r, g, b;
    bool operator==(const sPixel&) const = default;
};

class ScenePickingOnGlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_home.Enter();
        fs::create_directories(m_home.Root() / "data");

        // The demo's 128 x 128 quad and its texture.
        WriteModelFile("data/quad.model", demo_models::Quad());
        fs::copy_file(fs::path(KV2_SOURCE_DIR) / "demo" / "data" / "models" / "demo_quad.png",
                      m_home.Root() / "data" / "demo_quad.png");

        cGraphics::SetDisplayQuery(&BigScreen);
        ASSERT_TRUE(StartOffscreenGraphics(m_home, "kv2_picking_test", "picking"));
        RegisterModelResourceTypes();
        cInputManager::GetInstance()->Init(false);

        m_scene = cSceneManager::GetInstance();
        m_scene->GetTypeRegistry().Register("click_probe", &cClickProbe::Create);
        cResourceManager::GetInstance()->MountGroup("data");

        SetDefaultCamera(m_scene->GetCamera()->camera);

        cClickProbe::s_hits.clear();
    }

    void TearDown() override
    {
        delete cSceneManager::PeekInstance();
        delete cResourceManager::PeekInstance();
        delete cInputManager::PeekInstance();
        // The device goes; the window stays (see the top of the file).
        delete cGraphics::PeekInstance();
        cGraphics::SetDisplayQuery(nullptr);
    }

    // A probe showing the quad with its lower left corner at (x, y) on the y-up screen.
    cClickProbe* AddProbe(const std::string& name, f32 x, f32 y)
    {
        cScopedLock lock(&m_scene->GetSceneLock());
        auto* probe = new cClickProbe(name, m_scene->GetRoot());
        probe->SetModel("quad");
        probe->GetTransform().SetLocalMatrix(cMatrix(cVector3d(x, y, 0)));
        return probe;
    }

    // One frame as the game runs it, with these events gathered before it. Returns the back
    // buffer as drawn.
    void Frame(const std::vector<platform::Event>& events)
    {
        cInputManager* input = cInputManager::GetInstance();
        for (const platform::Event& event : events)
            input->HandleEvent(event);
        input->Update(1.0f / 60);
        m_scene->ProcessInput();
        m_scene->Update(1.0f / 60);
        cGraphics* graphics = cGraphics::GetInstance();
        graphics->BeginFrame();
        m_scene->Render();
        ASSERT_TRUE(graphics->GetDevice()->ReadBackBuffer(m_frame, m_width, m_height));
        graphics->EndFrame();
    }

    // The frame after a click lets the button be seen up again, so that the next click is a new
    // press; the objects have been updated once by then, as anything on screen has.
    void ClickFrame(int x, int y)
    {
        Frame(Click(x, y));
        Frame({});
    }

    // A press and release of the left button at (x, y) in window pixels, y down.
    static std::vector<platform::Event> Click(int x, int y)
    {
        platform::Event down;
        down.type = platform::EventType::MouseButtonDown;
        down.button = platform::MouseButtonLeft;
        down.clicks = 1;
        down.x = x;
        down.y = y;
        platform::Event up = down;
        up.type = platform::EventType::MouseButtonUp;
        return {down, up};
    }

    // The drawn colour at (x, y) in back-buffer pixels, y down.
    sPixel At(int x, int y) const
    {
        const size_t i = (size_t(y) * size_t(m_width) + size_t(x)) * 4;
        return {m_frame[i], m_frame[i + 1], m_frame[i + 2]};
    }

    cSceneManager* m_scene = nullptr;
    std::vector<u8> m_frame;
    int m_width = 0;
    int m_height = 0;

private:
    cTestHome m_home{"scene_picking_gl_"};
};
} // namespace

// Two quads: "left" covers x 200 to 328, y 100 to 228 on the y-up screen, which is back-buffer
// rows 540 to 667; "right" covers x 600 to 728, y 400 to 528 (rows 240 to 367).
TEST_F(ScenePickingOnGlTest, AClickOnADrawnModelReportsThatModelAndOnlyIt)
{
    AddProbe("left", 200, 100);
    AddProbe("right", 600, 400);
    Frame({});
    ASSERT_EQ(m_width, 1024);
    ASSERT_EQ(m_height, 768);
    const sPixel background = At(10, 10);

    struct Case
    {
        const char* where;
        int x, y;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"inside left", 264, 604, {"left"}},
        {"left's lower left corner", 202, 665, {"left"}},
        {"inside right", 664, 300, {"right"}},
        {"just beside left", 190, 604, {}},
        {"just above left", 264, 530, {}},
        {"between the two", 460, 450, {}},
        // Mirrored in y: a flipped pick ray would hit "left" here.
        {"left's mirror image", 264, 164, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.where);
        cClickProbe::s_hits.clear();
        ClickFrame(c.x, c.y);
        // What the click reports agrees with what is drawn under the cursor.
        EXPECT_EQ(At(c.x, c.y) != background, !c.expected.empty());
        EXPECT_EQ(cClickProbe::s_hits, c.expected);
    }
}

TEST_F(ScenePickingOnGlTest, HiddenOrDisabledModelsAreNotReported)
{
    cClickProbe* hidden = AddProbe("hidden", 200, 100);
    cClickProbe* disabled = AddProbe("disabled", 600, 400);
    hidden->GetProperties().SetVisible(false);
    disabled->GetProperties().SetEnabled(false);
    Frame({});
    ClickFrame(264, 604);
    ClickFrame(664, 300);
    EXPECT_TRUE(cClickProbe::s_hits.empty());
}

// The window may show the back buffer scaled: the click is converted to back-buffer pixels before
// the pick ray is made.
TEST_F(ScenePickingOnGlTest, AClickInAScaledWindowIsPickedInBackBufferPixels)
{
    AddProbe("left", 200, 100);
    cInputManager::GetInstance()->SetCursorTransform(2.0f, 2.0f, 0.0f, 0.0f);
    Frame({});
    ClickFrame(132, 302); // (264, 604) in the back buffer
    EXPECT_EQ(cClickProbe::s_hits, std::vector<std::string>{"left"});

    cClickProbe::s_hits.clear();
    ClickFrame(264, 604); // (528, 1208): nowhere near the quad
    EXPECT_TRUE(cClickProbe::s_hits.empty());
}
