// The skull's beams on the real OpenGL device (SDL's off-screen driver): the demo's puzzle is opened
// and drawn twice, with its four beam strips hidden and shown, and the pixels along each traced
// segment are the beam's, drawn with its texture: a white-hot core across the middle of the strip
// and the laser's own colour beside it, while pixels away from every segment stay as they were.

#include "engine/core/Singletone.h"
#include "engine/core/cConfig.h"
#include "engine/core/cScopedLock.h"
#include "engine/graphics/cGraphics.h"
#include "engine/input/cInputManager.h"
#include "engine/math/Random.h"
#include "engine/models/ModelResourceTypes.h"
#include "engine/profiles/cProfile.h"
#include "engine/profiles/cProfileManager.h"
#include "engine/resources/cResourceManager.h"
#include "engine/scene/cSceneGameVB.h"
#include "engine/scene/cSceneManager.h"
#include "engine/scene/cSceneProperties.h"
#include "engine/widgets/WidgetTypes.h"
#include "game/minigames/cMinigameFactory.h"
#include "game/minigames/cMinigameSkull.h"
#include "platform/RenderDevice.h"
#include "game/sGameState.h"
#include "support/BackBuffer.h"
#include "support/GameFrame.h"
#include "support/OffscreenWindow.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
cProfile* MakeProfile()
{
    return new cProfile();
}

class SkullBeams : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string folder = m_home.Root().string();
        std::replace(folder.begin(), folder.end(), '/', '\\');
        SingletoneBase::DestroyAll();
        m_home.SetVariable("SDL_AUDIODRIVER", "dummy");
        // The demo is the working directory, read only.
        m_home.Enter(std::filesystem::path(KV2_SOURCE_DIR) / "demo");
        cConfig::GetInstance()->SetValue("engine_directory", folder);
        cGraphics::AddResourceTypeRegistrar(&RegisterModelResourceTypes);
        ASSERT_TRUE(StartOffscreenGraphics(m_home, "kv2_skull_beam_test", "skull beams"));
        cInputManager::GetInstance()->Init(false);
        cProfileManager::GetInstance()->Init(&MakeProfile, nullptr, 18);
        cSceneManager* scene = cSceneManager::GetInstance();
        RegisterWidgetTypes();
        cResourceManager::GetInstance()->MountGroup("data");
        cResourceManager::GetInstance()->MountGroup("localization");
        SeedRandom(1);
        cScopedLock lock(&scene->GetSceneLock());
        m_location = new cSceneObject("location", scene->GetRoot());
    }
    void TearDown() override { SingletoneBase::DestroyAll(); }

    void Frame()
    {
        RunGameFrame(m_pending, nullptr, 1.0f / 64);
    }

    sFrame Read()
    {
        sFrame frame;
        platform::RenderDevice* device = cGraphics::GetInstance()->GetDevice();
        EXPECT_TRUE(device && device->ReadBackBuffer(frame.rgba, frame.width, frame.height));
        return frame;
    }

    void ShowBeams(cMinigameSkull* skull, bool shown)
    {
        for (i32 laser = 0; laser < cMinigameSkull::kLasers; ++laser)
            skull->GetBeam(laser)->GetProperties().SetVisible(shown);
        Frame();
    }

    cTestHome m_home{"kv2_skull_beam_"};
    cSceneObject* m_location = nullptr;
    std::vector<platform::Event> m_pending;
};

// The back-buffer pixel under a point of the 1024 x 768 screen, y up.
sRgba Under(const sFrame& frame, f32 x, f32 y)
{
    const int px = int(std::lround(x * f32(frame.width) / 1024.0f - 0.5f));
    const int py = int(std::lround((768.0f - y) * f32(frame.height) / 768.0f - 0.5f));
    return frame.At(std::clamp(px, 0, frame.width - 1), std::clamp(py, 0, frame.height - 1));
}

int Brightness(const sRgba& c)
{
    return int(c.r) + int(c.g) + int(c.b);
}
} // namespace

TEST_F(SkullBeams, EachBeamIsDrawnWithItsTextureAlongItsTracedSegments)
{
    auto* skull = dynamic_cast<cMinigameSkull*>(cMinigameFactory::GetInstance()->Create("skull", "skull", m_location));
    ASSERT_NE(skull, nullptr);
    skull->Open();
    for (int i = 0; i < 40; ++i)
        Frame();

    ShowBeams(skull, false);
    const sFrame without = Read();
    ShowBeams(skull, true);
    const sFrame with = Read();
    ASSERT_EQ(with.width, without.width);
    ASSERT_GT(with.width, 0);

    // The lasers' colours: blue, red, green, yellow; the channels that lead in each.
    const char* names[] = {"blue", "red", "green", "yellow"};
    for (i32 laser = 0; laser < cMinigameSkull::kLasers; ++laser)
    {
        SCOPED_TRACE(names[laser]);
        const std::vector<cVector3d>& points = skull->GetBeamPoints(laser);
        ASSERT_GE(points.size(), 2u);
        // The first segment, sampled inside its middle half: the beams end on objects drawn over them.
        const cVector3d a = points[0];
        const cVector3d b = points[1];
        const f32 length = std::hypot(b.x - a.x, b.y - a.y);
        ASSERT_GT(length, 40.0f);
        const f32 ux = (b.x - a.x) / length;
        const f32 uy = (b.y - a.y) / length;
        int core = 0;
        int coloured = 0;
        int untouched = 0;
        const int samples = 8;
        for (int s = 0; s < samples; ++s)
        {
            const f32 t = 0.3f + 0.4f * f32(s) / f32(samples - 1);
            const f32 x = a.x + (b.x - a.x) * t;
            const f32 y = a.y + (b.y - a.y) * t;
            // Across the strip: its middle is brightened towards white, its side tinted by the laser.
            const sRgba middle = Under(with, x, y);
            core += Brightness(middle) > Brightness(Under(without, x, y)) + 60;
            bool tinted = false;
            for (f32 across : {-2.0f, 2.0f})
            {
                const sRgba side = Under(with, x - uy * across, y + ux * across);
                const sRgba before = Under(without, x - uy * across, y + ux * across);
                const int dr = int(side.r) - int(before.r);
                const int dg = int(side.g) - int(before.g);
                const int db = int(side.b) - int(before.b);
                switch (laser)
                {
                case 0:
                    tinted |= db > 30 && db > dr + 20;
                    break;
                case 1:
                    tinted |= dr > 30 && dr > db + 20 && dr > dg + 20;
                    break;
                case 2:
                    tinted |= dg > 30 && dg > dr + 20 && dg > db + 20;
                    break;
                default:
                    tinted |= dr > 30 && dg > 30 && dr > db + 20 && dg > db + 20;
                    break;
                }
            }
            coloured += tinted;
            // Twenty units to the side nothing of the beam is drawn.
            untouched += Under(with, x - uy * 20.0f, y + ux * 20.0f) == Under(without, x - uy * 20.0f, y + ux * 20.0f);
        }
        EXPECT_GE(core, samples - 1);
        EXPECT_GE(coloured, samples - 1);
        EXPECT_GE(untouched, samples - 2);
    }
}
