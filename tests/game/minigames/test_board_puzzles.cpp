// The board and sequence puzzles in the scene: built from templates on the recording device,
// driven by injected clicks with a fixed step.
#include "engine/windows/WindowsFixture.h"

#include "engine/scene/cMotionProxy.h"
#include "engine/windows/cGameWindow.h"
#include "game/minigames/cMinigameFactory.h"
#include "game/minigames/cMinigamePeriscope.h"
#include "game/minigames/cMinigameStatue.h"
#include "game/minigames/cMinigameTerminal.h"
#include "game/minigames/cMinigameWire.h"
#include "tools/modeltool/DemoMotions.h"

#include <fstream>
#include <map>

namespace
{
// Clips on the fixture's motion "win" (keys at 0, 1, 2 and 3 s).
const char* const kPuzzleTemplates = R"(<?xml version="1.0" encoding="utf-8"?>
<resources>
  <resource name="wire" type="scene_resource">
    <object name="blade" motion="win">
      <add_motion name="hit1" first="0" last="1" length="1"/>
      <add_motion name="hit2" first="0" last="1" length="1"/>
      <add_motion name="hit3" first="0" last="1" length="1"/>
      <add_motion name="break1" first="1" last="2" length="0.5"/>
      <add_motion name="break2" first="1" last="2" length="0.5"/>
      <add_motion name="break3" first="1" last="2" length="0.5"/>
    </object>
  </resource>
  <resource name="terminal" type="scene_resource">
    <button name="button0"/><button name="button1"/><button name="button2"/><button name="button3"/>
    <button name="button4"/><button name="button5"/><button name="button6"/><button name="button7"/>
    <button name="button8"/><button name="button9"/><button name="button10"/>
    <object name="code0"/><object name="code1"/><object name="code2"/>
    <object name="code3"/><object name="code4"/><object name="code5"/>
    <object name="screen" motion="win">
      <add_motion name="correct" first="0" last="1" length="1.5"/>
      <add_motion name="mistake" first="1" last="2" length="1"/>
    </object>
  </resource>
  <resource name="periscope" type="scene_resource">
    <object name="scope"/>
    <object name="esb" motion="scope_steps">
      <add_motion name="left" first="1" last="2" length="0.25"/>
      <add_motion name="right" first="3" last="4" length="0.25"/>
      <add_motion name="up" first="5" last="6" length="0.25"/>
      <add_motion name="down" first="7" last="8" length="0.25"/>
      <object name="window"/>
    </object>
    <button name="button_left"/><button name="button_right"/><button name="button_up"/>
    <button name="button_down"/><button name="button_center"/>
    <object name="lamp" motion="win">
      <add_motion name="green" first="0" last="1" length="0.25"/>
      <add_motion name="red" first="1" last="2" length="0.25"/>
    </object>
  </resource>
  <resource name="statue" type="scene_resource">
    <object name="torso"/>
  </resource>
</resources>
)";

class BoardPuzzleTest : public WindowsFixture
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_home.Root() / "data");
        std::ofstream(m_home.Root() / "data" / "board_puzzles.resource") << kPuzzleTemplates;
        // The demo's own steps of the periscope's view.
        const std::vector<u8> steps = demo_motions::EncodeMotion(demo_motions::MinigameScopeSteps());
        std::ofstream(m_home.Root() / "data" / "scope_steps.motion", std::ios::binary)
            .write(reinterpret_cast<const char*>(steps.data()), std::streamsize(steps.size()));
        WindowsFixture::SetUp();
        m_location = new cGameWindow("location", nullptr, true);
        m_location->Show();
        Step(0.0f);
    }

    template <class T> T* Open(const std::string& key)
    {
        T* game = dynamic_cast<T*>(cMinigameFactory::GetInstance()->Create(key, key, m_location));
        EXPECT_NE(game, nullptr) << key;
        if (game)
        {
            game->Show();
            Step(0.0f);
        }
        return game;
    }

    // Steps until the puzzle has closed, at most count steps; its result.
    std::string RunToClose(cMinigameBase* game, int count = 200)
    {
        for (int i = 0; i < count && game->GetProperties().IsVisible(); ++i)
            Step();
        return game->GetProperties().IsVisible() ? "<open>" : game->GetResult();
    }

    void Click(cMinigameTerminal* game, int button)
    {
        game->GetLinks().FindChild("button" + std::to_string(button))->FireEvent("on_click");
    }

    cGameWindow* m_location = nullptr;
};
} // namespace

TEST_F(BoardPuzzleTest, WireCutsAtTheFirstUpdatePastHalfTheBlowAndSolvesAfterThree)
{
    auto* wire = Open<cMinigameWire>("wire");
    ASSERT_NE(wire, nullptr);
    Steps(4);
    ClickLeft(0.25f);
    EXPECT_EQ(wire->GetBlows(), 1);
    EXPECT_TRUE(wire->IsCutting());
    // A click during the blow is ignored.
    ClickLeft(0.125f);
    EXPECT_EQ(wire->GetBlows(), 1);
    // 0.375 s into the one-second blow: not yet half-way.
    EXPECT_TRUE(wire->IsCutting());
    Step(0.125f);
    EXPECT_TRUE(wire->IsCutting());
    // 0.625 s: past half, the cut comes in this update and the break stage starts.
    Step(0.125f);
    EXPECT_FALSE(wire->IsCutting());
    EXPECT_TRUE(wire->GetLinks().FindChild("blade")->GetMotionProxy().IsPlayingMotion("break1"));
    // A click during the break is ignored as well.
    ClickLeft(0.125f);
    EXPECT_EQ(wire->GetBlows(), 1);
    for (int blow = 2; blow <= 3; ++blow)
    {
        Steps(12);
        ClickLeft();
        EXPECT_EQ(wire->GetBlows(), blow);
    }
    EXPECT_FALSE(wire->IsSolved());
    Steps(16);
    EXPECT_TRUE(wire->IsSolved());
    EXPECT_EQ(RunToClose(wire), "win");
}

TEST_F(BoardPuzzleTest, TerminalComparesAtTheSixthDigitAndClearsAWrongCodeAfterTheMistake)
{
    auto* terminal = Open<cMinigameTerminal>("terminal");
    ASSERT_NE(terminal, nullptr);
    auto shown = [&]
    {
        std::string text;
        for (int j = 0; j < 6; ++j)
            text += Text(terminal, "code" + std::to_string(j));
        return text;
    };
    EXPECT_EQ(shown(), "000000");
    for (int digit : {4, 1, 8, 2, 0})
        Click(terminal, digit);
    EXPECT_EQ(shown(), "418200");
    EXPECT_FALSE(terminal->GetLinks().FindChild("screen")->GetMotionProxy().IsPlayingMotion("mistake"));
    // The sixth digit is wrong: "mistake" plays and blocks the keypad.
    Click(terminal, 7);
    EXPECT_EQ(shown(), "418207");
    Step();
    EXPECT_TRUE(terminal->GetMotionProxy().IsPlayingMotion("mistake"));
    Click(terminal, 1);
    EXPECT_EQ(terminal->GetEntry(), "418207");
    Steps(9);
    EXPECT_EQ(terminal->GetEntry(), "");
    EXPECT_EQ(shown(), "000000");
    // The eleventh button enters "10".
    Click(terminal, 10);
    EXPECT_EQ(terminal->GetEntry(), "10");
    Steps(2);
    // Wrong again at once ("10" + four more is six characters), then the right code.
    for (int digit : {1, 2, 3, 4})
        Click(terminal, digit);
    Steps(10);
    EXPECT_EQ(terminal->GetEntry(), "");
    for (int digit : {4, 1, 8, 2, 0, 6})
        Click(terminal, digit);
    EXPECT_TRUE(terminal->IsSolved());
    EXPECT_FLOAT_EQ(terminal->GetVictoryDelay(), 1.5f);
    // Clicks after solving are ignored.
    Click(terminal, 3);
    EXPECT_EQ(terminal->GetEntry(), "418206");
    EXPECT_EQ(RunToClose(terminal), "win");
}

TEST_F(BoardPuzzleTest, PuzzlesMissingTheirObjectsAreRefused)
{
    // The statue's template has no "body"; the others have no template at all, so nothing they need.
    for (const char* key : {"statue", "picture", "platens", "safe", "skull", "tower", "triangles", "tube"})
        EXPECT_EQ(cMinigameFactory::GetInstance()->Create(key, key, m_location), nullptr) << key;
    // The wire needs nothing beyond its clips.
    EXPECT_NE(cMinigameFactory::GetInstance()->Create("wire", "wire", m_location), nullptr);
}

TEST_F(BoardPuzzleTest, PeriscopeFollowsTheRouteRedOnceGreenBackAndTheCentreRestarts)
{
    auto* periscope = Open<cMinigamePeriscope>("periscope");
    ASSERT_NE(periscope, nullptr);
    cMotionProxy& lamp = periscope->GetLinks().FindChild("lamp")->GetMotionProxy();
    auto press = [&](const char* button)
    {
        periscope->GetLinks().FindChild(std::string("button_") + button)->FireEvent("on_click");
        Steps(3);
    };
    Steps(3);
    cSceneObject* view = periscope->GetLinks().FindChild("esb");
    const cVector3d start = view->GetTransform().GetWorldMatrix().GetTranslation();
    // The grid's edge: nothing moves.
    press("left");
    press("down");
    EXPECT_EQ(periscope->GetRoute().GetIndex(), 0);
    EXPECT_FALSE(periscope->IsMoving());
    // Off the route: red once, then nothing new until the way back, which plays green.
    periscope->GetLinks().FindChild("button_right")->FireEvent("on_click");
    EXPECT_TRUE(lamp.IsPlayingMotion("red"));
    // A click during the move is ignored.
    periscope->GetLinks().FindChild("button_right")->FireEvent("on_click");
    EXPECT_EQ(periscope->GetRoute().GetColumn(), 1);
    Steps(3);
    press("right");
    EXPECT_EQ(periscope->GetRoute().GetColumn(), 2);
    EXPECT_FALSE(lamp.IsAnyMotionPlaying());
    press("left");
    periscope->GetLinks().FindChild("button_left")->FireEvent("on_click");
    EXPECT_TRUE(lamp.IsPlayingMotion("green"));
    EXPECT_FALSE(periscope->GetRoute().IsOffRoute());
    Steps(3);
    // Two steps along: each move shifted the view by a grid step, the chart against the way of the
    // view (right and back left: back where it started).
    press("up");
    press("up");
    EXPECT_EQ(periscope->GetRoute().GetIndex(), 2);
    const f32 step = demo_motions::kScopeStep;
    cVector3d at = view->GetTransform().GetWorldMatrix().GetTranslation();
    EXPECT_NEAR(at.x, start.x, 0.01f);
    EXPECT_NEAR(at.y, start.y - 2.0f * step, 0.01f);
    // The centre button restarts from (0,0) and glides the view back: 112 units at half a second
    // per 1000, so half-way after 0.028 s, home after 0.056 s.
    periscope->GetLinks().FindChild("button_center")->FireEvent("on_click");
    EXPECT_EQ(periscope->GetRoute().GetIndex(), 0);
    EXPECT_EQ(periscope->GetRoute().GetRow(), 0);
    EXPECT_TRUE(periscope->IsReturning());
    Step(0.028f);
    EXPECT_TRUE(periscope->IsReturning());
    at = view->GetTransform().GetWorldMatrix().GetTranslation();
    EXPECT_NEAR(at.y, start.y - step, 0.5f);
    Step(0.05f);
    EXPECT_FALSE(periscope->IsReturning());
    at = view->GetTransform().GetWorldMatrix().GetTranslation();
    EXPECT_NEAR(at.x, start.x, 0.01f);
    EXPECT_NEAR(at.y, start.y, 0.01f);
    Steps(3);
    // The next move starts from home again.
    press("up");
    at = view->GetTransform().GetWorldMatrix().GetTranslation();
    EXPECT_NEAR(at.y, start.y - step, 0.01f);
    press("center");
    Steps(3);

    // The whole route as a table of moves.
    const char* const moves[] = {"up",    "up",    "right", "right", "right", "down", "up",   "up",
                                 "up",    "right", "right", "down",  "down",  "left", "left", "left",
                                 "up",    "up",    "up",    "left",  "left",  "up",   "up",   "right",
                                 "right", "right", "right", "down",  "down"};
    for (const char* move : moves)
    {
        EXPECT_FALSE(periscope->IsSolved());
        press(move);
    }
    EXPECT_TRUE(periscope->GetRoute().IsComplete());
    EXPECT_FALSE(periscope->GetLinks().FindByPath("esb/window")->GetProperties().IsVisible());
    EXPECT_TRUE(periscope->IsSolved());
    // At the end the buttons do nothing.
    press("up");
    EXPECT_EQ(periscope->GetRoute().GetRow(), 5);
    EXPECT_EQ(RunToClose(periscope), "win");
}

TEST(StatueOrder, FeathersThenTheHeadThenTheOtherParts)
{
    std::map<std::string, std::string> states;
    const char* const feathers[] = {"1_pero", "2_pero", "3_pero", "4_pero", "5_pero"};
    // Before anything: feathers only.
    EXPECT_TRUE(cMinigameStatue::Accepts("3_pero", states));
    EXPECT_FALSE(cMinigameStatue::Accepts("head", states));
    EXPECT_FALSE(cMinigameStatue::Accepts("l_arm", states));
    for (int i = 0; i < 4; ++i)
        states[feathers[i]] = "hit1";
    // A done part is not taken again; the head waits for the fifth feather.
    EXPECT_FALSE(cMinigameStatue::Accepts("1_pero", states));
    EXPECT_FALSE(cMinigameStatue::Accepts("head", states));
    states["5_pero"] = "hit1";
    EXPECT_TRUE(cMinigameStatue::Accepts("head", states));
    EXPECT_FALSE(cMinigameStatue::Accepts("r_arm", states));
    states["head"] = "hit1";
    // After the head: any other part, and no feather.
    EXPECT_TRUE(cMinigameStatue::Accepts("r_arm", states));
    EXPECT_TRUE(cMinigameStatue::Accepts("tail", states));
    EXPECT_FALSE(cMinigameStatue::Accepts("head", states));
    states.erase("2_pero");
    EXPECT_FALSE(cMinigameStatue::Accepts("2_pero", states));
}
