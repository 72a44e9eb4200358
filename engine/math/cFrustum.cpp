#include "engine/math/cFrustum.h"

#include "engine/math/cMatrix.h"

void cFrustum::Build(const cMatrix& viewProjection)
{
    const auto& m = viewProjection.m;
    // Column c of the matrix is (m[0][c], m[1][c], m[2][c], m[3][c]); the clip-space tests
    // -w <= x <= w, -w <= y <= w, 0 <= z <= w become these sums and differences of columns.
    auto combine = [&m](int c, f32 sign, int other)
    {
        return cPlane(m[0][c] + sign * m[0][other], m[1][c] + sign * m[1][other],
                      m[2][c] + sign * m[2][other], m[3][c] + sign * m[3][other]);
    };
    m_planes[0] = combine(3, 1.0f, 0);
    m_planes[1] = combine(3, -1.0f, 0);
    m_planes[2] = combine(3, -1.0f, 1);
    m_planes[3] = combine(3, 1.0f, 1);
    m_planes[4] = combine(3, -1.0f, 2);
    m_planes[5] = cPlane(m[0][2], m[1][2], m[2][2], m[3][2]);
}
