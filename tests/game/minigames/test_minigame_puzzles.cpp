// The first puzzles played on the bench with injected clicks, from opening to "win", and their
// losing and reset paths.

#include "engine/scene/cMotionProxy.h"
#include "engine/scene/cSceneControllerBase.h"
#include "engine/text/cSceneText.h"
#include "engine/text/cTextController.h"
#include "engine/widgets/cSceneButtonText.h"
#include "game/minigames/cMinigameBag.h"
#include "game/minigames/cMinigameCodeEnter.h"
#include "game/minigames/cMinigameComputer.h"
#include "game/minigames/cMinigameConnectors.h"
#include "game/minigames/cMinigameDevice.h"
#include "game/minigames/cMinigameFaces.h"
#include "support/MinigameBench.h"

#include <cmath>
#include <set>

namespace
{
class MinigamePuzzleTest : public cMinigameBench
{
protected:
    template <class T> T* OpenPuzzle(const char* key)
    {
        T* game = dynamic_cast<T*>(MakeAndOpen(key));
        EXPECT_NE(game, nullptr);
        // The frame's appearing is over and clicks outside count.
        RunFor(0.5f);
        return game;
    }

    // Frames until the window closed; its result.
    std::string Outcome(cMinigameBase* game, f32 seconds = 5.0f)
    {
        EXPECT_TRUE(RunUntilClosed(game, seconds));
        return game->GetResult();
    }

    // The carried part reaches the cursor in the frame before the click that drops it.
    void DropAt(f32 x, f32 y)
    {
        MoveTo(x, y);
        Frame();
        Click(x, y);
    }

    static std::string Shown(cSceneObject* object)
    {
        if (auto* text = dynamic_cast<cSceneText*>(object))
            return ToUtf8(text->GetTextController()->GetText());
        if (auto* button = dynamic_cast<cSceneButtonText*>(object))
            return ToUtf8(button->GetTextController()->GetText());
        return "<not a text>";
    }
};

// ---------------------------------------------------------------------------------------------
// Bag

void SetBag(cMinigameBench& bench, cMinigameBag* bag)
{
    const i32 targets[] = {cMinigameBag::kTarget1, cMinigameBag::kTarget2, cMinigameBag::kTarget3,
                           cMinigameBag::kTarget4, cMinigameBag::kTarget6, cMinigameBag::kTarget7};
    // Turned in reverse order: the order does not matter.
    for (int i = 5; i >= 0; --i)
        for (i32 n = 0; n < targets[i]; ++n)
            bench.ClickOn(bag->GetWheels()[size_t(i)]);
}
} // namespace

TEST_F(MinigamePuzzleTest, BagWheelsCycleAndTheCombinationOpensAndWins)
{
    auto* bag = OpenPuzzle<cMinigameBag>("bag");
    ASSERT_EQ(bag->GetWheels().size(), 6u);
    // Every wheel shows what it counts: position 6, its model's clip "hit6" (the wheels have no
    // motions of their own).
    for (cSceneObject* wheel : bag->GetWheels())
    {
        SCOPED_TRACE(wheel->GetName());
        ASSERT_NE(wheel->GetController(), nullptr);
        EXPECT_EQ(wheel->GetController()->GetCurrentAnimationName(), "hit6");
    }
    for (i32 expected : {1, 2, 3, 4, 5, 6, 1})
    {
        ClickOn(bag->GetWheels()[1]);
        EXPECT_EQ(bag->GetPosition(1), expected);
    }
    // A click that hits no wheel changes nothing.
    ClickOn(Child(bag, "back"));
    EXPECT_EQ(bag->GetPosition(1), 1);
    EXPECT_FALSE(bag->IsMatched());

    Open(bag);
    RunFor(0.5f);
    EXPECT_EQ(bag->GetPosition(1), 6);
    SetBag(*this, bag);
    EXPECT_TRUE(bag->IsMatched());
    RunFor(0.2f);
    EXPECT_TRUE(bag->IsOpened());
    EXPECT_EQ(Outcome(bag), "win");
    EXPECT_TRUE(bag->IsSolved());
}

TEST_F(MinigamePuzzleTest, BagBrokenWhileOpeningWaitsForTheCombinationAgain)
{
    auto* bag = OpenPuzzle<cMinigameBag>("bag");
    SetBag(*this, bag);
    for (int i = 0; i < 20 && !bag->IsOpened(); ++i)
        Frame();
    ASSERT_TRUE(bag->IsOpened());
    // While "open" plays, a click moves the first wheel off its place.
    ClickOn(bag->GetWheels()[0]);
    EXPECT_FALSE(bag->IsMatched());
    RunFor(1.0f);
    EXPECT_FALSE(bag->IsSolved());
    EXPECT_TRUE(bag->GetProperties().IsVisible());
    // Five more clicks bring it round to its place again.
    for (int i = 0; i < 5; ++i)
        ClickOn(bag->GetWheels()[0]);
    EXPECT_TRUE(bag->IsMatched());
    EXPECT_EQ(Outcome(bag), "win");
}

// ---------------------------------------------------------------------------------------------
// Code rollers

TEST_F(MinigamePuzzleTest, RollersTurnFromOneToTenAndWinASecondAfterTheCode)
{
    auto* rollers = OpenPuzzle<cMinigameCodeEnter>("code_enter2");
    ASSERT_EQ(rollers->GetRollers().size(), 3u);
    cSceneObject* first = rollers->GetRollers()[0];
    ClickOn(first);
    EXPECT_EQ(first->GetMotionProxy().GetCurrentMotionName(), "hit1");
    EXPECT_EQ(rollers->GetValues()[0], 1);
    for (int i = 0; i < 9; ++i)
        ClickOn(first);
    EXPECT_EQ(first->GetMotionProxy().GetCurrentMotionName(), "hit10");
    ClickOn(first);
    EXPECT_EQ(rollers->GetValues()[0], 1);

    // Round to the code: roller 1 from 1, the others from nothing.
    const std::array<i32, 3> code = rollers->GetCombination();
    for (i32 n = 1; n < code[0]; ++n)
        ClickOn(first);
    for (size_t i = 1; i < 3; ++i)
        for (i32 n = 0; n < code[i]; ++n)
            ClickOn(rollers->GetRollers()[i]);
    EXPECT_TRUE(rollers->IsSolved());
    // No victory sound: nothing until the second is over.
    RunFor(0.8f);
    EXPECT_TRUE(rollers->GetProperties().IsVisible());
    EXPECT_FALSE(rollers->IsClosing());
    EXPECT_EQ(Outcome(rollers), "win");
}

TEST_F(MinigamePuzzleTest, ReopenedRollersMustAllBeTurnedAgain)
{
    auto* rollers = OpenPuzzle<cMinigameCodeEnter>("code_enter1");
    const std::array<i32, 3> code = rollers->GetCombination();
    for (size_t i = 0; i < 3; ++i)
        for (i32 n = 0; n < code[i]; ++n)
            ClickOn(rollers->GetRollers()[i]);
    ASSERT_EQ(Outcome(rollers), "win");

    Open(rollers);
    RunFor(0.5f);
    EXPECT_EQ(rollers->GetValues(), (std::array<i32, 3>{-1, -1, -1}));
    EXPECT_FALSE(rollers->IsSolved());
    // A full turn of each brings it back to what it showed.
    for (size_t i = 0; i < 3; ++i)
    {
        for (int n = 0; n < 10; ++n)
            ClickOn(rollers->GetRollers()[i]);
        Frame();
        EXPECT_EQ(rollers->IsSolved(), i == 2);
    }
    EXPECT_EQ(Outcome(rollers), "win");
}

TEST_F(MinigamePuzzleTest, RollersOutsideTheirAreaCloseWithoutAResult)
{
    auto* rollers = OpenPuzzle<cMinigameCodeEnter>("code_enter1");
    EXPECT_FLOAT_EQ(rollers->GetMinigameArea().min.x, 302.0f);
    Click(40, 40);
    EXPECT_TRUE(rollers->IsClosing());
    EXPECT_EQ(Outcome(rollers), "");
}

// ---------------------------------------------------------------------------------------------
// Computer

namespace
{
size_t PasswordIndex(const cMinigameComputer* computer)
{
    for (size_t i = 0; i < computer->GetWords().size(); ++i)
        if (computer->GetWordText(i) == computer->GetPassword())
            return i;
    return computer->GetWords().size();
}

// The first count words that are not the password.
std::vector<size_t> WrongWords(const cMinigameComputer* computer, size_t count)
{
    std::vector<size_t> wrong;
    for (size_t i = 0; i < computer->GetWords().size() && wrong.size() < count; ++i)
        if (computer->GetWordText(i) != computer->GetPassword())
            wrong.push_back(i);
    return wrong;
}
} // namespace

TEST_F(MinigamePuzzleTest, ComputerIgnoresTheIntroListsGuessesAndRedrawsAfterFour)
{
    auto* computer = dynamic_cast<cMinigameComputer*>(MakeAndOpen("computer"));
    ASSERT_NE(computer, nullptr);
    ASSERT_EQ(computer->GetWords().size(), 21u);
    EXPECT_EQ(computer->GetPhase(), cMinigameComputer::kIntro);
    EXPECT_LT(PasswordIndex(computer), 20u);
    ClickOn(computer->GetWords()[0]);
    EXPECT_EQ(computer->GetAttemptsLeft(), 4);
    RunFor(2.0f);
    ASSERT_EQ(computer->GetPhase(), cMinigameComputer::kGuessing);
    EXPECT_EQ(Shown(computer->GetAttemptsText()), "4");

    const std::vector<size_t> wrong = WrongWords(computer, 4);
    for (size_t row = 0; row < 3; ++row)
    {
        const size_t index = wrong[row];
        ClickOn(computer->GetWords()[index]);
        EXPECT_FALSE(computer->GetWords()[index]->GetProperties().IsVisible());
        const i32 score =
            cMinigameComputer::CountMatches(computer->GetPassword(), computer->GetWordText(index));
        EXPECT_EQ(Shown(computer->GetCount(row)),
                  std::to_string(score) + "/" + std::to_string(computer->GetPassword().size()));
        EXPECT_EQ(Shown(computer->GetGuess(row)), ToUtf8(computer->GetWordText(index)));
        EXPECT_TRUE(computer->GetRowLabel(row)->GetProperties().IsVisible());
        EXPECT_EQ(Shown(computer->GetAttemptsText()), std::to_string(3 - row));
    }
    std::vector<std::u16string> before;
    for (size_t i = 0; i < 21; ++i)
        before.push_back(computer->GetWordText(i));
    ClickOn(computer->GetWords()[wrong[3]]);
    EXPECT_EQ(computer->GetAttemptsLeft(), 0);
    // The fourth wrong guess lists nothing; the counter still shows 1 until the next draw.
    EXPECT_EQ(Shown(computer->GetAttemptsText()), "1");
    EXPECT_TRUE(computer->HasSound("failure"));
    for (size_t i = 0; i < 21; ++i)
        EXPECT_FALSE(computer->GetWords()[i]->GetProperties().IsEnabled());
    RunFor(1.0f);
    EXPECT_EQ(computer->GetPhase(), cMinigameComputer::kIntro);
    EXPECT_EQ(computer->GetAttemptsLeft(), 4);
    EXPECT_EQ(Shown(computer->GetAttemptsText()), "4");
    std::vector<std::u16string> after;
    for (size_t i = 0; i < 21; ++i)
        after.push_back(computer->GetWordText(i));
    EXPECT_NE(before, after);
    EXPECT_FALSE(computer->GetRowLabel(0)->GetProperties().IsVisible());
    EXPECT_FALSE(computer->IsSolved());
}

TEST_F(MinigamePuzzleTest, ComputerWinsOnTheLastAttempt)
{
    auto* computer = dynamic_cast<cMinigameComputer*>(MakeAndOpen("computer"));
    RunFor(2.1f);
    for (size_t index : WrongWords(computer, 3))
        ClickOn(computer->GetWords()[index]);
    ClickOn(computer->GetWords()[PasswordIndex(computer)]);
    EXPECT_EQ(computer->GetPhase(), cMinigameComputer::kGuessed);
    EXPECT_EQ(Outcome(computer), "win");
}

TEST_F(MinigamePuzzleTest, ComputerNeverPicksTheLastWord)
{
    auto* computer = dynamic_cast<cMinigameComputer*>(MakeAndOpen("computer"));
    std::set<size_t> seen;
    for (int i = 0; i < 40; ++i)
    {
        Open(computer);
        const size_t index = PasswordIndex(computer);
        EXPECT_LT(index, 20u);
        seen.insert(index);
    }
    EXPECT_GT(seen.size(), 5u);
}

// ---------------------------------------------------------------------------------------------
// Connectors

namespace
{
cSceneObject* Wire(cMinigameConnectors* board, const char* name)
{
    return board->GetLinks().FindChild(name);
}

std::vector<i32> LitLamps(cMinigameConnectors* board)
{
    std::vector<i32> lit;
    for (size_t i = 0; i < board->GetLamps().size(); ++i)
        if (board->GetLamps()[i]->GetProperties().IsVisible())
            lit.push_back(i32(i));
    return lit;
}
} // namespace

TEST_F(MinigamePuzzleTest, ConnectorsWiresLightTheBoardAndReachTheGoal)
{
    auto* board = OpenPuzzle<cMinigameConnectors>("connectors");
    EXPECT_TRUE(board->GetCamera()->camera.IsClipEnabled());
    EXPECT_EQ(LitLamps(board), (std::vector<i32>{0, 1}));
    EXPECT_FALSE(Child(board, "indicator")->GetProperties().IsVisible());

    // Pick-up and put-down are separate clicks.
    cSceneObject* wire = Wire(board, "wire_00");
    const cMatrix rest = wire->GetTransform().GetLocalMatrix();
    ClickOn(wire);
    EXPECT_EQ(board->GetHeld(), wire);
    EXPECT_EQ(wire->GetTransform().GetLocalMatrix().m[3][2], cMinigameConnectors::kCarryZ);
    // The carried wire follows the cursor inside the board...
    MoveTo(500, 400);
    Frame();
    EXPECT_FLOAT_EQ(wire->GetTransform().GetWorldMatrix().m[3][0], 500.0f);
    // ...and waits while it is outside.
    MoveTo(20, 20);
    Frame();
    EXPECT_FLOAT_EQ(wire->GetTransform().GetWorldMatrix().m[3][0], 500.0f);

    ClickOn(Child(board, "h_place_1"));
    EXPECT_EQ(board->GetHeld(), nullptr);
    EXPECT_EQ(board->GetPlacement(0), Child(board, "h_place_1"));
    EXPECT_EQ(LitLamps(board), (std::vector<i32>{0, 1, 2, 3, 8}));

    // A wire of another kind, or on a slot already taken, goes back to its place.
    cSceneObject* vertical = Wire(board, "wire_05");
    const cMatrix verticalRest = vertical->GetTransform().GetLocalMatrix();
    ClickOn(vertical);
    ClickOn(Child(board, "h_place_2"));
    EXPECT_EQ(board->GetPlacement(5), nullptr);
    EXPECT_TRUE(vertical->GetTransform().GetLocalMatrix() == verticalRest);
    cSceneObject* second = Wire(board, "wire_02");
    ClickOn(second);
    ClickOn(Child(board, "h_place_1"));
    EXPECT_EQ(board->GetPlacement(1), nullptr);
    EXPECT_EQ(board->GetHeld(), nullptr);

    // Picking the laid wire up switches off what only it lit.
    ClickOn(wire);
    EXPECT_EQ(board->GetHeld(), wire);
    EXPECT_EQ(board->GetPlacement(0), nullptr);
    EXPECT_EQ(LitLamps(board), (std::vector<i32>{0, 1}));
    ClickOn(Child(board, "h_place_1"));

    // The rest of the way: the click that reaches node 29 solves.
    const std::pair<const char*, const char*> moves[] = {{"wire_01", "d_place_1"},
                                                         {"wire_03", "d_place_2"},
                                                         {"wire_04", "d_place_3"},
                                                         {"wire_02", "h_place_2"}};
    for (const auto& [name, slot] : moves)
    {
        EXPECT_FALSE(board->IsSolved());
        ClickOn(Wire(board, name));
        ClickOn(Child(board, slot));
    }
    EXPECT_TRUE(board->IsSolved());
    EXPECT_TRUE(Child(board, "indicator")->GetProperties().IsVisible());
    EXPECT_EQ(Outcome(board), "win");

    // Opened again: every wire back at rest, only the board's own links lit.
    Open(board);
    EXPECT_TRUE(wire->GetTransform().GetLocalMatrix() == rest);
    EXPECT_EQ(LitLamps(board), (std::vector<i32>{0, 1}));
    EXPECT_FALSE(board->IsSolved());
}

// ---------------------------------------------------------------------------------------------
// Device

namespace
{
// Turns the carried part with right clicks until its turn fits its place.
void TurnToFit(MinigamePuzzleTest& bench, cMinigameDevice* device, size_t part)
{
    for (int i = 0; i < 12; ++i)
    {
        cMatrix placed = device->GetParts()[part]->GetTransform().GetLocalMatrix();
        placed.SetTranslation(device->GetRestMatrix(part).GetTranslation());
        if (cMinigameDevice::Snaps(device->GetRestMatrix(part), placed))
            return;
        const cVector3d at = bench.CentreOf(device->GetParts()[part]);
        bench.RightClick(at.x, at.y);
    }
}
} // namespace

TEST_F(MinigamePuzzleTest, DevicePartsScatterSnapOnlyCloseAndWin)
{
    auto* device = OpenPuzzle<cMinigameDevice>("device");
    const std::vector<cSceneObject*>& parts = device->GetParts();
    ASSERT_EQ(parts.size(), 3u);
    for (size_t i = 0; i < parts.size(); ++i)
    {
        EXPECT_FALSE(device->IsPlaced(i));
        EXPECT_FALSE(parts[i]->GetTransform().GetLocalMatrix() == device->GetRestMatrix(i));
        EXPECT_FLOAT_EQ(parts[i]->GetTransform().GetColor().a, 0.8f);
    }
    // A right click with nothing carried does nothing.
    const cMatrix before = parts[0]->GetTransform().GetLocalMatrix();
    const cVector3d at = CentreOf(parts[0]);
    RightClick(at.x, at.y);
    EXPECT_TRUE(parts[0]->GetTransform().GetLocalMatrix() == before);

    // Carried, the part follows the cursor within the table's rectangle.
    ClickOn(parts[0]);
    ASSERT_EQ(device->GetCarried(), parts[0]);
    EXPECT_FLOAT_EQ(parts[0]->GetTransform().GetColor().a, 0.9f);
    MoveTo(1000, 740);
    Frame();
    EXPECT_FLOAT_EQ(parts[0]->GetTransform().GetLocalMatrix().m[3][0], 832.0f);
    EXPECT_FLOAT_EQ(parts[0]->GetTransform().GetLocalMatrix().m[3][1], 624.0f);
    EXPECT_FLOAT_EQ(parts[0]->GetTransform().GetLocalMatrix().m[3][2], device->GetCarryDepth());

    // Dropped 10 units from its place in a fitting turn: no snap.
    TurnToFit(*this, device, 0);
    const cVector3d rest = device->GetRestMatrix(0).GetTranslation();
    DropAt(rest.x + 10, rest.y);
    EXPECT_EQ(device->GetCarried(), nullptr);
    EXPECT_FALSE(device->IsPlaced(0));

    // Each part picked up, turned and dropped on its place.
    for (size_t i = 0; i < parts.size(); ++i)
    {
        ClickOn(parts[i]);
        ASSERT_EQ(device->GetCarried(), parts[i]);
        TurnToFit(*this, device, i);
        const cVector3d place = device->GetRestMatrix(i).GetTranslation();
        DropAt(place.x + 3, place.y - 2);
        EXPECT_TRUE(device->IsPlaced(i));
        EXPECT_TRUE(parts[i]->GetTransform().GetLocalMatrix() == device->GetRestMatrix(i));
    }
    // A part in place is not picked up again.
    ClickOn(parts[1]);
    EXPECT_EQ(device->GetCarried(), nullptr);
    EXPECT_EQ(Outcome(device), "win");

    // Opened again, every part is scattered anew.
    Open(device);
    for (size_t i = 0; i < parts.size(); ++i)
    {
        EXPECT_FALSE(device->IsPlaced(i));
        EXPECT_FALSE(parts[i]->GetTransform().GetLocalMatrix() == device->GetRestMatrix(i));
    }
}

// ---------------------------------------------------------------------------------------------
// Faces

TEST_F(MinigamePuzzleTest, FacesSelectionRules)
{
    auto* faces = OpenPuzzle<cMinigameFaces>("faces");
    ASSERT_EQ(faces->GetHeads().size(), 8u);
    cSceneObject* head = faces->GetHeads()[0];
    const f32 size = head->GetTransform().GetWorldMatrix().m[0][0];

    // A cell click with nothing selected does nothing.
    ClickOn(faces->GetCell(3, 3));
    EXPECT_FALSE(faces->IsMoving());
    EXPECT_EQ(faces->GetBoard()[3][3], 0);

    ClickOn(head);
    EXPECT_EQ(faces->GetSelected(), head);
    EXPECT_NEAR(head->GetTransform().GetWorldMatrix().m[0][0], size * 1.1f, 1e-4f);
    ClickOn(head);
    EXPECT_EQ(faces->GetSelected(), head);
    EXPECT_NEAR(head->GetTransform().GetWorldMatrix().m[0][0], size * 1.1f, 1e-4f);
    // Empty space inside the frame deselects.
    Click(150, 600);
    EXPECT_EQ(faces->GetSelected(), nullptr);
    EXPECT_NEAR(head->GetTransform().GetWorldMatrix().m[0][0], size, 1e-4f);
    EXPECT_FALSE(faces->IsClosing());

    // A move takes 0.2 s; clicks meanwhile are ignored; the lines are drawn on arrival.
    ClickOn(head);
    ClickOn(faces->GetCell(2, 0));
    EXPECT_TRUE(faces->IsMoving());
    EXPECT_EQ(faces->GetBoard()[2][0], 1);
    ClickOn(faces->GetHeads()[5]);
    EXPECT_EQ(faces->GetSelected(), nullptr);
    RunFor(0.3f);
    EXPECT_FALSE(faces->IsMoving());
    // Head 0 on (2, 0) sees head 5 down its diagonal; the heads of row 7 see their neighbours.
    const cVector3d cell = CentreOf(faces->GetCell(2, 0));
    const cVector3d now = CentreOf(head);
    EXPECT_NEAR(now.x, cell.x, 6.0f);
    EXPECT_NEAR(now.y, cell.y, 6.0f);
    EXPECT_TRUE(faces->GetCell(7, 0)->GetProperties().IsVisible() ||
                faces->GetCell(7, 1)->GetProperties().IsVisible());
    EXPECT_NE(faces->FindRay(71, 72), nullptr);
    EXPECT_TRUE(faces->FindRay(71, 72)->GetProperties().IsVisible());
}

TEST_F(MinigamePuzzleTest, FacesSolvedByEightHeadsThatSeeNoOther)
{
    auto* faces = OpenPuzzle<cMinigameFaces>("faces");
    EXPECT_EQ(faces->GetRayCount(), 2u * 210u);
    const i32 solution[8] = {0, 4, 7, 5, 2, 6, 1, 3};
    for (i32 i = 0; i < 8; ++i)
    {
        EXPECT_FALSE(faces->IsSolved());
        ClickOn(faces->GetHeads()[size_t(i)]);
        ASSERT_EQ(faces->GetSelected(), faces->GetHeads()[size_t(i)]);
        ClickOn(faces->GetCell(i, solution[i]));
        RunFor(0.25f);
        ASSERT_EQ(faces->GetBoard()[size_t(i)][size_t(solution[i])], i + 1);
    }
    EXPECT_TRUE(faces->IsSolved());
    EXPECT_EQ(Outcome(faces), "win");

    // Opened again, the heads stand in row 7.
    Open(faces);
    for (i32 c = 0; c < 8; ++c)
        EXPECT_EQ(faces->GetBoard()[7][size_t(c)], c + 1);
    EXPECT_FALSE(faces->IsSolved());
}

// Opened a second time where it already stood, every head comes back to the place and depth it had
// at the first opening, in front of the window's board.
TEST_F(MinigamePuzzleTest, FacesHeadsKeepTheirPlaceAndDepthWhenOpenedAgain)
{
    auto* faces = OpenPuzzle<cMinigameFaces>("faces");
    ASSERT_EQ(faces->GetHeads().size(), 8u);
    std::vector<cVector3d> first;
    for (cSceneObject* head : faces->GetHeads())
        first.push_back(head->GetTransform().GetWorldMatrix().GetTranslation());
    ClickOn(Child(faces, "border/close"));
    EXPECT_EQ(Outcome(faces), "");

    Open(faces);
    for (size_t i = 0; i < faces->GetHeads().size(); ++i)
    {
        SCOPED_TRACE(i);
        const cVector3d now = faces->GetHeads()[i]->GetTransform().GetWorldMatrix().GetTranslation();
        EXPECT_NEAR(now.x, first[i].x, 0.01f);
        EXPECT_NEAR(now.y, first[i].y, 0.01f);
        EXPECT_NEAR(now.z, first[i].z, 0.01f);
        // Within a few units of the window's own depth, as the template places it.
        EXPECT_NEAR(now.z, faces->GetTransform().GetWorldMatrix().m[3][2], 10.0f);
    }
}
