// A location's script opens a puzzle through its "game" command and branches on the outcome: the
// puzzle is made when the script is parsed, opened over the location when the command starts, and
// its result picks the branch when it closes.

#include "game/minigames/cMinigameBag.h"

#include "ScriptDen.h"

namespace
{
class MinigameLocationTest : public cScriptDen
{
protected:
    static cMinigameBag* BagOf(cLocationForm* den)
    {
        return dynamic_cast<cMinigameBag*>(den->GetLinks().FindChild("bag"));
    }

    // Every wheel turned to its place of the combination.
    void SolveBag(cMinigameBag* bag)
    {
        const i32 targets[] = {cMinigameBag::kTarget1, cMinigameBag::kTarget2, cMinigameBag::kTarget3,
                               cMinigameBag::kTarget4, cMinigameBag::kTarget6, cMinigameBag::kTarget7};
        for (size_t i = 0; i < 6; ++i)
            for (i32 n = 0; n < targets[i]; ++n)
                ClickOn(bag->GetWheels()[i]);
    }
};
} // namespace

TEST_F(MinigameLocationTest, ScriptOpensTheBagAndTakesItsWinBranchWhenSolved)
{
    MakeVictoryEffect();
    cLocationForm* den =
        OpenDen("<game><item name='bag'/><state result='win' name='won'/><state name='closed'/></game>");
    cMinigameBag* bag = BagOf(den);
    ASSERT_NE(bag, nullptr);
    // Opened over the location: last of its children, in front, modal, hint button held.
    EXPECT_TRUE(bag->GetProperties().IsVisible());
    EXPECT_EQ(den->GetChildren().back(), bag);
    EXPECT_EQ(bag->GetTransform().GetWorldMatrix().GetTranslation().z, -500.0);
    EXPECT_FALSE(m_panel.hintAllowed);
    EXPECT_EQ(m_panel.tooltipClears, 1);
    EXPECT_TRUE(m_panel.dialogs.empty());
    EXPECT_EQ(den->GetCurrentStateName(), "play");

    RunFor(0.5f);
    SolveBag(bag);
    ASSERT_TRUE(RunUntilClosed(bag));
    EXPECT_EQ(bag->GetResult(), "win");
    Frame();
    EXPECT_EQ(den->GetCurrentStateName(), "won");
    EXPECT_TRUE(m_panel.hintAllowed);
}

TEST_F(MinigameLocationTest, AnArgumentStartsNeedCodeAndClosingTakesTheBranchWithoutResult)
{
    cLocationForm* den = OpenDen(
        "<game><item name='bag' arg='1'/><state result='win' name='won'/><state name='closed'/></game>");
    cMinigameBag* bag = BagOf(den);
    ASSERT_NE(bag, nullptr);
    // The location's "need_code" dialogue plays first; the puzzle waits for it.
    EXPECT_EQ(m_panel.dialogs, (std::vector<std::string>{"den/need_code"}));
    EXPECT_FALSE(bag->GetProperties().IsEnabled());
    m_panel.dialogBusy = false;
    RunFor(0.5f);
    EXPECT_TRUE(bag->GetProperties().IsEnabled());

    ClickOn(Child(bag, "border/close"));
    ASSERT_TRUE(RunUntilClosed(bag));
    EXPECT_EQ(bag->GetResult(), "");
    Frame();
    EXPECT_EQ(den->GetCurrentStateName(), "closed");
}

TEST_F(MinigameLocationTest, AKeyWithoutAPuzzleIsWonAtOnce)
{
    cLocationForm* den =
        OpenDen("<game><item name='Bag'/><state result='win' name='won'/><state name='closed'/></game>");
    EXPECT_EQ(BagOf(den), nullptr);
    Frame();
    EXPECT_EQ(den->GetCurrentStateName(), "won");
}
