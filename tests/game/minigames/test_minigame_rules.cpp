// The puzzles' pure rules as tables, and the factory's keys.

#include "game/minigames/cMinigameBag.h"
#include "game/minigames/cMinigameCodeEnter.h"
#include "game/minigames/cMinigameComputer.h"
#include "game/minigames/cMinigameConnectors.h"
#include "game/minigames/cMinigameDevice.h"
#include "game/minigames/cMinigameFaces.h"
#include "support/MinigameBench.h"

#include <typeinfo>

// Checks the puzzles' static rule functions without opening a window, then the factory that makes
// the puzzles. The rule tests feed tables of inputs straight to the functions, and SCOPED_TRACE
// names the failing row. The factory tests need a scene, so they run on the bench fixture and use
// its m_location as the parent of what they create. There a puzzle counts as made when it hangs
// under that parent, and as refused when the call returns null and the parent gains no child.
TEST(MinigameRules, CountMatchesCountsSharedLettersOnceEach)
{
    struct sCase
    {
        const char16_t* password;
        const char16_t* guess;
        // -1 is kept for a guess equal to the password, so it can't be confused with a score. A
        // full score is not a win: OARS scores 3 against the three letters of OAR.
        i32 expected;
    };
    const sCase cases[] = {
        {u"LANTERN", u"LANTERN", -1}, // the password itself
        {u"LANTERN", u"QUIZ", 0},     // nothing in common
        {u"LANTERN", u"NN", 2},       // the password has two N
        {u"LANTERN", u"NNN", 2},      // but not three
        {u"CABIN", u"ANCHOR", 3},     // A, N, C; positions do not matter
        {u"OAR", u"ROAR", 3},         // one R of the guess finds no second R
        {u"OAR", u"OARS", 3},         // a longer word is not the password
        {u"OAR", u"oar", 0},          // exact characters
        {u"", u"", -1},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(ToUtf8(c.guess));
        EXPECT_EQ(cMinigameComputer::CountMatches(c.password, c.guess), c.expected);
    }
}

// Light spreads from node 0 over links, directly or through other nodes. The single wire 1-2 also
// lights 3 and 8, because the board's fixed links carry on from node 2.
TEST(MinigameRules, ConnectorsLightEveryNodeJoinedToNodeZero)
{
    using tLinks = cMinigameConnectors::tLinks;
    // Adds wires to the board's own links. Each wire goes in both ways round, since a link is
    // stored as an ordered pair.
    auto with = [](std::initializer_list<std::pair<i32, i32>> extra)
    {
        tLinks links = cMinigameConnectors::FixedLinks();
        for (auto [a, b] : extra)
        {
            links.emplace(a, b);
            links.emplace(b, a);
        }
        return links;
    };
    // Turns the per-node flags into a list of lit indices, in ascending order, so a failure prints
    // the nodes themselves. The 36 gives valid nodes 0 to 35.
    auto lit = [](const tLinks& links)
    {
        std::vector<i32> on;
        const std::vector<bool> state = cMinigameConnectors::ComputeLit(links, 36);
        for (size_t i = 0; i < state.size(); ++i)
            if (state[i])
                on.push_back(i32(i));
        return on;
    };
    struct sCase
    {
        const char* name;
        tLinks links;
        std::vector<i32> expected;
    };
    // The wire 13-14 joins two nodes that have no path to node 0, so it lights neither. The last
    // row leaves out the fixed links, which is why even node 1 stays dark there; node 40 lies
    // beyond the 36 lamps.
    const sCase cases[] = {
        {"the board alone", with({}), {0, 1}},
        {"one wire on", with({{1, 2}}), {0, 1, 2, 3, 8}},
        {"a wire elsewhere", with({{13, 14}}), {0, 1}},
        {"through to the goal",
         with({{1, 2}, {8, 15}, {20, 27}, {28, 33}, {28, 29}}),
         {0, 1, 2, 3, 8, 10, 11, 15, 16, 20, 22, 27, 28, 29, 33}},
        {"a link past the lamps is not followed", tLinks{{0, 40}, {40, 0}}, {0}},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lit(c.links), c.expected);
    }
}

TEST(MinigameRules, SlotLinksReadAsTwoNodesWithinTheLamps)
{
    struct sCase
    {
        const char* text;
        bool ok;
        std::pair<i32, i32> nodes;
    };
    // Numbers follow C prefixes: 0x1 is read as hexadecimal, while 08 is refused because a leading
    // 0 means octal, which has no digit 8. 35-36 fails on its second node, as 35 is the last valid
    // index.
    const sCase cases[] = {
        {"1-2", true, {1, 2}}, {"28-29", true, {28, 29}}, {"0x1-0x2", true, {1, 2}},
        {"7", false, {}},      {"08-09", false, {}},      {"a-b", false, {}},
        {"35-36", false, {}},  {"-1-2", false, {}},       {"", false, {}},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Starts from a pair that no valid link can give, so an accepted text must really write
        // both nodes. After a refusal the pair is not checked.
        std::pair<i32, i32> nodes{-7, -7};
        EXPECT_EQ(cMinigameConnectors::ParseLink(c.text, 36, nodes), c.ok);
        if (c.ok)
        {
            EXPECT_EQ(nodes, c.nodes);
        }
    }
}

TEST(MinigameRules, FacesSeeTheNearestHeadOnEachLine)
{
    // A cell holds 0 when empty, otherwise the head's number from 1.
    cMinigameFaces::tBoard board{};
    // The solution with the heads of rows 0 to 7 in the columns 0, 4, 7, 5, 2, 6, 1, 3.
    const i32 solution[8] = {0, 4, 7, 5, 2, 6, 1, 3};
    for (i32 r = 0; r < 8; ++r)
        board[size_t(r)][size_t(solution[r])] = r + 1;
    EXPECT_EQ(cMinigameFaces::CountUnseen(board), 8);

    // All in row 7: every head sees its neighbours.
    cMinigameFaces::tBoard row{};
    for (i32 c = 0; c < 8; ++c)
        row[7][size_t(c)] = c + 1;
    EXPECT_EQ(cMinigameFaces::CountUnseen(row), 0);

    // A third head between two blocks the line: only the nearest is seen.
    cMinigameFaces::tBoard line{};
    line[0][0] = 1;
    line[3][3] = 2;
    line[6][6] = 3;
    i32 r = -1, c = -1;
    // The last two coordinates set the direction and lie just past the board, so the search runs
    // from the start cell towards them. From (0, 0) to (8, 8) it meets head 2 at (3, 3) and never
    // gets to head 3 at (6, 6).
    ASSERT_TRUE(cMinigameFaces::FindSeen(line, 0, 0, 8, 8, r, c));
    EXPECT_EQ(r, 3);
    EXPECT_EQ(c, 3);
    ASSERT_TRUE(cMinigameFaces::FindSeen(line, 6, 6, -2, -2, r, c));
    EXPECT_EQ(r, 3);
    // An end equal to the start gives no direction, so nothing is found. The next call does have a
    // direction, but the rest of row 0 is empty.
    EXPECT_FALSE(cMinigameFaces::FindSeen(line, 0, 0, 0, 0, r, c));
    EXPECT_FALSE(cMinigameFaces::FindSeen(line, 0, 0, 0, 8, r, c));
    // The outer heads see the middle one and it sees them, so no head is left unseen.
    EXPECT_EQ(cMinigameFaces::CountUnseen(line), 0);
}

// The part must lie less than 10 units away in a straight line, and its x axis must make the same
// angle with y as at rest. 8 by 8 is about 11.3 units, so it fails although each axis alone would
// pass.
TEST(MinigameRules, DeviceSnapsNearItsPlaceInAFittingTurn)
{
    const f32 step = cMinigameDevice::kStep;
    auto turned = [](f32 x, f32 y, f32 angle)
    {
        cMatrix m(cVector3d(x, y, 0));
        cMatrix r;
        r.SetRotationZ(angle);
        r.SetTranslation(cVector3d(x, y, 0));
        return angle == 0.0f ? m : r;
    };
    struct sCase
    {
        const char* name;
        cMatrix rest;
        cMatrix current;
        bool snaps;
    };
    // Two steps are 60 degrees. Turns of 60 and 120 degrees both put the x axis 30 degrees from y,
    // so they match; -60 degrees puts it 150 degrees away and does not. In the same way 0 and 180
    // degrees both give 90.
    const sCase cases[] = {
        {"in place", turned(400, 300, 0), turned(400, 300, 0), true},
        {"9 units off", turned(400, 300, 0), turned(409, 300, 0), true},
        {"10 units off", turned(400, 300, 0), turned(410, 300, 0), false},
        {"diagonally 8 by 8", turned(400, 300, 0), turned(408, 308, 0), false},
        {"two steps turned", turned(400, 300, 0), turned(400, 300, 2 * step), false},
        {"half turned", turned(400, 300, 0), turned(400, 300, 6 * step), true},
        {"resting at 60 degrees, in its turn", turned(400, 300, 2 * step), turned(402, 301, 2 * step), true},
        // Only the x axis' angle to y counts: its mirror image across y fits too.
        {"resting at 60 degrees, mirrored across y", turned(400, 300, 2 * step), turned(400, 300, 4 * step),
         true},
        {"resting at 60 degrees, turned the other way", turned(400, 300, 2 * step),
         turned(400, 300, -2 * step), false},
        {"resting at 60 degrees, unturned", turned(400, 300, 2 * step), turned(400, 300, 0), false},
        {"resting upright along y", turned(400, 300, 3 * step), turned(400, 300, 3 * step), true},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cMinigameDevice::Snaps(c.rest, c.current), c.snaps);
    }
}

class MinigameFactoryTest : public cMinigameBench
{
};

TEST_F(MinigameFactoryTest, EachKeyMakesItsClassNamedAfterTheKey)
{
    struct sCase
    {
        const char* key;
        // Held by reference because std::type_info can't be copied; the objects typeid refers to
        // live until the program ends.
        const std::type_info& type;
    };
    const sCase cases[] = {
        {"bag", typeid(cMinigameBag)},
        {"connectors", typeid(cMinigameConnectors)},
        {"faces", typeid(cMinigameFaces)},
        {"device", typeid(cMinigameDevice)},
        {"computer", typeid(cMinigameComputer)},
        {"code_enter1", typeid(cMinigameCodeEnter1)},
        {"code_enter2", typeid(cMinigameCodeEnter2)},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.key);
        // The second argument differs from the key on purpose: the name checked below must come
        // from the key, not from it.
        cMinigameBase* game = cMinigameFactory::GetInstance()->Create(c.key, "whatever", m_location);
        ASSERT_NE(game, nullptr);
        // Compares the exact class, which a dynamic_cast to a shared base would not tell apart for
        // the two code_enter keys.
        EXPECT_TRUE(typeid(*game) == c.type);
        EXPECT_EQ(game->GetName(), c.key);
        EXPECT_EQ(game->GetKey(), c.key);
        EXPECT_EQ(game->GetParent(), m_location);
        EXPECT_FALSE(game->GetProperties().IsVisible());
    }
    // The whole table, in its fixed order: scripts and saved data rely on the indices.
    EXPECT_EQ(cMinigameFactory::GetInstance()->GetKeys(),
              (std::vector<std::string>{"hammer",   "statue",      "bag",         "connectors",   "wire",
                                        "key",      "periscope",   "platens",     "glass",        "globe",
                                        "faces",    "tower",       "triangles",   "picture",      "skull",
                                        "device",   "tube",        "fingers",     "terminal",     "l6_box",
                                        "computer", "code_enter1", "code_enter2", "l10_terminal", "phone",
                                        "safe",     "fan",         "lock"}));
}

TEST_F(MinigameFactoryTest, KeysAreExactAndEveryRequestMakesItsOwnWindow)
{
    cMinigameFactory* factory = cMinigameFactory::GetInstance();
    EXPECT_EQ(factory->Create("Bag", "Bag", m_location), nullptr);
    EXPECT_EQ(factory->Create("bag ", "bag ", m_location), nullptr);
    EXPECT_EQ(factory->Create("", "", m_location), nullptr);
    cMinigameBase* first = factory->Create("bag", "bag", m_location);
    cMinigameBase* second = factory->Create("bag", "bag", m_location);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    // Both windows stay under the location despite their equal names, and the three refused keys
    // before them added no child.
    EXPECT_EQ(m_location->GetChildren().size(), 2u);
}

// A puzzle whose template lacks what it needs is refused like an unknown key: no window is left.
TEST_F(MinigameFactoryTest, APuzzleMissingItsDataIsRefused)
{
    EXPECT_EQ(cMinigameFactory::Accept(new cMinigameBase("no_such_puzzle", m_location)), nullptr);
    EXPECT_TRUE(m_location->GetChildren().empty());
    // Runs a frame after the refusal, so the scene must also update with the refused puzzle gone.
    Frame();
}
