// The minigame base on the puzzle bench: opening, the skip bar, closing by a click outside and by
// its buttons, the debug key, the need_code dialogue, the victory effect and the draw order.

#include "engine/scene/cAnimationProxy.h"
#include "engine/scene/cMotionProxy.h"
#include "engine/scene/cSceneControllerBase.h"
#include "engine/text/cSceneText.h"
#include "engine/text/cTextController.h"
#include "game/minigames/MinigameHelpers.h"
#include "game/minigames/cMinigameBag.h"
#include "game/minigames/cMinigameCodeEnter.h"
#include "game/minigames/cMinigameWire.h"
#include "platform/KeyCodes.h"
#include "support/MinigameBench.h"
#include "support/ModelFiles.h"
#include "tools/modeltool/DemoModels.h"

#include <cmath>
#include <filesystem>
#include <functional>

namespace
{
class MinigameBaseTest : public cMinigameBench
{
};

// Outside the frame (x 112 to 912, y 64 to 704) and away from everything else.
constexpr f32 kOutsideX = 40.0f;
constexpr f32 kOutsideY = 40.0f;
} // namespace

TEST_F(MinigameBaseTest, ConstructionWiresCameraBorderDescriptionAndArea)
{
    cMinigameBase* game = Make("bag");
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->GetName(), "bag");
    ASSERT_FALSE(game->GetChildren().empty());
    EXPECT_EQ(game->GetChildren().front(), game->GetCamera());
    EXPECT_EQ(game->GetCamera()->GetName(), "camera");
    ASSERT_NE(game->GetBorder(), nullptr);
    EXPECT_TRUE(game->HasBorder());
    EXPECT_EQ(game->GetBorder()->GetSortKey(), 10);
    EXPECT_EQ(Child(game, "border/close")->GetSortKey(), 10);
    EXPECT_EQ(game->GetBorder()->GetTransform().GetLocalMatrix().m[3][2], -1000.0f);
    auto* description = dynamic_cast<cSceneText*>(Child(game, "border/description"));
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->GetTextController()->GetText(),
              cTextManager::GetInstance()->GetText("minigame\\bag"));
    EXPECT_FALSE(description->GetTextController()->GetText().empty());
    const cBoundingBox& area = game->GetMinigameArea();
    EXPECT_FLOAT_EQ(area.min.x, 112.0f);
    EXPECT_FLOAT_EQ(area.max.x, 912.0f);
    EXPECT_FLOAT_EQ(area.min.y, 64.0f);
    EXPECT_FLOAT_EQ(area.max.y, 704.0f);
    EXPECT_EQ(area.min.z, 0.0f);
    EXPECT_EQ(area.max.z, 1.0f);
    EXPECT_FALSE(game->GetProperties().IsVisible());
}

// Each row opens the bag, sets the scene up, clicks once, and says whether the click closed it.
TEST_F(MinigameBaseTest, AClickClosesOnlyOutsideThePuzzleAfterTheDelayAndWhenNothingElseHasIt)
{
    struct sCase
    {
        const char* name;
        f32 waitBefore;
        std::function<void(sBenchPanel&)> setUp;
        // Where the click goes; null: outside.
        const char* target;
        bool closes;
    };
    const sCase cases[] = {
        {"outside within 0.4 s", 0.1f, {}, nullptr, false},
        {"outside after 0.4 s", 0.5f, {}, nullptr, true},
        {"on the hint button", 0.5f, [](sBenchPanel& p) { p.overHintButton = true; }, nullptr, false},
        {"with the objectives open", 0.5f, [](sBenchPanel& p) { p.objectivesOpen = true; }, nullptr, false},
        {"in a dialogue", 0.5f, [](sBenchPanel& p) { p.dialogBusy = true; }, nullptr, false},
        {"inside the area", 0.5f, {}, "border/frame", false},
        {"on a wheel", 0.5f, {}, "code_2", false},
        {"on the close button", 0.5f, {}, "border/close", true},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_panel = {};
        cMinigameBase* game = MakeAndOpen("bag");
        ASSERT_NE(game, nullptr);
        EXPECT_FALSE(m_panel.hintAllowed);
        RunFor(c.waitBefore);
        if (c.setUp)
            c.setUp(m_panel);
        if (c.target)
            ClickOn(Child(game, c.target));
        else
            Click(kOutsideX, kOutsideY);
        EXPECT_EQ(game->IsClosing(), c.closes);
        RunFor(0.5f);
        EXPECT_EQ(game->GetProperties().IsVisible(), !c.closes);
        EXPECT_EQ(game->GetResult(), "");
        EXPECT_EQ(m_panel.hintAllowed, c.closes);
        game->FlagForDeletion();
        Frame();
    }
}

TEST_F(MinigameBaseTest, WithoutAPanelAClickOutsideDoesNotClose)
{
    sGameState::Get().panelExists = false;
    cMinigameBase* game = MakeAndOpen("bag");
    RunFor(0.5f);
    Click(kOutsideX, kOutsideY);
    EXPECT_FALSE(game->IsClosing());
}

TEST_F(MinigameBaseTest, ASecondClickOutsideWhileClosingDoesNotCloseAgain)
{
    cMinigameBase* game = MakeAndOpen("bag");
    RunFor(0.5f);
    Click(kOutsideX, kOutsideY);
    ASSERT_TRUE(game->IsClosing());
    ASSERT_TRUE(game->GetProperties().IsVisible());
    ASSERT_EQ(game->GetState(), cGameWindow::kDisappear);
    const f32 time = game->GetMotionProxy().GetMaxMotionTime();
    Click(kOutsideX, kOutsideY);
    // The disappear clip runs on instead of starting over.
    EXPECT_GT(game->GetMotionProxy().GetMaxMotionTime(), time);
}

TEST_F(MinigameBaseTest, SkipIsDisabledUntilTheBarIsFullThenWins)
{
    cMinigameBase* game = MakeAndOpen("bag");
    cSceneObject* skip = Child(game, "border/skip");
    EXPECT_FLOAT_EQ(game->GetSkipLength(), 2.0f);
    EXPECT_FALSE(skip->GetProperties().IsEnabled());
    ClickOn(skip);
    EXPECT_FALSE(game->IsClosing());
    RunFor(1.0f);
    EXPECT_FALSE(game->IsSkipFull());
    RunFor(1.1f);
    EXPECT_TRUE(game->IsSkipFull());
    EXPECT_TRUE(skip->GetProperties().IsEnabled());
    ClickOn(skip);
    EXPECT_TRUE(game->IsClosing());
    EXPECT_TRUE(RunUntilClosed(game));
    EXPECT_EQ(game->GetResult(), "win");

    // Opened again: an empty bar, no result, not solved.
    Open(game);
    EXPECT_FALSE(game->IsSkipFull());
    EXPECT_FALSE(skip->GetProperties().IsEnabled());
    EXPECT_EQ(game->GetResult(), "");
    EXPECT_FALSE(game->IsSolved());
    EXPECT_TRUE(game->GetProperties().IsVisible());
}

// A skip bar whose "fill" has no length is full at the first update, and the bar is driven to a
// phase that is a number: its clip shows a time, not the result of 0 / 0.
TEST_F(MinigameBaseTest, AnEmptySkipBarIsFullAtTheFirstUpdate)
{
    sModelData bar = demo_models::TexturedQuad("still_bar", 64, 16, "minigames\\bar.png", 1, 4);
    bar.textureAnim.clips["fill"] = {0, 3, 0, false};
    const std::filesystem::path folder = m_home.Root() / "still_bar";
    std::filesystem::create_directories(folder);
    WriteModelFile(folder / "still_bar.model", bar);
    cTestHome::WriteFile(
        folder / "still_bar.resource",
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<resources><resource name=\"still_bar\" "
        "type=\"scene_resource\"><object name=\"border\"><geometry name=\"bar\" "
        "model=\"still_bar\"/></object></resource></resources>\n");
    const std::filesystem::path demo = std::filesystem::current_path();
    m_home.Enter(m_home.Root());
    cResourceManager::GetInstance()->MountGroup("still_bar");
    m_home.Enter(demo);

    auto* game = new cMinigameBase("still_bar", m_location);
    ASSERT_TRUE(game->HasBorder());
    cSceneControllerBase* controller = Child(game, "border/bar")->GetController();
    ASSERT_NE(controller, nullptr);
    game->Open();
    EXPECT_EQ(game->GetSkipLength(), 0.0f);
    EXPECT_TRUE(controller->IsCurrentAnimation("fill"));
    EXPECT_FALSE(game->IsSkipFull());
    Frame();
    EXPECT_TRUE(game->IsSkipFull());
    EXPECT_TRUE(std::isfinite(controller->GetAnimationTime())) << controller->GetAnimationTime();
}

// Without any template there is no bar at all: full at the first update as well.
TEST_F(MinigameBaseTest, APuzzleWithoutATemplateHasAFullBarAtTheFirstUpdate)
{
    auto* game = new cMinigameBase("no_such_puzzle", m_location);
    EXPECT_FALSE(game->GetMissing().empty());
    EXPECT_FALSE(game->HasBorder());
    Open(game);
    EXPECT_TRUE(game->IsSkipFull());
    EXPECT_EQ(game->GetSkipLength(), 0.0f);
}

// Once the bar is full the frame plays its "complete"; that is not the puzzle moving, so the wire
// takes a blow at once rather than half a second later.
TEST_F(MinigameBaseTest, AClickRightAfterTheSkipBarFillsIsTaken)
{
    auto* wire = dynamic_cast<cMinigameWire*>(MakeAndOpen("wire"));
    ASSERT_NE(wire, nullptr);
    for (int i = 0; i < 400 && !wire->IsSkipFull(); ++i)
        Frame();
    ASSERT_TRUE(wire->IsSkipFull());
    EXPECT_TRUE(Child(wire, "border/bar")->GetMotionProxy().IsPlayingMotion("complete"));
    EXPECT_FALSE(wire->IsAnimating());
    Click(512, 400);
    EXPECT_TRUE(Child(wire, "border/bar")->GetMotionProxy().IsPlayingMotion("complete"));
    EXPECT_EQ(wire->GetBlows(), 1);
    // The blow itself is the puzzle moving: the next click waits for it.
    EXPECT_TRUE(wire->IsAnimating());
    Click(512, 400);
    EXPECT_EQ(wire->GetBlows(), 1);
}

TEST_F(MinigameBaseTest, F3SolvesOnlyInCheatMode)
{
    cMinigameBase* game = MakeAndOpen("bag");
    PressKey(platform::KeyF3);
    EXPECT_FALSE(game->IsSolved());
    EXPECT_FALSE(game->IsClosing());

    SetCheatMode(true);
    PressKey(platform::KeyF3);
    EXPECT_TRUE(game->IsSolved());
    EXPECT_TRUE(game->IsClosing());
    EXPECT_EQ(game->GetResult(), "win");
    EXPECT_TRUE(RunUntilClosed(game));
}

TEST_F(MinigameBaseTest, TheVictoryWaitsForTheEffectAndCloseDuringTheDelayKeepsTheResultItHas)
{
    MakeVictoryEffect();
    cGameWindow* effect = static_cast<cGameWindow*>(sGameState::Get().specialEffect);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetParent(), cSceneManager::GetInstance()->GetRoot());
    EXPECT_EQ(effect->GetSortKey(), 100);
    EXPECT_FALSE(effect->GetProperties().IsVisible());

    // A puzzle that plays "victory": "win" at once, shown effect, delay of the sound's length.
    auto* bag = static_cast<cMinigameBag*>(MakeAndOpen("bag"));
    const f32 length = bag->PlaySound("victory", false, true);
    EXPECT_NEAR(length, 0.5f, 0.01f);
    EXPECT_EQ(bag->GetResult(), "win");
    EXPECT_TRUE(effect->GetProperties().IsVisible());
    EXPECT_TRUE(effect->IsAnimating());
    EXPECT_GE(SoundInstances(), 1u);
    // The close button during the delay keeps "win" and hides the effect.
    ClickOn(Child(bag, "border/close"));
    EXPECT_TRUE(bag->IsClosing());
    EXPECT_TRUE(RunUntilClosed(bag));
    EXPECT_EQ(bag->GetResult(), "win");
    EXPECT_TRUE(RunUntilClosed(effect));

    // A roller puzzle only sets a fixed delay: closed during it, the result stays empty.
    auto* rollers = static_cast<cMinigameCodeEnter*>(MakeAndOpen("code_enter1"));
    for (size_t i = 0; i < 3; ++i)
        for (i32 n = 0; n < rollers->GetCombination()[i]; ++n)
            ClickOn(rollers->GetRollers()[i]);
    ASSERT_TRUE(rollers->IsSolved());
    EXPECT_GT(rollers->GetVictoryDelay(), 0.5f);
    ClickOn(Child(rollers, "border/close"));
    EXPECT_TRUE(RunUntilClosed(rollers));
    EXPECT_EQ(rollers->GetResult(), "");
}

TEST_F(MinigameBaseTest, NeedCodeTakesTheInputUntilTheDialogueEnds)
{
    cMinigameBase* game = MakeAndOpen("bag");
    EXPECT_EQ(cSceneManager::GetInstance()->GetTopModalWindow(), game);
    game->StartNeedCodeDialog("location1", "x");
    EXPECT_EQ(m_panel.dialogs, std::vector<std::string>{"location1/need_code"});
    EXPECT_FALSE(game->GetProperties().IsEnabled());
    EXPECT_NE(cSceneManager::GetInstance()->GetTopModalWindow(), game);
    RunFor(1.0f);
    // A wheel click goes nowhere while the dialogue runs.
    ClickOn(Child(game, "code_1"));
    EXPECT_EQ(static_cast<cMinigameBag*>(game)->GetPosition(0), cMinigameBag::kPositions);
    EXPECT_EQ(m_panel.tooltipClears, 0);

    m_panel.dialogBusy = false;
    Frame();
    EXPECT_TRUE(game->GetProperties().IsEnabled());
    EXPECT_EQ(cSceneManager::GetInstance()->GetTopModalWindow(), game);
    EXPECT_EQ(m_panel.tooltipClears, 1);
    ClickOn(Child(game, "code_1"));
    EXPECT_EQ(static_cast<cMinigameBag*>(game)->GetPosition(0), 1);
}

// The border's entries follow every entry of the puzzle, even when the puzzle hides it.
TEST_F(MinigameBaseTest, TheBorderIsDrawnLast)
{
    cMinigameBase* game = MakeAndOpen("bag");
    RunFor(0.5f);
    game->GetBorder()->GetProperties().SetVisible(false);
    Frame();
    const cRenderList& list = cSceneManager::GetInstance()->GetRenderList();
    auto inBorder = [&](const cSceneObject* object)
    {
        for (; object; object = object->GetParent())
            if (object == game->GetBorder())
                return true;
        return false;
    };
    size_t firstBorder = list.size();
    size_t lastPuzzle = 0;
    size_t borderEntries = 0;
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (inBorder(list[i].object))
        {
            firstBorder = std::min(firstBorder, i);
            ++borderEntries;
        }
        else if (list[i].object == Child(game, "code_1"))
        {
            lastPuzzle = i;
        }
    }
    EXPECT_GE(borderEntries, 4u);
    EXPECT_GT(firstBorder, lastPuzzle);
    EXPECT_GT(lastPuzzle, 0u);
}

TEST(MinigameHelpers, HitPositionsParseAndWrap)
{
    EXPECT_EQ(ParseHitPosition("hit1", 0), 1);
    EXPECT_EQ(ParseHitPosition("hit10", 0), 10);
    EXPECT_EQ(ParseHitPosition("hit", 0), 0);
    EXPECT_EQ(ParseHitPosition("appear", 0), 0);
    EXPECT_EQ(ParseHitPosition("hit2x", 6), 6);
    EXPECT_EQ(ParseHitPosition("", 6), 6);
    EXPECT_EQ(NextHitPosition(0, 10), 1);
    EXPECT_EQ(NextHitPosition(9, 10), 10);
    EXPECT_EQ(NextHitPosition(10, 10), 1);
    EXPECT_EQ(NextHitPosition(6, 6), 1);
    EXPECT_EQ(HitClipName(7), "hit7");
}

// What a puzzle may start is what its loader decodes ahead: every sound it binds (the victory's
// too) and its buttons' clicks, each once, and nothing else.
TEST_F(MinigameBaseTest, APuzzlesSoundsAreEverySoundItBindsAndItsButtonsClicks)
{
    cMinigameBase* game = Make("bag");
    ASSERT_NE(game, nullptr);
    const std::vector<cSoundResource*> sounds = cGameWindow::CollectTreeSounds(game);
    std::vector<std::string> names;
    for (const cSoundResource* sound : sounds)
        names.push_back(sound->GetName());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"button_click", "roll", "victory"}));
}
