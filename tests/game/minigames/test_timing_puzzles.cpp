#include "game/minigames/cMinigameGlobe.h"
#include "game/minigames/cMinigameHammer.h"
#include "tools/modeltool/DemoMotions.h"

#include "PuzzleFixture.h"

class TimingPuzzles : public PuzzleFixture
{
protected:
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    // Holds the button for frames frames (0.02 s each), lets go, and waits out the cooldown.
    void Hold(int frames)
    {
        MoveTo(500, 400);
        Button(true);
        Frames(frames);
        Button(false);
        Frame();
        Frames(30);
    }
    void WriteStillMotion()
    {
        cMotionKeyData still;
        still.keyTimes = {0, 1};
        still.positions = {{0, 0, 0, 0}, {0, 0, 0, 0}};
        const std::vector<u8> bytes = demo_motions::EncodeMotion(still);
        cTestHome::WriteFile("puzzles/p_still.motion", std::string(bytes.begin(), bytes.end()));
    }
};

namespace
{
// No swing clips: a swing then counts as finished at once.
std::string HammerBoard()
{
    return PuzzleFixture::Quad("bg", 400, 100, 100) +
           PuzzleFixture::Quad("molotok", 64, 300, 300, "", PuzzleFixture::Quad("emiter", 16, 10, 10)) +
           PuzzleFixture::Quad("strike", 32, 0, 0) + "<object name=\"indicator_sign\"/>";
}
} // namespace

TEST_F(TimingPuzzles, HammerSevenGoodHitsInTheirWindows)
{
    WriteTemplate("hammer", HammerBoard());
    auto* hammer = Open<cMinigameHammer>("hammer");
    ASSERT_NE(hammer, nullptr);
    // Too early, then too late (a 1.6 s charge swings by itself), then good: 0.8 x 0.02 s a frame.
    Hold(5);
    EXPECT_EQ(hammer->GetHitName(), "hit6");
    EXPECT_EQ(hammer->GetGoodHits(), 0);
    Button(true);
    Frames(104);
    EXPECT_EQ(hammer->GetHitName(), "hit1");
    EXPECT_EQ(hammer->GetGoodHits(), 0);
    // Still held when the cooldown ends: charging starts again at once, and the release is early.
    Frames(30);
    EXPECT_TRUE(hammer->IsCharging());
    Button(false);
    Frame();
    EXPECT_EQ(hammer->GetHitName(), "hit6");
    Frames(30);
    // Each good hit makes the meter faster: the frames held shrink with the window.
    const int frames[] = {20, 14, 11, 9, 8, 7, 6};
    const char* clips[] = {"hit2", "hit2", "hit3", "hit3", "hit3", "hit4", "hit4"};
    for (int i = 0; i < 7; ++i)
    {
        SCOPED_TRACE(i);
        Hold(frames[i]);
        EXPECT_EQ(hammer->GetGoodHits(), i + 1);
        EXPECT_EQ(hammer->GetHitName(), clips[i]);
    }
    EXPECT_TRUE(hammer->IsSolved());
    EXPECT_EQ(hammer->GetResult(), "win");
}

TEST_F(TimingPuzzles, HammerWithoutTheAnchorIsRefused)
{
    WriteTemplate("hammer",
                  PuzzleFixture::Quad("bg", 400, 100, 100) + PuzzleFixture::Quad("strike", 32, 0, 0));
    EXPECT_EQ(cMinigameFactory::GetInstance()->Create("hammer", "hammer", root), nullptr);
}

namespace
{
constexpr f32 kNailX = 600.0f;
constexpr f32 kNailY = 500.0f;

// The nail sits over the animals named in `under`; the others lie elsewhere. The globe turns over
// 2 s of "globroot1" and the ruler slides over 1 s of "rule_on".
std::string GlobeBoard(std::initializer_list<const char*> under)
{
    std::string animals;
    int k = 0;
    for (const char* name : {"withe_house", "eagle", "octopus", "alifant", "bear", "tiger", "camel", "shark"})
    {
        bool below = false;
        for (const char* u : under)
            below = below || std::string(u) == name;
        // Below "sever_top", whose corner is at (150, 300).
        animals += below ? PuzzleFixture::Quad(name, 16, kNailX - 150.0f, kNailY - 300.0f)
                         : PuzzleFixture::Quad(name, 16, 20.0f * k, 150.0f);
        ++k;
    }
    return PuzzleFixture::Quad("background", 400, 100, 100) + "<object name=\"glob_stoika\">" +
           "<object name=\"south_bottom\" motion=\"p_still\">"
           "<add_motion name=\"globroot1\" first=\"0\" last=\"1\" length=\"2\"/>" +
           PuzzleFixture::Quad("sever_top", 200, 150, 300, "", animals) + "</object>" +
           PuzzleFixture::Quad("ruller", 32, 700, 300, "motion=\"p_still\"",
                               "<add_motion name=\"rule_on\" first=\"0\" last=\"1\" length=\"1\"/>" +
                                   PuzzleFixture::Quad("nail", 16, kNailX - 700.0f, kNailY - 300.0f)) +
           "</object>" +
           "<object name=\"table_sprut\"/><object name=\"table_alifant\"/>"
           "<object name=\"table_tiger\"/><object name=\"table_shark\"/>";
}
} // namespace

TEST_F(TimingPuzzles, GlobeFiveAnimalsInOrderOpenIt)
{
    WriteStillMotion();
    WriteTemplate("globe", GlobeBoard({"withe_house", "octopus", "alifant", "tiger", "shark"}));
    auto* globe = Open<cMinigameGlobe>("globe");
    ASSERT_NE(globe, nullptr);
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_FALSE(globe->IsDone());
        ClickAt(kNailX + 8, kNailY + 8);
    }
    EXPECT_TRUE(globe->IsDone());
    Frames(5);
    EXPECT_TRUE(globe->IsSolved());
    EXPECT_EQ(globe->GetResult(), "win");
}

TEST_F(TimingPuzzles, GlobeWrongAnimalWrapAndRuler)
{
    WriteStillMotion();
    WriteTemplate("globe", GlobeBoard({"withe_house", "eagle", "alifant"}));
    auto* globe = Open<cMinigameGlobe>("globe");
    ASSERT_NE(globe, nullptr);
    ASSERT_FLOAT_EQ(globe->GetRotationLength(), 2.0f);
    ClickAt(kNailX + 8, kNailY + 8);
    EXPECT_EQ(globe->GetStep(), 1);
    // The octopus is asked for next; the eagle under the nail changes nothing.
    ClickAt(kNailX + 8, kNailY + 8);
    ClickAt(kNailX + 8, kNailY + 8);
    EXPECT_EQ(globe->GetStep(), 1);

    // 225 pixels to the left from 0.25 s: -0.5 wraps to 1.5.
    globe->SetRotation(0.25f);
    PressAt(300, 350);
    MoveTo(75, 350);
    Frame();
    EXPECT_NEAR(globe->GetRotation(), 1.5f, 1e-4f);
    ReleaseAt(75, 350);

    // The ruler: 100 pixels down is half its length; it stops at its ends.
    PressAt(716, 316);
    MoveTo(716, 216);
    Frame();
    EXPECT_NEAR(globe->GetRulerPosition(), 0.5f, 1e-4f);
    MoveTo(716, 0);
    Frame();
    EXPECT_EQ(globe->GetRulerPosition(), 1.0f);
    MoveTo(716, 700);
    Frame();
    EXPECT_EQ(globe->GetRulerPosition(), 0.0f);
    ReleaseAt(716, 700);
    EXPECT_EQ(globe->GetDragged(), nullptr);
}
