// The board and sequence puzzles played in a scene: each built from a small template of quads, driven
// by injected clicks and drags at a fixed step, played to "win", with the losing and reset paths that
// matter.

#include "engine/math/Random.h"
#include "engine/scene/cMotionProxy.h"
#include "engine/scene/cSceneCamera.h"
#include "engine/scene/cSceneLinks.h"
#include "engine/scene/cSceneProperties.h"
#include "game/minigames/cMinigamePicture.h"
#include "game/minigames/cMinigamePlatens.h"
#include "game/minigames/cMinigameSafe.h"
#include "game/minigames/cMinigameSkull.h"
#include "game/minigames/cMinigameTower.h"
#include "game/minigames/cMinigameTriangles.h"
#include "game/minigames/cMinigameTube.h"
#include "game/minigames/cSafeDial.h"
#include "tools/modeltool/DemoMotions.h"

#include "PuzzleFixture.h"
#include "TowerSearch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

class BoardScenes : public PuzzleFixture
{
protected:
    void SetUp() override
    {
        PuzzleFixture::SetUp();
        SeedRandom(7);
        // "p_still" holds every object where it stands; "p_slide" moves it 200 units right over its
        // first second, back, 200 units left over its fourth second, and back again.
        WriteMotion("p_still", {0, 0, 0, 0, 0, 0});
        WriteMotion("p_slide", {0, 200, 0, -200, 0, 0});
    }

    void WriteMotion(const std::string& name, const std::vector<f32>& xs)
    {
        cMotionKeyData keys;
        for (std::size_t i = 0; i < xs.size(); ++i)
        {
            keys.keyTimes.push_back(f32(i));
            keys.positions.push_back({xs[i], 0, 0, 0});
        }
        const std::vector<u8> bytes = demo_motions::EncodeMotion(keys);
        cTestHome::WriteFile("puzzles/" + name + ".motion", std::string(bytes.begin(), bytes.end()));
    }

    // Clips of "p_still" that hold for the given seconds.
    static std::string Clips(const std::vector<std::string>& names, f32 seconds)
    {
        std::string out;
        for (const std::string& name : names)
            out += "<add_motion name=\"" + name + "\" first=\"0\" last=\"1\" length=\"" +
                   std::to_string(seconds) + "\"/>";
        return out;
    }
    static std::string Still(const std::string& name, const std::string& clips)
    {
        return "<object name=\"" + name + "\" motion=\"p_still\">" + clips + "</object>";
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    // Frames until the puzzle closed, at most count; its result.
    std::string RunToClose(cMinigameBase* game, int count = 200)
    {
        for (int i = 0; i < count && game->GetProperties().IsVisible(); ++i)
            Frame();
        return game->GetProperties().IsVisible() ? "<open>" : game->GetResult();
    }
    static bool Playing(cSceneObject* object, const std::string& clip)
    {
        return object->GetMotionProxy().IsPlayingMotion(clip);
    }
};

// ---------------------------------------------------------------------------------------------
// Safe

namespace
{
// The dial is 200 units wide around (512, 384); the cursor circles it at 80 units.
constexpr f32 kDialX = 512.0f;
constexpr f32 kDialY = 384.0f;
constexpr f32 kDialRadius = 80.0f;
} // namespace

class SafeScene : public BoardScenes
{
protected:
    cMinigameSafe* OpenSafe()
    {
        std::string body = Quad("handle", 200, kDialX - 100.0f, kDialY - 100.0f);
        for (int i = 1; i <= 8; ++i)
            body += Still("symbol_" + std::to_string(i) + "_active", Clips({"light"}, 0.2f));
        WriteTemplate("safe", body);
        return Open<cMinigameSafe>("safe");
    }
    f32 CursorX() const { return kDialX + kDialRadius * std::cos(m_angle); }
    f32 CursorY() const { return kDialY + kDialRadius * std::sin(m_angle); }
    // Grabs the dial, turns it by amount of its range (clockwise turns it up: the cursor moves by
    // half the amount in radians), lets go. The cursor moves in whole pixels, so a turn lands within
    // about 0.01 of where it was aimed.
    void Dial(f32 amount)
    {
        PressAt(CursorX(), CursorY());
        const f32 radians = -amount / 2.0f;
        const int steps = std::max(1, int(std::ceil(std::fabs(radians) / 0.02f)));
        for (int i = 0; i < steps; ++i)
        {
            m_angle += radians / f32(steps);
            MoveTo(CursorX(), CursorY());
            Frame();
        }
        ReleaseAt(CursorX(), CursorY());
    }
    // Turns the dial up (forward) or down to target.
    void DialTo(cMinigameSafe* safe, f32 target, bool forward)
    {
        f32 amount = target - safe->GetPosition();
        if (forward && amount < 0.0f)
            amount += 1.0f;
        if (!forward && amount > 0.0f)
            amount -= 1.0f;
        Dial(amount);
    }
    f32 m_angle = 0.0f;
};

TEST_F(SafeScene, TheCombinationOpensItWhileGapsAndWrongSymbolsKeepTheProgress)
{
    auto* safe = OpenSafe();
    ASSERT_NE(safe, nullptr);
    ASSERT_EQ(cSafeDial::kCombination[0], 2);
    auto symbol = [&](int index)
    { return safe->GetLinks().FindChild("symbol_" + std::to_string(index + 1) + "_active"); };

    // Symbol 2, the first of the combination, at 0.236.
    DialTo(safe, 0.236f, true);
    EXPECT_NEAR(safe->GetPosition(), 0.236f, 0.012f);
    EXPECT_FALSE(safe->IsDragging());
    EXPECT_EQ(safe->GetProgress(), 1);
    EXPECT_TRUE(Playing(symbol(2), "light"));
    // The dial keeps its place between drags: a gap (0.17) selects nothing, a wrong symbol (3 at
    // 0.348) changes nothing either.
    DialTo(safe, 0.170f, false);
    EXPECT_NEAR(safe->GetPosition(), 0.170f, 0.012f);
    EXPECT_EQ(cSafeDial::SelectSymbol(safe->GetPosition()), -1);
    EXPECT_EQ(safe->GetProgress(), 1);
    DialTo(safe, 0.348f, true);
    EXPECT_EQ(cSafeDial::SelectSymbol(safe->GetPosition()), 3);
    EXPECT_EQ(safe->GetProgress(), 1);
    EXPECT_FALSE(Playing(symbol(3), "light"));
    // Symbol 5 at 0.648.
    DialTo(safe, 0.648f, true);
    EXPECT_EQ(safe->GetProgress(), 2);
    // Half a radian of cursor travel turns the whole range: the dial stands where it stood.
    const f32 before = safe->GetPosition();
    Dial(1.0f);
    EXPECT_NEAR(safe->GetPosition(), before, 0.012f);
    EXPECT_EQ(safe->GetProgress(), 2);
    // Past the top of the range to 0.01: symbol 0, whose sector spans the wrap.
    DialTo(safe, 0.008f, true);
    EXPECT_LT(safe->GetPosition(), 0.026f);
    EXPECT_EQ(safe->GetProgress(), 3);
    // Back under 0 to 0.883: symbol 7 opens the safe.
    DialTo(safe, 0.883f, false);
    EXPECT_NEAR(safe->GetPosition(), 0.883f, 0.012f);
    EXPECT_EQ(safe->GetProgress(), 4);
    EXPECT_TRUE(safe->IsSolved());
    EXPECT_EQ(RunToClose(safe), "win");

    // Reopened, the dial and the progress start again.
    safe->Show();
    Frames(30);
    EXPECT_EQ(safe->GetPosition(), 0.0f);
    EXPECT_EQ(safe->GetProgress(), 0);
    EXPECT_FALSE(safe->IsSolved());
}

// ---------------------------------------------------------------------------------------------
// Platens

namespace
{
// Roller k (from 0) is 64 units wide at x = 100 + 150 k, y = 300.
f32 RollerX(int k)
{
    return 132.0f + 150.0f * f32(k);
}
constexpr f32 kRollerY = 332.0f;
} // namespace

TEST_F(BoardScenes, PlatensFiveStagesOfTwoToSixNotesAWrongNoteRepeatsTheStage)
{
    std::string body;
    for (int k = 1; k <= 3; ++k)
        body += Quad("walik_" + std::to_string(k), 64, RollerX(k - 1) - 32.0f, 300.0f, "motion=\"p_still\"",
                     Clips({"wal1"}, 0.2f));
    for (int i = 1; i <= 5; ++i)
        body += Still("lamp_red_" + std::to_string(i), Clips({"fadeon"}, 0.2f)) +
                Still("lamp_green_" + std::to_string(i), Clips({"fadeon"}, 0.2f));
    WriteTemplate("platens", body);
    auto* platens = Open<cMinigamePlatens>("platens");
    ASSERT_NE(platens, nullptr);
    auto lamp = [&](const char* colour, int i)
    { return platens->GetLinks().FindChild(std::string("lamp_") + colour + "_" + std::to_string(i)); };
    auto waitForAnswer = [&]
    {
        for (int i = 0; i < 500 && platens->IsDemonstrating(); ++i)
            Frame();
        Frames(2);
        ASSERT_FALSE(platens->IsDemonstrating());
    };

    // A click during the opening pause (0.6 s of 1.2 gone) is ignored.
    ClickAt(RollerX(0), kRollerY);
    EXPECT_EQ(platens->GetInputIndex(), 0);
    EXPECT_FALSE(Playing(lamp("red", 1), "fadeon"));
    for (int stage = 0; stage < 5; ++stage)
    {
        waitForAnswer();
        EXPECT_EQ(platens->GetStage(), stage);
        const std::vector<i32> sequence = platens->GetSequence();
        ASSERT_EQ(sequence.size(), std::size_t(stage + 2));
        for (std::size_t i = 1; i < sequence.size(); ++i)
            EXPECT_NE(sequence[i], sequence[i - 1]);
        if (stage == 1)
        {
            // A wrong note: "fadeon" on the red lamps from this stage's up, and the same stage again
            // with a new sequence after the pause.
            ClickAt(RollerX((sequence[0] + 1) % 3), kRollerY);
            EXPECT_FALSE(Playing(lamp("red", 1), "fadeon"));
            for (int i = 2; i <= 5; ++i)
                EXPECT_TRUE(Playing(lamp("red", i), "fadeon")) << i;
            EXPECT_TRUE(platens->IsDemonstrating());
            EXPECT_EQ(platens->GetStage(), 1);
            waitForAnswer();
            EXPECT_EQ(platens->GetStage(), 1);
            EXPECT_EQ(platens->GetSequence().size(), 3u);
        }
        const std::vector<i32> notes = platens->GetSequence();
        for (std::size_t i = 0; i < notes.size(); ++i)
        {
            ClickAt(RollerX(notes[i]), kRollerY);
            if (i + 1 < notes.size())
            {
                // A click while the roller still moves is ignored.
                ClickAt(RollerX(notes[i + 1]), kRollerY);
                EXPECT_EQ(platens->GetInputIndex(), i32(i + 1));
            }
            else
            {
                EXPECT_TRUE(Playing(lamp("green", stage + 1), "fadeon"));
            }
            Frames(12);
        }
        EXPECT_EQ(platens->GetStage(), stage + 1);
    }
    EXPECT_TRUE(platens->IsSolved());
    EXPECT_EQ(RunToClose(platens), "win");
}

TEST_F(BoardScenes, PlatensLampsLitInAnEarlierOpeningAreOutWhenItOpensAgain)
{
    // The lamps start unlit and "fadeon" fades them in, as in the game's template.
    cMotionKeyData fade;
    fade.keyTimes = {0, 1};
    fade.colors = {{1, 1, 1, 0}, {1, 1, 1, 1}};
    const std::vector<u8> bytes = demo_motions::EncodeMotion(fade);
    cTestHome::WriteFile("puzzles/p_lamp.motion", std::string(bytes.begin(), bytes.end()));
    std::string body;
    for (int k = 1; k <= 3; ++k)
        body += Quad("walik_" + std::to_string(k), 64, RollerX(k - 1) - 32.0f, 300.0f, "motion=\"p_still\"",
                     Clips({"wal1"}, 0.2f));
    for (int i = 1; i <= 5; ++i)
        for (const char* colour : {"red", "green"})
            body += "<object name=\"lamp_" + std::string(colour) + "_" + std::to_string(i) +
                    "\" motion=\"p_lamp\" color=\"0\">" + Clips({"fadeon"}, 0.2f) + "</object>";
    WriteTemplate("platens", body);
    auto* platens = Open<cMinigamePlatens>("platens");
    ASSERT_NE(platens, nullptr);
    auto alpha = [&](const char* colour, int i)
    {
        return platens->GetLinks()
            .FindChild(std::string("lamp_") + colour + "_" + std::to_string(i))
            ->GetTransform()
            .GetColor()
            .a;
    };
    auto waitForAnswer = [&]
    {
        for (int i = 0; i < 500 && platens->IsDemonstrating(); ++i)
            Frame();
        Frames(2);
        ASSERT_FALSE(platens->IsDemonstrating());
    };

    // The first stage right (green lamp 1), then a wrong note in the second (red lamps 2 to 5).
    waitForAnswer();
    for (i32 note : std::vector<i32>(platens->GetSequence()))
    {
        ClickAt(RollerX(note), kRollerY);
        Frames(12);
    }
    ASSERT_EQ(platens->GetStage(), 1);
    waitForAnswer();
    ClickAt(RollerX((platens->GetSequence()[0] + 1) % 3), kRollerY);
    Frames(30);
    EXPECT_EQ(alpha("green", 1), 1.0f);
    EXPECT_EQ(alpha("red", 1), 0.0f);
    for (int i = 2; i <= 5; ++i)
        EXPECT_EQ(alpha("red", i), 1.0f) << i;

    // Opened again, it starts at the first stage with every lamp out.
    platens->Show();
    Frames(2);
    EXPECT_EQ(platens->GetStage(), 0);
    for (int i = 1; i <= 5; ++i)
    {
        EXPECT_EQ(alpha("red", i), 0.0f) << i;
        EXPECT_EQ(alpha("green", i), 0.0f) << i;
    }
}

// ---------------------------------------------------------------------------------------------
// Tube

namespace
{
// Valve n (from 1) is 64 units wide at x = 100 + 120 (n - 1), y = 300.
f32 ValveX(int n)
{
    return 132.0f + 120.0f * f32(n - 1);
}
constexpr f32 kValveY = 332.0f;
} // namespace

TEST_F(BoardScenes, TubeValvesInTheSecretOrderAndAWrongPressReleasesThemAll)
{
    std::vector<std::string> clips = {"key"};
    for (int n = 1; n <= 5; ++n)
    {
        for (const char* what : {"_off_fadeout", "_off_fadein", "_on_fadein", "_on_fadeout"})
            clips.push_back("klapan_" + std::to_string(n) + what);
        clips.push_back("open_" + std::to_string(n) + "_on");
        clips.push_back("open_" + std::to_string(n) + "_off");
    }
    std::string body = Still("pipe", Clips(clips, 0.2f)) + "<object name=\"open_1\"/>";
    for (int n = 1; n <= 5; ++n)
        body += Quad("kapan_off_" + std::to_string(n), 64, ValveX(n) - 32.0f, 300.0f) +
                "<object name=\"kapan_on_" + std::to_string(n) + "\"/>";
    WriteTemplate("tube", body);
    auto* tube = Open<cMinigameTube>("tube");
    ASSERT_NE(tube, nullptr);
    auto valve = [&](int n) { return tube->GetLinks().FindChild("kapan_off_" + std::to_string(n)); };
    // A press, then frames until its motions and the evaluation after them are over.
    auto settle = [&]
    {
        for (int i = 0; i < 100 && tube->IsAnimating(); ++i)
            Frame();
        Frames(2);
    };
    auto press = [&](int n)
    {
        ClickAt(ValveX(n), kValveY);
        settle();
    };
    const std::vector<i32> order = tube->GetSequence();
    ASSERT_EQ(order.size(), 4u);

    // Valve 1 is never part of the order.
    press(1);
    EXPECT_EQ(tube->GetProgress(), 0);
    EXPECT_TRUE(valve(1)->GetProperties().IsEnabled());
    // The first right valve, then the same valve again: it stays pressed and changes nothing.
    ClickAt(ValveX(order[0] + 1), kValveY);
    EXPECT_FALSE(valve(order[0] + 1)->GetProperties().IsEnabled());
    EXPECT_TRUE(
        Playing(tube->GetLinks().FindChild("pipe"), "klapan_" + std::to_string(order[0] + 1) + "_on_fadein"));
    // A press while the valve still moves is ignored.
    ClickAt(ValveX(order[1] + 1), kValveY);
    EXPECT_TRUE(valve(order[1] + 1)->GetProperties().IsEnabled());
    settle();
    EXPECT_EQ(tube->GetProgress(), 1);
    press(order[0] + 1);
    EXPECT_EQ(tube->GetProgress(), 1);
    // Then a wrong one: every valve is released and the order starts again.
    press(order[2] + 1);
    EXPECT_EQ(tube->GetProgress(), 0);
    for (int n = 1; n <= 5; ++n)
        EXPECT_TRUE(valve(n)->GetProperties().IsEnabled()) << n;

    for (std::size_t i = 0; i < order.size(); ++i)
    {
        EXPECT_FALSE(tube->IsSolved());
        press(order[i] + 1);
        EXPECT_EQ(tube->GetProgress(), i32(i + 1));
    }
    EXPECT_TRUE(tube->IsSolved());
    EXPECT_EQ(RunToClose(tube), "win");

    // Every opening draws its own order.
    bool differs = false;
    for (int i = 0; i < 8 && !differs; ++i)
    {
        tube->Show();
        differs = tube->GetSequence() != order;
    }
    EXPECT_TRUE(differs);
    EXPECT_EQ(tube->GetProgress(), 0);
    // The valves pressed to win are released with the new opening: the first right press counts.
    settle();
    for (int n = 1; n <= 5; ++n)
        EXPECT_TRUE(valve(n)->GetProperties().IsEnabled()) << n;
    press(tube->GetSequence()[0] + 1);
    EXPECT_EQ(tube->GetProgress(), 1);
}

// A wrong press after k right ones takes the tune back to its start: the stage of the k + 1st note
// goes out and the first stage lights again, as the progress is 0 again (for k from 1 to 3).
TEST_F(BoardScenes, TubeAWrongPressLightsTheFirstStageAgain)
{
    // Each stage has its clips on an object of its own, so that what each one plays can be seen.
    std::vector<std::string> clips = {"key"};
    for (int n = 1; n <= 5; ++n)
        for (const char* what : {"_off_fadeout", "_off_fadein", "_on_fadein", "_on_fadeout"})
            clips.push_back("klapan_" + std::to_string(n) + what);
    std::string body = Still("pipe", Clips(clips, 0.2f));
    for (int n = 1; n <= 5; ++n)
    {
        const std::string stage = "open_" + std::to_string(n);
        body += Still(stage, Clips({stage + "_on", stage + "_off"}, 0.2f));
        body += Quad("kapan_off_" + std::to_string(n), 64, ValveX(n) - 32.0f, 300.0f) +
                "<object name=\"kapan_on_" + std::to_string(n) + "\"/>";
    }
    WriteTemplate("tube", body);
    auto* tube = Open<cMinigameTube>("tube");
    ASSERT_NE(tube, nullptr);
    auto stage = [&](int n) { return tube->GetLinks().FindChild("open_" + std::to_string(n)); };
    auto settle = [&]
    {
        for (int i = 0; i < 100 && tube->IsAnimating(); ++i)
            Frame();
        Frames(2);
    };
    for (int k = 1; k <= 3; ++k)
    {
        SCOPED_TRACE(k);
        const std::vector<i32> order = tube->GetSequence();
        for (int i = 0; i < k; ++i)
        {
            ClickAt(ValveX(order[i] + 1), kValveY);
            settle();
        }
        ASSERT_EQ(tube->GetProgress(), k);
        // Valve 1 is never right; the stage motions start in the frame it is evaluated in.
        ClickAt(ValveX(1), kValveY);
        for (int i = 0; i < 100 && tube->GetProgress() != 0; ++i)
            Frame();
        ASSERT_EQ(tube->GetProgress(), 0);
        EXPECT_TRUE(Playing(stage(k + 1), "open_" + std::to_string(k + 1) + "_off"));
        EXPECT_TRUE(Playing(stage(1), "open_1_on"));
        for (int n = 2; n <= 5; ++n)
            EXPECT_FALSE(Playing(stage(n), "open_" + std::to_string(n) + "_on")) << n;
        settle();
    }
}

// ---------------------------------------------------------------------------------------------
// Picture

namespace
{
// Ring r has its places at x = 100 and x = 300, y = 200 r; the pieces are the places' size. Ring 1
// starts with its two pieces swapped; offset moves ring 3's second piece off its place.
std::string PictureBoard(bool swapped, f32 offset = 0.0f)
{
    const std::string clips = "<add_motion name=\"fly_to_2\" first=\"0\" last=\"1\" length=\"0.2\"/>"
                              "<add_motion name=\"fly_to_1\" first=\"2\" last=\"3\" length=\"0.2\"/>"
                              "<add_motion name=\"start\" first=\"4\" last=\"5\" length=\"0.02\"/>";
    std::string body;
    for (int r = 1; r <= 3; ++r)
    {
        const f32 y = 200.0f * f32(r);
        const std::string ring = std::to_string(r);
        for (int j = 1; j <= 2; ++j)
            body += PuzzleFixture::Quad("dummy_" + ring + "_" + std::to_string(j), 64,
                                        j == 1 ? 100.0f : 300.0f, y, "motion=\"p_slide\"", clips);
        const bool swap = swapped && r == 1;
        body += PuzzleFixture::Quad("ring_" + ring + "_1", 64, swap ? 300.0f : 100.0f, y);
        body += PuzzleFixture::Quad("ring_" + ring + "_2", 64,
                                    (swap ? 100.0f : 300.0f) + (r == 3 ? offset : 0.0f), y);
    }
    return body;
}
} // namespace

TEST_F(BoardScenes, PictureSwapsWithinOneRingAndIgnoresClicksWhileThePiecesFly)
{
    WriteTemplate("picture", PictureBoard(true));
    auto* picture = Open<cMinigamePicture>("picture");
    ASSERT_NE(picture, nullptr);
    cSceneObject* first = picture->GetLinks().FindChild("ring_1_1");
    cSceneObject* second = picture->GetLinks().FindChild("ring_1_2");
    EXPECT_FALSE(picture->IsSolved());
    EXPECT_EQ(picture->FindPlaceOf(first, 0), "dummy_1_2");

    // A piece of another ring drops the selection.
    ClickAt(332, 232);
    EXPECT_EQ(picture->GetPicked(), first);
    EXPECT_FLOAT_EQ(first->GetTransform().GetColor().r, 0.7f);
    ClickAt(132, 432);
    EXPECT_EQ(picture->GetPicked(), nullptr);
    EXPECT_FLOAT_EQ(first->GetTransform().GetColor().r, 1.0f);
    // So does the picked piece itself.
    ClickAt(332, 232);
    ClickAt(332, 232);
    EXPECT_EQ(picture->GetPicked(), nullptr);

    // The two pieces of ring 1 fly to each other's places.
    ClickAt(332, 232);
    ClickAt(132, 232);
    EXPECT_TRUE(picture->IsSwapping());
    EXPECT_EQ(first->GetParent(), picture->GetLinks().FindChild("dummy_1_2"));
    // A click while they fly is ignored.
    ClickAt(132, 432);
    EXPECT_EQ(picture->GetPicked(), first);
    Frames(15);
    EXPECT_FALSE(picture->IsSwapping());
    EXPECT_FALSE(picture->IsReturning());
    EXPECT_FALSE(picture->GetLinks().FindChild("dummy_1_1")->GetProperties().IsVisible());
    EXPECT_EQ(first->GetParent(), picture);
    EXPECT_EQ(picture->FindPlaceOf(first, 0), "dummy_1_1");
    EXPECT_EQ(picture->FindPlaceOf(second, 0), "dummy_1_2");
    // The places came back to their own spots.
    EXPECT_NEAR(
        picture->GetLinks().FindChild("dummy_1_1")->GetTransform().GetWorldMatrix().GetTranslation().x,
        100.0f, 1e-3f);
    EXPECT_TRUE(picture->IsSolved());
    EXPECT_EQ(RunToClose(picture), "win");
}

TEST_F(BoardScenes, PictureClosedWhileThePiecesFlyLandsThemWhenOpenedAgain)
{
    WriteTemplate("picture", PictureBoard(true));
    auto* picture = Open<cMinigamePicture>("picture");
    ASSERT_NE(picture, nullptr);
    cSceneObject* first = picture->GetLinks().FindChild("ring_1_1");
    cSceneObject* place = picture->GetLinks().FindChild("dummy_1_2");
    ClickAt(332, 232);
    ClickAt(132, 232);
    Frame();
    // Half-way: the pieces fly (the places that carry them are shown, so that they move and draw).
    ASSERT_TRUE(picture->IsSwapping());
    EXPECT_TRUE(place->GetProperties().IsVisible());
    const f32 x = first->GetTransform().GetWorldMatrix().GetTranslation().x;
    EXPECT_LT(x, 300.0f);
    EXPECT_GT(x, 100.0f);
    picture->Close();
    picture->Show();
    EXPECT_FALSE(picture->IsSwapping());
    EXPECT_FALSE(picture->IsReturning());
    EXPECT_EQ(first->GetParent(), picture);
    EXPECT_FALSE(place->GetProperties().IsVisible());
    EXPECT_NEAR(place->GetTransform().GetWorldMatrix().GetTranslation().x, 300.0f, 1e-3f);
    EXPECT_EQ(picture->FindPlaceOf(first, 0), "dummy_1_1");
    Frame();
    EXPECT_TRUE(picture->IsSolved());
}

TEST_F(BoardScenes, PictureStartingSolvedWinsAtTheFirstUpdate)
{
    WriteTemplate("picture", PictureBoard(false));
    auto* picture = cMinigameFactory::GetInstance()->Create("picture", "picture", root);
    ASSERT_NE(picture, nullptr);
    picture->Show();
    Frame();
    EXPECT_TRUE(picture->IsSolved());
    EXPECT_EQ(RunToClose(picture), "win");
}

TEST_F(BoardScenes, PicturePieceMoreThanTenUnitsOffBlocksTheSolve)
{
    WriteTemplate("picture", PictureBoard(false, 12.0f));
    auto* picture = Open<cMinigamePicture>("picture");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->FindPlaceOf(picture->GetLinks().FindChild("ring_3_2"), 2), "");
    EXPECT_FALSE(picture->IsSolved());
    EXPECT_TRUE(picture->GetProperties().IsVisible());
}

// ---------------------------------------------------------------------------------------------
// Tower

namespace
{
// Marker m at x = 20 + 30 m, y = 200; the balls are 16 units wide; the ring lies under everything.
f32 MarkerX(int marker)
{
    return 20.0f + 30.0f * f32(marker);
}
constexpr f32 kMarkerY = 200.0f;
} // namespace

TEST_F(BoardScenes, TowerBlockedBallsStayEmptyTurnsAndASearchedSequenceSolvesIt)
{
    const cTowerBoard start;
    std::string body =
        Quad("ring", 400, 0, 0, "motion=\"p_still\"", Clips({"ring0", "ring1", "ring2", "ring3"}, 0.1f));
    for (int m = 0; m < cTowerBoard::kPlaces; ++m)
        body += Quad("dummy_" + std::to_string(m), 16, MarkerX(m), kMarkerY, "motion=\"p_still\"",
                     Clips({"up", "down", "left", "right"}, 0.1f));
    const char* const names[cTowerBoard::kBalls] = {"white_1", "white_2", "red_1",    "red_2",
                                                    "green_1", "green_2", "yellow_1", "yellow_2"};
    for (int p = 0; p < cTowerBoard::kPlaces; ++p)
        if (start.GetPlace(p).ball != cTowerBoard::kNone)
            body += Quad(std::string("ball_") + names[start.GetPlace(p).ball], 16,
                         MarkerX(start.GetPlace(p).marker), kMarkerY);
    WriteTemplate("tower", body);
    auto* tower = Open<cMinigameTower>("tower");
    ASSERT_NE(tower, nullptr);
    // The ball on place p is clicked at its marker's column; -1 clicks the ring where no ball is.
    auto play = [&](i32 step)
    {
        if (step < 0)
            ClickAt(380, 380);
        else
            ClickAt(MarkerX(tower->GetBoard().GetPlace(step).marker) + 8.0f, kMarkerY + 8.0f);
        for (int i = 0; i < 20 && (tower->IsMoving() || tower->IsAnimating()); ++i)
            Frame();
        Frames(2);
    };

    // Yellow 1 on P2 is blocked: it stays, and the ring under it does not turn.
    ASSERT_EQ(start.GetPlace(2).ball, 6);
    play(2);
    EXPECT_EQ(tower->GetBoard().GetPlace(2).ball, 6);
    EXPECT_EQ(tower->GetBoard().GetRingPosition(), 0);
    // The empty carrier just turns.
    play(-1);
    EXPECT_EQ(tower->GetBoard().GetRingPosition(), 1);
    EXPECT_FALSE(tower->GetBoard().GetPlace(0).open);
    EXPECT_FALSE(tower->IsSolved());

    // Closed in the middle of a roll, then opened again: the ball comes back under the window, to
    // its start, and the network starts again.
    tower->Close();
    tower->Show();
    Frames(30);
    EXPECT_EQ(tower->GetBoard().GetRingPosition(), 0);
    cSceneObject* white = tower->GetBalls()[0];
    ClickAt(MarkerX(start.GetPlace(1).marker) + 8.0f, kMarkerY + 8.0f);
    ASSERT_TRUE(tower->IsMoving());
    EXPECT_NE(white->GetParent(), tower);
    tower->Close();
    tower->Show();
    EXPECT_EQ(white->GetParent(), tower);
    EXPECT_NEAR(white->GetTransform().GetWorldMatrix().GetTranslation().x, MarkerX(start.GetPlace(1).marker),
                1e-3f);
    EXPECT_EQ(tower->GetBoard().GetPlace(1).ball, 0);
    Frames(30);

    const std::vector<i32> solution = TowerSolution();
    ASSERT_FALSE(solution.empty());
    for (i32 step : solution)
    {
        ASSERT_FALSE(tower->IsSolved());
        const i32 ring = tower->GetBoard().GetRingPosition();
        const i32 ball = step < 0 ? cTowerBoard::kNone : tower->GetBoard().GetPlace(step).ball;
        play(step);
        if (step < 0)
            EXPECT_EQ(tower->GetBoard().GetRingPosition(), (ring + 1) % cTowerBoard::kRingPositions);
        else
            EXPECT_NE(tower->GetBoard().GetPlace(step).ball, ball) << step;
    }
    // Every ball stands on its place's marker.
    for (int p = 0; p < cTowerBoard::kPlaces; ++p)
    {
        const i32 ball = tower->GetBoard().GetPlace(p).ball;
        if (ball != cTowerBoard::kNone)
            EXPECT_NEAR(tower->GetBalls()[ball]->GetTransform().GetWorldMatrix().GetTranslation().x,
                        MarkerX(tower->GetBoard().GetPlace(p).marker), 1e-3f)
                << p;
    }
    EXPECT_TRUE(tower->IsSolved());
    EXPECT_EQ(RunToClose(tower), "win");
}

// ---------------------------------------------------------------------------------------------
// Skull

TEST_F(BoardScenes, SkullTubesInSocketsBendTheBeamOntoItsReflector)
{
    // Blue shoots right along y = 108 into "skill"; tube 1 in socket 1 (at x = 300) turns it up
    // onto its reflector. The other three lasers aim straight at theirs.
    cTestHome::WriteFile("puzzles/skull_config.xml",
                         "<skull_config><tube_1><r min=\"260\" max=\"280\" dest=\"0\" angle=\"0\"/></tube_1>"
                         "</skull_config>");
    WriteTemplate("skull",
                  Quad("background", 400, 0, 0) + Quad("laser_blue", 16, 20, 100, "ray=\"right\"") +
                      Quad("laser_red", 16, 20, 500, "ray=\"right\"") +
                      Quad("laser_green", 16, 20, 600, "ray=\"right\"") +
                      Quad("laser_yello", 16, 20, 700, "ray=\"right\"") +
                      Quad("reflector_blue_2", 64, 280, 400) + Quad("reflector_red_2", 64, 600, 480) +
                      Quad("reflector_green_2", 64, 600, 580) + Quad("reflector_yello_2", 64, 600, 680) +
                      Quad("skill", 64, 900, 80) + Quad("tube_1", 32, 100, 300) +
                      Quad("tube_2", 32, 160, 300) + Quad("point_1", 32, 300, 100));
    auto* skull = Open<cMinigameSkull>("skull");
    ASSERT_NE(skull, nullptr);
    cSceneObject* tube1 = skull->GetTubes()[0];
    cSceneObject* tube2 = skull->GetTubes()[1];
    cSceneObject* socket = skull->GetSockets()[0];
    ASSERT_EQ(skull->GetRules()[0].size(), 1u);
    auto beamEnd = [&] { return skull->GetBeamPoints(0).back(); };
    // Picked at the tube, dropped where the cursor is.
    auto move = [&](f32 fromX, f32 fromY, f32 toX, f32 toY)
    {
        ClickAt(fromX, fromY);
        MoveTo(toX, toY);
        Frame();
        ClickAt(toX, toY);
    };

    // Without tubes every beam runs straight; blue stops at "skill" without a hit.
    EXPECT_EQ(skull->GetHits(), 3);
    EXPECT_NEAR(beamEnd().x, 900.0f, 1e-2f);
    EXPECT_NEAR(beamEnd().y, 108.0f, 1e-2f);
    // Dropped outside every socket, a tube goes back to its start.
    move(120, 320, 700, 300);
    EXPECT_EQ(skull->GetHeldTube(), nullptr);
    EXPECT_NEAR(tube1->GetTransform().GetWorldMatrix().GetTranslation().x, 100.0f, 1e-3f);
    EXPECT_EQ(skull->GetSocketOf(tube1), nullptr);
    // Tube 2 has no rule: in the socket it ends the blue beam.
    move(180, 320, 316, 116);
    EXPECT_EQ(skull->GetSocketOf(tube2), socket);
    EXPECT_FALSE(socket->GetProperties().IsEnabled());
    EXPECT_NEAR(beamEnd().x, 300.0f, 1e-2f);
    EXPECT_EQ(skull->GetHits(), 3);
    // One tube per socket: tube 1 goes back.
    move(120, 320, 316, 116);
    EXPECT_EQ(skull->GetSocketOf(tube1), nullptr);
    EXPECT_NEAR(tube1->GetTransform().GetWorldMatrix().GetTranslation().x, 100.0f, 1e-3f);
    // Tube 2 out again, and tube 1 in: the beam turns up onto its reflector.
    move(320, 120, 700, 300);
    EXPECT_EQ(skull->GetSocketOf(tube2), nullptr);
    EXPECT_TRUE(socket->GetProperties().IsEnabled());
    EXPECT_FALSE(skull->IsSolved());
    move(120, 320, 316, 116);
    EXPECT_EQ(skull->GetSocketOf(tube1), socket);
    ASSERT_EQ(skull->GetBeamPoints(0).size(), 4u);
    EXPECT_NEAR(beamEnd().x, 300.0f, 1e-2f);
    EXPECT_NEAR(beamEnd().y, 400.0f, 1e-2f);
    EXPECT_EQ(skull->GetHits(), 4);
    EXPECT_TRUE(skull->IsSolved());
    EXPECT_EQ(RunToClose(skull), "win");
}

// ---------------------------------------------------------------------------------------------
// Triangles

namespace
{
const char* const kColourNames[4] = {"red", "white", "green", "yellow"};

// Corner colours for every triangle so that the board is all lit when every triangle has turn
// state 0: the corners that must face each other are joined, the fixed lights give their colours,
// and what stays free is red. Fails when two fixed colours meet in one group.
bool SolvableCorners(std::array<std::array<i32, 3>, cTriangleBoard::kTriangles>* out)
{
    const cTriangleBoard board;
    const std::vector<cTriangleBoard::sNode>& nodes = board.GetNodes();
    // Variables: corner c of triangle t is 3 t + c.
    constexpr int kCount = 3 * cTriangleBoard::kTriangles;
    std::vector<int> parent(kCount);
    std::iota(parent.begin(), parent.end(), 0);
    std::vector<i32> colour(kCount, -1);
    auto find = [&](int v)
    {
        while (parent[v] != v)
            v = parent[v] = parent[parent[v]];
        return v;
    };
    // The corner node n shows towards node m at turn 0 (the board's fallback slot 2 included).
    auto facing = [&](int n, int m)
    {
        const cTriangleBoard::sNode& node = nodes[n];
        const int k = node.neighbours[0] == m ? 0 : node.neighbours[1] == m ? 1 : 2;
        return 3 * node.triangle + k;
    };
    bool ok = true;
    auto fix = [&](int v, i32 c)
    {
        v = find(v);
        ok = ok && (colour[v] < 0 || colour[v] == c);
        colour[v] = c;
    };
    for (int n = 0; n < cTriangleBoard::kNodes; ++n)
    {
        const cTriangleBoard::sNode& node = nodes[n];
        if (node.triangle < 0)
        {
            fix(facing(node.neighbours[0], n), node.colours[0]);
            continue;
        }
        for (int k = 0; k < 3; ++k)
        {
            const int m = node.neighbours[k];
            if (nodes[m].triangle < 0)
            {
                fix(3 * node.triangle + k, nodes[m].colours[0]);
                continue;
            }
            const int a = find(3 * node.triangle + k);
            const int b = find(facing(m, n));
            if (a == b)
                continue;
            ok = ok && (colour[a] < 0 || colour[b] < 0 || colour[a] == colour[b]);
            if (colour[a] < 0)
                colour[a] = colour[b];
            parent[b] = a;
        }
    }
    for (int t = 0; t < cTriangleBoard::kTriangles; ++t)
        for (int c = 0; c < 3; ++c)
            (*out)[t][c] = std::max(colour[find(3 * t + c)], 0);
    return ok;
}
} // namespace

TEST_F(BoardScenes, TrianglesTurnByClicksLightAfterTheTurnAndSolve)
{
    std::array<std::array<i32, 3>, cTriangleBoard::kTriangles> corners{};
    ASSERT_TRUE(SolvableCorners(&corners));
    // Triangle t is a 40-unit quad pointing up in a 4 x 4 grid; its corner lights (clockwise: the
    // apex, the lower right, the lower left) are 16-unit quads over it.
    std::string body;
    for (int t = 0; t < cTriangleBoard::kTriangles; ++t)
    {
        std::string lights;
        const f32 at[3][2] = {{12, 24}, {24, 0}, {0, 0}};
        for (int c = 0; c < 3; ++c)
            lights += Quad(std::string("light_") + kColourNames[corners[t][c]] + "_" + std::to_string(c), 16,
                           at[c][0], at[c][1]);
        body += Quad("triangle_" + std::to_string(t), 40, 100.0f + 60.0f * f32(t % 4),
                     100.0f + 60.0f * f32(t / 4), "motion=\"p_still\"",
                     Clips({"rotation0", "rotation1", "rotation2"}, 0.1f) + lights);
    }
    const cTriangleBoard table;
    for (const cTriangleBoard::sNode& node : table.GetNodes())
        if (node.triangle < 0)
            body += "<object name=\"" + std::string(node.light) + "\"/>";
    WriteTemplate("triangles", body);
    auto* triangles = Open<cMinigameTriangles>("triangles");
    ASSERT_NE(triangles, nullptr);
    EXPECT_FALSE(triangles->GetCamera()->camera.zEnabled);
    auto centre = [](int t)
    { return std::pair<f32, f32>(120.0f + 60.0f * f32(t % 4), 110.0f + 60.0f * f32(t / 4)); };
    auto lit = [&]
    {
        std::vector<bool> shown;
        for (int n = 0; n < cTriangleBoard::kNodes; ++n)
            for (cSceneObject* light : triangles->GetLights(n))
                shown.push_back(light->GetProperties().IsVisible());
        return shown;
    };
    auto click = [&](int t)
    {
        ClickAt(centre(t).first, centre(t).second);
        Frames(8);
    };

    // The start is drawn with the generator: turn states 1, 2 and 0 (from rotations 0, 1 and 2).
    int turned = 0;
    for (int t = 0; t < cTriangleBoard::kTriangles; ++t)
        turned += triangles->GetBoard().GetTurn(t) != 0;
    ASSERT_GT(turned, 0);
    EXPECT_FALSE(triangles->IsSolved());

    // The lights a turn of triangle t would give, in the order of lit().
    auto afterTurn = [&](int t)
    {
        cTriangleBoard board = triangles->GetBoard();
        board.Turn(t);
        std::vector<cTriangleBoard::sLit> lights;
        board.Evaluate(&lights);
        std::vector<bool> flat;
        for (const cTriangleBoard::sLit& node : lights)
            flat.insert(flat.end(), node.begin(), node.end());
        return flat;
    };
    const std::vector<bool> shownBefore = lit();
    int t = 0;
    while (t < cTriangleBoard::kTriangles && afterTurn(t) == shownBefore)
        ++t;
    ASSERT_LT(t, cTriangleBoard::kTriangles);
    const std::vector<bool> expected = afterTurn(t);

    // The lights change only once the turn has ended; three clicks bring the triangle back.
    const i32 before = triangles->GetBoard().GetTurn(t);
    ClickAt(centre(t).first, centre(t).second);
    EXPECT_EQ(triangles->GetBoard().GetTurn(t), (before + 1) % 3);
    EXPECT_TRUE(triangles->IsTurning());
    EXPECT_EQ(lit(), shownBefore);
    // A click during the turn is ignored.
    const int u = (t + 1) % cTriangleBoard::kTriangles;
    const i32 other = triangles->GetBoard().GetTurn(u);
    ClickAt(centre(u).first, centre(u).second);
    EXPECT_EQ(triangles->GetBoard().GetTurn(u), other);
    Frames(8);
    EXPECT_FALSE(triangles->IsTurning());
    EXPECT_EQ(lit(), expected);
    click(t);
    click(t);
    EXPECT_EQ(triangles->GetBoard().GetTurn(t), before);
    EXPECT_EQ(lit(), shownBefore);

    // Every triangle to turn state 0 lights the whole board (triangles whose corners are all alike
    // may light it on the way).
    for (int t = 0; t < cTriangleBoard::kTriangles && !triangles->IsSolved(); ++t)
        for (int n = (3 - triangles->GetBoard().GetTurn(t)) % 3; n > 0; --n)
            click(t);
    for (bool shown : lit())
        EXPECT_TRUE(shown);
    EXPECT_TRUE(triangles->IsSolved());
    EXPECT_EQ(RunToClose(triangles), "win");
}
