/*
 * Ties the scene's triangles and lights to a board that holds the turns and corner colours. The
 * constructor finds the light objects of each node and hands the corner colours to the board; Show
 * then draws a start rotation for each triangle. A click turns the board at once but only starts
 * the motion, and Update waits for the animation to end before the lights and the win are worked
 * out again. Motion clips are numbered by the board's turn, so the two must stay in step.
 */
#include "game/minigames/cMinigameTriangles.h"

#include "engine/scene/cSceneCamera.h"
#include "game/minigames/MinigameHelpers.h"

#include "engine/core/TextUtils.h"
#include "engine/graphics/cCamera.h"
#include "engine/math/Random.h"
#include "engine/scene/cAnimationProxy.h"
#include "engine/scene/cMotionProxy.h"
#include "engine/scene/cSceneLinks.h"
#include "engine/scene/cSceneProperties.h"

namespace
{
// Takes the centre of the local bounds through the world matrix, so corners are compared by where
// the lights lie, not by their origins.
cVector3d LightCentre(cSceneObject* light)
{
    cTransform& transform = light->GetTransform();
    cVector3d centre;
    transform.GetLocalBounds().GetCenter(&centre);
    cVector3d out;
    TransformPoint(&out, centre, transform.GetWorldMatrix());
    return out;
}

void SetLit(cSceneObject* light, bool lit)
{
    cSceneProperties& properties = light->GetProperties();
    if (lit)
    {
        // A light that is already showing is not marked fresh again when a later evaluation finds
        // it still lit.
        if (!properties.IsVisible() && !properties.IsEffectiveVisible())
            properties.SetFresh(true);
        properties.SetVisible(true);
    }
    else
    {
        properties.SetVisible(false);
        properties.SetFresh(false);
    }
}
} // namespace

cMinigameTriangles::cMinigameTriangles(const std::string&, cSceneObject* parent)
    : cMinigameBase("triangles", parent)
{
    RequireNumbered(m_triangles, "triangle_", 0, cTriangleBoard::kTriangles);
    for (cSceneObject* triangle : m_triangles)
        m_startMatrices.push_back(triangle->GetTransform().GetLocalMatrix());
    m_lights.assign(cTriangleBoard::kNodes, {nullptr, nullptr, nullptr});
    const std::vector<cTriangleBoard::sNode>& nodes = m_board.GetNodes();
    for (i32 n = 0; n < cTriangleBoard::kNodes; ++n)
    {
        const cTriangleBoard::sNode& node = nodes[n];
        if (node.triangle < 0)
        {
            cSceneObject* light = RequireChild(node.light);
            // A fixed light fills all three slots, so loops over nodes and corners need no special
            // case for it.
            m_lights[n] = {light, light, light};
            continue;
        }
        // The node's slots stay null here, and EvaluateBoard passes over null lights.
        if (node.triangle >= static_cast<i32>(m_triangles.size()))
            continue;
        std::vector<cSceneObject*> corners;
        for (cSceneObject* child : m_triangles[node.triangle]->GetChildren())
            if (child->GetName().find("light") != std::string::npos)
                corners.push_back(child);
        if (corners.size() != 3)
        {
            NoteMissing("three lights of 'triangle_" + IntToString(node.triangle) + "'");
            continue;
        }
        // order[c] is the index in corners of the light for board corner c: {2, 0, 1} would put
        // corners[2] in slot 0. The colours follow the same order, so the lit flags fit the
        // lights.
        const std::array<i32, 3> order = cTriangleBoard::OrderCorners(
            {LightCentre(corners[0]), LightCentre(corners[1]), LightCentre(corners[2])});
        std::array<i32, 3> colours{};
        for (i32 c = 0; c < 3; ++c)
        {
            m_lights[n][c] = corners[order[c]];
            colours[c] = cTriangleBoard::ColourOfName(corners[order[c]]->GetName());
        }
        m_board.SetCorners(node.triangle, colours);
    }
    GetCamera()->camera.zEnabled = false;
    BindSound("rotate", "stone_take");
}

void cMinigameTriangles::EvaluateBoard()
{
    std::vector<cTriangleBoard::sLit> lit;
    const bool allLit = m_board.Evaluate(&lit);
    for (i32 n = 0; n < cTriangleBoard::kNodes; ++n)
        for (i32 c = 0; c < 3; ++c)
            if (m_lights[n][c])
                SetLit(m_lights[n][c], lit[n][c]);
    if (allLit)
        SolveWithVictorySound();
}

bool cMinigameTriangles::HandleInput()
{
    if (IsSolved() || m_turning || !IsLeftPressed())
        return false;
    const i32 t = FindFirstHitIndex(m_triangles);
    if (t < 0)
        return false;
    m_turning = m_triangles[t];
    // The lights get a key one above the triangle's 100; Update sets them all back to 0 after the
    // turn.
    for (cSceneObject* child : m_turning->GetChildren())
        child->SetSortKey(101);
    m_turning->MoveInParent(false);
    // The clip is named by the turn before the click, so this must run before Turn(t) changes it.
    m_turning->GetMotionProxy().PlayMotion("rotation" + IntToString(m_board.GetTurn(t)));
    m_turning->SetSortKey(100);
    PlaySound("rotate", false, true);
    m_board.Turn(t);
    m_changed = true;
    return false;
}

void cMinigameTriangles::Update(f32 dt)
{
    cMinigameBase::Update(dt);
    if (!m_changed || IsAnimating())
        return;
    if (m_turning)
    {
        m_turning->SetSortKeyRecursive(0);
        m_turning = nullptr;
    }
    EvaluateBoard();
    m_changed = false;
}

void cMinigameTriangles::Show()
{
    cMinigameBase::Show();
    for (std::size_t t = 0; t < m_triangles.size(); ++t)
    {
        m_board.SetTurn(static_cast<i32>(t), 0);
        m_triangles[t]->GetTransform().SetLocalMatrix(m_startMatrices[t]);
    }
    // The start matrices are restored first, or the pose captured here would include the rotations
    // of the previous opening.
    GetMotionProxy().CaptureBasePose(true);
    m_turning = nullptr;
    m_changed = false;
    for (std::size_t t = 0; t < m_triangles.size(); ++t)
    {
        const i32 v = cTriangleBoard::DrawStartRotation();
        const std::string clip = "rotation" + IntToString(v);
        cMotionProxy& motion = m_triangles[t]->GetMotionProxy();
        motion.PlayMotion(clip);
        // Jumps to the end of the clip so the triangle appears already turned. Clip v leads to
        // turn v + 1: a draw of 1 ends "rotation1" and stores 2.
        motion.SetMotionTime(clip, motion.GetMaxMotionLength());
        motion.StopMotions();
        m_board.SetTurn(static_cast<i32>(t), v + 1);
    }
    EvaluateBoard();
}
