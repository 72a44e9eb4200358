#include "game/minigames/cMinigameWire.h"

#include "game/minigames/MinigameHelpers.h"

#include "engine/core/TextUtils.h"
#include "engine/input/cInputManager.h"
#include "engine/scene/cAnimationProxy.h"
#include "engine/scene/cMotionProxy.h"

#include <algorithm>

cMinigameWire::cMinigameWire(const std::string&, cSceneObject* parent) : cMinigameBase("wire", parent)
{
    BindSound("metal_cut", "metal_cut");
}

bool cMinigameWire::HandleInput()
{
    if (IsSolved() || IsAnimating() || !IsLeftPressed())
        return false;
    ++m_blows;
    const std::string hit = "hit" + IntToString(m_blows);
    GetMotionProxy().PlayMotion(hit);
    GetAnimationProxy().PlayAnimation(hit);
    m_cutting = true;
    return false;
}

bool cMinigameWire::IsPastHalfBlow()
{
    const std::string hit = "hit" + IntToString(m_blows);
    const f32 motionLength = GetMotionProxy().GetMotionLength(hit);
    const f32 animationLength = GetAnimationProxy().GetAnimationLength(hit);
    f32 length = motionLength;
    f32 time = GetMotionProxy().GetMotionTime(hit);
    if (animationLength > motionLength)
    {
        // The animation proxy gives no time by name; while the blow's animation is the longer clip, the
        // window's animation time is its time (the skip bar's "fill" is stopped then).
        length = animationLength;
        time = GetAnimationProxy().GetMaxAnimationTime();
    }
    // A blow without a clip is over at once.
    return !(length > 0.0f) || time / length > 0.5f;
}

void cMinigameWire::Update(f32 dt)
{
    cMinigameBase::Update(dt);
    if (m_cutting && IsPastHalfBlow())
    {
        PlaySound("metal_cut", false, true);
        const std::string stage = "break" + IntToString(m_blows);
        GetMotionProxy().PlayMotion(stage);
        GetAnimationProxy().PlayAnimation(stage);
        m_cutting = false;
    }
    if (m_blows >= kBlows && !IsSolved() && !IsAnimating())
    {
        // No victory sound: the window closes a second after the last break.
        m_solved = true;
        m_victoryDelay = 1.0f;
    }
}

void cMinigameWire::Show()
{
    cMinigameBase::Show();
    m_blows = 0;
    m_cutting = false;
}
