/*
 * Lets the player drag a magnet with the button held through walls to a key. HandleInput starts
 * the drag, moves the magnet and tests it against walls and key; a failed drag hands over to a
 * glide that Update carries out. m_startMatrix, taken in the constructor, is the home that each
 * way back leads to.
 */
#include "game/minigames/cMinigameFan.h"

#include "engine/input/cInputManager.h"
#include "engine/scene/cAnimationProxy.h"
#include "engine/scene/cMotionProxy.h"
#include "engine/scene/cSceneCamera.h"
#include "engine/scene/cSceneManager.h"
#include "game/minigames/MinigameHelpers.h"

cMinigameFan::cMinigameFan(const std::string&, cSceneObject* parent) : cMinigameBase("fan", parent)
{
    if (cSceneObject* back = GetLinks().FindChild("back"))
    {
        back->GetTransform().UpdateWorldBounds();
        const cBoundingBox& bounds = back->GetTransform().GetWorldBounds();
        // The world bounds are refreshed first because they are read right away. Only x and y come
        // from the board; z is fixed to 0 to 1. The same box clips the camera and limits the drag.
        m_dragArea.Set({bounds.min.x, bounds.min.y, 0.0f}, {bounds.max.x, bounds.max.y, 1.0f});
        GetCamera()->camera.SetClipRect(true, m_dragArea);
    }
    else
        NoteMissing("back");
    // The walls: "col_1", "col_2", ... under each direct child, then "col_4", "col_5", ... directly here.
    for (cSceneObject* child : GetChildren())
        child->GetLinks().CollectNumbered(m_walls, "col_", 1);
    GetLinks().CollectNumbered(m_walls, "col_", 4);
    m_key = GetLinks().FindChild("key_parent");
    m_magnet = GetLinks().FindChild("magnit");
    if (!m_key)
        NoteMissing("key_parent");
    if (!m_magnet)
        NoteMissing("magnit");
    else
        m_startMatrix = m_magnet->GetTransform().GetLocalMatrix();
    BindSound("error", "error");
    BindSound("vents", "vents");
}

bool cMinigameFan::Touches(cSceneObject* object)
{
    // Compares pick boxes, not visible shapes, so a touch can count before the pictures meet.
    return m_magnet->GetTransform().GetPickBox().Intersects(object->GetTransform().GetPickBox());
}

bool cMinigameFan::HandleInput()
{
    // A closing window still takes input while its frame fades away; a drag held through the
    // close would carry the magnet off again, even onto the key.
    if (IsClosing() || (m_solved && !m_glide.IsRunning()))
        return false;
    const cRay& ray = cSceneManager::GetInstance()->GetPickRay();
    if (m_dragging && !GetMinigameArea().IntersectsSegment(ray))
    {
        StartGlideBack();
        return false;
    }
    const sInputRecord& mouse = cInputManager::GetInstance()->GetRecord(cInputManager::kMouse);
    // The press only decides whether the magnet was hit; it starts to follow the cursor on a later
    // call, while the button stays down.
    if (mouse.IsPressed(cInputManager::kMouseLeft))
    {
        cRay local;
        m_magnet->GetPickRay(&local);
        m_dragging = m_magnet->HitTestVisual(local);
        return false;
    }
    if (!m_dragging)
        return false;
    if (!m_dragArea.IntersectsSegment(ray))
    {
        // Off the board: home at once, without a glide or a sound.
        m_dragging = false;
        m_magnet->GetTransform().SetLocalMatrix(m_startMatrix);
        return false;
    }
    if (!mouse.IsDown(cInputManager::kMouseLeft))
    {
        StartGlideBack();
        return false;
    }
    cMatrix world = m_magnet->GetTransform().GetWorldMatrix();
    const cVector3d at = world.GetTranslation();
    // Only x and y follow the cursor; z is kept, so the magnet stays in its own layer.
    world.SetTranslation({ray.origin.x, ray.origin.y, at.z});
    m_magnet->GetTransform().SetWorldMatrix(world);
    // Walls are tested before the key, so a position that touches both counts as a failure.
    for (cSceneObject* wall : m_walls)
    {
        if (Touches(wall))
        {
            StartGlideBack();
            PlaySound("error", false, true);
            return false;
        }
    }
    if (Touches(m_key))
    {
        GetMotionProxy().PlayMotion("key");
        GetAnimationProxy().PlayAnimation("key");
        SolveWithVictorySound();
    }
    return false;
}

void cMinigameFan::StartGlideBack()
{
    m_dragging = false;
    // Both ends are local positions, matching the local matrix that Update writes.
    m_glide.Start(m_magnet->GetTransform().GetLocalMatrix().GetTranslation(), m_startMatrix.GetTranslation(),
                  kGlideSeconds);
}

void cMinigameFan::Update(f32 dt)
{
    cMinigameBase::Update(dt);
    if (!m_glide.IsRunning())
        return;
    // Built from the start matrix, so only the position glides while rotation and scale are
    // already those of home.
    cMatrix m = m_startMatrix;
    m.SetTranslation(m_glide.Step(dt));
    m_magnet->GetTransform().SetLocalMatrix(m);
}

void cMinigameFan::Show()
{
    cMinigameBase::Show();
    m_dragging = false;
    m_glide.Stop();
    PlaySound("vents", true, true);
}

void cMinigameFan::Close()
{
    cMinigameBase::Close();
    m_dragging = false;
    m_glide.Stop();
    // Show does not place the magnet, so it must be put home here for the next opening. The vents
    // sound started in Show ends here too.
    m_magnet->GetTransform().SetLocalMatrix(m_startMatrix);
    StopSound("vents");
}
