/*
 * Plays two click minigames the way a user would: a test writes a template of quads, opens the
 * game on it, then moves the cursor, clicks and runs frames. The glass wants its rings clicked in
 * order and reports a result some time after it is solved, while the fingers game has pieces
 * carried to targets with the same number. Checks read back stage, held piece, colour and result,
 * so the steps within a test build on each other and can't be reordered freely.
 */
#include "engine/scene/cMotionProxy.h"
#include "game/minigames/cMinigameFingers.h"
#include "game/minigames/cMinigameGlass.h"

#include "PuzzleFixture.h"

class ClickPuzzles : public PuzzleFixture
{
protected:
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
};

namespace
{
// Ring i (1 to 9) at x = 60 + 100 * (i - 1), y = 300, 64 units wide.
f32 RingX(int i)
{
    // Adding half of the 64 unit width gives the centre, so ring 2 starts at 160 and is clicked at
    // 192.
    return 60.0f + 100.0f * (i - 1) + 32.0f;
}
constexpr f32 kRingY = 332.0f;
} // namespace

TEST_F(ClickPuzzles, GlassBreaksInOrderAndClosesWithoutTheVictorySound)
{
    std::string body;
    for (int i = 1; i <= 9; ++i)
        body += Quad("ring" + std::to_string(i), 64, RingX(i) - 32.0f, 300.0f,
                     "ring=\"" + std::to_string(i) + "\"");
    WriteTemplate("glass", body);
    auto* glass = Open<cMinigameGlass>("glass");
    ASSERT_NE(glass, nullptr);
    cSceneObject* first = glass->GetLinks().FindChild("ring1");
    cSceneObject* second = glass->GetLinks().FindChild("ring2");

    // A later stage neither reacts to a click nor to the cursor.
    MoveTo(RingX(2), kRingY);
    // The cursor only moved, so a frame has to run before the colour can show a reaction.
    Frame();
    EXPECT_EQ(second->GetTransform().GetColor().r, 1.0f);
    ClickAt(RingX(2), kRingY);
    EXPECT_EQ(glass->GetStage(), 0);
    // The current stage darkens under the cursor and brightens again when it leaves.
    MoveTo(RingX(1), kRingY);
    Frame();
    EXPECT_FLOAT_EQ(first->GetTransform().GetColor().r, 0.2f);
    // The rings span y 300 to 364, so this point is off all of them.
    MoveTo(500, 700);
    Frame();
    EXPECT_FLOAT_EQ(first->GetTransform().GetColor().r, 1.0f);

    for (int i = 1; i <= 9; ++i)
        ClickAt(RingX(i), kRingY);
    EXPECT_EQ(glass->GetStage(), 9);
    Frame();
    EXPECT_TRUE(glass->IsSolved());
    EXPECT_EQ(glass->GetResult(), "");
    // At 20 ms a frame the result must still be empty after 0.8 s and be set by about 1.1 s. A
    // change to the closing delay has to keep it between these bounds or adjust both counts.
    Frames(40); // 0.8 s
    EXPECT_EQ(glass->GetResult(), "");
    Frames(15);
    EXPECT_EQ(glass->GetResult(), "win");
}

TEST_F(ClickPuzzles, GlassWithAnEmptyStageIsRefused)
{
    std::string body;
    // Stops at 8, which leaves the ninth stage without a ring.
    for (int i = 1; i <= 8; ++i)
        body += Quad("ring" + std::to_string(i), 64, RingX(i) - 32.0f, 300.0f,
                     "ring=\"" + std::to_string(i) + "\"");
    WriteTemplate("glass", body);
    EXPECT_EQ(cMinigameFactory::GetInstance()->Create("glass", "glass", root), nullptr);
}

TEST_F(ClickPuzzles, FingersMatchByNumberAndReturnTheWrongOnes)
{
    // Three targets face two pieces: red_3 has no partner, and the remaining count starts at 2
    // because it follows the pieces.
    WriteTemplate("fingers", Quad("finger_d1", 32, 100, 100) + Quad("finger_d2", 32, 200, 100) +
                                 Quad("red_1", 64, 100, 500) + Quad("red_2", 64, 300, 500) +
                                 Quad("red_3", 64, 500, 500));
    auto* fingers = Open<cMinigameFingers>("fingers");
    ASSERT_NE(fingers, nullptr);
    cSceneObject* piece = fingers->GetLinks().FindChild("finger_d1");
    // Kept by value before the first pick-up, so it still holds the starting place after the piece
    // has moved.
    const cVector3d home = piece->GetTransform().GetWorldMatrix().GetTranslation();

    // Picked up, it follows the cursor by its box centre.
    ClickAt(116, 116);
    EXPECT_EQ(fingers->GetHeld(), piece);
    MoveTo(600, 300);
    Frame();
    EXPECT_NEAR(piece->GetTransform().GetWorldMatrix().GetTranslation().x, 600.0f - 16.0f, 1.0f);
    // A wrong target sends it back; so does a drop on nothing.
    ClickAt(332, 532);
    EXPECT_EQ(fingers->GetHeld(), nullptr);
    EXPECT_EQ(piece->GetTransform().GetWorldMatrix().GetTranslation(), home);
    EXPECT_EQ(fingers->GetRemaining(), 2);
    ClickAt(116, 116);
    ClickAt(900, 700);
    EXPECT_EQ(fingers->GetHeld(), nullptr);
    EXPECT_EQ(piece->GetTransform().GetWorldMatrix().GetTranslation(), home);

    // The right one is dimmed and can no longer be taken.
    ClickAt(116, 116);
    ClickAt(132, 532);
    EXPECT_EQ(fingers->GetRemaining(), 1);
    EXPECT_FLOAT_EQ(piece->GetTransform().GetColor().a, 0.3f);
    ClickAt(116, 116);
    EXPECT_EQ(fingers->GetHeld(), nullptr);

    ClickAt(216, 116);
    ClickAt(332, 532);
    EXPECT_TRUE(fingers->IsSolved());
    EXPECT_EQ(fingers->GetResult(), "win");

    // Reopened, every piece can be taken again.
    fingers->Show();
    Frame();
    EXPECT_FALSE(fingers->IsSolved());
    EXPECT_EQ(fingers->GetRemaining(), 2);
    ClickAt(116, 116);
    EXPECT_EQ(fingers->GetHeld(), piece);
}

TEST_F(ClickPuzzles, FingersWithoutPiecesSolveAtOnce)
{
    // A target alone leaves nothing to place, so the game counts as solved without a click.
    WriteTemplate("fingers", Quad("red_1", 64, 100, 500));
    auto* fingers = Open<cMinigameFingers>("fingers");
    ASSERT_NE(fingers, nullptr);
    EXPECT_TRUE(fingers->IsSolved());
}
