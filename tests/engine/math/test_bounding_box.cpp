/*
 * Checks axis-aligned boxes and the oriented boxes built from them: growth, corners, transforms,
 * and overlap with boxes, segments and rays. The oriented tests give a cOrientedBox a local
 * cBoundingBox, place it with a cMatrix and then read the derived axes or intersect it. Many cases
 * lie just on either side of a limit, so a wrong extent or comparison changes the answer. Overlap
 * is tested from both sides, because the answer must not depend on which box is asked. The tests
 * share only constants and can run in any order.
 */
#include "engine/math/cBoundingBox.h"
#include "engine/math/cMatrix.h"
#include "engine/math/cOrientedBox.h"
#include "engine/math/cRay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace
{
// An empty box holds +kF as its minimum and -kF as its maximum, so the first added point replaces
// both.
constexpr f32 kF = std::numeric_limits<f32>::max();
// Ordered comparisons with NaN are false, which is what the overlap test below relies on.
constexpr f32 kNaN = std::numeric_limits<f32>::quiet_NaN();
constexpr f32 kPi = std::numbers::pi_v<f32>;

const cBoundingBox kUnit(cVector3d(0, 0, 0), cVector3d(1, 1, 1));

void ExpectVectorNear(const cVector3d& actual, const cVector3d& expected, f32 tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}
} // namespace

TEST(BoundingBox, EmptyBoxSetAndAddPoint)
{
    cBoundingBox box;
    EXPECT_EQ(box.min, cVector3d(kF, kF, kF));
    EXPECT_EQ(box.max, cVector3d(-kF, -kF, -kF));
    EXPECT_TRUE(box.IsEmpty());

    // The first point becomes both corners, giving a box of no size that still does not count as
    // empty.
    box.AddPoint(cVector3d(1, -2, 3));
    EXPECT_EQ(box.min, cVector3d(1, -2, 3));
    EXPECT_EQ(box.max, cVector3d(1, -2, 3));
    EXPECT_FALSE(box.IsEmpty());
    // Each component grows by itself: x lowers the minimum to -1, y raises the maximum to 5, and z
    // stays at 3.
    box.AddPoint(cVector3d(-1, 5, 3));
    EXPECT_EQ(box.min, cVector3d(-1, -2, 3));
    EXPECT_EQ(box.max, cVector3d(1, 5, 3));

    // Set sorts each component separately, so any two opposite corners will do: x from 4 and -3, y
    // from -1 and 6, z from 2 and 0 give (-3, -1, 0) to (4, 6, 2).
    cBoundingBox a, b;
    a.Set(cVector3d(4, -1, 2), cVector3d(-3, 6, 0));
    b.Set(cVector3d(-3, 6, 0), cVector3d(4, -1, 2));
    EXPECT_EQ(a.min, cVector3d(-3, -1, 0));
    EXPECT_EQ(a.max, cVector3d(4, 6, 2));
    EXPECT_EQ(b.min, a.min);
    EXPECT_EQ(b.max, a.max);

    cVector3d size, centre;
    // The getters return the pointer they were given, so a call can be used inside an expression.
    // In x the size is 4 - (-3) = 7 and the centre is (4 - 3) / 2 = 0.5.
    EXPECT_EQ(a.GetSize(&size), &size);
    EXPECT_EQ(size, cVector3d(7, 7, 2));
    EXPECT_EQ(a.GetCenter(&centre), &centre);
    EXPECT_EQ(centre, cVector3d(0.5f, 2.5f, 1));
}

// The corner order is not a binary count of the axes: 1 takes only the z maximum, 2 only x and 3
// only y, then come the pairs xy, xz and yz. Code that indexes corners depends on this order.
TEST(BoundingBox, CornerTable)
{
    const cBoundingBox box(cVector3d(-1, -2, -3), cVector3d(1, 2, 3));
    // Per corner: does x, y, z take the maximum?
    const bool takesMax[][3] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0},
                                {1, 0, 1}, {0, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
    // Indices past 7 are accepted and give the maximum corner, as 7 does.
    const u32 indices[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 0xFFFFFFFFu};
    for (int i = 0; i < 10; ++i)
    {
        cVector3d corner;
        box.GetCorner(&corner, indices[i]);
        EXPECT_EQ(corner, cVector3d(takesMax[i][0] ? 1.0f : -1.0f, takesMax[i][1] ? 2.0f : -2.0f,
                                    takesMax[i][2] ? 3.0f : -3.0f))
            << indices[i];
    }
}

TEST(BoundingBox, TransformBoundsTheTransformedCorners)
{
    cBoundingBox box(cVector3d(0, 0, 0), cVector3d(1, 2, 3));
    cMatrix m;
    m.SetRotationZ(kPi / 2); // x -> y, y -> -x
    m *= cMatrix(cVector3d(10, 20, 30));
    // The turn maps x 0..1 to y 0..1, and y 0..2 to x -2..0. The translation then gives x 8..10, y
    // 20..21 and z 30..33. The minimum and maximum must be found anew from the turned corners,
    // since the old minimum corner is no longer the smallest.
    box.Transform(m);
    ExpectVectorNear(box.min, cVector3d(8, 20, 30), 1e-5f);
    ExpectVectorNear(box.max, cVector3d(10, 21, 33), 1e-5f);

    // A turned box is bounded again along the axes and so grows: corner (1, 1) lands on (0, sqrt
    // 2).
    cBoundingBox rotated(cVector3d(-1, -1, 0), cVector3d(1, 1, 0));
    cMatrix eighth;
    eighth.SetRotationZ(kPi / 4);
    rotated.Transform(eighth);
    ExpectVectorNear(rotated.max, cVector3d(std::sqrt(2.0f), std::sqrt(2.0f), 0), 1e-5f);

    cBoundingBox empty;
    // Scaling kF by 10 would overflow to infinity, so finding exactly kF afterwards shows that the
    // empty box's minimum was not transformed.
    empty.Transform(cMatrix(cVector3d(1, 2, 3), cVector3d(10, 10, 10)));
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(empty.min, cVector3d(kF, kF, kF));
}

TEST(BoundingBox, OverlapsIsInclusive)
{
    struct Case
    {
        cBoundingBox other;
        bool expected;
    };
    const Case cases[] = {
        {{{0.5f, 0.5f, 0.5f}, {2, 2, 2}}, true},
        {{{1, 0, 0}, {2, 1, 1}}, true}, // shares one face
        {{{1, 1, 1}, {2, 2, 2}}, true}, // shares one corner
        {{{1.001f, 0, 0}, {2, 1, 1}}, false},
        {{{0, 0, -2}, {1, 1, -0.5f}}, false},
        {{{0.2f, 0.2f, 0.2f}, {0.3f, 0.3f, 0.3f}}, true}, // inside
        {cBoundingBox(), false},
    };
    for (const Case& c : cases)
    {
        // The empty box fails here because its minimum of +kF lies beyond the other box's maximum.
        EXPECT_EQ(kUnit.Overlaps(c.other), c.expected) << c.other.min.x << " " << c.other.min.z;
        EXPECT_EQ(c.other.Overlaps(kUnit), c.expected);
    }
    // With a NaN bound the answer has to be no. That holds only if overlap requires its
    // comparisons to be true; a test that looks for a separating comparison would find none and
    // report a hit.
    cBoundingBox notANumber = kUnit;
    notANumber.max.y = kNaN;
    EXPECT_FALSE(kUnit.Overlaps(notANumber));
    EXPECT_FALSE(notANumber.Overlaps(kUnit));
}

// The second vector of the segment is its full displacement, not a unit direction: it runs from
// the origin to origin + direction. The test needs the midpoint and half of that vector.
TEST(BoundingBox, SegmentTestUsesHalfTheLengthAboutTheMidpoint)
{
    struct Case
    {
        const char* what;
        cRay segment;
        cBoundingBox box;
        bool expected;
    };
    // The faces at 2.9 and 3.9 catch a reach of the full length instead of half. The segment 0..2
    // has its midpoint at 1 and ends at 2, but with full length it would reach 3 and hit. Likewise
    // 4.5..6.5 would reach back from 5.5 to 3.5.
    const cBoundingBox around3(cVector3d(2.9f, -0.5f, -0.5f), cVector3d(3.9f, 0.5f, 0.5f));
    const cBoundingBox nearOrigin(cVector3d(1.5f, -0.5f, -0.5f), cVector3d(2.5f, 0.5f, 0.5f));
    const Case cases[] = {
        {"box beyond the segment end", {{0, 0, 0}, {2, 0, 0}}, around3, false},
        {"box before the segment start", {{4.5f, 0, 0}, {2, 0, 0}}, around3, false},
        {"segment ends inside the box", {{0, 0, 0}, {3, 0, 0}}, around3, true},
        {"segment end touches a face", {{0, 0, 0}, {3, 0, 0}}, {{3, -0.5f, -0.5f}, {4, 0.5f, 0.5f}}, true},
        {"segment crosses the box", {{0, 0, 0}, {10, 0, 0}}, around3, true},
        {"segment reversed", {{10, 0, 0}, {-10, 0, 0}}, around3, true},
        {"segment beside the box", {{0, 0.6f, 0}, {10, 0, 0}}, around3, false},
        {"segment starts inside", {{2, 0, 0}, {0, 5, 0}}, nearOrigin, true},
        // Only the cross-product axes separate this diagonal from the box's corner.
        {"diagonal passing a corner",
         {{0, 0, 0}, {4, 4, 0}},
         {{1.5f, -0.5f, -0.5f}, {2.5f, 0.5f, 0.5f}},
         false},
        {"diagonal through the box", {{0, 0, 0}, {4, 4, 0}}, {{1.5f, 1.5f, -0.5f}, {2.5f, 2.5f, 0.5f}}, true},
        {"zero length inside", {{2, 0, 0}, {0, 0, 0}}, nearOrigin, true},
        {"zero length outside", {{0, 0, 0}, {0, 0, 0}}, nearOrigin, false},
        {"pick segment from near to far",
         {{512, 384, -1799}, {0, 0, 1999}},
         {{500, 370, -1}, {520, 400, 1}},
         true},
        {"empty box", {{-10, -10, -10}, {20, 20, 20}}, cBoundingBox(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.box.IntersectsSegment(c.segment), c.expected) << c.what;
}

// Distances count in multiples of the direction vector: a gap of 5 with direction length 10 gives
// 0.5. A ray is treated as a whole line, so a box behind the origin is still a hit, with a
// negative distance. Callers that want only what lies ahead must check the sign.
TEST(BoundingBox, RayTestGivesEntryExitOrBehindDistances)
{
    struct Case
    {
        const char* what;
        cRay ray;
        bool hit;
        f32 distance;
    };
    // From x = 5 the faces at 1 and 0 lie at -4 and -5, and the later one, -4, is reported. A zero
    // component cannot be divided by: on a face that would be 0 / 0, which is NaN, and -0.0 would
    // flip the sign of the infinity. In the diagonal miss, y leaves the box at 0.25 before x
    // enters at 1.
    const Case cases[] = {
        {"in front", {{-5, 0.5f, 0.5f}, {1, 0, 0}}, true, 5.0f},
        {"in front, long direction", {{-5, 0.5f, 0.5f}, {10, 0, 0}}, true, 0.5f},
        {"from the other side", {{0.5f, 0.5f, 9}, {0, 0, -2}}, true, 4.0f},
        {"origin inside gives the exit", {{0.5f, 0.5f, 0.5f}, {2, 0, 0}}, true, 0.25f},
        {"box behind the origin", {{5, 0.5f, 0.5f}, {1, 0, 0}}, true, -4.0f},
        {"parallel beside", {{-5, 2, 0.5f}, {1, 0, 0}}, false, 0.0f},
        {"parallel on a face", {{-5, 1, 0.5f}, {1, 0, 0}}, true, 5.0f},
        {"negative zero component", {{-5, 0.5f, 0.5f}, {1, -0.0f, 0}}, true, 5.0f},
        {"diagonal", {{-1, -1, 0.5f}, {1, 1, 0}}, true, 1.0f},
        {"diagonal missing", {{-1, 0.5f, 0.5f}, {1, 2, 0}}, false, 0.0f},
        // Never leaves the box: the exit lies at infinity.
        {"zero direction inside",
         {{0.5f, 0.5f, 0.5f}, {0, 0, 0}},
         true,
         std::numeric_limits<f32>::infinity()},
        {"zero direction outside", {{1.5f, 0.5f, 0.5f}, {0, 0, 0}}, false, 0.0f},
    };
    for (const Case& c : cases)
    {
        // The odd starting value makes a hit that leaves the distance unwritten fail the
        // comparison.
        f32 distance = 12345.0f;
        EXPECT_EQ(kUnit.IntersectRay(c.ray, &distance), c.hit) << c.what;
        // Infinity minus infinity is NaN, so an infinite distance is compared for equality and not
        // by tolerance.
        if (c.hit && std::isinf(c.distance))
        {
            EXPECT_EQ(distance, c.distance) << c.what;
        }
        else if (c.hit)
        {
            EXPECT_NEAR(distance, c.distance, 1e-6f) << c.what;
        }
    }
    // The distance pointer may be null on a miss as well as on a hit.
    EXPECT_FALSE(cBoundingBox().IntersectRay(cRay({0, 0, 0}, {1, 1, 1}), nullptr));
    EXPECT_FALSE(cBoundingBox().IntersectRay(cRay({0, 0, 0}, {0, 0, 1}), nullptr));
    EXPECT_TRUE(kUnit.IntersectRay(cRay({-1, 0.5f, 0.5f}, {1, 0, 0}), nullptr));
}

TEST(OrientedBox, DerivedValuesFollowTheTransform)
{
    // The local centre is (1, 0, -1) and each half extent is 2. Scaling x by 2 and moving by 10
    // puts the centre at 1 * 2 + 10 = 12 and makes the first half extent 4, while the axis stays
    // at unit length.
    cOrientedBox box(cBoundingBox(cVector3d(-1, -2, -3), cVector3d(3, 2, 1)));
    cMatrix m(cVector3d(10, 0, 0), cVector3d(2, 1, 1));
    box.SetMatrix(m);
    ExpectVectorNear(box.GetCenter(), cVector3d(12, 0, -1), 1e-6f);
    ExpectVectorNear(box.GetHalfExtent(0), cVector3d(4, 0, 0), 1e-6f);
    ExpectVectorNear(box.GetAxis(0), cVector3d(1, 0, 0), 1e-6f);
    ExpectVectorNear(box.GetHalfExtent(2), cVector3d(0, 0, 2), 1e-6f);

    cMatrix turned;
    turned.SetRotationZ(kPi / 2);
    // SetMatrix replaces the earlier placement, so nothing of the scale by 2 remains. Local y now
    // points along -x with its half extent of 2.
    box.SetMatrix(turned);
    ExpectVectorNear(box.GetAxis(0), cVector3d(0, 1, 0), 1e-6f);
    ExpectVectorNear(box.GetHalfExtent(1), cVector3d(-2, 0, 0), 1e-6f);
}

TEST(OrientedBox, IntersectionTable)
{
    const cBoundingBox cube(cVector3d(-0.5f, -0.5f, -0.5f), cVector3d(0.5f, 0.5f, 0.5f));
    // As the left factor it turns the cube about its own centre before the translation moves it.
    cMatrix diamond;
    diamond.SetRotationZ(kPi / 4); // reaches 0.707 along x
    struct Case
    {
        const char* what;
        cMatrix other;
        bool expected;
    };
    // Facing a corner, the cubes meet up to 0.5 + 0.707 = 1.207, between the cases 1.2 and 1.25.
    // Off the diagonal the centres are 1.414 apart along (1, 1), where the reaches add up to 0.707
    // + 0.5 = 1.207. Parallel edges have a zero cross product, which must not count as a
    // separating axis.
    const Case cases[] = {
        {"same place", cMatrix(), true},
        {"overlapping", cMatrix(cVector3d(0.5f, 0.3f, 0)), true},
        {"sharing a face (parallel edges)", cMatrix(cVector3d(1, 0, 0)), true},
        {"apart", cMatrix(cVector3d(1.01f, 0, 0)), false},
        {"apart along z", cMatrix(cVector3d(0, 0, -3)), false},
        {"turned, corner inside", diamond * cMatrix(cVector3d(1.2f, 0, 0)), true},
        {"turned, corner outside", diamond * cMatrix(cVector3d(1.25f, 0, 0)), false},
        // The axis-aligned bounds of these two overlap, the boxes do not.
        {"turned, off the diagonal", diamond * cMatrix(cVector3d(1.0f, 1.0f, 0)), false},
    };
    for (const Case& c : cases)
    {
        cOrientedBox a(cube);
        cOrientedBox b(cube);
        b.SetMatrix(c.other);
        EXPECT_EQ(a.Intersects(b), c.expected) << c.what;
        EXPECT_EQ(b.Intersects(a), c.expected) << c.what;
    }
}

TEST(OrientedBox, SkewEdgesAreSeparatedOnlyByTheirCrossProduct)
{
    // A thin rod passes over the cube's edge y = 1, z = 1 (along x), skew to it. Its thin axes are turned
    // so that no face of either box separates the two; only edge x rod gives a separating axis.
    cVector3d u(1, 1, -1);
    u.Normalize();
    cVector3d n = cVector3d(1, 0, 0).Cross(u); // (0, 1, 1) / sqrt 2
    n.Normalize();
    cVector3d m = u.Cross(n);
    m.Normalize();
    // Turning the thin axes 45 degrees away from n matters: if v were n itself, a face of the rod
    // would already separate the boxes and the cross product would go untested.
    cVector3d v = n + m, w = n - m;
    v.Normalize();
    w.Normalize();

    const cOrientedBox cube(cBoundingBox(cVector3d(-1, -1, -1), cVector3d(1, 1, 1)));
    cOrientedBox rod(cBoundingBox(cVector3d(-2, -0.01f, -0.01f), cVector3d(2, 0.01f, 0.01f)));
    auto place = [&](f32 lift)
    {
        cMatrix transform;
        // Rows are the images of the local axes, so the rod's long x side lies along u.
        transform.SetRow(0, u);
        transform.SetRow(1, v);
        transform.SetRow(2, w);
        // At lift 0 the rod's centre is (0, 1, 1), the middle of the cube's edge. A lift of 0.1 in
        // both y and z moves it 0.141 along n.
        transform.SetTranslation(cVector3d(0, 1 + lift, 1 + lift));
        rod.SetMatrix(transform);
    };

    place(0.1f); // gap sqrt(2) * 0.1 along n, rod radius 0.014
    EXPECT_FALSE(cube.Intersects(rod));
    EXPECT_FALSE(rod.Intersects(cube));
    place(0.0f); // through the edge
    EXPECT_TRUE(cube.Intersects(rod));
    EXPECT_TRUE(rod.Intersects(cube));
}

// Values derived from the box and its matrix must be renewed after either setter, even when an
// earlier test has already used them.
TEST(OrientedBox, MovingABoxAfterATestIsSeenByTheNext)
{
    const cBoundingBox cube(cVector3d(-1, -1, -1), cVector3d(1, 1, 1));
    cOrientedBox a(cube), b(cube);
    EXPECT_TRUE(a.Intersects(b));
    b.SetMatrix(cMatrix(cVector3d(5, 0, 0)));
    EXPECT_FALSE(a.Intersects(b));
    // The matrix is kept when the local box changes: -5..-3 moved by 5 is 0..2, which meets -1..1.
    // Stale values or a reset matrix would both give a miss.
    b.SetLocalBox(cBoundingBox(cVector3d(-5, -1, -1), cVector3d(-3, 1, 1)));
    EXPECT_TRUE(a.Intersects(b));
}

TEST(OrientedBox, EmptyOrFlatBoxes)
{
    const cBoundingBox cube(cVector3d(-1, -1, -1), cVector3d(1, 1, 1));
    cOrientedBox empty;
    cOrientedBox solid(cube);
    EXPECT_FALSE(empty.Intersects(solid));
    EXPECT_FALSE(solid.Intersects(empty));

    // A sprite's box has no depth: it still meets what it crosses.
    cOrientedBox flat(cBoundingBox(cVector3d(-1, -1, 0), cVector3d(1, 1, 0)));
    // The half extent along z is zero here, but x still decides: the reaches add up to 2, so 1.5
    // meets and 3.5 does not.
    flat.SetMatrix(cMatrix(cVector3d(1.5f, 0, 0)));
    EXPECT_TRUE(flat.Intersects(solid));
    flat.SetMatrix(cMatrix(cVector3d(3.5f, 0, 0)));
    EXPECT_FALSE(flat.Intersects(solid));
}
