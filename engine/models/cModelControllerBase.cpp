#include "engine/models/cModelControllerBase.h"

#include "engine/graphics/cIndexBuffer.h"
#include "engine/graphics/cVertexBuffer.h"
#include "engine/models/cAnimator.h"
#include "engine/models/cModel.h"
#include "engine/models/cMorphingAnimator.h"
#include "engine/models/cSkeletalAnimator.h"
#include "engine/models/cTextureAnimator.h"
#include "engine/resources/cResource.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr f32 kPlaneEpsilon = 0.0001f;
constexpr f32 kRayEpsilon = 0.00001f;

// Dividing by zero gives infinities or NaN, which every test below rejects anyway; refusing it
// here keeps floating-point traps and sanitizers quiet and gives the same answers.
bool Divide(f32 numerator, f32 denominator, f32* out)
{
    if (denominator == 0.0f)
        return false;
    *out = numerator / denominator;
    return true;
}

// Two coordinates of a point projected onto the plane of the axes the triangle spans best.
struct sPoint2
{
    f32 first;
    f32 second;
};

sPoint2 Project(const cVector3d& v, int droppedAxis)
{
    switch (droppedAxis)
    {
    case 0:
        return {v.y, v.z};
    case 1:
        return {v.x, v.z};
    default:
        return {v.x, v.y};
    }
}

// The triangle hit of HitTest: the plane first, then barycentric coordinates in 2-D.
// The corners come by value: in registers, so that the caller's loop need not keep them in memory.
bool HitsTriangleExactly(const cRay& ray, cVector3d p0, cVector3d p1, cVector3d p2)
{
    cVector3d n = (p1 - p0).Cross(p2 - p0);
    f32 d = -n.Dot(p0);
    const f32 length = n.Length();
    if (length >= kPlaneEpsilon)
    {
        n = n / length;
        d /= length;
    }
    const f32 c = n.Dot(ray.direction);
    if (!(std::fabs(c) >= kPlaneEpsilon))
        return false; // parallel to the plane
    const f32 t = -(n.Dot(ray.origin) + d) / c;
    if (!(t > 0.0f))
        return false; // the plane lies behind the origin
    const cVector3d point = ray.origin + ray.direction * t;

    const f32 ax = std::fabs(n.x);
    const f32 ay = std::fabs(n.y);
    const f32 az = std::fabs(n.z);
    const f32 largest = std::fmax(ax, std::fmax(ay, az));
    int dropped = 2;
    if (std::fabs(largest - ax) < kPlaneEpsilon)
        dropped = 0;
    else if (std::fabs(largest - ay) < kPlaneEpsilon)
        dropped = 1;

    const sPoint2 p = Project(point - p0, dropped);
    const sPoint2 b1 = Project(p1 - p0, dropped);
    const sPoint2 b2 = Project(p2 - p0, dropped);
    f32 alpha = 0.0f;
    f32 beta = 0.0f;
    if (std::fabs(b1.first) < kPlaneEpsilon)
    {
        if (!Divide(p.first, b2.first, &beta) || !(beta >= 0.0f && beta <= 1.0f))
            return false;
        if (!Divide(p.second - b2.second * beta, b1.second, &alpha) || !(alpha >= 0.0f))
            return false;
    }
    else
    {
        if (!Divide(b1.first * p.second - b1.second * p.first, b1.first * b2.second - b1.second * b2.first,
                    &beta) ||
            !(beta >= 0.0f && beta <= 1.0f))
            return false;
        if (!Divide(p.first - b2.first * beta, b1.first, &alpha) || !(alpha >= 0.0f))
            return false;
    }
    return alpha + beta <= 1.0f;
}

// Most triangles of a model lie well away from the click. The filter (MayHit) turns those away with
// the few multiplications of a Moller-Trumbore test and no division; the rest go to the exact test
// above, so that every answer is the one it gives. Its margins bound the rounding of both tests from
// the extent of the model's positions and of the ray, with a wide factor to spare, so nothing the exact
// test would hit is turned away; a ray too close to a triangle's plane for the sign of the estimate to
// be trusted goes to the exact test.
struct sTriangleFilter
{
    sTriangleFilter(const cRay& ray, const cVector3d& lowest, const cVector3d& highest) : ray(ray)
    {
        const cVector3d& o = ray.origin;
        const cVector3d& d = ray.direction;
        // Sums of absolute components bound every edge, every origin-to-corner vector and every
        // product of them that the filter forms.
        const f32 edges = (highest.x - lowest.x) + (highest.y - lowest.y) + (highest.z - lowest.z);
        const f32 reach = std::fmax(std::fabs(o.x - lowest.x), std::fabs(o.x - highest.x)) +
                          std::fmax(std::fabs(o.y - lowest.y), std::fabs(o.y - highest.y)) +
                          std::fmax(std::fabs(o.z - lowest.z), std::fabs(o.z - highest.z));
        const f32 along = std::fabs(d.x) + std::fabs(d.y) + std::fabs(d.z);
        constexpr f32 kRounding = 0.00002f; // some 160 units in the last place of a float
        margin = kRounding * reach * along * edges;
        detFloor = kRounding * edges * edges * along;
    }

    bool MayHit(const cVector3d& p0, const cVector3d& p1, const cVector3d& p2) const
    {
        const cVector3d& d = ray.direction;
        const cVector3d e1 = p1 - p0;
        const cVector3d e2 = p2 - p0;
        const cVector3d p = d.Cross(e2);
        const f32 det = e1.Dot(p);
        if (!(std::fabs(det) > detFloor))
            return true;
        // The barycentric coordinates of the hit are uScaled / det and vScaled / det; multiplying by the
        // sign of det (exact) makes the scale positive without a branch.
        const f32 sign = std::copysign(1.0f, det);
        const f32 size = det * sign;
        const f32 slack = 0.001f * size + margin;
        const cVector3d s = ray.origin - p0;
        const f32 uScaled = s.Dot(p) * sign;
        // A hit has u and v each within slack of at least 0 and u + v within 2 x slack of at most 1, so u
        // is within 3 x slack of at most 1: most triangles are turned away here, before q is formed.
        if (uScaled < -slack || uScaled > size + 3.0f * slack)
            return false;
        const cVector3d q = s.Cross(e1);
        const f32 vScaled = d.Dot(q) * sign;
        if (vScaled < -slack || uScaled + vScaled > size + 2.0f * slack)
            return false;
        return true;
    }

    // A copy, so that the loop keeps it in registers.
    const cRay ray;
    f32 margin = 0.0f;
    f32 detFloor = 0.0f;
};

// The exact test of a triangle the filter let through, its corners read again by index: the loop then
// need not keep them once the filter is done with them.
template <class tPositions>
[[gnu::noinline]] bool HitsTriangleAt(const cRay& ray, const tPositions& positions, u32 a, u32 b, u32 c)
{
    return HitsTriangleExactly(ray, positions.Get(a), positions.Get(b), positions.Get(c));
}

// A point computed on an axis-aligned edge comes out a rounding step off the edge's one coordinate,
// so the range is widened by a little more than that.
bool Between(f32 value, f32 a, f32 b)
{
    const f32 slack = 0.00001f * std::max({1.0f, std::fabs(a), std::fabs(b)});
    return a <= b ? (a - slack <= value && value <= b + slack) : (b - slack <= value && value <= a + slack);
}

// A ray running along a triangle's plane meets it on an edge. Only x and y are compared: in the
// scene's planes of constant z that is where the edge and the line of the ray cross.
bool HitsEdge(const cRay& ray, const cVector3d& e0, const cVector3d& e1, f32* distance)
{
    const cVector3d& o = ray.origin;
    const cVector3d& dir = ray.direction;
    const f32 dx = e0.x - e1.x;
    const f32 dy = e1.y - e0.y;
    const f32 h = dir.y * dx + dy * dir.x;
    if (std::fabs(h) < kRayEpsilon)
        return false;
    const f32 rayTerm = dir.x * o.y - o.x * dir.y;
    const f32 edgeTerm = e1.x * e0.y - e0.x * e1.y;
    const f32 x = (-dir.x * edgeTerm - dx * rayTerm) / h;
    const f32 y = (dy * rayTerm - dir.y * edgeTerm) / h;
    if (!Between(x, e0.x, e1.x) || !Between(y, e0.y, e1.y))
        return false;
    *distance = cVector3d(x - o.x, y - o.y, -o.z).Length();
    return true;
}

// A ray running along the triangle's plane: the nearest of the edges it meets, or NaN when it meets
// none. Kept out of line, its corners read again by index, so that the usual case's loop stays small
// and need not keep the corners in memory for it.
template <class tPositions>
[[gnu::noinline]] f32 NearestEdgeHitAt(const cRay& ray, const tPositions& positions, u32 a, u32 b, u32 c)
{
    const cVector3d p0 = positions.Get(a);
    const cVector3d p1 = positions.Get(b);
    const cVector3d p2 = positions.Get(c);
    f32 nearest = cModelControllerBase::kNoHitDistance;
    bool hit = false;
    const cVector3d* edges[3][2] = {{&p0, &p1}, {&p1, &p2}, {&p0, &p2}};
    for (const auto& edge : edges)
    {
        f32 d = 0.0f;
        if (HitsEdge(ray, *edge[0], *edge[1], &d))
        {
            hit = true;
            if (d < nearest)
                nearest = d;
        }
    }
    return hit ? nearest : NAN;
}

// Moller-Trumbore. The distance is along the line of the ray (directionLength is the length of the
// ray's direction, measured once per model) and t is not tested for sign: a triangle behind the origin
// is reported with a negative distance, so it wins as the nearest. NaN when the triangle is not hit, so
// that the caller's "nearer than the best so far" turns it away with no test of its own. Inline in
// both of the caller's loops: a call per triangle costs as much as the test.
template <class tPositions>
[[gnu::always_inline]] inline f32 IntersectTriangleAt(const cRay& ray, f32 directionLength, const tPositions& positions, u32 a, u32 b, u32 c)
{
    const cVector3d p0 = positions.Get(a);
    const cVector3d e1 = positions.Get(b) - p0;
    const cVector3d e2 = positions.Get(c) - p0;
    const cVector3d p = ray.direction.Cross(e2);
    const f32 det = e1.Dot(p);
    if (-kRayEpsilon < det && det < kRayEpsilon)
        return NearestEdgeHitAt(ray, positions, a, b, c);
    const f32 inverse = 1.0f / det;
    const cVector3d s = ray.origin - p0;
    const f32 u = s.Dot(p) * inverse;
    if (!(u >= 0.0f && u <= 1.0f))
        return NAN;
    const cVector3d q = s.Cross(e1);
    const f32 v = ray.direction.Dot(q) * inverse;
    if (!(v >= 0.0f && u + v <= 1.0f))
        return NAN;
    return e2.Dot(q) * inverse * directionLength;
}
} // namespace

cModelControllerBase::cModelControllerBase() = default;

cModelControllerBase::cModelControllerBase(const cModelReference& model)
{
    SetModel(model);
}

cModelControllerBase::cModelControllerBase(const cModelControllerBase& other)
{
    Assign(other);
}

cModelControllerBase& cModelControllerBase::operator=(const cModelControllerBase& other)
{
    Assign(other);
    return *this;
}

cModelControllerBase::~cModelControllerBase()
{
    DeleteAnimator();
    m_materials.clear();
    ReleaseOwnVertexBuffer();
    SetShader(nullptr);
}

void cModelControllerBase::SetModel(const cModelReference& model)
{
    // A copy first: the reference may be this controller's own.
    m_model = cModelReference(model);
    cModel* bound = m_model.GetModel();

    m_indexBuffer = bound ? &bound->GetIndexBuffer() : nullptr;
    m_drawVertexBuffer = bound ? &bound->GetVertexBuffer() : nullptr;

    m_materials.clear();
    if (bound)
    {
        m_materials.reserve(bound->GetSubsets().size());
        for (const sModelSubset& subset : bound->GetSubsets())
            m_materials.emplace_back(subset);
    }

    cAnimator* animator = bound ? CreateAnimator(*bound) : nullptr;
    DeleteAnimator();
    m_animator = animator;

    ReleaseOwnVertexBuffer();
    if (m_animator && m_animator->NeedsOwnVertexBuffer())
        MakeOwnVertexBuffer();
}

void cModelControllerBase::Assign(const cModelControllerBase& other)
{
    if (&other == this)
        return;
    m_model = other.m_model;
    SetShader(other.m_shader);
    cModel* bound = m_model.GetModel();
    m_indexBuffer = other.m_indexBuffer;
    m_drawVertexBuffer = bound ? &bound->GetVertexBuffer() : nullptr;
    m_materials = other.m_materials;

    DeleteAnimator();
    m_animator = other.m_animator ? other.m_animator->Clone(this) : nullptr;

    // Never the other's copy: its animator rewrites that one every frame.
    ReleaseOwnVertexBuffer();
    if (m_animator && m_animator->NeedsOwnVertexBuffer())
        MakeOwnVertexBuffer();
}

cAnimator* cModelControllerBase::CreateAnimator(const cModel& model)
{
    if (model.HasSkeletalAnimation())
    {
        // Setup reads the vertices of the draw vertex buffer, which is still the model's own here.
        cSkeletalAnimator* animator = new cSkeletalAnimator(this, nullptr);
        const sModelData& data = model.GetData();
        animator->Setup(data.skin, data.skeletalClips, data.channels);
        return animator;
    }
    if (model.HasMorphAnimation())
        return new cMorphingAnimator(this, model);
    if (model.HasTextureAnimation())
        return new cTextureAnimator(this, model.GetTextureAnim());
    return nullptr;
}

void cModelControllerBase::DeleteAnimator()
{
    delete m_animator;
    m_animator = nullptr;
}

void cModelControllerBase::MakeOwnVertexBuffer()
{
    const cModel* model = m_model.GetModel();
    if (m_ownVertexBuffer || !model)
        return;
    const sModelData& data = model->GetData();
    cVertexBuffer* buffer = nullptr;
    if (data.vertexFormat == kModelDeclarationFormat)
        buffer = new cVertexBuffer(cVertexBuffer::kDeclarationFormat,
                                   data.declaration.empty() ? nullptr : data.declaration.data(),
                                   u32(data.declaration.size()));
    else
        buffer = new cVertexBuffer(i32(data.vertexFormat), nullptr, 0);
    buffer->SetDynamic(true);
    const u32 stride = buffer->GetStride();
    const u32 count = stride ? u32(data.vertexBytes.size() / stride) : 0;
    buffer->SetVertices(data.vertexBytes.data(), count);
    m_ownVertexBuffer.Reset(buffer);
    m_drawVertexBuffer = buffer;
}

void cModelControllerBase::ReleaseOwnVertexBuffer()
{
    if (!m_ownVertexBuffer)
        return;
    if (m_drawVertexBuffer == m_ownVertexBuffer.Get())
    {
        cModel* model = m_model.GetModel();
        m_drawVertexBuffer = model ? &model->GetVertexBuffer() : nullptr;
    }
    m_ownVertexBuffer.Release();
}

void cModelControllerBase::DrawOwnVertexBuffer(bool own)
{
    cModel* model = m_model.GetModel();
    if (own && m_ownVertexBuffer)
        m_drawVertexBuffer = m_ownVertexBuffer.Get();
    else
        m_drawVertexBuffer = model ? &model->GetVertexBuffer() : nullptr;
}

void cModelControllerBase::SetTextureOffset(f32 u, f32 v)
{
    for (cMaterialController& material : m_materials)
        material.SetTextureOffset(u, v);
}

void cModelControllerBase::SetShader(cResource* shader)
{
    if (shader == m_shader)
        return;
    if (shader)
        shader->AddRef();
    if (m_shader)
        m_shader->Release();
    m_shader = shader;
}

cVector3d cModelControllerBase::sPositions::Get(u32 vertex) const
{
    // Vertex bytes need not be aligned for floats. One copy per float lets each go straight to a
    // register.
    const u8* at = bytes + size_t(vertex) * stride;
    cVector3d position;
    std::memcpy(&position.x, at, sizeof(f32));
    std::memcpy(&position.y, at + sizeof(f32), sizeof(f32));
    std::memcpy(&position.z, at + 2 * sizeof(f32), sizeof(f32));
    return position;
}

bool cModelControllerBase::GetPositions(sPositions* out) const
{
    const cModel* model = m_model.GetModel();
    if (!model || !m_drawVertexBuffer)
        return false;
    out->stride = m_drawVertexBuffer->GetStride();
    if (out->stride < 3 * sizeof(f32))
        return false;
    if (cVertexBuffer* own = m_ownVertexBuffer.Get())
    {
        out->bytes = static_cast<const u8*>(own->Lock(0, 0, true));
        out->count = out->bytes ? own->GetUsedCount() : 0;
        own->Unlock();
    }
    else
    {
        const std::vector<u8>& bytes = model->GetVertexBytes();
        out->bytes = bytes.data();
        out->count = u32(bytes.size() / out->stride);
    }
    return out->bytes != nullptr && out->count > 0;
}

template <class tVisit>
bool cModelControllerBase::VisitTriangleIndices(const cModel& model, u32 vertexCount, tVisit visit)
{
    const std::vector<u16>& indices = model.GetIndices();
    // Usually every index is in range, and the loop need not check each.
    if (model.GetIndexLimit() <= vertexCount)
    {
        for (size_t i = 0; i + 2 < indices.size(); i += 3)
        {
            if (visit(indices[i], indices[i + 1], indices[i + 2]))
                return true;
        }
        return false;
    }
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
    {
        const u16 a = indices[i];
        const u16 b = indices[i + 1];
        const u16 c = indices[i + 2];
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount)
            continue;
        if (visit(a, b, c))
            return true;
    }
    return false;
}

bool cModelControllerBase::HitTest(const cRay& ray) const
{
    const cModel* model = m_model.GetModel();
    if (!model || !model->GetBoundingBox().IntersectsSegment(ray))
        return false;
    sPositions positions;
    if (!GetPositions(&positions))
        return false;
    // The model's own bytes have their box from loading; animated copies are measured here.
    cBoundingBox bounds = model->GetPositionBounds();
    if (m_ownVertexBuffer.Get() || positions.bytes != model->GetVertexBytes().data() ||
        positions.stride != model->GetVertexBuffer().GetStride())
    {
        bounds = cBoundingBox();
        for (u32 i = 0; i < positions.count; ++i)
            bounds.AddPoint(positions.Get(i));
    }
    const sTriangleFilter filter(ray, bounds.min, bounds.max);
    return VisitTriangleIndices(*model, positions.count,
                                [&](u32 a, u32 b, u32 c)
                                {
                                    return filter.MayHit(positions.Get(a), positions.Get(b),
                                                         positions.Get(c)) &&
                                           HitsTriangleAt(filter.ray, positions, a, b, c);
                                });
}

bool cModelControllerBase::IntersectRay(const cRay& ray, cVector3d* point) const
{
    const cModel* model = m_model.GetModel();
    if (!model || !model->GetBoundingBox().IntersectsSegment(ray))
        return false;
    f32 nearest = kNoHitDistance;
    bool hit = false;
    // A copy the loop keeps in registers.
    const cRay local = ray;
    const f32 directionLength = ray.direction.Length();
    // Every triangle is tried: a hit counts only nearer than the best so far, so that the point always
    // shows it.
    sPositions positions;
    if (GetPositions(&positions))
        VisitTriangleIndices(*model, positions.count,
                             [&](u32 a, u32 b, u32 c)
                             {
                                 const f32 distance = IntersectTriangleAt(local, directionLength, positions, a, b, c);
                                 if (distance < nearest)
                                 {
                                     nearest = distance;
                                     hit = true;
                                 }
                                 return false;
                             });
    if (point)
    {
        cVector3d direction = ray.direction;
        direction.Normalize();
        *point = ray.origin + direction * nearest;
    }
    return hit;
}
