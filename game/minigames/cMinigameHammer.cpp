/*
 * Runs a charge-and-strike puzzle as a cycle of cooldown, charge, swing and blow. HandleInput
 * starts the charge and calls Swing, which has JudgeHammerSwing rate the charge time and keeps the
 * result in m_missed, m_goodHits and m_hitName. Update moves the meter, watches the swing clip and
 * calls Strike when the hammer meets the stone. Strike plays the effects and starts the cooldown
 * again, and when the count passes kHammerLastGoodHit, Update solves the puzzle.
 */
#include "game/minigames/cMinigameHammer.h"

#include "engine/core/TextUtils.h"
#include "engine/input/cInputManager.h"
#include "engine/scene/cAnimationProxy.h"
#include "engine/scene/cMotionProxy.h"
#include "engine/scene/cSceneCamera.h"
#include "game/minigames/HammerRules.h"
#include "game/minigames/MinigameHelpers.h"

namespace
{
// Seconds of rest after each strike, and before the first input.
constexpr f32 kStrikeCooldown = 0.5f;
constexpr f32 kOpenCooldown = 0.4f;
// The share of the swing at which the hammer meets the stone.
constexpr f32 kStrikeMoment = 0.45f;
} // namespace

cMinigameHammer::cMinigameHammer(const std::string&, cSceneObject* parent) : cMinigameBase("hammer", parent)
{
    m_background = GetLinks().FindChild("bg");
    if (cSceneObject* hammer = GetLinks().FindChild("molotok"))
        m_anchor = hammer->GetLinks().FindChild("emiter");
    m_strike = GetLinks().FindChild("strike");
    if (!m_background)
        NoteMissing("bg");
    else if (!m_anchor)
        NoteMissing("molotok/emiter");
    else if (!m_strike)
        NoteMissing("strike");
    else
    {
        m_anchor->GetProperties().SetVisible(false);
        m_anchor->GetProperties().SetFresh(false);
    }
    BindSound("stone-stroke", "stone_stroke");
    GetCamera()->camera.SetClipRect(true, GetMinigameArea());
}

bool cMinigameHammer::HandleInput()
{
    // The cooldown must be below 0, not just at it, and a running swing blocks the next charge.
    if (m_solved || m_goodHits > kHammerLastGoodHit || m_striking || !(m_cooldown < 0.0f))
        return false;
    const sInputRecord& mouse = cInputManager::GetInstance()->GetRecord(cInputManager::kMouse);
    // IsDown, not IsPressed: a button held through the cooldown starts charging as soon as it
    // ends.
    if (!m_charging && mouse.IsDown(cInputManager::kMouseLeft))
    {
        m_chargeTime = 0.0f;
        m_charging = true;
        cMotionProxy& motions = GetMotionProxy();
        motions.PlayMotion("down");
        if (cSceneObject* sign = GetLinks().FindChild("indicator_sign"))
            sign->GetMotionProxy().StopMotions();
        // The meter starts full: "down" at its own end (not the window's longest clip).
        motions.SetMotionTime("down", motions.GetMotionLength("down"));
        return false;
    }
    if ((m_charging && m_chargeTime >= kHammerForcedSwing) || mouse.IsReleased(cInputManager::kMouseLeft))
        Swing();
    return false;
}

void cMinigameHammer::Swing()
{
    cMotionProxy& motions = GetMotionProxy();
    // The meter plays on from where it stood.
    const f32 t = motions.GetMotionTime("down");
    // The time is read before PlayMotion and put back after it, so that starting the clip again
    // does not move the meter.
    motions.PlayMotion("down");
    motions.SetMotionTime("down", t);
    m_charging = false;
    m_striking = true;
    const sHammerSwing swing = JudgeHammerSwing(m_chargeTime, m_goodHits);
    m_missed = swing.missed;
    m_goodHits = swing.goodHits;
    m_hitName = swing.clip;
    motions.PlayMotion(m_hitName);
    GetAnimationProxy().PlayAnimation(m_hitName);
}

void cMinigameHammer::Update(f32 dt)
{
    // The scaled dt feeds the clips and the charge time alike, so the meter and the judgement stay
    // in step.
    if (!m_striking && m_cooldown < 0.0f)
        dt *= HammerTimeScale(m_goodHits);
    cMinigameBase::Update(dt);
    m_cooldown -= dt;
    cMotionProxy& motions = GetMotionProxy();
    // The meter empties as the charge grows: with a clip of 2 seconds, a charge time of 0.25 puts
    // it at 1.5, and from 1 second on it stays at 0.
    if (m_charging)
        motions.SetMotionTime("down",
                              motions.GetMotionLength("down") * (1.0f - Clamp(m_chargeTime, 0.0f, 1.0f)));
    m_chargeTime += dt;
    const bool animating = IsAnimating();
    // Swing has already updated the count, so waiting for the clips lets the last swing and break
    // be seen before the win.
    if (m_goodHits > kHammerLastGoodHit && !animating)
    {
        if (!m_solved)
            SolveWithVictorySound();
        return;
    }
    if (!m_striking)
        return;
    // A swing clip that is missing or empty counts as finished, so input is never blocked for good.
    const f32 length = motions.GetMotionLength(m_hitName);
    // A swing of 2 seconds lands once its time passes 0.9.
    if (!(length > 0.0f) || !animating || motions.GetMotionTime(m_hitName) / length > kStrikeMoment)
        Strike();
}

void cMinigameHammer::Strike()
{
    m_cooldown = kStrikeCooldown;
    m_striking = false;
    if (!m_missed)
    {
        const std::string clip = "break" + std::to_string(m_goodHits);
        GetMotionProxy().PlayMotion(clip);
        GetAnimationProxy().PlayAnimation(clip);
    }
    m_background->GetMotionProxy().PlayMotion("shake");
    m_background->GetAnimationProxy().PlayAnimation("shake");
    cVector3d at = m_anchor->GetTransform().GetWorldMatrix().GetTranslation();
    // Only the anchor's x and y are used; the depth is fixed.
    at.z = -1200.0f;
    cMatrix place;
    place.SetTranslation(at);
    m_strike->GetTransform().SetWorldMatrix(place);
    m_strike->GetAnimationProxy().PlayAnimation("strike");
    m_strike->GetMotionProxy().PlayMotion("strike");
    PlaySound("stone-stroke", false, true);
}

void cMinigameHammer::Show()
{
    cMinigameBase::Show();
    m_cooldown = kOpenCooldown;
    m_goodHits = 0;
    m_striking = false;
}
