/*
 * Keeps each wheel's position as the name of its last clip, keyed by the wheel's name. A click
 * advances one wheel and RecomputeMatched compares them all with the targets. Update then waits
 * for the moving parts to rest, plays "open", waits again and solves; the base class closes the
 * puzzle after that.
 */
#include "game/minigames/cMinigameBag.h"

#include "engine/scene/cAnimationProxy.h"
#include "engine/scene/cMotionProxy.h"
#include "game/minigames/MinigameHelpers.h"

namespace
{
// The two arrays run in step: entry i of kTargets is the position wheel i must show, so "code_6"
// at index 4 goes with kTarget6.
const char* const kWheelNames[] = {"code_1", "code_2", "code_3", "code_4", "code_6", "code_7"};
constexpr i32 kTargets[] = {cMinigameBag::kTarget1, cMinigameBag::kTarget2, cMinigameBag::kTarget3,
                            cMinigameBag::kTarget4, cMinigameBag::kTarget6, cMinigameBag::kTarget7};
} // namespace

cMinigameBag::cMinigameBag(const std::string&, cSceneObject* parent) : cMinigameBase(kKey, parent)
{
    for (const char* name : kWheelNames)
        if (cSceneObject* wheel = RequireChild(name))
            m_wheels.push_back(wheel);
    BindSound("roll", "roll");
}

cMinigameBag::~cMinigameBag() = default;

i32 cMinigameBag::GetPosition(size_t wheel) const
{
    auto it = m_positions.find(m_wheels.at(wheel)->GetName());
    if (it == m_positions.end() || it->second.empty())
        return kPositions;
    return ParseHitPosition(it->second, 0);
}

bool cMinigameBag::HandleInput()
{
    if (m_solved || !IsLeftPressed())
        return false;
    if (cSceneObject* wheel = FindFirstHit(m_wheels))
    {
        PlaySound("roll", false, true);
        std::string& position = m_positions[wheel->GetName()];
        // An untouched wheel counts as 6, so its first click wraps to "hit1"; a wheel at "hit3"
        // goes to "hit4".
        const i32 current = position.empty() ? kPositions : ParseHitPosition(position, 0);
        position = HitClipName(NextHitPosition(current, kPositions));
        wheel->GetAnimationProxy().PlayAnimation(position);
        wheel->GetMotionProxy().PlayMotion(position);
    }
    RecomputeMatched();
    return false;
}

void cMinigameBag::RecomputeMatched()
{
    m_matched = true;
    for (size_t i = 0; i < m_wheels.size(); ++i)
    {
        auto it = m_positions.find(m_wheels[i]->GetName());
        std::string shown = it == m_positions.end() ? std::string() : it->second;
        // Only the first wheel counts an untouched position as 6.
        if (shown.empty() && i == 0)
            shown = HitClipName(kPositions);
        // No target is 6, so a wheel nobody has clicked keeps the lock closed.
        if (shown != HitClipName(kTargets[i]))
            m_matched = false;
    }
}

void cMinigameBag::Update(f32 dt)
{
    cMinigameBase::Update(dt);
    // Also holds the win back until the last wheel has finished turning, and later until "open"
    // has played out.
    if (!m_matched || IsAnimating())
        return;
    if (!m_opened)
    {
        GetMotionProxy().PlayMotion("open");
        GetAnimationProxy().PlayAnimation("open");
        m_opened = true;
    }
    else if (!m_solved)
    {
        SolveWithVictorySound();
    }
}

void cMinigameBag::Show()
{
    cMinigameBase::Show();
    // Forgets the last game's positions; the base Show has already cleared m_solved, which would
    // block clicks.
    m_positions.clear();
    m_matched = false;
    m_opened = false;
    // Every wheel shows position 6, the position it now counts as, so its next click shows 1.
    for (cSceneObject* wheel : m_wheels)
    {
        const std::string six = HitClipName(kPositions);
        wheel->GetMotionProxy().PlayMotion(six);
        wheel->GetAnimationProxy().PlayAnimation(six);
        DriveClip(wheel, six, wheel->GetMotionProxy().GetMotionLength(six), GetClipLength(wheel, six));
        wheel->GetMotionProxy().StopMotions();
        wheel->GetAnimationProxy().StopAnimations();
    }
}
