/*
 * Lets the player move tubes between their start places and the sockets, and traces the beams
 * again after each change. A left press calls PickUp or Drop, depending on m_held, and Carry moves
 * the held tube in between. PickUp and Drop both end in TraceAll, which copies the scene into
 * m_tracer, traces each laser and tests for the solution. m_attachments maps a tube to its socket,
 * and a socket is enabled while it is free. m_tubes, m_startMatrices and m_rules share one index.
 */
#include "game/minigames/cMinigameSkull.h"

#include "engine/scene/cSceneCamera.h"
#include "game/minigames/MinigameHelpers.h"

#include "engine/core/cLog.h"
#include "engine/graphics/cTextureResource.h"
#include "engine/graphics/cVertexBuffer.h"
#include "engine/input/cInputManager.h"
#include "engine/resources/cResourceHandle.h"
#include "engine/resources/cXmlResource.h"
#include "engine/scene/cSceneGameVB.h"
#include "engine/scene/cSceneLinks.h"
#include "engine/scene/cSceneManager.h"
#include "engine/scene/cSceneProperties.h"

namespace
{
// Index order blue, red, green, yellow; the yellow laser and reflector are spelled "yello".
constexpr const char* kLaserNames[cMinigameSkull::kLasers] = {"laser_blue", "laser_red", "laser_green",
                                                              "laser_yello"};
// Has to keep the order of kLaserNames: index k stands for a laser, its beam and the reflector
// that laser must reach.
constexpr const char* kReflectorNames[cMinigameSkull::kLasers] = {"reflector_blue_2", "reflector_red_2",
                                                                  "reflector_green_2", "reflector_yello_2"};
constexpr const char* kBeamNames[cMinigameSkull::kLasers] = {"blue", "red", "green", "yellow"};
constexpr const char* kBeamTextures[cMinigameSkull::kLasers] = {"laser_blue", "laser_red", "laser_green",
                                                                "laser_yellow"};
// Traced in this order.
constexpr i32 kTraceOrder[cMinigameSkull::kLasers] = {0, 1, 3, 2};
// The beams lie just in front of the picture; the lasers just in front of the window's plane.
constexpr f32 kBeamDepth = -7.0f;
// Subtracted from the window's z, as smaller z is nearer the front: a window at 100 puts its
// lasers at 90.
constexpr f32 kLaserDepth = 10.0f;
// A carried tube stands this far in front of the window.
constexpr f32 kCarryDepth = 500.0f;
// The pick area of a tube is its box moved by this much in +x and +y.
constexpr f32 kPickShift = 5.0f;

// Recomputes the box when it is stale; without this, a tube that has just been moved could be
// traced at its old place.
const cBoundingBox& WorldBounds(cSceneObject* object)
{
    cTransform& transform = object->GetTransform();
    if (transform.IsWorldBoundsStale())
        transform.UpdateWorldBounds();
    return transform.GetWorldBounds();
}

// The centre in the object's own coordinates. Carry subtracts it so that the cursor holds the
// middle of the tube and not its origin.
cVector3d LocalCentre(cSceneObject* object)
{
    cVector3d centre;
    object->GetTransform().GetLocalBounds().GetCenter(&centre);
    return centre;
}
} // namespace

cMinigameSkull::cMinigameSkull(const std::string&, cSceneObject* parent) : cMinigameBase("skull", parent)
{
    m_background = RequireChild("background");
    if (m_background)
    {
        m_clipBox = WorldBounds(m_background);
        // Only the x and y extents come from the picture; the z range is set to 0 to 1 whatever
        // its depth.
        m_clipBox.min.z = 0.0f;
        m_clipBox.max.z = 1.0f;
    }
    for (i32 k = 0; k < kLasers; ++k)
    {
        m_reflectors[k] = RequireChild(kReflectorNames[k]);
        cSceneGameVB* beam = new cSceneGameVB(kBeamNames[k], this);
        cResourceHandle<cTextureResource> texture(kBeamTextures[k]);
        beam->SetTexture(texture.Get());
        if (cVertexBuffer* buffer = beam->GetVertexBuffer())
            buffer->SetFormat(cSkullTracer::kFormat, nullptr, 0);
        beam->GetTransform().SetLocalMatrix(cMatrix(cVector3d(0.0f, 0.0f, kBeamDepth)));
        m_beams[k] = beam;
        m_lasers[k] = RequireChild(kLaserNames[k]);
    }
    GetLinks().CollectNumbered(m_tubes, "tube_", 1);
    GetLinks().CollectNumbered(m_sockets, "point_", 1);
    for (const char* name :
         {"skill", "reflector_green_2", "reflector_yello_2", "reflector_red_2", "reflector_blue_2"})
        if (cSceneObject* target = RequireChild(name))
            m_targets.push_back(target);
    // Taken before any tube can move. These are local matrices, so Drop and Show put them back
    // with SetLocalMatrix.
    for (cSceneObject* tube : m_tubes)
        m_startMatrices.push_back(tube->GetTransform().GetLocalMatrix());
    // Must follow the collecting of the tubes, since the rule lists are sized and matched by
    // m_tubes.
    ReloadConfig();
    if (m_background)
        GetCamera()->camera.SetClipRect(true, m_clipBox);
    BindSound("insert", "connect");
    BindSound("remove", "connect");
}

void cMinigameSkull::ReloadConfig()
{
    // Cleared first: the first rule that applies wins, so appended rules would never take effect.
    m_rules.assign(m_tubes.size(), {});
    cResourceHandle<cXmlResource> config("skull_config");
    // Without a config each tube still has its own empty rule list, so m_rules[i] in TraceAll
    // stays in range.
    if (!config.Get())
    {
        LOG_WARNING("The skull puzzle has no \"skull_config\": its tubes deflect nothing");
        return;
    }
    // The names are listed in the order of m_tubes, the same order in which the rule lists are
    // stored.
    std::vector<std::string> names;
    for (cSceneObject* tube : m_tubes)
        names.push_back(tube->GetName());
    cSkullTracer::ReadRules(config->GetRoot(), names, &m_rules);
}

// Null covers two cases: a tube that has no entry yet, and one whose entry PickUp has set to null.
cSceneObject* cMinigameSkull::GetSocketOf(cSceneObject* tube) const
{
    const auto it = m_attachments.find(tube);
    return it == m_attachments.end() ? nullptr : it->second;
}

void cMinigameSkull::TraceAll()
{
    // Boxes, positions and rules are copied afresh on each call, because a tube may have moved or
    // the config may have been read again since the last trace.
    m_tracer.tubes.resize(m_tubes.size());
    for (std::size_t i = 0; i < m_tubes.size(); ++i)
    {
        cSkullTracer::sTube& tube = m_tracer.tubes[i];
        tube.box = WorldBounds(m_tubes[i]);
        tube.position = m_tubes[i]->GetTransform().GetWorldMatrix().GetTranslation();
        tube.socketed = GetSocketOf(m_tubes[i]) != nullptr;
        tube.rules = m_rules[i];
    }
    m_tracer.targets.resize(m_targets.size());
    for (std::size_t i = 0; i < m_targets.size(); ++i)
    {
        cSkullTracer::sTarget& target = m_tracer.targets[i];
        target.box = WorldBounds(m_targets[i]);
        target.position = m_targets[i]->GetTransform().GetWorldMatrix().GetTranslation();
        // A target that is none of the reflectors, such as "skill", keeps -1 and so matches no
        // laser index.
        target.owner = -1;
        for (i32 k = 0; k < kLasers; ++k)
            if (m_targets[i] == m_reflectors[k])
                target.owner = k;
    }
    // TraceLaser adds to this count, so it starts from zero for every full trace. Three beams on
    // their reflectors give 3 and do not solve.
    m_hits = 0;
    for (i32 k : kTraceOrder)
        TraceLaser(k);
    if (m_hits == kLasers && !IsSolved())
        SolveWithVictorySound();
}

void cMinigameSkull::TraceLaser(i32 k)
{
    cSceneObject* laser = m_lasers[k];
    // Cleared before the null test, so a missing laser reports no points.
    m_points[k].clear();
    if (!laser)
        return;
    const cVector3d direction = cSkullTracer::DirectionOf(laser->GetProperties().GetProperty("ray"));
    cVector3d origin;
    WorldBounds(laser).GetCenter(&origin);
    // The trace starts on the plane z = 0, whatever depth the laser is drawn at.
    origin.z = 0.0f;
    if (m_tracer.Trace(k, origin, direction, &m_points[k]))
        ++m_hits;

    cMatrix world = laser->GetTransform().GetWorldMatrix();
    cVector3d at = world.GetTranslation();
    // Only z is changed. The x and y that give the trace its origin stay the same, so repeated
    // traces do not make the laser drift.
    at.z = GetTransform().GetWorldMatrix().GetTranslation().z - kLaserDepth;
    world.SetTranslation(at);
    laser->GetTransform().SetWorldMatrix(world);

    // One vertex list serves all the lasers in turn, so it is emptied before each beam is built.
    m_vertices.clear();
    cSkullTracer::BuildBeam(m_points[k], &m_vertices);
    cVertexBuffer* buffer = m_beams[k]->GetVertexBuffer();
    if (buffer && !m_vertices.empty())
        buffer->SetVertices(m_vertices.data(), static_cast<u32>(m_vertices.size()));
}

// Takes the first tube in m_tubes order whose shifted box the ray crosses, not the nearest one. A
// click that hits none leaves m_held null, and the beams are still traced.
void cMinigameSkull::PickUp()
{
    for (cSceneObject* tube : m_tubes)
    {
        cRay ray;
        tube->GetPickRay(&ray);
        // A copy, so the shift does not touch the tube's real bounds. A box from 0 to 40 in x is
        // picked from 5 to 45.
        cBoundingBox area = tube->GetTransform().GetLocalBounds();
        area.min += cVector3d(kPickShift, kPickShift, 0.0f);
        area.max += cVector3d(kPickShift, kPickShift, 0.0f);
        if (!area.IntersectsSegment(ray))
            continue;
        m_held = tube;
        // The socket has to be looked up before the entry is set to null below; otherwise it would
        // stay disabled and take no tube again until the next Show.
        if (cSceneObject* socket = GetSocketOf(tube))
        {
            socket->GetProperties().SetEnabled(true);
            PlaySound("remove", false, true);
        }
        m_attachments[tube] = nullptr;
        // Keeps the tube's orientation and scale for the whole carry, with z brought to the
        // window's plane. Carry and Drop both measure their depth from this z.
        m_holdMatrix = tube->GetTransform().GetWorldMatrix();
        cVector3d at = m_holdMatrix.GetTranslation();
        at.z = GetTransform().GetWorldMatrix().GetTranslation().z;
        m_holdMatrix.SetTranslation(at);
        break;
    }
    TraceAll();
}

void cMinigameSkull::Drop()
{
    cSceneObject* tube = m_held;
    std::size_t index = 0;
    // The search has no end test: m_held is only ever set from m_tubes, so it is found. Drop must
    // not be called with no tube held.
    while (m_tubes[index] != tube)
        ++index;
    // The tube goes home first. If no free socket is hit, this is where it stays; a hit below
    // overrides it.
    tube->GetTransform().SetLocalMatrix(m_startMatrices[index]);
    for (cSceneObject* socket : m_sockets)
    {
        if (!socket->GetProperties().IsEnabled() || !IsVisualHit(socket))
            continue;
        m_attachments[tube] = socket;
        socket->GetProperties().SetEnabled(false);
        const cVector3d at = socket->GetTransform().GetWorldMatrix().GetTranslation();
        // The matrix is built from a position alone, with the socket's x and y. The depth is that
        // of a carried tube: with the window at z 0 the tube stands at -500.
        tube->GetTransform().SetWorldMatrix(
            cMatrix(cVector3d(at.x, at.y, m_holdMatrix.GetTranslation().z - kCarryDepth)));
        PlaySound("insert", false, true);
        break;
    }
    m_held = nullptr;
    TraceAll();
}

void cMinigameSkull::Carry()
{
    const cRay& ray = cSceneManager::GetInstance()->GetPickRay();
    const cVector3d centre = LocalCentre(m_held);
    cMatrix world = m_holdMatrix;
    // The ray's origin serves as the cursor position: at x 300, a tube whose local centre is at 20
    // is placed at 280.
    world.SetTranslation(cVector3d(ray.origin.x - centre.x, ray.origin.y - centre.y,
                                   m_holdMatrix.GetTranslation().z - kCarryDepth));
    m_held->GetTransform().SetWorldMatrix(world);
}

bool cMinigameSkull::HandleInput()
{
    if (IsSolved())
        return false;
    cInputManager* input = cInputManager::GetInstance();
    if (input->GetRecord(cInputManager::kKeyboard).IsPressed(kReloadKey))
    {
        ReloadConfig();
        TraceAll();
    }
    // On the frame of a press the tube is either taken or dropped, and carrying starts with the
    // next call that has no press.
    if (input->GetRecord(cInputManager::kMouse).IsPressed(cInputManager::kMouseLeft))
    {
        if (m_held)
            Drop();
        else
            PickUp();
    }
    else if (m_held)
        Carry();
    return false;
}

void cMinigameSkull::Show()
{
    cMinigameBase::Show();
    // Tubes, sockets and attachments are all reset before the trace, so no beam is bent by a tube
    // left in a socket when the window was last open.
    for (std::size_t i = 0; i < m_tubes.size(); ++i)
        m_tubes[i]->GetTransform().SetLocalMatrix(m_startMatrices[i]);
    for (cSceneObject* socket : m_sockets)
        socket->GetProperties().SetEnabled(true);
    m_attachments.clear();
    m_held = nullptr;
    TraceAll();
}
