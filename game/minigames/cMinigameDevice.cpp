/*
 * Scatters the parts of a picture and lets the player put them back. The constructor keeps each
 * part's matrix as its goal, and Show moves the parts to random places and turns. A left click
 * picks a loose part up, Update keeps it at the cursor, a right click turns it and the next left
 * click drops it. A drop that passes Snaps fixes the part for good, and the last one solves the
 * puzzle.
 */
#include "game/minigames/cMinigameDevice.h"

#include "engine/math/Random.h"
#include "engine/scene/cSceneCamera.h"
#include "game/minigames/MinigameHelpers.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr f32 kDegrees = 57.2957763671875f;

// low when the range is empty, else a random place in it.
f32 Scatter(f32 low, f32 high)
{
    return low >= high ? low : low + RandomFloat() * (high - low);
}

void SetDepth(cSceneObject* part, f32 z)
{
    cMatrix local = part->GetTransform().GetLocalMatrix();
    local.m[3][2] = z;
    part->GetTransform().SetLocalMatrix(local);
}
} // namespace

cMinigameDevice::cMinigameDevice(const std::string&, cSceneObject* parent) : cMinigameBase(kKey, parent)
{
    RequireNumbered(m_parts, "mashine_", 1, 1);
    m_tableDepth = 0.0f;
    for (cSceneObject* part : m_parts)
    {
        m_restMatrices.push_back(part->GetTransform().GetLocalMatrix());
        // The lowest depth of the parts, but at most 0: rest depths of -5, -20 and 3 give -20, and
        // a carried part then moves at -30.
        m_tableDepth = std::min(m_tableDepth, m_restMatrices.back().m[3][2]);
    }
    m_carryDepth = m_tableDepth - 10.0f;
    m_placed.assign(m_parts.size(), false);
    m_background = GetLinks().FindChild("background");
    if (m_background)
        ClipCameraToObject(GetCamera()->camera, m_background);
    BindSound("wire_rotate", "wire_rotate");
    BindSound("connect", "connect");
}

cMinigameDevice::~cMinigameDevice() = default;

// Compares x and y only, since a carried part has another depth than at rest. A distance of
// exactly kSnapDistance does not snap. Then the angles that the two first rows make with the
// vertical are compared in degrees.
bool cMinigameDevice::Snaps(const cMatrix& rest, const cMatrix& current)
{
    const cVector3d offset(rest.m[3][0] - current.m[3][0], rest.m[3][1] - current.m[3][1], 0.0f);
    if (!(offset.Length() < kSnapDistance))
        return false;
    const cVector3d up(0, 1, 0);
    const f32 restAngle = rest.GetRow(0).AngleTo(up) * kDegrees;
    const f32 currentAngle = current.GetRow(0).AngleTo(up) * kDegrees;
    return std::fabs(restAngle - currentAngle) < kSnapAngle;
}

size_t cMinigameDevice::IndexOf(cSceneObject* part) const
{
    return size_t(std::find(m_parts.begin(), m_parts.end(), part) - m_parts.begin());
}

bool cMinigameDevice::HandleInput()
{
    if (m_solved)
        return false;
    if (IsLeftPressed() && !m_carried)
    {
        std::vector<cSceneObject*> loose;
        for (size_t i = 0; i < m_parts.size(); ++i)
            if (!m_placed[i])
            {
                // A part dropped without snapping is still at the carry depth; levelling all loose
                // parts here undoes that before the next pick. Placed parts are left out and
                // cannot be lifted again.
                SetDepth(m_parts[i], m_tableDepth);
                loose.push_back(m_parts[i]);
            }
        m_carried = FindFirstHit(loose);
        if (m_carried)
        {
            m_carried->MoveInParent(false);
            m_carried->GetTransform().SetColor(0.8f, 0.8f, 0.8f, 0.9f);
        }
        return false;
    }
    if (IsLeftPressed())
    {
        const size_t index = IndexOf(m_carried);
        m_carried->GetTransform().SetColor(0.6f, 0.6f, 0.6f, 0.8f);
        if (Snaps(m_restMatrices[index], m_carried->GetTransform().GetLocalMatrix()))
        {
            // Takes the stored matrix whole, which removes the remaining offset, turn and carry
            // depth.
            m_carried->GetTransform().SetLocalMatrix(m_restMatrices[index]);
            m_carried->GetTransform().SetColor(1, 1, 1, 1);
            m_placed[index] = true;
            PlaySound("connect", false, true);
            if (std::all_of(m_placed.begin(), m_placed.end(), [](bool placed) { return placed; }))
                SolveWithVictorySound();
        }
        // Dropped either way: a part that did not snap stays where it is, loose, and can be picked
        // up again.
        m_carried = nullptr;
        return false;
    }
    if (m_carried && IsRightPressed())
    {
        cMatrix local = m_carried->GetTransform().GetLocalMatrix();
        local.RotateZ(kStep);
        m_carried->GetTransform().SetLocalMatrix(local);
        PlaySound("wire_rotate", false, true);
    }
    return false;
}

void cMinigameDevice::Update(f32 dt)
{
    cMinigameBase::Update(dt);
    if (!m_carried)
        return;
    const cVector3d cursor = GetCursorWorldPosition();
    cMatrix local = m_carried->GetTransform().GetLocalMatrix();
    // Only the position is written, so turns made by right clicks are kept. The part stops at the
    // limits: a cursor at x 900 holds it at 832.
    local.m[3][0] = std::clamp(cursor.x, 192.0f, 832.0f);
    local.m[3][1] = std::clamp(cursor.y, 144.0f, 624.0f);
    local.m[3][2] = m_carryDepth;
    m_carried->GetTransform().SetLocalMatrix(local);
}

void cMinigameDevice::Show()
{
    cMinigameBase::Show();
    for (size_t i = 0; i < m_parts.size(); ++i)
    {
        cMatrix m = m_restMatrices[i];
        const i32 turns = Random() % 11;
        for (i32 k = 0; k < turns; ++k)
            m.RotateZ(kStep);
        const cBoundingBox& box = m_parts[i]->GetTransform().GetLocalBounds();
        // Keeps the box, taken before turning, within 194 to 574: one from -50 to 50 gets a y
        // between 244 and 524. A box taller than 380 leaves no range, and Scatter then returns the
        // low end.
        const f32 y = Scatter(194.0f - box.min.y, 574.0f - box.max.y);
        const f32 x = Scatter(242.0f - box.min.x, 782.0f - box.max.x);
        // Written after the turns, so the position does not depend on what RotateZ does to it.
        m.m[3][0] = x;
        m.m[3][1] = y;
        m.m[3][2] = m_tableDepth;
        m_parts[i]->GetTransform().SetLocalMatrix(m);
        m_parts[i]->GetTransform().SetColor(0.6f, 0.6f, 0.6f, 0.8f);
    }
    m_placed.assign(m_parts.size(), false);
    m_carried = nullptr;
}
