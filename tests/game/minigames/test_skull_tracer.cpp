#include "engine/core/cXmlDocument.h"
#include "game/minigames/cSkullTracer.h"

#include <gtest/gtest.h>

namespace
{
constexpr i32 kBlue = 0;
constexpr i32 kRed = 1;

// A square of side 2 * half around (x, y), with some depth that the tracer flattens.
cBoundingBox Square(f32 x, f32 y, f32 half = 10.0f)
{
    return cBoundingBox({x - half, y - half, -40.0f}, {x + half, y + half, 40.0f});
}

cSkullTracer::sTube Tube(f32 x, f32 y, std::vector<sSkullRule> rules, bool socketed = true)
{
    cSkullTracer::sTube tube;
    tube.box = Square(x, y);
    // Tubes stand in front of the picture: their world z is far from the beams' plane.
    tube.position = {x, y, -520.0f};
    tube.socketed = socketed;
    tube.rules = std::move(rules);
    return tube;
}

cSkullTracer::sTarget Target(f32 x, f32 y, i32 owner)
{
    cSkullTracer::sTarget target;
    target.box = Square(x, y);
    target.position = {x, y, -500.0f};
    target.owner = owner;
    return target;
}

void ExpectPoint(const cVector3d& p, f32 x, f32 y)
{
    EXPECT_NEAR(p.x, x, 0.01f);
    EXPECT_NEAR(p.y, y, 0.01f);
    EXPECT_EQ(p.z, 0.0f);
}
} // namespace

TEST(SkullTracer, DirectionsAndAnglesCountCounterClockwiseFromUp)
{
    struct Case
    {
        const char* ray;
        f32 x, y, angle;
    };
    const Case cases[] = {{"up", 0, 1000, 0},      {"down", 0, -1000, 180}, {"left", -1000, 0, 90},
                          {"right", 1000, 0, 270}, {"", 1000, 0, 270},      {"Up", 1000, 0, 270}};
    for (const Case& c : cases)
    {
        const cVector3d d = cSkullTracer::DirectionOf(c.ray);
        EXPECT_EQ(d, cVector3d(c.x, c.y, 0.0f)) << c.ray;
        EXPECT_NEAR(cSkullTracer::IncomingAngle(d), c.angle, 0.01f) << c.ray;
    }
}

TEST(SkullTracer, FirstRuleWhoseBoundsHoldTheAngleApplies)
{
    const std::vector<sSkullRule> rules = {
        {80, 100, 1, 0}, {90, 95, 2, 0}, {200, 190, 3, 0}, {180, 270, 4, 0}};
    struct Case
    {
        f32 angle;
        f32 dest; // 0: no rule
    };
    const Case cases[] = {{80, 1},  {100, 1}, {79.9f, 0}, {100.1f, 0},
                          {195, 4}, {180, 4}, {270, 4},   {270.5f, 0}};
    for (const Case& c : cases)
    {
        const sSkullRule* rule = cSkullTracer::FindRule(rules, c.angle);
        EXPECT_EQ(rule ? rule->dest : 0.0f, c.dest) << c.angle;
    }
}

TEST(SkullTracer, WithoutTubesBeamsRunStraightToATargetOrAThousandUnits)
{
    cSkullTracer tracer;
    tracer.targets = {Target(400, 5, kBlue)};
    std::vector<cVector3d> points;
    EXPECT_TRUE(tracer.Trace(kBlue, {0, 0, 33}, {1000, 0, 0}, &points));
    ASSERT_EQ(points.size(), 2u);
    ExpectPoint(points[0], 0, 0);
    // The beam ends at the foot of the perpendicular from the target's position.
    ExpectPoint(points[1], 400, 0);

    points.clear();
    EXPECT_FALSE(tracer.Trace(kBlue, {0, 0, 0}, {0, 1000, 0}, &points));
    ASSERT_EQ(points.size(), 2u);
    ExpectPoint(points[1], 0, 1000);

    // A tube out of its socket is not met.
    tracer.tubes = {Tube(200, 0, {{260, 280, 0, 0}}, false)};
    points.clear();
    EXPECT_TRUE(tracer.Trace(kBlue, {0, 0, 0}, {1000, 0, 0}, &points));
    EXPECT_EQ(points.size(), 2u);
}

TEST(SkullTracer, SkillAndReflectorsOfOtherColoursStopTheBeamWithoutAHit)
{
    for (i32 owner : {-1, kRed})
    {
        cSkullTracer tracer;
        tracer.targets = {Target(300, 0, owner), Target(600, 0, kBlue)};
        std::vector<cVector3d> points;
        EXPECT_FALSE(tracer.Trace(kBlue, {0, 0, 0}, {1000, 0, 0}, &points)) << owner;
        ASSERT_EQ(points.size(), 2u);
        ExpectPoint(points[1], 300, 0);
    }
}

TEST(SkullTracer, OnlyTheFinalNearestTargetCounts)
{
    // The red reflector is examined first (and is the nearest so far), then the nearer blue one replaces
    // it: the red laser must not count a hit.
    cSkullTracer tracer;
    tracer.targets = {Target(500, 0, kRed), Target(200, 0, kBlue)};
    std::vector<cVector3d> points;
    EXPECT_FALSE(tracer.Trace(kRed, {0, 0, 0}, {1000, 0, 0}, &points));
    ExpectPoint(points[1], 200, 0);
}

TEST(SkullTracer, ATubeTurnsTheBeamToDestPlusAngle)
{
    cSkullTracer tracer;
    // Arriving from the left (270 degrees) the beam leaves downwards (180), whatever the exact angle.
    tracer.tubes = {Tube(300, 0, {{0, 10, 90, 0}, {260, 280, 90, 90}})};
    tracer.targets = {Target(300, -400, kBlue)};
    std::vector<cVector3d> points;
    EXPECT_TRUE(tracer.Trace(kBlue, {0, 0, 0}, {1000, 0, 0}, &points));
    ASSERT_EQ(points.size(), 4u);
    ExpectPoint(points[1], 300, 0);
    ExpectPoint(points[2], 300, 0);
    ExpectPoint(points[3], 300, -400);
}

TEST(SkullTracer, ABeamOutsideEveryRuleEndsAtTheTube)
{
    cSkullTracer tracer;
    tracer.tubes = {Tube(300, 0, {{80, 100, 0, 0}})};
    tracer.targets = {Target(700, 0, kBlue)};
    std::vector<cVector3d> points;
    EXPECT_FALSE(tracer.Trace(kBlue, {0, 0, 0}, {1000, 0, 0}, &points));
    ASSERT_EQ(points.size(), 2u);
    ExpectPoint(points[1], 300, 0);
}

TEST(SkullTracer, TwoTubesBouncingABeamStopAtSixtyFourSegments)
{
    // The lower tube sends the beam up, the upper one back down: the last deflector is skipped, but the
    // beam may return to a tube after another one, so only the segment limit ends it.
    cSkullTracer tracer;
    tracer.tubes = {Tube(300, 0, {{0, 360, 0, 0}}), Tube(300, 300, {{0, 360, 180, 0}})};
    tracer.targets = {Target(300, 800, kBlue)};
    std::vector<cVector3d> points;
    EXPECT_FALSE(tracer.Trace(kBlue, {0, 0, 0}, {1000, 0, 0}, &points));
    EXPECT_EQ(points.size(), 2u * cSkullTracer::kMaxSegments);
    ExpectPoint(points[3], 300, 300);
    ExpectPoint(points[5], 300, 0);
}

TEST(SkullTracer, EachSegmentBecomesASixUnitWideStripOfTwoTriangles)
{
    std::vector<cSkullTracer::sBeamVertex> vertices;
    cSkullTracer::BuildBeam({{0, 0, 0}, {100, 0, 0}, {100, 0, 0}, {100, 50, 0}}, &vertices);
    ASSERT_EQ(vertices.size(), 12u);
    const cSkullTracer::sBeamVertex first[6] = {{0, 3, 0, 0, 0},    {100, 3, 0, 1, 0}, {100, -3, 0, 1, 1},
                                                {100, -3, 0, 1, 1}, {0, -3, 0, 0, 1},  {0, 3, 0, 0, 0}};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_NEAR(vertices[i].x, first[i].x, 1e-4f) << i;
        EXPECT_NEAR(vertices[i].y, first[i].y, 1e-4f) << i;
        EXPECT_EQ(vertices[i].z, 0.0f);
        EXPECT_EQ(vertices[i].u, first[i].u);
        EXPECT_EQ(vertices[i].v, first[i].v);
    }
    // The second segment runs up: its sides lie left (-x) and right (+x) of it.
    EXPECT_NEAR(vertices[6].x, 97.0f, 1e-4f);
    EXPECT_NEAR(vertices[8].x, 103.0f, 1e-4f);
    EXPECT_NEAR(vertices[7].y, 50.0f, 1e-4f);
    static_assert(sizeof(cSkullTracer::sBeamVertex) == 20, "flexible format 0x102 is 20 bytes a vertex");
}

TEST(SkullTracer, ConfigAddsRulesToNamedTubesOnly)
{
    cXmlDocument document;
    ASSERT_TRUE(document.Parse(std::string_view(R"(<skull_config>
        <tube_2><r min="80" max="100" dest="90" angle="90"/><any max="5.5"/></tube_2>
        <laser_red><r min="1" max="2"/></laser_red>
        <tube_1><r min="x" max="1e3" dest="-45" angle="nonsense"/></tube_1>
        <tube_9><r min="1"/></tube_9>
    </skull_config>)")));
    std::vector<std::vector<sSkullRule>> rules;
    const std::vector<std::string> names = {"tube_1", "tube_2"};
    cSkullTracer::ReadRules(document.GetRoot(), names, &rules);
    ASSERT_EQ(rules.size(), 2u);
    ASSERT_EQ(rules[0].size(), 1u);
    EXPECT_EQ(rules[0][0].min, 0.0f);
    EXPECT_EQ(rules[0][0].max, 1000.0f);
    EXPECT_EQ(rules[0][0].dest, -45.0f);
    EXPECT_EQ(rules[0][0].angle, 0.0f);
    ASSERT_EQ(rules[1].size(), 2u);
    EXPECT_EQ(rules[1][0].dest, 90.0f);
    EXPECT_EQ(rules[1][1].min, 0.0f);
    EXPECT_EQ(rules[1][1].max, 5.5f);

    // Reading again appends; the puzzle clears its lists before a reload.
    cSkullTracer::ReadRules(document.GetRoot(), names, &rules);
    EXPECT_EQ(rules[1].size(), 4u);

    // A broken document gives no rules and no crash.
    cXmlDocument broken;
    broken.Parse(std::string_view("<skull_config><tube_1 min=\"1></skull_config>"));
    std::vector<std::vector<sSkullRule>> none;
    cSkullTracer::ReadRules(broken.GetRoot(), names, &none);
    EXPECT_TRUE(none[0].empty());
    EXPECT_TRUE(none[1].empty());
}
