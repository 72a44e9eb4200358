/*
 * Lets the player carry pieces to targets by clicking: one click picks a piece up, the next drops
 * it. HandleInput keeps the carried piece in m_held and lowers m_remaining for each match, and
 * Update solves the puzzle once that count reaches zero. Show restores the pieces and the count.
 */
#include "game/minigames/cMinigameFingers.h"

#include "engine/input/cInputManager.h"
#include "engine/scene/cMotionProxy.h"
#include "engine/scene/cSceneCamera.h"
#include "engine/scene/cSceneManager.h"
#include "game/minigames/MinigameHelpers.h"

#include <algorithm>

namespace
{
// Also serves as the predicate of the target search, so a target counts when the cursor is over
// it, wherever the piece's edges are.
bool IsHit(cSceneObject* object)
{
    cRay ray;
    object->GetPickRay(&ray);
    return object->HitTestVisual(ray);
}
} // namespace

cMinigameFingers::cMinigameFingers(const std::string&, cSceneObject* parent)
    : cMinigameBase("fingers", parent)
{
    if (cSceneObject* background = GetLinks().FindChild("background"))
        ClipCameraToObject(GetCamera()->camera, background);
    // Targets and pieces are paired by their position in these two lists, so both must be
    // collected in the same number order.
    GetLinks().CollectNumbered(m_targets, "red_", 1);
    GetLinks().CollectNumbered(m_pieces, "finger_d", 1);
    BindSound("bip", "bip");
    BindSound("error", "error");
}

bool cMinigameFingers::HandleInput()
{
    if (m_solved)
        return false;
    const sInputRecord& mouse = cInputManager::GetInstance()->GetRecord(cInputManager::kMouse);
    const bool pressed = mouse.IsPressed(cInputManager::kMouseLeft);
    if (pressed && !m_held)
    {
        for (cSceneObject* piece : m_pieces)
        {
            // A placed piece is disabled and cannot be picked up again. When pieces overlap, the
            // first in the list wins.
            if (piece->GetProperties().IsEnabled() && IsHit(piece))
            {
                m_held = piece;
                m_startMatrix = piece->GetTransform().GetWorldMatrix();
                break;
            }
        }
    }
    else if (pressed)
    {
        // The piece always goes back to where it was picked up.
        m_held->GetTransform().SetWorldMatrix(m_startMatrix);
        const auto target = std::find_if(m_targets.begin(), m_targets.end(), IsHit);
        if (target != m_targets.end())
        {
            const auto piece = std::find(m_pieces.begin(), m_pieces.end(), m_held);
            // Compares list positions: with unbroken numbering "finger_d3" and "red_3" both stand
            // at 2 and match, while "red_4" at 3 gives the error sound.
            if (target - m_targets.begin() == piece - m_pieces.begin())
            {
                --m_remaining;
                (*target)->GetMotionProxy().PlayMotion("fadeon");
                m_held->GetProperties().SetEnabled(false);
                m_held->GetTransform().SetColor(1.0f, 1.0f, 1.0f, 0.3f);
                PlaySound("bip", false, true);
            }
            else
                PlaySound("error", false, true);
        }
        m_held = nullptr;
    }
    else if (m_held)
    {
        // The piece's box centre follows the cursor, at the depth it was picked up.
        const cVector3d& cursor = cSceneManager::GetInstance()->GetPickRay().origin;
        cVector3d centre;
        m_held->GetTransform().GetLocalBounds().GetCenter(&centre);
        cMatrix m = m_startMatrix;
        // With the cursor at (5, 3) and a box centre of (1, 0.5) the piece is placed at (4, 2.5).
        m.SetTranslation({cursor.x - centre.x, cursor.y - centre.y, m_startMatrix.GetTranslation().z});
        m_held->GetTransform().SetWorldMatrix(m);
    }
    return false;
}

void cMinigameFingers::Update(f32 dt)
{
    cMinigameBase::Update(dt);
    // The test of m_solved keeps the victory from being started again on later frames.
    if (!m_solved && m_remaining <= 0)
        SolveWithVictorySound();
}

void cMinigameFingers::Show()
{
    cMinigameBase::Show();
    for (cSceneObject* piece : m_pieces)
    {
        // Undoes the fading and disabling that a match left on a piece.
        piece->GetTransform().SetColor(1.0f, 1.0f, 1.0f, 1.0f);
        piece->GetProperties().SetEnabled(true);
    }
    m_held = nullptr;
    m_remaining = static_cast<i32>(m_pieces.size());
}
