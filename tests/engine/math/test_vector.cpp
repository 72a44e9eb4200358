/*
 * Pins the float behaviour of the vector, sign, range and plane helpers, with much of the weight
 * on thresholds, zero lengths, NaN and reversed bounds. Several tests run a local table of cases
 * through one call, so a new edge case is one more row. The plane tests rest on the same
 * normalising rule as the vectors, including the tiny lengths that are left unscaled.
 */
#include "engine/math/MathHelpers.h"
#include "engine/math/cPlane.h"
#include "engine/math/cVector3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace
{
constexpr f32 kNaN = std::numeric_limits<f32>::quiet_NaN();
constexpr f32 kPi = std::numbers::pi_v<f32>;

// The tolerance applies to each axis on its own, and a failure on one axis still lets the others
// report.
void ExpectVectorNear(const cVector3d& actual, const cVector3d& expected, f32 tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}
} // namespace

TEST(Vector, LengthAndCross)
{
    EXPECT_FLOAT_EQ(cVector3d(3, 4, 12).Length(), 13.0f);
    EXPECT_EQ(cVector3d().Length(), 0.0f);
    EXPECT_EQ(cVector3d(1, 0, 0).Cross(cVector3d(0, 1, 0)), cVector3d(0, 0, 1));
    EXPECT_EQ(cVector3d(0, 1, 0).Cross(cVector3d(1, 0, 0)), cVector3d(0, 0, -1));
    // By components: 2*6 - 3*5 = -3, 3*4 - 1*6 = 6, 1*5 - 2*4 = -3.
    EXPECT_EQ(cVector3d(1, 2, 3).Cross(cVector3d(4, 5, 6)), cVector3d(-3, 6, -3));
}

TEST(Vector, NormalizeLeavesVectorsAtOrBelowTheThresholdUnchanged)
{
    struct Case
    {
        cVector3d in;
        cVector3d expected;
    };
    // The threshold itself is pinned from both sides: length 0.00001 stays as it is, 0.00002
    // becomes a unit vector.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{0, 0, 0.000001f}, {0, 0, 0.000001f}},
        {{0.00001f, 0, 0}, {0.00001f, 0, 0}},
        {{0, 0.00002f, 0}, {0, 1, 0}},
        {{3, 0, -4}, {0.6f, 0, -0.8f}},
        {{-1000, 0, 0}, {-1, 0, 0}},
    };
    for (const Case& c : cases)
    {
        cVector3d v = c.in;
        v.Normalize();
        ExpectVectorNear(v, c.expected, 1e-6f);
    }
}

TEST(Vector, AngleToCoversRightOppositeAndDegenerateCases)
{
    struct Case
    {
        cVector3d a;
        cVector3d b;
        f32 expected;
    };
    // A zero length has no direction, so the expected angle is 0 instead of the NaN that 0/0 would
    // give.
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}, kPi / 2},
        {{1, 0, 0}, {1, 0, 0}, 0.0f},
        {{1, 0, 0}, {-3, 0, 0}, kPi},
        {{0, 0, 1}, {1, 0, 1}, kPi / 4},
        {{1, 1, 0}, {0, 0, 0}, 0.0f},
        {{0, 0, 0}, {0, 0, 0}, 0.0f},
        // The product of the two lengths underflows to zero.
        {{1e-30f, 0, 0}, {0, 1e-30f, 0}, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.a.AngleTo(c.b), c.expected, 1e-6f);
}

TEST(Vector, AngleToOfNearlyParallelVectorsIsNeverNaN)
{
    // Many same-direction vectors give a quotient just above 1 in float; count them, so that this test
    // is known to exercise the clamp.
    int quotientsPastOne = 0;
    for (int i = 1; i < 400; ++i)
    {
        const cVector3d v(0.37f * i, -1.13f + 0.01f * i, 2.9f / i);
        // Three is not a power of two, so the products round and the quotient can land on either
        // side of 1.
        const cVector3d w = v * 3.0f;
        const f32 dot = w.x * v.x + w.y * v.y + w.z * v.z;
        const f32 lengths = w.Length() * v.Length();
        if (std::fabs(dot / lengths) > 1.0f)
            ++quotientsPastOne;

        const f32 same = v.AngleTo(w);
        const f32 opposite = v.AngleTo(-w);
        ASSERT_FALSE(std::isnan(same)) << i;
        ASSERT_FALSE(std::isnan(opposite)) << i;
        // The arc cosine is steep near 1: a quotient one float step below it, about 1 - 6e-8,
        // already gives an angle near 3.5e-4, so 1e-6 would be too tight here.
        EXPECT_NEAR(same, 0.0f, 1e-3f);
        EXPECT_NEAR(opposite, kPi, 1e-3f);
    }
    EXPECT_GT(quotientsPastOne, 0);
}

TEST(Vector, InequalityIsExactAndTreatsNaNAsDifferent)
{
    EXPECT_FALSE(cVector3d(1, 2, 3) != cVector3d(1, 2, 3));
    // The neighbouring float is only about 2.4e-7 above 3, so a comparison with a tolerance would
    // fail here.
    EXPECT_TRUE(cVector3d(1, 2, 3) != cVector3d(1, 2, std::nextafter(3.0f, 4.0f)));
    EXPECT_TRUE(cVector3d(kNaN, 0, 0) != cVector3d(kNaN, 0, 0));
    // The two zeros differ in their bits but compare equal, which rules out a bytewise comparison.
    EXPECT_EQ(cVector3d(0.0f, 0, 0), cVector3d(-0.0f, 0, 0));
}

TEST(Sign, Table)
{
    // 1e-40 is subnormal yet still counts as positive, so there is no dead zone around zero; NaN
    // is neither above nor below zero and gives 0.
    const std::pair<f32, f32> cases[] = {{-2.5f, -1.0f}, {3.0f, 1.0f}, {0.0f, 0.0f},
                                         {-0.0f, 0.0f},  {kNaN, 0.0f}, {1e-40f, 1.0f}};
    for (const auto& [in, expected] : cases)
        EXPECT_EQ(Sign(in), expected) << in;
}

TEST(FloatInRange, InclusiveAndFalseForReversedBoundsOrNaN)
{
    struct Case
    {
        f32 value, low, high;
        bool expected;
    };
    // With bounds 3 and 1, the values 3 and 1 each satisfy one bound and fail the other, so the
    // bounds are not swapped.
    const Case cases[] = {
        {0.5f, 0, 1, true},      {0, 0, 1, true},     {1, 0, 1, true},        {1.0001f, 0, 1, false},
        {-0.0001f, 0, 1, false}, {2, 2, 2, true},     {2, 3, 1, false},       {3, 3, 1, false},
        {1, 3, 1, false},        {kNaN, 0, 1, false}, {0.5f, kNaN, 1, false}, {0.5f, 0, kNaN, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatInRange(&c.value, &c.low, &c.high), c.expected)
            << c.value << " " << c.low << " " << c.high;
}

TEST(Plane, FromPointAndNormalGivesWorldDistances)
{
    cPlane plane;
    plane.SetFromPointNormal(cVector3d(0, 768, 0), cVector3d(512, -768, 0));
    EXPECT_NEAR(plane.DotCoord(cVector3d(0, 768, 0)), 0.0f, 1e-3f);
    // This point is the plane's point plus the unscaled normal, so its distance is that normal's
    // length, about 923.
    EXPECT_GT(plane.DotCoord(cVector3d(512, 0, 0)), 0.0f);
    EXPECT_NEAR(cVector3d(plane.a, plane.b, plane.c).Length(), 1.0f, 1e-6f);
    // The point one world unit along the normal lies at distance 1.
    cVector3d n(512, -768, 0);
    n.Normalize();
    EXPECT_NEAR(plane.DotCoord(cVector3d(0, 768, 0) + n), 1.0f, 1e-3f);
}

TEST(Plane, TinyNormalIsKeptUnscaled)
{
    cPlane plane;
    plane.SetFromPointNormal(cVector3d(2, 0, 0), cVector3d(0.000001f, 0, 0));
    // A normal this short is not scaled to unit length, so d is -(0.000001 * 2) and DotCoord no
    // longer measures world units.
    EXPECT_EQ(plane.a, 0.000001f);
    EXPECT_EQ(plane.d, -0.000002f);
}
