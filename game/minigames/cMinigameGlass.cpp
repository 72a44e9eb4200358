/*
 * Has the player break groups of rings in a fixed order, one click per group. m_stage is the index
 * of the group that can be hit now; HandleInput highlights it under the cursor, breaks it on a
 * click and moves on, and Show starts again from the first.
 */
#include "game/minigames/cMinigameGlass.h"

#include "engine/input/cInputManager.h"
#include "engine/scene/cAnimationProxy.h"
#include "engine/scene/cMotionProxy.h"

cMinigameGlass::cMinigameGlass(const std::string&, cSceneObject* parent) : cMinigameBase("glass", parent)
{
    for (i32 i = 0; i < kStages; ++i)
    {
        GetLinks().CollectByProperty(m_groups[i], "ring", std::to_string(i + 1));
        // An empty stage could never be broken.
        if (m_groups[i].empty())
            NoteMissing("ring " + std::to_string(i + 1));
    }
    BindSound("glass", "glass_crash");
}

bool cMinigameGlass::HandleInput()
{
    // Waiting for the animation lets the last break play out before the stage test below can solve
    // the puzzle.
    if (m_solved || IsAnimating())
        return false;
    if (m_stage >= kStages)
    {
        {
            // Solved without the victory sound: the base closes with "win" after the delay.
            m_solved = true;
            m_victoryDelay = kSolvedDelay;
        }
        return false;
    }
    const sInputRecord& mouse = cInputManager::GetInstance()->GetRecord(cInputManager::kMouse);
    bool over = false;
    for (cSceneObject* ring : m_groups[m_stage])
    {
        cRay ray;
        ring->GetPickRay(&ray);
        if (!ring->HitTestVisual(ray))
            continue;
        over = true;
        if (mouse.IsPressed(cInputManager::kMouseLeft))
        {
            // Built before m_stage grows: stage 0 plays "brake1", stage 8 "brake9".
            const std::string clip = "brake" + std::to_string(m_stage + 1);
            GetMotionProxy().PlayMotion(clip);
            GetAnimationProxy().PlayAnimation(clip);
            PlaySound("glass", false, true);
            ++m_stage;
            // The next group has not been darkened yet, so the hover state starts afresh.
            m_hover = false;
            return false;
        }
        break;
    }
    // Colours are written only when the cursor enters or leaves the group.
    if (over != m_hover)
    {
        m_hover = over;
        SetGroupColour(over ? 0.2f : 1.0f);
    }
    return false;
}

void cMinigameGlass::SetGroupColour(f32 level)
{
    // Needs m_stage below kStages, which HandleInput has checked before calling.
    for (cSceneObject* ring : m_groups[m_stage])
        ring->GetTransform().SetColor(level, level, level, 1.0f);
}

void cMinigameGlass::Show()
{
    cMinigameBase::Show();
    for (auto& group : m_groups)
    {
        for (cSceneObject* ring : group)
            ring->GetTransform().SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    }
    m_stage = 0;
    m_hover = false;
}
