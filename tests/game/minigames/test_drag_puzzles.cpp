#include "game/minigames/KeyRules.h"
#include "game/minigames/cMinigameFan.h"
#include "game/minigames/cMinigameKey.h"

#include "PuzzleFixture.h"

class DragPuzzles : public PuzzleFixture
{
protected:
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    // With the button held, the cursor in steps of at most 10 units to (x, y).
    void DragTo(f32 x, f32 y)
    {
        const f32 dx = x - m_x;
        const f32 dy = y - m_y;
        const int steps = std::max(1, int(std::max(std::abs(dx), std::abs(dy)) / 10.0f));
        const f32 x0 = m_x;
        const f32 y0 = m_y;
        for (int i = 1; i <= steps; ++i)
        {
            m_x = x0 + dx * i / steps;
            m_y = y0 + dy * i / steps;
            MoveTo(m_x, m_y);
            Frame();
        }
    }
    void Grab(f32 x, f32 y)
    {
        m_x = x;
        m_y = y;
        PressAt(x, y);
    }

    f32 m_x = 0.0f;
    f32 m_y = 0.0f;
};

namespace
{
// The board spans 100 to 500; the magnet starts with its corner at (120, 120). A wall under "maze"
// lies on the straight way to the key; "col_4" directly under the puzzle is a wall, a direct "col_2"
// is not.
std::string FanBoard()
{
    return PuzzleFixture::Quad("back", 400, 100, 100) + PuzzleFixture::Quad("magnit", 32, 120, 120) +
           PuzzleFixture::Quad("key_parent", 32, 400, 120) + "<object name=\"maze\">" +
           PuzzleFixture::Quad("col_1", 32, 250, 120) + "</object>" +
           PuzzleFixture::Quad("col_2", 32, 300, 200) + PuzzleFixture::Quad("col_4", 32, 120, 300);
}
} // namespace

TEST_F(DragPuzzles, FanWallsGlideTheMagnetBackAndTheKeySolves)
{
    WriteTemplate("fan", FanBoard());
    auto* fan = Open<cMinigameFan>("fan");
    ASSERT_NE(fan, nullptr);
    ASSERT_EQ(fan->GetWalls().size(), 2u);
    cSceneObject* magnet = fan->GetLinks().FindChild("magnit");
    const cVector3d home = magnet->GetTransform().GetLocalMatrix().GetTranslation();

    // Straight towards the key: the maze's wall stops it, and it glides home in 0.3 s.
    Grab(136, 136);
    DragTo(300, 136);
    EXPECT_FALSE(fan->IsDragging());
    EXPECT_TRUE(fan->IsReturning());
    Button(false);
    Frames(16);
    EXPECT_FALSE(fan->IsReturning());
    EXPECT_EQ(magnet->GetTransform().GetLocalMatrix().GetTranslation(), home);

    // Up into the direct "col_4".
    Grab(136, 136);
    DragTo(136, 300);
    EXPECT_TRUE(fan->IsReturning());
    Button(false);
    Frames(16);

    // Off the board: home at once.
    Grab(136, 136);
    DragTo(136, 200);
    DragTo(60, 200);
    EXPECT_FALSE(fan->IsDragging());
    EXPECT_FALSE(fan->IsReturning());
    EXPECT_EQ(magnet->GetTransform().GetLocalMatrix().GetTranslation(), home);
    Button(false);
    Frame();

    // A release glides it back.
    Grab(136, 136);
    DragTo(136, 200);
    ReleaseAt(136, 200);
    EXPECT_TRUE(fan->IsReturning());
    Frames(16);

    // Over the direct "col_2", round the wall, onto the key.
    Grab(136, 136);
    DragTo(136, 220);
    DragTo(400, 220);
    EXPECT_TRUE(fan->IsDragging());
    DragTo(400, 130);
    EXPECT_TRUE(fan->IsSolved());
    EXPECT_EQ(fan->GetResult(), "win");
    // Closing puts it back.
    fan->Close();
    EXPECT_EQ(magnet->GetTransform().GetLocalMatrix().GetTranslation(), home);
}

TEST_F(DragPuzzles, FanWithoutMagnetIsRefused)
{
    WriteTemplate("fan", PuzzleFixture::Quad("back", 400, 100, 100) +
                             PuzzleFixture::Quad("key_parent", 32, 400, 120));
    EXPECT_EQ(cMinigameFactory::GetInstance()->Create("fan", "fan", root), nullptr);
}

namespace
{
std::string KeyBoard()
{
    return PuzzleFixture::Quad("platok", 64, 600, 100) +
           PuzzleFixture::Quad("dirt_part_1", 32, 200, 300, "key=\"true\"") +
           PuzzleFixture::Quad("dirt_part_2", 32, 300, 300, "key=\"true\"") +
           PuzzleFixture::Quad("dirt_part_3", 32, 400, 500);
}
} // namespace

class KeyPuzzle : public DragPuzzles
{
protected:
    // Rubs back and forth over (x, y) until the patch has had passes passes.
    void Rub(f32 x, f32 y, cSceneObject* patch, f32 untilAlpha)
    {
        for (int i = 0; i < 200 && patch->GetTransform().GetColor().a > untilAlpha; ++i)
        {
            MoveTo(x + (i % 2) * 2.0f, y);
            Frame();
        }
    }
};

TEST_F(KeyPuzzle, RubbingEveryKeyPatchSolvesAndTheClothGlidesBack)
{
    WriteTemplate("key", KeyBoard());
    auto* key = Open<cMinigameKey>("key");
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(key->GetKeyPieces().size(), 2u);
    cSceneObject* cloth = key->GetLinks().FindChild("platok");
    cSceneObject* first = key->GetLinks().FindChild("dirt_part_1");
    cSceneObject* second = key->GetLinks().FindChild("dirt_part_2");
    const cVector3d home = cloth->GetTransform().GetWorldMatrix().GetTranslation();

    // A press beside the cloth drags nothing.
    Grab(500, 500);
    DragTo(216, 316);
    EXPECT_FALSE(key->IsDragging());
    Button(false);
    Frame();

    Grab(632, 132);
    EXPECT_TRUE(key->IsDragging());
    DragTo(216, 316);
    // Held still, nothing is rubbed.
    const f32 before = first->GetTransform().GetColor().a;
    Frames(10);
    EXPECT_EQ(first->GetTransform().GetColor().a, before);
    Rub(216, 316, first, 0.45f);
    EXPECT_FALSE(key->IsSolved());
    Rub(216, 316, first, kKeyCleanAlpha);
    m_x = 216;
    m_y = 316;
    DragTo(316, 316);
    Rub(316, 316, second, kKeyCleanAlpha);
    EXPECT_TRUE(key->IsSolved());
    EXPECT_EQ(key->GetResult(), "win");
    // Six passes (or one more, on the way to the second): 0.39999992 or below.
    EXPECT_LE(first->GetTransform().GetColor().a, kKeyCleanAlpha);
    EXPECT_GT(first->GetTransform().GetColor().a, 0.29f);
    // Without a victory sound the window closes at once, which puts the cloth home.
    Frames(5);
    EXPECT_EQ(cloth->GetTransform().GetWorldMatrix().GetTranslation(), home);

    // Reopened, the dirt is back.
    key->Show();
    Frame();
    EXPECT_EQ(first->GetTransform().GetColor().a, 1.0f);
    EXPECT_EQ(key->GetDirt().size(), 3u);
    EXPECT_FALSE(key->IsSolved());
}

TEST_F(KeyPuzzle, ReleaseGlidesBackAtOneMillisecondPerUnit)
{
    WriteTemplate("key", KeyBoard());
    auto* key = Open<cMinigameKey>("key");
    ASSERT_NE(key, nullptr);
    cSceneObject* cloth = key->GetLinks().FindChild("platok");
    const cVector3d home = cloth->GetTransform().GetWorldMatrix().GetTranslation();
    Grab(632, 132);
    DragTo(632, 432);
    ReleaseAt(632, 432);
    EXPECT_TRUE(key->IsReturning());
    const f32 distance = (cloth->GetTransform().GetWorldMatrix().GetTranslation() - home).Length();
    EXPECT_NEAR(key->GetGlideDuration(), distance * 0.001f, 0.02f);
    // A press during the glide is ignored.
    PressAt(632, 432);
    EXPECT_FALSE(key->IsDragging());
    ReleaseAt(632, 432);
    Frames(20);
    EXPECT_FALSE(key->IsReturning());
    EXPECT_EQ(cloth->GetTransform().GetWorldMatrix().GetTranslation(), home);
}
