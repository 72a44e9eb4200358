// The demo's puzzles as a level designer meets them: every key opens from the demo's own templates
// through the launcher that "--minigame KEY" uses (a stand-in location's script), without an error
// line, and closes with its close button; and the templates of the later puzzles can be played to
// "win" with clicks and drags alone.

#include "engine/core/TextUtils.h"
#include "engine/text/cFontResource.h"
#include "engine/text/cGraphicsText.h"
#include "engine/text/cSceneText.h"
#include "engine/text/cTextController.h"
#include "game/location/cLocationForm.h"
#include "game/minigames/TowerSearch.h"
#include "game/minigames/cMinigameGlobe.h"
#include "game/minigames/cMinigameHammer.h"
#include "game/minigames/cMinigameLauncher.h"
#include "game/minigames/cMinigameLock.h"
#include "game/minigames/cMinigamePicture.h"
#include "game/minigames/cMinigameSkull.h"
#include "game/minigames/cMinigameTower.h"
#include "game/minigames/cMinigameTriangles.h"
#include "support/MinigameBench.h"

#include <cmath>

namespace
{
constexpr const char* kAllKeys[] = {
    "hammer",      "statue",      "bag",          "connectors", "wire",     "key",       "periscope",
    "platens",     "glass",       "globe",        "faces",      "tower",    "triangles", "picture",
    "skull",       "device",      "tube",         "fingers",    "terminal", "l6_box",    "computer",
    "code_enter1", "code_enter2", "l10_terminal", "phone",      "safe",     "fan",       "lock"};

class DemoMinigames : public cMinigameBench
{
protected:
    void SetUp() override
    {
        cMinigameBench::SetUp();
        UseGameFont();
    }

    // Solved, then closed by the victory countdown with "win".
    void ExpectWon(cMinigameBase* game)
    {
        EXPECT_TRUE(game->IsSolved());
        ASSERT_TRUE(RunUntilClosed(game));
        EXPECT_EQ(game->GetResult(), "win");
    }

    template <class T> T* OpenDemo(const char* key)
    {
        MakeVictoryEffect();
        auto* game = dynamic_cast<T*>(MakeAndOpen(key));
        if (game)
            RunFor(0.5f);
        return game;
    }
};

class DemoMinigameKey : public DemoMinigames, public ::testing::WithParamInterface<const char*>
{
};
} // namespace

TEST(DemoMinigameKeys, TheTableHoldsEveryRegisteredKey)
{
    std::vector<std::string> keys(std::begin(kAllKeys), std::end(kAllKeys));
    std::vector<std::string> registered = cMinigameFactory::GetInstance()->GetKeys();
    std::sort(keys.begin(), keys.end());
    std::sort(registered.begin(), registered.end());
    EXPECT_EQ(keys, registered);
    SingletoneBase::DestroyAll();
}

TEST_P(DemoMinigameKey, OpensFromItsTemplateWithoutAnErrorAndClosesEmpty)
{
    const std::string key = GetParam();
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    cMinigameLauncher* launcher = cMinigameLauncher::Start(key);
    cMinigameBase* game = launcher ? launcher->GetGame() : nullptr;
    if (game)
    {
        RunFor(0.5f);
        // Its template: the shared frame with its buttons and the puzzle's own objects besides it
        // and the camera.
        cSceneObject* close = Child(game, "border/close");
        EXPECT_NE(close, nullptr);
        EXPECT_GT(game->GetChildren().size(), 3u);
        EXPECT_TRUE(game->GetProperties().IsVisible());
        if (close)
        {
            ClickOn(close);
            RunFor(0.5f);
        }
    }
    const std::string out = ::testing::internal::GetCapturedStdout();
    std::string log = ::testing::internal::GetCapturedStderr();
    // Every location looks up the search's "i_spy" sound, which the demo does not have; the puzzle
    // opens in a stand-in location.
    for (size_t at; (at = log.find("sound[i_spy] not found\n")) != std::string::npos;)
        log.erase(at, std::string("sound[i_spy] not found\n").size());
    ASSERT_NE(game, nullptr) << log;
    EXPECT_EQ(game->GetName(), key);
    EXPECT_EQ(log.find("Error"), std::string::npos) << log;
    EXPECT_EQ(log.find("refused"), std::string::npos) << log;
    // Every model, motion and picture it names is there.
    EXPECT_EQ(log.find("could not be loaded"), std::string::npos) << log;
    EXPECT_EQ(log.find("not found"), std::string::npos) << log;
    EXPECT_EQ(log.find("Scene template " + key), std::string::npos) << log;
    // Closed unsolved, then opened again by the stand-in location's script.
    EXPECT_EQ(out, "(no result)\n") << log;
    ASSERT_NE(launcher->GetLocation(), nullptr);
    EXPECT_EQ(game->GetParent(), launcher->GetLocation());
    EXPECT_EQ(launcher->GetOpenings(), 2);
    EXPECT_TRUE(game->GetProperties().IsVisible());
}

INSTANTIATE_TEST_SUITE_P(AllKeys, DemoMinigameKey, ::testing::ValuesIn(kAllKeys));

// While the button is held the sign slides down the meter from its top, steadily, and stays on
// its way down (a clip that held one key would leave it where it stood).
TEST_F(DemoMinigames, HammerSignSlidesDownTheMeterWhileTheButtonIsHeld)
{
    auto* hammer = OpenDemo<cMinigameHammer>("hammer");
    ASSERT_NE(hammer, nullptr);
    cSceneObject* sign = Child(hammer, "indicator_sign");
    ASSERT_NE(sign, nullptr);
    const f32 rest = CentreOf(sign).y;
    MoveTo(448.0f, 300.0f);
    platform::Event down;
    down.type = platform::EventType::MouseButtonDown;
    down.button = platform::MouseButtonLeft;
    down.x = 448;
    down.y = 768 - 300;
    m_pending.push_back(down);
    Frame();
    ASSERT_TRUE(hammer->IsCharging());
    EXPECT_NEAR(CentreOf(sign).y, rest, 15.0f);
    f32 last = CentreOf(sign).y;
    for (int step = 1; step <= 3; ++step)
    {
        SCOPED_TRACE(step);
        RunFor(0.25f);
        ASSERT_TRUE(hammer->IsCharging());
        const f32 now = CentreOf(sign).y;
        EXPECT_LT(now, last - 20.0f);
        last = now;
    }
    // Most of the way down the meter (200 units long), and never past its foot.
    RunFor(0.25f);
    EXPECT_GT(rest - CentreOf(sign).y, 150.0f);
    EXPECT_LE(rest - CentreOf(sign).y, 200.5f);
}

TEST_F(DemoMinigames, PictureSwapsWithinEachRowUntilThePictureIsWhole)
{
    auto* picture = OpenDemo<cMinigamePicture>("picture");
    ASSERT_NE(picture, nullptr);
    for (int r = 1; r <= 3; ++r)
    {
        for (int j = 1; j <= 4; ++j)
        {
            const std::string row = std::to_string(r) + "_";
            const cVector3d place = CentreOf(Child(picture, "dummy_" + row + std::to_string(j)));
            cSceneObject* piece = Child(picture, "ring_" + row + std::to_string(j));
            if (std::fabs(CentreOf(piece).x - place.x) < 1.0f)
                continue;
            // Piece j and the piece on its place fly to each other's places.
            const cVector3d at = CentreOf(piece);
            Click(at.x, at.y);
            EXPECT_EQ(picture->GetPicked(), piece);
            Click(place.x, place.y);
            Settle(picture);
            EXPECT_NEAR(CentreOf(piece).x, place.x, 1.0f);
            EXPECT_NEAR(CentreOf(piece).y, place.y, 1.0f);
        }
    }
    ExpectWon(picture);
}

TEST_F(DemoMinigames, SkullTubesInTheirSocketsSendEveryBeamHome)
{
    auto* skull = OpenDemo<cMinigameSkull>("skull");
    ASSERT_NE(skull, nullptr);
    EXPECT_EQ(skull->GetHits(), 0);
    for (int n = 1; n <= 4; ++n)
    {
        cSceneObject* tube = Child(skull, "tube_" + std::to_string(n));
        cSceneObject* socket = Child(skull, "point_" + std::to_string(n));
        ClickOn(tube);
        EXPECT_EQ(skull->GetHeldTube(), tube);
        const cVector3d at = CentreOf(socket);
        MoveTo(at.x, at.y);
        Frame();
        Click(at.x, at.y);
        EXPECT_EQ(skull->GetSocketOf(tube), socket);
    }
    EXPECT_EQ(skull->GetHits(), 4);
    ExpectWon(skull);
}

TEST_F(DemoMinigames, TowerBallsRollAndRideTheRingToTheirColours)
{
    auto* tower = OpenDemo<cMinigameTower>("tower");
    ASSERT_NE(tower, nullptr);
    const std::vector<i32> steps = TowerSolution();
    ASSERT_FALSE(steps.empty());
    cSceneObject* ring = Child(tower, "ring");
    for (i32 step : steps)
    {
        if (step < 0)
        {
            // A click on the knob beyond the carrier's cup turns the ring.
            cVector3d knob;
            TransformPoint(&knob, cVector3d(0.0f, 268.0f, 0.0f), ring->GetTransform().GetWorldMatrix());
            Click(knob.x, knob.y);
        }
        else
        {
            const i32 ball = tower->GetBoard().GetPlace(step).ball;
            ASSERT_GE(ball, 0);
            ClickOn(tower->GetBalls()[size_t(ball)]);
        }
        Settle(tower);
    }
    // Every ball stands on the hole of its place.
    for (i32 p = 0; p < cTowerBoard::kPlaces; ++p)
    {
        const i32 ball = tower->GetBoard().GetPlace(p).ball;
        if (ball < 0)
            continue;
        const cVector3d hole = CentreOf(Child(tower, "hole_" + std::to_string(p)));
        const cVector3d at = CentreOf(tower->GetBalls()[size_t(ball)]);
        EXPECT_NEAR(at.x, hole.x, 0.5f) << p;
        EXPECT_NEAR(at.y, hole.y, 0.5f) << p;
    }
    ExpectWon(tower);
}

TEST_F(DemoMinigames, TrianglesTurnedHomeLightEveryLight)
{
    auto* triangles = OpenDemo<cMinigameTriangles>("triangles");
    ASSERT_NE(triangles, nullptr);
    for (i32 t = 0; t < cTriangleBoard::kTriangles; ++t)
    {
        cSceneObject* triangle = Child(triangles, "triangle_" + std::to_string(t));
        while (triangles->GetBoard().GetTurn(t) != 0)
        {
            ClickOn(triangle);
            Settle(triangles);
        }
    }
    for (i32 n = 0; n < cTriangleBoard::kNodes; ++n)
        for (cSceneObject* light : triangles->GetLights(n))
            EXPECT_TRUE(light->GetProperties().IsVisible()) << light->GetName();
    ExpectWon(triangles);
}

TEST_F(DemoMinigames, GlobeTurnedAndTheNailSlidOntoTheFiveAnimals)
{
    auto* globe = OpenDemo<cMinigameGlobe>("globe");
    ASSERT_NE(globe, nullptr);
    // The globe's middle and each animal's place on it: degrees clockwise from up and the distance
    // from the middle, as the template lays them out. The nail stands above the middle, 140 units
    // away with the ruler at 0 and 200 units nearer with it at 1; a drag of 300 pixels to the right
    // turns the globe by one second of its two-second clip (half a turn clockwise).
    const f32 cx = 420.0f;
    const f32 cy = 360.0f;
    const std::pair<f32, f32> animals[] = {{90, 20}, {200, 70}, {300, 45}, {20, 80}, {130, 40}};
    for (const auto& [degrees, radius] : animals)
    {
        const f32 turn = std::fmod(360.0f - degrees, 360.0f) / 180.0f;
        f32 dx = (turn - globe->GetRotation()) * 300.0f;
        // A press on the globe below its middle, clear of the ruler, and a drag.
        const f32 ruler = (140.0f - radius) / 200.0f;
        MoveTo(cx - 60.0f, cy - 60.0f);
        platform::Event down;
        down.type = platform::EventType::MouseButtonDown;
        down.button = platform::MouseButtonLeft;
        down.x = m_cursorX;
        down.y = m_cursorY;
        m_pending.push_back(down);
        Frame();
        MoveTo(cx - 60.0f + dx, cy - 60.0f);
        Frame();
        platform::Event up = down;
        up.type = platform::EventType::MouseButtonUp;
        m_pending.push_back(up);
        Frame();
        EXPECT_NEAR(std::fmod(globe->GetRotation() + 2.0f, 2.0f), turn, 0.01f) << degrees;
        // The ruler (y 510 to 622 at rest), pressed high above the nail, dragged down.
        const f32 dy = (ruler - globe->GetRulerPosition()) * 200.0f;
        const f32 top = 600.0f - 200.0f * globe->GetRulerPosition();
        MoveTo(cx, top);
        down.x = m_cursorX;
        down.y = m_cursorY;
        m_pending.push_back(down);
        Frame();
        MoveTo(cx, top - dy);
        Frame();
        up.x = m_cursorX;
        up.y = m_cursorY;
        m_pending.push_back(up);
        Frame();
        EXPECT_NEAR(globe->GetRulerPosition(), ruler, 1e-3f) << degrees;
        // The nail, pressed where it now stands.
        const i32 step = globe->GetStep();
        ClickOn(Child(globe, "glob_stoika/ruller/nail"));
        Settle(globe);
        EXPECT_TRUE(globe->GetStep() == step + 1 || globe->IsDone()) << degrees;
    }
    EXPECT_TRUE(globe->IsDone());
    RunFor(1.5f);
    ExpectWon(globe);
}

TEST_F(DemoMinigames, LockPickTurnedToTheSpotOpensTheLock)
{
    auto* lock = OpenDemo<cMinigameLock>("lock");
    ASSERT_NE(lock, nullptr);
    // The pick turns about its middle by the cursor's travel round it; the spot is drawn at opening.
    const f32 cx = 560.0f;
    const f32 cy = 400.0f;
    MoveTo(cx + 50.0f, cy);
    platform::Event down;
    down.type = platform::EventType::MouseButtonDown;
    down.button = platform::MouseButtonLeft;
    down.x = m_cursorX;
    down.y = m_cursorY;
    m_pending.push_back(down);
    Frame();
    f32 angle = 0.0f;
    for (int i = 0; i < 400; ++i)
    {
        const f32 d = std::fabs(lock->GetPickPosition() - lock->GetSweetSpot());
        if (std::min(d, 1.0f - d) < 0.02f)
            break;
        angle -= 0.005f;
        MoveTo(cx + 50.0f * std::cos(angle), cy + 50.0f * std::sin(angle));
        Frame();
    }
    platform::Event up = down;
    up.type = platform::EventType::MouseButtonUp;
    m_pending.push_back(up);
    Frame();
    const f32 d = std::fabs(lock->GetPickPosition() - lock->GetSweetSpot());
    EXPECT_LT(std::min(d, 1.0f - d), 0.02f);
    // A click on the lock, clear of the pick, tries it.
    Click(512.0f, 320.0f);
    RunFor(1.5f);
    ExpectWon(lock);
}

// The statue is played by lifting its parts away from the top down (feathers, head, arms): its
// description says so, in that order, rather than asking for the statue to be put together.
TEST_F(DemoMinigames, TheStatuesDescriptionTellsThePlayerToTakeItApartInItsOrder)
{
    auto* statue = OpenDemo<cMinigameBase>("statue");
    ASSERT_NE(statue, nullptr);
    auto* description = dynamic_cast<cSceneText*>(Child(statue, "border/description"));
    ASSERT_NE(description, nullptr);
    const std::string text = ToUtf8(description->GetTextController()->GetText());
    EXPECT_NE(text.find("apart"), std::string::npos) << text;
    EXPECT_EQ(text.find("together"), std::string::npos) << text;
    const size_t feathers = text.find("feathers");
    const size_t head = text.find("head");
    const size_t arms = text.find("arms");
    ASSERT_NE(arms, std::string::npos) << text;
    EXPECT_LT(feathers, head) << text;
    EXPECT_LT(head, arms) << text;
}
