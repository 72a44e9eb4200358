/*
 * Checks matrices, quaternions and the view frustum against results worked out by hand or by a
 * second route. Points are row vectors multiplied from the left, so in a product the left factor
 * acts first and the translation sits in the last row. The later tests chain these pieces: a
 * camera is placed, turned with LookAt, inverted into a view and multiplied by a projection. Exact
 * comparison is used where no rounding is expected, and a tolerance elsewhere.
 */
#include "engine/math/cFrustum.h"
#include "engine/math/cMatrix.h"
#include "engine/math/cQuaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <utility>

namespace
{
constexpr f32 kPi = std::numbers::pi_v<f32>;

// Names the row and column of each element that differs, which a comparison of whole matrices
// would not.
void ExpectMatrixNear(const cMatrix& actual, const cMatrix& expected, f32 tolerance)
{
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual.m[r][c], expected.m[r][c], tolerance) << "element " << r << "," << c;
    }
}

void ExpectVectorNear(const cVector3d& actual, const cVector3d& expected, f32 tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// (p, 1) x m with the division by w, as the device applies a projection.
cVector3d Project(const cVector3d& p, const cMatrix& m)
{
    f32 out[4];
    for (int c = 0; c < 4; ++c)
        out[c] = p.x * m.m[0][c] + p.y * m.m[1][c] + p.z * m.m[2][c] + m.m[3][c];
    return {out[0] / out[3], out[1] / out[3], out[2] / out[3]};
}

// The sixteen different entries show any misplaced element. The matrix is singular, so it also
// serves as the one that cannot be inverted.
const cMatrix kA(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
// This one can be inverted, and its last column is not (0, 0, 0, 1), so shortcuts that hold only
// for world transforms fail on it.
const cMatrix kB(2, 0, 1, 0, 0, 1, 0, 3, 1, 0, 0, 1, 0, 2, 1, 1);
} // namespace

TEST(Matrix, ConstructorsAndIdentity)
{
    EXPECT_EQ(cMatrix(), cMatrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
    EXPECT_EQ(cMatrix::Identity, cMatrix());
    EXPECT_EQ(cMatrix(cVector3d(1, 2, 3)), cMatrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1));
    // The scale goes on the diagonal and leaves the translation as given, so the matrix scales
    // first and then moves.
    EXPECT_EQ(cMatrix(cVector3d(1, 2, 3), cVector3d(4, 5, 6)),
              cMatrix(4, 0, 0, 0, 0, 5, 0, 0, 0, 0, 6, 0, 1, 2, 3, 1));
    EXPECT_EQ(cMatrix(cVector3d(1, 2, 3)).GetTranslation(), cVector3d(1, 2, 3));
}

TEST(Matrix, MultiplyIsRowByColumnAndAppliesTheLeftFactorFirst)
{
    // The first element is row 0 of A times column 0 of B: 1*2 + 2*0 + 3*1 + 4*0 = 5. In the other
    // order it is 11, so swapped factors show.
    EXPECT_EQ(kA * kB, cMatrix(5, 10, 5, 13, 17, 22, 13, 33, 29, 34, 21, 53, 41, 46, 29, 73));
    EXPECT_EQ(kB * kA, cMatrix(11, 14, 17, 20, 44, 48, 52, 56, 14, 16, 18, 20, 32, 36, 40, 44));
    cMatrix m = kA;
    // Multiplying in place must not read elements that it has already overwritten.
    m *= kB;
    EXPECT_EQ(m, kA * kB);

    // Translate, then scale: the translation is scaled too.
    const cMatrix translateThenScale = cMatrix(cVector3d(1, 2, 3)) * cMatrix(cVector3d(), cVector3d(2, 3, 4));
    cVector3d p;
    TransformPoint(&p, cVector3d(1, 1, 1), translateThenScale);
    // In x, (1 + 1) * 2 = 4; scaling first would have given 3.
    EXPECT_EQ(p, cVector3d(4, 9, 16));
}

TEST(Matrix, InverseOfHandComputedCases)
{
    cMatrix b = kB;
    ASSERT_TRUE(b.Invert());
    const cMatrix expected(-1.0f / 3, -2.0f / 3, 5.0f / 3, 1.0f / 3, -1, -1, 2, 1, 5.0f / 3, 4.0f / 3,
                           -10.0f / 3, -2.0f / 3, 1.0f / 3, 2.0f / 3, -2.0f / 3, -1.0f / 3);
    ExpectMatrixNear(b, expected, 1e-6f);

    cMatrix ts(cVector3d(10, -20, 30), cVector3d(2, 4, 8));
    // The inverse moves by -10 / 2, 20 / 4 and -30 / 8, so its last row is (-5, 5, -3.75) and not
    // just the negated translation.
    ASSERT_TRUE(ts.Invert());
    // Undo the translation, then the scale.
    ExpectMatrixNear(
        ts, cMatrix(cVector3d(-10, 20, -30)) * cMatrix(cVector3d(), cVector3d(0.5f, 0.25f, 0.125f)), 1e-6f);
}

TEST(Matrix, InverseTimesMatrixIsIdentityForWorldTransforms)
{
    cMatrix world;
    world.SetRotationAxis(cVector3d(1, 2, -0.5f), 0.7f);
    world = cMatrix(cVector3d(), cVector3d(2, 3, 0.5f)) * world * cMatrix(cVector3d(512, 384, -1800));
    cMatrix inverse = world;
    ASSERT_TRUE(inverse.Invert());
    // The tolerance is wider than elsewhere because translations up to 1800 enlarge the rounding
    // errors of the inverse.
    ExpectMatrixNear(world * inverse, cMatrix::Identity, 1e-4f);
    ExpectMatrixNear(inverse * world, cMatrix::Identity, 1e-4f);
}

TEST(Matrix, SingularMatrixIsLeftUnchanged)
{
    cMatrix m = kA; // rows in arithmetic progression: determinant 0
    // Callers can rely on the old contents after a failure, so nothing may be written before the
    // determinant is known to be usable.
    EXPECT_FALSE(m.Invert());
    EXPECT_EQ(m, kA);
}

TEST(Matrix, Transpose)
{
    cMatrix m = kA;
    m.Transpose();
    EXPECT_EQ(m, cMatrix(1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16));
}

TEST(Matrix, RotationZTurnsXTowardY)
{
    cMatrix z;
    z.SetRotationZ(0.3f);
    EXPECT_EQ(z, cMatrix(std::cos(0.3f), std::sin(0.3f), 0, 0, -std::sin(0.3f), std::cos(0.3f), 0, 0, 0, 0, 1,
                         0, 0, 0, 0, 1));

    cMatrix quarter;
    quarter.SetRotationZ(kPi / 2);
    cVector3d p;
    TransformPoint(&p, cVector3d(1, 0, 0), quarter);
    ExpectVectorNear(p, cVector3d(0, 1, 0), 1e-6f);

    cMatrix axis;
    axis.SetRotationAxis(cVector3d(0, 0, 5), 0.3f); // the axis length does not matter
    ExpectMatrixNear(axis, z, 1e-6f);

    cMatrix m(cVector3d(1, 2, 3));
    // RotateZ multiplies on the right, so the turn comes after what the matrix already does and
    // swings its translation around the origin too.
    m.RotateZ(0.3f);
    ExpectMatrixNear(m, cMatrix(cVector3d(1, 2, 3)) * z, 1e-6f);
    cMatrix n(cVector3d(1, 2, 3));
    n.RotateAxis(cVector3d(0, 0, 1), 0.3f);
    ExpectMatrixNear(n, m, 1e-6f);
}

TEST(Matrix, RotationAxisAboutYAndZeroAxis)
{
    cMatrix y;
    y.SetRotationAxis(cVector3d(0, 2, 0), kPi / 2);
    // Left-handed: a quarter turn about +Y takes +Z to +X.
    ExpectMatrixNear(y, cMatrix(0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1), 1e-6f);

    // A zero axis has no direction to normalise. The result is the identity, and the earlier
    // translation is gone as well, since the Set methods replace the whole matrix.
    cMatrix zero(cVector3d(4, 5, 6));
    zero.SetRotationAxis(cVector3d(), 1.0f);
    EXPECT_EQ(zero, cMatrix::Identity);
}

TEST(Quaternion, MatrixRoundTripsForAxesAndAnglesIncludingHalfTurns)
{
    struct Case
    {
        cVector3d axis;
        f32 angle;
    };
    // At a half turn w is cos(90 degrees), about 0, and the matrix trace is -1. Finding x, y and z
    // by dividing by w would break down there, so each axis gets its own half turn, and 2.9 and
    // 3.1 come close to one.
    const Case cases[] = {
        {{0, 0, 1}, 0.0f}, {{0, 0, 1}, 0.5f}, {{1, 0, 0}, kPi},         {{0, 1, 0}, kPi},
        {{0, 0, 1}, kPi},  {{1, 2, 3}, 2.9f}, {{-1, 0.5f, 0.2f}, 1.0f}, {{0.3f, -2, 0.1f}, 3.1f},
    };
    for (const Case& c : cases)
    {
        cVector3d n = c.axis;
        n.Normalize();
        // A quaternion holds half the angle: sine times the unit axis in x, y, z and the cosine in
        // w.
        const f32 s = std::sin(c.angle / 2);
        const cQuaternion q(n.x * s, n.y * s, n.z * s, std::cos(c.angle / 2));

        cMatrix fromAxis, fromQuaternion;
        fromAxis.SetRotationAxis(c.axis, c.angle);
        fromQuaternion.SetRotation(q);
        ExpectMatrixNear(fromQuaternion, fromAxis, 1e-5f);

        cQuaternion back;
        fromAxis.GetRotation(&back);
        // q and -q are the same rotation.
        const f32 sign = (back.x * q.x + back.y * q.y + back.z * q.z + back.w * q.w) < 0 ? -1.0f : 1.0f;
        // The sign is taken from the dot product, not from w, because w is close to zero at half
        // turns and its sign means little there.
        EXPECT_NEAR(sign * back.x, q.x, 1e-5f);
        EXPECT_NEAR(sign * back.y, q.y, 1e-5f);
        EXPECT_NEAR(sign * back.z, q.z, 1e-5f);
        EXPECT_NEAR(sign * back.w, q.w, 1e-5f);
    }
}

TEST(Quaternion, SlerpEndsMidpointAndShorterArc)
{
    const cQuaternion from(0, 0, 0, 1);
    const cQuaternion to(0, 0, std::sin(kPi / 4), std::cos(kPi / 4)); // a quarter turn about Z
    cQuaternion out;
    from.Slerp(&out, to, 0.0f);
    EXPECT_NEAR(out.w, 1.0f, 1e-6f);
    from.Slerp(&out, to, 1.0f);
    EXPECT_NEAR(out.z, to.z, 1e-6f);
    EXPECT_NEAR(out.w, to.w, 1e-6f);

    from.Slerp(&out, to, 0.5f);
    // A quarter turn is stored as sin and cos of pi/4, so halfway is an eighth turn, stored with
    // pi/8.
    EXPECT_NEAR(out.z, std::sin(kPi / 8), 1e-6f);
    EXPECT_NEAR(out.w, std::cos(kPi / 8), 1e-6f);
    EXPECT_NEAR(out.x * out.x + out.y * out.y + out.z * out.z + out.w * out.w, 1.0f, 1e-6f);

    // The same end written as -q: still the eighth turn, not the long way round.
    const cQuaternion negated(-to.x, -to.y, -to.z, -to.w);
    cQuaternion viaNegated;
    // Since -q has a negative dot product with the start, one end has to be negated before
    // blending. The results are compared as matrices, because q and -q give the same one.
    from.Slerp(&viaNegated, negated, 0.5f);
    cMatrix a, b;
    a.SetRotation(out);
    b.SetRotation(viaNegated);
    ExpectMatrixNear(a, b, 1e-6f);

    // Nearly equal ends blend without dividing by a vanishing sine.
    const cQuaternion close(0, 0, 1e-4f, 1);
    from.Slerp(&out, close, 0.5f);
    EXPECT_NEAR(out.z, 0.5e-4f, 1e-7f);
    EXPECT_FALSE(std::isnan(out.w));
}

TEST(Matrix, LookAtTurnsZTowardTheTargetAndKeepsThePosition)
{
    const cVector3d position(10, -4, 7);
    // These include straight ahead, straight behind and a direction just off straight behind,
    // where the turning axis is hardest to find.
    const cVector3d directions[] = {{0, 0, 5}, {0, 0, -5},  {3, 0, 0},      {0, -2, 0},
                                    {1, 1, 1}, {-4, 2, -7}, {1e-3f, 0, -1}, {0.2f, -0.1f, 30}};
    for (const cVector3d& d : directions)
    {
        cMatrix m(position, cVector3d(3, 3, 3)); // rows 0 to 2 are replaced
        m.LookAt(position + d);
        cVector3d unit = d;
        unit.Normalize();
        // The angle comes from an arc cosine, which loses digits near a half turn.
        ExpectVectorNear(m.GetRow(2), unit, 1e-4f);
        EXPECT_EQ(m.GetTranslation(), position);
        EXPECT_NEAR(m.GetRow(0).Length(), 1.0f, 1e-5f);
        EXPECT_NEAR(m.GetRow(1).Length(), 1.0f, 1e-5f);
        EXPECT_NEAR(m.GetRow(0).Dot(m.GetRow(1)), 0.0f, 1e-5f);
        // Unit length and right angles would also hold for a mirror image; only the triple product
        // of +1 rules that out.
        EXPECT_NEAR(m.GetRow(0).Cross(m.GetRow(1)).Dot(m.GetRow(2)), 1.0f, 1e-5f) << "not a rotation";
        EXPECT_EQ(m.m[3][3], 1.0f);
    }
}

TEST(Matrix, LookAtAheadBehindAndAtThePosition)
{
    cMatrix ahead(cVector3d(0, 0, -1800));
    // The target lies along +Z already, so the placement must come back exactly unchanged.
    ahead.LookAt(cVector3d(0, 0, 0));
    EXPECT_EQ(ahead, cMatrix(cVector3d(0, 0, -1800)));

    cMatrix behind(cVector3d(1, 2, 3));
    // The direction is opposite to +Z, so their cross product is zero and gives no axis; the turn
    // then goes about Y.
    behind.LookAt(cVector3d(1, 2, -10));
    // A half turn about Y.
    ExpectMatrixNear(behind, cMatrix(-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 1, 2, 3, 1), 1e-6f);

    cMatrix same(cVector3d(1, 2, 3), cVector3d(2, 2, 2));
    // A target at the position gives no direction. The rotation becomes the identity, and the
    // scale of 2 is dropped with it.
    same.LookAt(cVector3d(1, 2, 3));
    EXPECT_EQ(same, cMatrix(cVector3d(1, 2, 3)));
}

TEST(Matrix, OrthographicMapsTheBoxOntoClipSpace)
{
    cMatrix ortho;
    // The ranges map to x = 2x / 1024 - 1 and depth = (z - 1) / 1999, so depth runs from 0 to 1,
    // not from -1.
    ortho.SetOrthoOffCenter(0, 1024, 0, 768, 1, 2000);
    ExpectMatrixNear(
        ortho,
        cMatrix(2.0f / 1024, 0, 0, 0, 0, 2.0f / 768, 0, 0, 0, 0, 1.0f / 1999, 0, -1, -1, -1.0f / 1999, 1),
        1e-7f);
    ExpectVectorNear(Project(cVector3d(0, 0, 1), ortho), cVector3d(-1, -1, 0), 1e-6f);
    ExpectVectorNear(Project(cVector3d(1024, 768, 2000), ortho), cVector3d(1, 1, 1), 1e-6f);

    // The default camera: placed at z -1800, looking at the origin. The origin lands in the bottom-left
    // corner and (1024, 768, 0) in the top-right one.
    cMatrix view(cVector3d(0, 0, -1800));
    view.LookAt(cVector3d());
    // The camera's placement takes camera space to the world, and the view needs the opposite.
    // Inverted, it puts the origin at depth 1800, which projects to (1800 - 1) / 1999.
    ASSERT_TRUE(view.Invert());
    const cMatrix viewProjection = view * ortho;
    ExpectVectorNear(Project(cVector3d(0, 0, 0), viewProjection), cVector3d(-1, -1, 1799.0f / 1999), 1e-6f);
    ExpectVectorNear(Project(cVector3d(1024, 768, 0), viewProjection), cVector3d(1, 1, 1799.0f / 1999),
                     1e-6f);
}

TEST(Matrix, PerspectiveMapsNearAndFarToZeroAndOne)
{
    cMatrix p;
    p.SetPerspectiveFov(kPi / 2, 2.0f, 1.0f, 101.0f);
    ExpectVectorNear(Project(cVector3d(0, 0, 1), p), cVector3d(0, 0, 0), 1e-6f);
    // Depth is 1.01 * (z - 1) / z after the division by w: 0 at z = 1 and 1 at z = 101.
    ExpectVectorNear(Project(cVector3d(0, 0, 101), p), cVector3d(0, 0, 1), 1e-6f);
    // 90 degrees vertically: y = z is the top edge; aspect 2 halves x.
    ExpectVectorNear(Project(cVector3d(101, 101, 101), p), cVector3d(0.5f, 1, 1), 1e-5f);
}

TEST(Matrix, TransformPointIgnoresW)
{
    cMatrix m = kB;
    cVector3d p(1, 2, 3);
    // Source and destination are the same vector, so all three inputs must be read before the
    // first output is written.
    TransformPoint(&p, p, m); // in place
    // (1, 2, 3, 1) x B = (5, 4, 2, 10): x, y, z without dividing by w.
    EXPECT_EQ(p, cVector3d(5, 4, 2));
}

TEST(Frustum, PlanesBoundTheOrthographicView)
{
    cMatrix ortho;
    ortho.SetOrthoOffCenter(0, 1024, 0, 768, 1, 2000);
    cFrustum frustum;
    frustum.Build(ortho);

    const cVector3d inside(512, 384, 1000);
    // The plane normals point inward: a point inside has a positive distance to each plane.
    for (u32 i = 0; i < cFrustum::kPlaneCount; ++i)
        EXPECT_GT(frustum.GetPlane(i).DotCoord(inside), 0.0f) << i;

    // Each plane alone rejects the point pushed past its side.
    const std::pair<u32, cVector3d> outside[] = {
        {0, {-1, 384, 1000}}, {1, {1025, 384, 1000}}, {2, {512, 769, 1000}},
        {3, {512, -1, 1000}}, {4, {512, 384, 2001}},  {5, {512, 384, 0.5f}},
    };
    for (const auto& [plane, point] : outside)
    {
        // Checking the other planes too fixes the order of the indices: 0 and 1 bound x from below
        // and above, 2 and 3 bound y from above and below, and 4 and 5 are far and near.
        for (u32 i = 0; i < cFrustum::kPlaneCount; ++i)
        {
            if (i == plane)
                EXPECT_LT(frustum.GetPlane(i).DotCoord(point), 0.0f) << plane;
            else
                EXPECT_GT(frustum.GetPlane(i).DotCoord(point), 0.0f) << plane << " " << i;
        }
    }
}
