// Rules of the board, sequence and dial puzzles that need no scene.
#include "engine/math/Random.h"
#include "game/minigames/cPeriscopeRoute.h"
#include "game/minigames/cPlatensMelody.h"
#include "game/minigames/cSafeDial.h"
#include "game/minigames/cTowerBoard.h"
#include "game/minigames/cTriangleBoard.h"
#include "game/minigames/cTubeOrder.h"

#include "TowerSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

using eDirection = cPeriscopeRoute::eDirection;
using eSignal = cPeriscopeRoute::eSignal;

namespace
{
// The move from one route point to the next.
eDirection Step(const cPeriscopeRoute::sPoint& from, const cPeriscopeRoute::sPoint& to)
{
    if (to.row > from.row)
        return eDirection::Up;
    if (to.row < from.row)
        return eDirection::Down;
    return to.column > from.column ? eDirection::Right : eDirection::Left;
}
} // namespace

TEST(PeriscopeRoute, TheWholeRouteReachesTheEnd)
{
    const auto& route = cPeriscopeRoute::GetRoute();
    ASSERT_EQ(route.size(), 30u);
    cPeriscopeRoute walk;
    for (std::size_t i = 1; i < route.size(); ++i)
    {
        // Each route step is one grid move.
        ASSERT_EQ(std::abs(route[i].row - route[i - 1].row) + std::abs(route[i].column - route[i - 1].column),
                  1)
            << i;
        EXPECT_FALSE(walk.IsComplete());
        ASSERT_TRUE(walk.Move(Step(route[i - 1], route[i]))) << i;
        EXPECT_EQ(walk.GetLastSignal(), eSignal::None) << i;
        EXPECT_EQ(walk.GetIndex(), static_cast<i32>(i));
    }
    EXPECT_EQ(walk.GetRow(), 5);
    EXPECT_EQ(walk.GetColumn(), 4);
    EXPECT_TRUE(walk.IsComplete());
    // Past the end nothing moves any more.
    EXPECT_FALSE(walk.Move(eDirection::Up));
    EXPECT_FALSE(walk.Move(eDirection::Left));
    EXPECT_EQ(walk.GetIndex(), 29);
}

TEST(PeriscopeRoute, LeavingPlaysRedOnceAndOnlyTheWayBackPlaysGreen)
{
    cPeriscopeRoute walk;
    struct Move
    {
        eDirection direction;
        eSignal signal;
        bool off;
        i32 index;
    };
    const Move moves[] = {
        {eDirection::Up, eSignal::None, false, 1},    // (1,0) on route
        {eDirection::Right, eSignal::Red, true, 1},   // (1,1) off
        {eDirection::Right, eSignal::None, true, 1},  // (1,2) still off, nothing new
        {eDirection::Up, eSignal::None, true, 1},     // (2,2) a route point, but not the way back
        {eDirection::Down, eSignal::None, true, 1},   // (1,2)
        {eDirection::Left, eSignal::None, true, 1},   // (1,1)
        {eDirection::Left, eSignal::Green, false, 1}, // (1,0) the last point reached
        {eDirection::Up, eSignal::None, false, 2},    // (2,0) on along the route
    };
    for (const Move& m : moves)
    {
        ASSERT_TRUE(walk.Move(m.direction));
        EXPECT_EQ(walk.GetLastSignal(), m.signal) << walk.GetRow() << "," << walk.GetColumn();
        EXPECT_EQ(walk.IsOffRoute(), m.off);
        EXPECT_EQ(walk.GetIndex(), m.index);
    }
}

TEST(PeriscopeRoute, EdgeMovesDoNothingAndRevisitedPointsAreExpectedAgain)
{
    cPeriscopeRoute walk;
    EXPECT_FALSE(walk.Move(eDirection::Left));
    EXPECT_FALSE(walk.Move(eDirection::Down));
    EXPECT_EQ(walk.GetIndex(), 0);
    EXPECT_EQ(walk.GetLastSignal(), eSignal::None);
    // To (2,3) and the detour to (1,3): the route then expects (2,3) again.
    for (eDirection d : {eDirection::Up, eDirection::Up, eDirection::Right, eDirection::Right,
                         eDirection::Right, eDirection::Down, eDirection::Up})
        ASSERT_TRUE(walk.Move(d));
    EXPECT_EQ(walk.GetIndex(), 7);
    EXPECT_FALSE(walk.IsOffRoute());
    // Straight on to (2,4) leaves the route here (it expects (3,3)).
    ASSERT_TRUE(walk.Move(eDirection::Right));
    EXPECT_EQ(walk.GetLastSignal(), eSignal::Red);
    // The top row and the right column are edges too.
    cPeriscopeRoute corner;
    for (int i = 0; i < 7; ++i)
        corner.Move(eDirection::Up);
    for (int i = 0; i < 5; ++i)
        corner.Move(eDirection::Right);
    EXPECT_EQ(corner.GetRow(), 7);
    EXPECT_EQ(corner.GetColumn(), 5);
    EXPECT_FALSE(corner.Move(eDirection::Up));
    EXPECT_FALSE(corner.Move(eDirection::Right));
    corner.Reset();
    EXPECT_EQ(corner.GetRow(), 0);
    EXPECT_FALSE(corner.IsOffRoute());
}

TEST(SafeDial, SectorsSelectSymbolsAndGapsNothing)
{
    struct Case
    {
        f32 position;
        i32 symbol;
    };
    const Case cases[] = {{0.98f, 0},     {0.01f, 0},  {1.0f, 0},      {0.0f, 0},  {0.026828f, 0},
                          {0.03f, -1},    {0.95f, -1}, {0.089345f, 1}, {0.1f, 1},  {0.2f, -1},
                          {0.25f, 2},     {0.35f, 3},  {0.5f, 4},      {0.65f, 5}, {0.76f, 6},
                          {0.905544f, 7}, {0.91f, -1}, {0.45f, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(cSafeDial::SelectSymbol(c.position), c.symbol) << c.position;
}

TEST(SafeDial, CursorTravelCountsDoubleAndWraps)
{
    const cVector3d centre{500, 400, 0};
    auto at = [&](f32 angle) { return centre + cVector3d(100 * std::cos(angle), 100 * std::sin(angle), 0); };
    // Clockwise travel (as seen with y up) turns the dial forwards.
    EXPECT_NEAR(cSafeDial::Turn(0.0f, centre, at(0.0f), at(-0.1f)), 0.2f, 1e-4f);
    EXPECT_NEAR(cSafeDial::Turn(0.3f, centre, at(1.0f), at(0.75f)), 0.8f, 1e-4f);
    // Half a radian counter-clockwise runs through a whole range.
    EXPECT_NEAR(cSafeDial::Turn(0.25f, centre, at(0.0f), at(0.5f)), 0.25f, 1e-4f);
    EXPECT_NEAR(cSafeDial::Turn(0.9f, centre, at(0.0f), at(-0.1f)), 0.1f, 1e-4f);
    EXPECT_NEAR(cSafeDial::Turn(0.1f, centre, at(0.0f), at(0.1f)), 0.9f, 1e-4f);
    // No travel, no turn.
    EXPECT_EQ(cSafeDial::Turn(0.4f, centre, at(0.3f), at(0.3f)), 0.4f);
    // The cursor's pick-ray origin lies on the camera's near plane, far in front of the dial: the
    // depth does not shrink the turn.
    const cVector3d nearPlane(0, 0, -1499);
    EXPECT_NEAR(cSafeDial::Turn(0.0f, centre, at(0.0f) + nearPlane, at(-0.1f) + nearPlane), 0.2f, 1e-4f);

    const f32 wraps[][2] = {{1.25f, 0.25f}, {-0.25f, 0.75f}, {-1.5f, 0.5f}, {0.5f, 0.5f}};
    for (const auto& w : wraps)
        EXPECT_NEAR(cSafeDial::Wrap(w[0]), w[1], 1e-6f) << w[0];
    for (i32 symbol : cSafeDial::kCombination)
    {
        EXPECT_GE(symbol, 0);
        EXPECT_LT(symbol, cSafeDial::kSymbols);
    }
}

TEST(TowerBoard, BallsRollToTheFirstFreeOpenNeighbour)
{
    cTowerBoard board;
    i32 direction = cTowerBoard::kNone;
    // At the start only the carrier P0 is free: white 1 on P1 can roll up, nothing else can move.
    EXPECT_EQ(board.FindRollTarget(1, &direction), 0);
    EXPECT_EQ(direction, cTowerBoard::kUp);
    for (i32 p : {2, 3, 4, 6, 7, 9, 10})
        EXPECT_EQ(board.FindRollTarget(p, &direction), cTowerBoard::kNone) << p;
    cTowerBoard::sMove move;
    EXPECT_FALSE(board.Roll(2, &move));
    EXPECT_FALSE(board.Roll(0, &move));

    ASSERT_TRUE(board.Roll(1, &move));
    EXPECT_EQ(move.from, 1);
    EXPECT_EQ(move.to, 0);
    EXPECT_EQ(move.ball, 0);
    EXPECT_EQ(board.GetPlace(0).colour, cTowerBoard::kWhite);
    EXPECT_EQ(board.GetPlace(1).colour, cTowerBoard::kEmpty);
    // P1 is now the free place; yellow 1 on P2 tries up first, though P5 (left) is closed anyway.
    EXPECT_EQ(board.FindRollTarget(2, &direction), 1);
    EXPECT_EQ(direction, cTowerBoard::kUp);
    // P4 has P1 up: up comes first in the order.
    EXPECT_EQ(board.FindRollTarget(4, &direction), 1);
}

TEST(TowerBoard, TheRingMovesItsCarrierAndAnEmptyCarrierJustTurns)
{
    cTowerBoard board;
    cTowerBoard::sMove move;
    board.TurnRing(&move);
    EXPECT_EQ(move.ball, cTowerBoard::kNone);
    EXPECT_EQ(board.GetRingPosition(), 1);
    EXPECT_FALSE(board.GetPlace(0).open);
    EXPECT_TRUE(board.GetPlace(11).open);
    // P3 can now roll right onto the carrier at P11; closed P0 takes nothing from P1.
    i32 direction = cTowerBoard::kNone;
    EXPECT_EQ(board.FindRollTarget(1, &direction), cTowerBoard::kNone);
    EXPECT_EQ(board.FindRollTarget(3, &direction), 11);
    EXPECT_EQ(direction, cTowerBoard::kRight);
    ASSERT_TRUE(board.Roll(3, &move));
    board.TurnRing(&move);
    EXPECT_EQ(move.ball, 2);
    EXPECT_EQ(move.from, 11);
    EXPECT_EQ(move.to, 8);
    EXPECT_EQ(board.GetPlace(8).colour, cTowerBoard::kRed);
    EXPECT_TRUE(board.GetPlace(8).open);
    EXPECT_FALSE(board.GetPlace(11).open);
    board.TurnRing(&move);
    board.TurnRing(&move);
    EXPECT_EQ(board.GetRingPosition(), 0);
    EXPECT_EQ(board.GetPlace(0).colour, cTowerBoard::kRed);
}

TEST(TowerBoard, TheSolvedArrangementCanBeReachedFromTheStart)
{
    cTowerBoard start;
    EXPECT_FALSE(start.IsSolved());
    const std::vector<i32> solution = TowerSolution();
    ASSERT_FALSE(solution.empty());
    // Replay: -1 turns the ring, anything else rolls that place's ball.
    cTowerBoard board;
    cTowerBoard::sMove move;
    for (i32 step : solution)
    {
        EXPECT_FALSE(board.IsSolved());
        if (step < 0)
            board.TurnRing(&move);
        else
            ASSERT_TRUE(board.Roll(step, &move));
    }
    EXPECT_TRUE(board.IsSolved());
}

TEST(TriangleBoard, ColoursCornerOrderAndTheBoardTable)
{
    const std::pair<const char*, i32> names[] = {{"light_red_4", 0},   {"light_green_0", 2},
                                                 {"light_white_1", 1}, {"light_yellow_0", 3},
                                                 {"light", 3},         {"red_green", 0}};
    for (const auto& n : names)
        EXPECT_EQ(cTriangleBoard::ColourOfName(n.first), n.second) << n.first;

    // Pointing up: apex, lower right, lower left (clockwise with y up).
    EXPECT_EQ(cTriangleBoard::OrderCorners({cVector3d{0, 0, 0}, {50, 80, 0}, {100, 0, 0}}),
              (std::array<i32, 3>{1, 2, 0}));
    // Pointing down (the top two within 10 in y): upper left, upper right, bottom.
    EXPECT_EQ(cTriangleBoard::OrderCorners({cVector3d{100, 80, 0}, {50, 0, 0}, {0, 75, 0}}),
              (std::array<i32, 3>{2, 0, 1}));

    // Every neighbour relation runs both ways; 16 triangles and 12 fixed lights.
    cTriangleBoard board;
    const auto& nodes = board.GetNodes();
    i32 triangles = 0;
    for (i32 n = 0; n < cTriangleBoard::kNodes; ++n)
    {
        triangles += nodes[n].triangle >= 0;
        for (i32 m : nodes[n].neighbours)
        {
            const auto& back = nodes[m].neighbours;
            EXPECT_NE(std::find(back.begin(), back.end(), n), back.end()) << n << " " << m;
        }
    }
    EXPECT_EQ(triangles, cTriangleBoard::kTriangles);
}

namespace
{
// Colours every triangle corner after the edge it faces at turn 0, so that the board is solved with all
// turns 0: the colour of an edge to a fixed light is that light's, other edges take (n + m) mod 4.
cTriangleBoard SolvedBoard()
{
    cTriangleBoard board;
    const auto& nodes = board.GetNodes();
    for (i32 n = 0; n < cTriangleBoard::kNodes; ++n)
    {
        if (nodes[n].triangle < 0)
            continue;
        std::array<i32, 3> colours{};
        for (i32 k = 0; k < 3; ++k)
        {
            const i32 m = nodes[n].neighbours[k];
            colours[k] = nodes[m].triangle < 0 ? nodes[m].colours[0] : (n + m) % 4;
        }
        board.SetCorners(nodes[n].triangle, colours);
    }
    return board;
}
} // namespace

TEST(TriangleBoard, EvaluationLightsMatchingFacesAndThreeTurnsComeBack)
{
    cTriangleBoard board = SolvedBoard();
    std::vector<cTriangleBoard::sLit> lit;
    EXPECT_TRUE(board.Evaluate(&lit));

    // Turning triangle 0 (node 0, beside the fixed lights N1 and N2) breaks it; three turns restore it.
    board.Turn(0);
    EXPECT_EQ(board.GetTurn(0), 1);
    EXPECT_FALSE(board.Evaluate(&lit));
    board.Turn(0);
    EXPECT_EQ(board.GetTurn(0), 2);
    EXPECT_FALSE(board.Evaluate(&lit));
    board.Turn(0);
    EXPECT_EQ(board.GetTurn(0), 0);
    EXPECT_TRUE(board.Evaluate(&lit));

    // A fixed light depends only on the one corner facing it. At turn 1 (shift 2) triangle 0 shows its
    // corner 2 towards N1 and corner 0 towards N2.
    cTriangleBoard one = SolvedBoard();
    const auto& nodes = one.GetNodes();
    std::array<i32, 3> colours = nodes[0].colours;
    colours[2] = nodes[1].colours[0];
    one.SetCorners(0, colours);
    one.SetTurn(0, 1);
    EXPECT_EQ(one.FacingColour(0, 1), nodes[1].colours[0]);
    one.Evaluate(&lit);
    EXPECT_TRUE(lit[1][0]);
    EXPECT_EQ(lit[2][0], one.FacingColour(0, 2) == nodes[2].colours[0]);
    // Towards a node that is not among its first two neighbours a triangle shows its third facing corner.
    EXPECT_EQ(one.FacingColour(0, 27), one.FacingColour(0, 3));
}

TEST(TriangleBoard, StartRotationsAreSeededAndWeighted)
{
    SeedRandom(77);
    std::vector<i32> first;
    i32 counts[3] = {0, 0, 0};
    for (int i = 0; i < 10000; ++i)
    {
        const i32 v = cTriangleBoard::DrawStartRotation();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 2);
        ++counts[v];
        if (i < 16)
            first.push_back(v);
    }
    EXPECT_NEAR(counts[0], 4000, 250);
    EXPECT_NEAR(counts[1], 4000, 250);
    EXPECT_NEAR(counts[2], 2000, 250);
    SeedRandom(77);
    for (i32 v : first)
        EXPECT_EQ(cTriangleBoard::DrawStartRotation(), v);
}

TEST(PlatensMelody, StagesGrowAndNoRollerSoundsTwiceInARow)
{
    std::vector<i32> sequence;
    for (u32 seed = 1; seed <= 200; ++seed)
    {
        SeedRandom(seed);
        for (i32 stage = 0; stage < cPlatensMelody::kStages; ++stage)
        {
            for (i32 rollers : {2, 3, 6})
            {
                cPlatensMelody::Draw(stage, rollers, &sequence);
                ASSERT_EQ(sequence.size(), static_cast<std::size_t>(stage + 2));
                for (std::size_t i = 0; i < sequence.size(); ++i)
                {
                    ASSERT_GE(sequence[i], 0);
                    ASSERT_LT(sequence[i], rollers);
                    if (i > 0)
                    {
                        ASSERT_NE(sequence[i], sequence[i - 1]) << "seed " << seed;
                    }
                }
            }
        }
    }
    // One roller has nothing to alternate with; none gives roller 0 without dividing by zero.
    for (i32 rollers : {0, 1})
    {
        cPlatensMelody::Draw(4, rollers, &sequence);
        EXPECT_EQ(sequence, std::vector<i32>(6, 0));
    }
}

TEST(TubeOrder, EveryDrawIsAnOrderOfTheValvesTwoToFive)
{
    SeedRandom(5);
    std::map<std::vector<i32>, int> orders;
    std::vector<i32> sequence;
    for (int i = 0; i < 500; ++i)
    {
        cTubeOrder::Draw(&sequence);
        std::vector<i32> sorted = sequence;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted, (std::vector<i32>{1, 2, 3, 4}));
        ++orders[sequence];
    }
    // All 24 orders come up.
    EXPECT_EQ(orders.size(), 24u);
}
