/*
 * Turns cursor movement round the dial's centre into m_position, and on release maps that position
 * to a symbol and compares it with the next entry of the combination. HandleInput runs the drag,
 * Release ends it, and Update counts down the pause between turning sounds. m_position is the
 * source: the "rotate" animation and motion are set from it during a drag, never read back.
 */
#include "game/minigames/cMinigameSafe.h"

#include "game/minigames/MinigameHelpers.h"

#include "engine/core/TextUtils.h"
#include "engine/input/cInputManager.h"
#include "engine/scene/cAnimationProxy.h"
#include "engine/scene/cMotionProxy.h"
#include "engine/scene/cSceneLinks.h"

cMinigameSafe::cMinigameSafe(const std::string&, cSceneObject* parent) : cMinigameBase("safe", parent)
{
    m_dial = RequireChild("handle");
    for (i32 i = 1; i <= cSafeDial::kSymbols; ++i)
        if (cSceneObject* symbol = RequireChild("symbol_" + IntToString(i) + "_active"))
            m_symbols.push_back(symbol);
    if (m_dial)
    {
        cTransform& transform = m_dial->GetTransform();
        // The centre is read once, here, and serves every later turn, so stale bounds have to be
        // recomputed first.
        if (transform.IsWorldBoundsStale())
            transform.UpdateWorldBounds();
        transform.GetWorldBounds().GetCenter(&m_centre);
    }
    BindSound("rotate", "safe_rotate");
    BindSound("match", "bingo");
}

bool cMinigameSafe::HandleInput()
{
    if (IsSolved() || !m_dial)
        return false;
    const sInputRecord& mouse = cInputManager::GetInstance()->GetRecord(cInputManager::kMouse);
    if (!m_dragging)
    {
        if (mouse.IsPressed(cInputManager::kMouseLeft) && IsVisualHit(m_dial))
        {
            // The press only notes where the drag starts. A turn needs two cursor points, so the
            // dial first moves on a later call.
            m_lastCursor = GetCursorWorldPosition();
            m_dragging = true;
        }
        return false;
    }
    if (!mouse.IsDown(cInputManager::kMouseLeft))
    {
        Release();
        return false;
    }
    const cVector3d cursor = GetCursorWorldPosition();
    // A cursor at rest gives no turn and starts no sound.
    if ((cursor - m_lastCursor).Length() == 0.0f)
        return false;
    // Each step is measured from the previous cursor point, not from the press, so the dial does
    // not jump to the place where it was grabbed.
    m_position = cSafeDial::Turn(m_position, m_centre, m_lastCursor, cursor);
    m_lastCursor = cursor;
    GetAnimationProxy().SetAnimationPhaseOf("rotate", m_position);
    // The position is used as a fraction of the motion: with a length of 2 seconds, position 0.25
    // sets the time to 0.5.
    GetMotionProxy().SetMotionTime("rotate", GetMotionProxy().GetMotionLength("rotate") * m_position);
    // The pause must be below zero, not just zero, so after Show the first turning sound needs an
    // Update that has taken some time off it.
    if (!HasSound("rotate") && m_turnSoundPause < 0.0f)
    {
        PlaySound("rotate", false, true);
        m_turnSoundPause = kTurnSoundPause;
    }
    return false;
}

void cMinigameSafe::Release()
{
    m_dragging = false;
    const i32 symbol = cSafeDial::SelectSymbol(m_position);
    // The range test comes first because the symbol may be negative, and it is also the index into
    // m_symbols below. Only the entry at m_progress counts: with two symbols found, releasing on
    // anything but the third leaves m_progress at 2.
    if (symbol < 0 || symbol >= static_cast<i32>(m_symbols.size()) ||
        symbol != cSafeDial::kCombination[m_progress])
        return;
    m_symbols[symbol]->GetAnimationProxy().PlayAnimation("light");
    m_symbols[symbol]->GetMotionProxy().PlayMotion("light");
    PlaySound("match", false, true);
    if (++m_progress >= cSafeDial::kCombinationLength)
        SolveWithVictorySound();
}

void cMinigameSafe::Update(f32 dt)
{
    cMinigameBase::Update(dt);
    if (!HasSound("rotate"))
        m_turnSoundPause -= dt;
}

void cMinigameSafe::Show()
{
    cMinigameBase::Show();
    m_position = 0.0f;
    m_dragging = false;
    // Playing both clips and stopping them at once leaves the dial in their first pose, which
    // matches m_position 0.
    GetAnimationProxy().PlayAnimation("rotate");
    GetMotionProxy().PlayMotion("rotate");
    GetAnimationProxy().StopAnimations();
    GetMotionProxy().StopMotions();
    m_turnSoundPause = 0.0f;
    m_progress = 0;
}
