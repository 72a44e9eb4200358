/*
 * Follows a laser beam through the plane z = 0 and turns its path into triangles. Trace repeats
 * TraceStep, which finds the nearest tube or target, adds one segment and, at a tube with a
 * fitting rule, bends the beam for the next step. Each step adds exactly two points, a start and
 * an end, and BuildBeam relies on those pairs. ReadRules fills the angle rules, one list for each
 * tube name.
 */
#include "game/minigames/cSkullTracer.h"

#include "engine/core/TextUtils.h"
#include "engine/core/cXmlNode.h"
#include "engine/math/MathHelpers.h"
#include "engine/math/cMatrix.h"
#include "engine/math/cRay.h"

namespace
{
constexpr f32 kTwoPi = 6.2831855f;
constexpr f32 kDegreesPerRadian = 57.2957763671875f;
constexpr f32 kRadiansPerDegree = 0.017453292f;
constexpr f32 kQuarterTurn = 1.5707964f;

cBoundingBox Flattened(const cBoundingBox& box)
{
    cBoundingBox flat = box;
    flat.min.z = 0.0f;
    flat.max.z = 0.0f;
    return flat;
}

f32 CentreDistance(const cBoundingBox& box, const cVector3d& origin)
{
    cVector3d centre;
    box.GetCenter(&centre);
    return (centre - origin).Length();
}

cVector3d Rotated(const cVector3d& v, f32 angle)
{
    cMatrix rotation;
    rotation.SetRotationZ(angle);
    cVector3d out;
    TransformPoint(&out, v, rotation);
    return out;
}

// A missing attribute reads as 0.
f32 AttributeFloat(const cXmlNode& element, const char* name)
{
    const cXmlNode* attribute = element.FindAttribute(name);
    return attribute ? StringToFloat(attribute->GetValue()) : 0.0f;
}
} // namespace

cVector3d cSkullTracer::DirectionOf(const std::string& ray)
{
    if (ray == "up")
        return {0.0f, kRayLength, 0.0f};
    if (ray == "down")
        return {0.0f, -kRayLength, 0.0f};
    if (ray == "left")
        return {-kRayLength, 0.0f, 0.0f};
    // Any other name counts as right.
    return {kRayLength, 0.0f, 0.0f};
}

// Degrees from straight up, growing towards the left: up is 0, left 90, down 180 and right 270.
// The angle to the up axis alone cannot tell left from right, hence the mirroring for positive x.
f32 cSkullTracer::IncomingAngle(const cVector3d& direction)
{
    cVector3d n = direction;
    n.Normalize();
    f32 angle = cVector3d(0.0f, 1.0f, 0.0f).AngleTo(n);
    if (n.x > 0.0f)
        angle = kTwoPi - angle;
    return angle * kDegreesPerRadian;
}

// The first matching rule wins, so the order matters where ranges overlap. The result points into
// the given list.
const sSkullRule* cSkullTracer::FindRule(const std::vector<sSkullRule>& rules, f32 angle)
{
    for (const sSkullRule& rule : rules)
        if (FloatInRange(&angle, &rule.min, &rule.max))
            return &rule;
    return nullptr;
}

bool cSkullTracer::Trace(i32 laser, const cVector3d& origin, const cVector3d& direction,
                         std::vector<cVector3d>* points) const
{
    cVector3d o{origin.x, origin.y, 0.0f};
    cVector3d r{direction.x, direction.y, 0.0f};
    i32 last = -1;
    // The limit ends a beam that tubes keep sending round in a loop; such a beam counts as not
    // reaching its own reflector.
    for (i32 segment = 0; segment < kMaxSegments; ++segment)
    {
        const eStep step = TraceStep(laser, &o, &r, &last, points);
        if (step != eStep::Continue)
            return step == eStep::StopOnOwnReflector;
    }
    return false;
}

cSkullTracer::eStep cSkullTracer::TraceStep(i32 laser, cVector3d* origin, cVector3d* direction, i32* last,
                                            std::vector<cVector3d>* points) const
{
    const cVector3d o = *origin;
    const cVector3d r = *direction;
    cVector3d n = r;
    n.Normalize();
    points->push_back(o);

    f32 nearest = 100000.0f;
    i32 tube = -1;
    i32 target = -1;
    for (i32 i = 0; i < static_cast<i32>(tubes.size()); ++i)
    {
        const sTube& t = tubes[i];
        // The new segment starts at the tube just left, whose box could catch the beam again. Only
        // that one tube is skipped, so the beam may return to earlier ones.
        if (i == *last || !t.socketed)
            continue;
        const cBoundingBox box = Flattened(t.box);
        if (!box.IntersectsSegment(cRay(o, r)))
            continue;
        const f32 distance = CentreDistance(box, o);
        if (!(distance < nearest))
            continue;
        cVector3d toTube = t.position - o;
        toTube.Normalize();
        // A box can touch the beam's start while the tube itself lies behind it; such a tube is
        // ignored.
        if (n.Dot(toTube) < 0.0f)
            continue;
        tube = i;
        nearest = distance;
    }
    for (i32 i = 0; i < static_cast<i32>(targets.size()); ++i)
    {
        const cBoundingBox box = Flattened(targets[i].box);
        f32 along = -1.0f;
        if (!box.IntersectRay(cRay(o, r), &along) || !(along >= 0.0f))
            continue;
        const f32 distance = CentreDistance(box, o);
        // The distance left by the tube loop still applies, so a target is chosen only when it is
        // nearer than the tube found.
        if (!(distance < nearest))
            continue;
        target = i;
        tube = -1;
        nearest = distance;
    }

    if (tube < 0 && target < 0)
    {
        points->push_back(o + r);
        return eStep::Stop;
    }
    // The segment stays straight even when it meets the box off centre: from (0,0) heading right,
    // a tube at (50,3) ends it at (50,0).
    const cVector3d p = tube >= 0 ? tubes[tube].position : targets[target].position;
    // The foot of the perpendicular from the candidate's position on the ray.
    cVector3d end = o + n * n.Dot(p - o);
    end.z = 0.0f;
    points->push_back(end);
    if (tube < 0)
        return targets[target].owner == laser ? eStep::StopOnOwnReflector : eStep::Stop;

    const f32 incoming = IncomingAngle(r);
    const sSkullRule* rule = FindRule(tubes[tube].rules, incoming);
    // A tube without a rule for this angle blocks the beam.
    if (!rule)
        return eStep::Stop;
    // Incoming plus turn comes to dest plus angle for the whole range of a rule. With dest 90 and
    // angle 45, an incoming 95 turns by 40 and an incoming 90 by 45, both making 135.
    const f32 turn = rule->angle - (incoming - rule->dest);
    cVector3d outgoing = Rotated(n, turn * kRadiansPerDegree) * kRayLength;
    outgoing.z = 0.0f;
    *origin = end;
    *direction = outgoing;
    *last = tube;
    return eStep::Continue;
}

void cSkullTracer::BuildBeam(const std::vector<cVector3d>& points, std::vector<sBeamVertex>* out)
{
    // Steps by whole pairs, as the end of one segment and the start of the next are stored
    // separately.
    for (std::size_t i = 0; i + 1 < points.size(); i += 2)
    {
        const cVector3d& p0 = points[i];
        const cVector3d& p1 = points[i + 1];
        cVector3d d = p1 - p0;
        d.Normalize();
        d *= kBeamHalfWidth;
        const cVector3d s = Rotated(d, kQuarterTurn);
        const cVector3d a = p0 + s;
        const cVector3d b = p1 + s;
        const cVector3d c = p1 - s;
        const cVector3d e = p0 - s;
        // Two triangles, a-b-c and c-e-a, form a strip around the segment. The first texture
        // coordinate runs from 0 at its start to 1 at its end, the second across its width.
        out->push_back({a.x, a.y, 0.0f, 0.0f, 0.0f});
        out->push_back({b.x, b.y, 0.0f, 1.0f, 0.0f});
        out->push_back({c.x, c.y, 0.0f, 1.0f, 1.0f});
        out->push_back({c.x, c.y, 0.0f, 1.0f, 1.0f});
        out->push_back({e.x, e.y, 0.0f, 0.0f, 1.0f});
        out->push_back({a.x, a.y, 0.0f, 0.0f, 0.0f});
    }
}

void cSkullTracer::ReadRules(const cXmlNode& root, const std::vector<std::string>& tubeNames,
                             std::vector<std::vector<sSkullRule>>* rules)
{
    rules->resize(tubeNames.size());
    for (const cXmlNode* entry = root.GetFirstChild(); entry; entry = entry->GetNext())
    {
        std::size_t tube = 0;
        while (tube < tubeNames.size() && tubeNames[tube] != entry->GetName())
            ++tube;
        // Entries that name no known tube are skipped.
        if (tube == tubeNames.size())
            continue;
        for (const cXmlNode* element = entry->GetFirstChild(); element; element = element->GetNext())
        {
            // Rules are added in document order, which FindRule depends on, and go after any
            // already in the list.
            sSkullRule rule;
            rule.min = AttributeFloat(*element, "min");
            rule.max = AttributeFloat(*element, "max");
            rule.dest = AttributeFloat(*element, "dest");
            rule.angle = AttributeFloat(*element, "angle");
            (*rules)[tube].push_back(rule);
        }
    }
}
