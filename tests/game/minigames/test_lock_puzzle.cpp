/*
 * Plays the lock puzzle through the mouse: dragging around the pick changes its position within a
 * range of 0 to 1 that wraps, and a click on the lock tries that position against the sweet spot.
 * The distance between the two decides whether the lock opens, turns and falls back, or only
 * shakes. Tests turn the pick first and then set the sweet spot relative to where it came to rest,
 * so pixel rounding does not matter.
 */
#include "engine/scene/cMotionProxy.h"
#include "game/minigames/CursorTurn.h"
#include "game/minigames/cMinigameLock.h"
#include "tools/modeltool/DemoMotions.h"

#include "PuzzleFixture.h"

#include <cmath>

namespace
{
// The pick turns around the centre of its 200-unit quad.
constexpr f32 kCentreX = 512.0f;
constexpr f32 kCentreY = 384.0f;
// Less than half the quad's size, so the cursor stays on the pick at every angle. One pixel here
// is about 1/80 = 0.0125 radian, hence the tolerances of 0.03.
constexpr f32 kRadius = 80.0f;
} // namespace

class LockPuzzle : public PuzzleFixture
{
protected:
    void SetUp() override
    {
        PuzzleFixture::SetUp();
        // A still motion of 1 s: the clips only count time.
        cMotionKeyData still;
        still.keyTimes = {0, 1};
        still.positions = {{0, 0, 0, 0}, {0, 0, 0, 0}};
        const std::vector<u8> bytes = demo_motions::EncodeMotion(still);
        // Written before the window is opened, since the template's objects name p_still as their
        // motion.
        cTestHome::WriteFile("puzzles/p_still.motion", std::string(bytes.begin(), bytes.end()));
        WriteTemplate("lock",
                      Quad("shpilka", 200, kCentreX - 100, kCentreY - 100, "motion=\"p_still\"",
                           "<add_motion name=\"rotate\" first=\"0\" last=\"1\" length=\"1\"/>") +
                          "<object name=\"lock_parent\" motion=\"p_still\">"
                          "<add_motion name=\"shake\" first=\"0\" last=\"1\" length=\"0.2\"/>" +
                          Quad("lock", 64, 800, 100, "motion=\"p_still\"",
                               "<add_motion name=\"rotate_lock\" first=\"0\" last=\"1\" length=\"1\"/>") +
                          "</object><object name=\"hand\" motion=\"p_still\">"
                          "<add_motion name=\"push\" first=\"0\" last=\"1\" length=\"0.1\"/></object>");
        lock = Open<cMinigameLock>("lock");
    }

    // Drags the pick from angle `from` to `to` (radians, y up) in steps, then lets go.
    void Turn(f32 from, f32 to, int steps)
    {
        // The cursor is placed before the press, so the jump to the start angle is not part of the
        // drag.
        MoveTo(kCentreX + kRadius * std::cos(from), kCentreY + kRadius * std::sin(from));
        Button(true);
        Frame();
        for (int i = 1; i <= steps; ++i)
        {
            const f32 a = from + (to - from) * i / steps;
            MoveTo(kCentreX + kRadius * std::cos(a), kCentreY + kRadius * std::sin(a));
            Frame();
        }
        Button(false);
        Frame();
    }

    // The centre of the 64-unit lock quad at (800, 100).
    void Try() { ClickAt(832, 132); }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }

    cMinigameLock* lock = nullptr;
};

TEST_F(LockPuzzle, OneRadianIsTheWholeRange)
{
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->GetPickPosition(), 0.0f);
    // A quarter radian clockwise, then half a radian back the other way.
    // (The cursor moves in whole pixels, 80 from the centre.)
    Turn(0.0f, -0.25f, 10);
    EXPECT_NEAR(lock->GetPickPosition(), 0.25f, 0.03f);
    EXPECT_FLOAT_EQ(lock->GetMotionProxy().GetMotionTime("rotate"), lock->GetPickPosition());
    // This drag starts at angle 0 again, so only the change of angle counts: 0.25 - 0.5 = -0.25,
    // which wraps to 0.75.
    Turn(0.0f, 0.5f, 20);
    EXPECT_NEAR(lock->GetPickPosition(), 0.75f, 0.03f);
}

TEST_F(LockPuzzle, AGoodTryOpensRoundTheWrap)
{
    ASSERT_NE(lock, nullptr);
    Turn(0.0f, 0.02f, 4); // counter-clockwise: about 0.98
    EXPECT_GT(lock->GetPickPosition(), 0.95f);
    // 0.04 ahead, past the end of the range.
    lock->SetSweetSpot(WrapUnit(lock->GetPickPosition() + 0.04f));
    EXPECT_LT(lock->GetSweetSpot(), 0.05f);
    Try();
    EXPECT_EQ(lock->GetState(), cMinigameLock::kOpening);
    Frames(30);
    EXPECT_TRUE(lock->IsSolved());
    EXPECT_EQ(lock->GetResult(), "win");
    // The lock turned a quarter of its motion.
    EXPECT_NEAR(lock->GetMotionProxy().GetMotionTime("rotate_lock"), 0.25f, 0.03f);
}

TEST_F(LockPuzzle, ANearTryTurnsShakesAndTurnsBack)
{
    ASSERT_NE(lock, nullptr);
    Turn(0.0f, -0.5f, 20);
    // Between the 0.04 that opens and the 0.2 that only shakes. The pick is near 0.5, so the sum
    // needs no wrapping.
    lock->SetSweetSpot(lock->GetPickPosition() + 0.1f);
    Try();
    EXPECT_EQ(lock->GetState(), cMinigameLock::kTurning);
    bool shook = false;
    // Shaking is a passing state, so it is sampled after each frame; the limit of 100 frames ends
    // the loop if the lock never becomes idle.
    for (int i = 0; i < 100 && lock->GetState() != cMinigameLock::kIdle; ++i)
    {
        Frame();
        shook = shook || lock->GetState() == cMinigameLock::kShaking;
    }
    EXPECT_TRUE(shook);
    EXPECT_EQ(lock->GetState(), cMinigameLock::kIdle);
    EXPECT_FALSE(lock->IsSolved());
    EXPECT_NEAR(lock->GetMotionProxy().GetMotionTime("rotate_lock"), 0.0f, 0.03f);
}

TEST_F(LockPuzzle, AFarTryOnlyShakes)
{
    ASSERT_NE(lock, nullptr);
    Turn(0.0f, -0.5f, 20);
    lock->SetSweetSpot(lock->GetPickPosition() + 0.2f);
    Try();
    EXPECT_EQ(lock->GetState(), cMinigameLock::kShaking);
    EXPECT_FALSE(lock->GetMotionProxy().IsPlayingMotion("rotate_lock"));
    Frames(40);
    EXPECT_FALSE(lock->IsSolved());
}
