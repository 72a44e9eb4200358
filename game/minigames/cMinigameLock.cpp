/*
 * Runs a lock-picking puzzle. HandleInput splits the left mouse button between two actions: a
 * press on the pick starts a drag, which DragStep turns into m_position and the time of the
 * "rotate" motion, and a press on the lock calls TryLock, which reads that time back and judges it
 * against m_sweetSpot. TryLock just starts the clips and sets m_state; Update then carries the try
 * to its end. Show has to come before play, since it draws the sweet spot and resets the state.
 */
#include "game/minigames/cMinigameLock.h"

#include "engine/input/cInputManager.h"
#include "engine/math/Random.h"
#include "engine/scene/cAnimationProxy.h"
#include "engine/scene/cMotionProxy.h"
#include "engine/scene/cSceneManager.h"
#include "game/minigames/CursorTurn.h"
#include "game/minigames/LockRules.h"

namespace
{
// Seconds the turning sound goes on after the cursor stopped.
constexpr f32 kSoundHold = 0.2f;

bool IsHit(cSceneObject* object)
{
    cRay ray;
    object->GetPickRay(&ray);
    return object->HitTestVisual(ray);
}
} // namespace

cMinigameLock::cMinigameLock(const std::string&, cSceneObject* parent) : cMinigameBase("lock", parent)
{
    m_pick = GetLinks().FindChild("shpilka");
    m_lock = GetLinks().FindByPath("lock_parent/lock");
    if (!m_pick)
        NoteMissing("shpilka");
    else if (!m_lock)
        NoteMissing("lock_parent/lock");
    else
    {
        m_pick->GetTransform().UpdateWorldBounds();
        m_pick->GetTransform().GetWorldBounds().GetCenter(&m_centre);
    }
    BindSound("rotate", "shpilka_loop");
    BindSound("use", "key_use");
}

bool cMinigameLock::HandleInput()
{
    // A closing window still takes input while its frame fades away; a drag held through the
    // close would start "rotate" again after Close had stopped it.
    if (IsClosing() || (m_solved && m_state != kIdle))
        return false;
    const sInputRecord& mouse = cInputManager::GetInstance()->GetRecord(cInputManager::kMouse);
    if (!m_dragging)
    {
        if (!mouse.IsPressed(cInputManager::kMouseLeft))
            return false;
        // The pick is tested first, so a click where it covers the lock starts a drag and not a
        // try.
        if (IsHit(m_pick))
        {
            // Turning is measured from the grab point; a cursor kept from an earlier drag would
            // make the pick jump.
            m_lastCursor = cSceneManager::GetInstance()->GetPickRay().origin;
            m_dragging = true;
        }
        else if (IsHit(m_lock))
            TryLock();
        return false;
    }
    if (!mouse.IsDown(cInputManager::kMouseLeft))
    {
        m_dragging = false;
        StopSound("rotate");
        return false;
    }
    DragStep();
    return false;
}

void cMinigameLock::TryLock()
{
    GetMotionProxy().PlayMotion("push");
    GetAnimationProxy().PlayAnimation("push");
    PlaySound("use", false, true);
    cMotionProxy& motions = GetMotionProxy();
    // Time over length gives the pick's position as a fraction: 1 s into a 4 s motion is 0.25. A
    // motion of no length counts as 0, which avoids dividing by zero.
    const f32 length = motions.GetMotionLength("rotate");
    const f32 f = length > 0.0f ? motions.GetMotionTime("rotate") / length : 0.0f;
    const sLockTry attempt = JudgeLockTry(f, m_sweetSpot);
    m_margin = attempt.margin;
    if (attempt.outcome == eLockTry::Shake)
    {
        motions.PlayMotion("shake");
        m_state = kShaking;
        return;
    }
    motions.SetMotionDirection("rotate_lock", true);
    motions.ResumeMotion("rotate_lock");
    m_state = attempt.outcome == eLockTry::Open ? kOpening : kTurning;
}

void cMinigameLock::DragStep()
{
    const cVector3d cursor = cSceneManager::GetInstance()->GetPickRay().origin;
    if (cursor == m_lastCursor)
    {
        // Update counts m_soundHold down from 0.2, so a short pause does not cut the loop: with
        // frames of 0.06 s it falls below zero on the fourth.
        if (m_soundHold < 0.0f)
            StopSound("rotate");
        return;
    }
    const cVector3d u(m_lastCursor.x - m_centre.x, m_lastCursor.y - m_centre.y, 0.0f);
    const cVector3d w(cursor.x - m_centre.x, cursor.y - m_centre.y, 0.0f);
    const f32 angle = w.AngleTo(u);
    if (angle != 0.0f && !HasSound("rotate"))
        PlaySound("rotate", true, true);
    m_position = TurnByCursor(m_position, m_centre, m_lastCursor, cursor, 1.0f);
    m_lastCursor = cursor;
    GetAnimationProxy().SetAnimationPhaseOf("rotate", m_position);
    GetMotionProxy().SetMotionTime("rotate", GetMotionProxy().GetMotionLength("rotate") * m_position);
    m_soundHold = kSoundHold;
}

void cMinigameLock::Update(f32 dt)
{
    cMinigameBase::Update(dt);
    m_soundHold -= dt;
    cMotionProxy& motions = GetMotionProxy();
    // Turning back is left out because it can start at or past the stop point, where this test
    // would end it at once.
    if (m_state != kTurningBack && motions.IsPlayingMotion("rotate_lock"))
    {
        const f32 length = motions.GetMotionLength("rotate_lock");
        if (length > 0.0f && motions.GetMotionTime("rotate_lock") / length >= LockTurnStop(m_margin))
            motions.StopMotion("rotate_lock");
    }
    switch (m_state)
    {
    case kTurning:
        if (!motions.IsPlayingMotion("rotate_lock"))
        {
            motions.PlayMotion("shake");
            m_state = kShaking;
        }
        break;
    case kShaking:
        if (!motions.IsPlayingMotion("shake"))
        {
            // A try judged Shake gets here without having turned the lock, yet takes the same way
            // back to kIdle.
            motions.SetMotionDirection("rotate_lock", false);
            motions.ResumeMotion("rotate_lock");
            m_state = kTurningBack;
        }
        break;
    case kTurningBack:
        if (!motions.IsPlayingMotion("rotate_lock"))
            m_state = kIdle;
        break;
    case kOpening:
        // The win waits for the lock's turn to finish. m_state stays kOpening afterwards, so
        // HandleInput ignores the mouse once m_solved is set.
        if (!m_solved && !motions.IsPlayingMotion("rotate_lock"))
            SolveWithVictorySound();
        break;
    default:
        break;
    }
}

void cMinigameLock::Show()
{
    cMinigameBase::Show();
    m_position = 0.0f;
    m_dragging = false;
    m_state = kIdle;
    // The clips are started and stopped within this call, so nothing turns by itself: DragStep
    // sets the time of "rotate" and TryLock resumes "rotate_lock".
    GetAnimationProxy().PlayAnimation("rotate");
    GetMotionProxy().PlayMotion("rotate");
    GetMotionProxy().PlayMotion("rotate_lock");
    GetAnimationProxy().StopAnimations();
    GetMotionProxy().StopMotions();
    m_sweetSpot = RandomFloat();
    m_soundHold = 0.0f;
}

void cMinigameLock::Close()
{
    cMinigameBase::Close();
    // HandleInput returns early while the window closes and would miss the button's release, so
    // the drag has to end here.
    m_dragging = false;
    StopSound("rotate");
}
