/*
 * Switches between a demonstration run by Update and an answer taken by HandleInput, with
 * m_demonstrating deciding which of the two is active. An empty m_sequence tells Update to draw a
 * new melody for m_stage, so a finished stage and a wrong note both clear it and raise the flag
 * again. m_pauseTimer delays the start of the next demonstration. Show puts all of this back to
 * the first stage.
 */
#include "game/minigames/cMinigamePlatens.h"

#include "game/minigames/MinigameHelpers.h"

#include "engine/core/TextUtils.h"
#include "engine/scene/cAnimationProxy.h"
#include "engine/scene/cMotionProxy.h"
#include "engine/scene/cSceneLinks.h"

cMinigamePlatens::cMinigamePlatens(const std::string&, cSceneObject* parent)
    : cMinigameBase("platens", parent)
{
    RequireNumbered(m_rollers, "walik_", 1, 1);
    RequireNumbered(m_redLamps, "lamp_red_", 1, kLamps);
    RequireNumbered(m_greenLamps, "lamp_green_", 1, kLamps);
    for (i32 k = 1; k <= cPlatensMelody::kMaxSounds; ++k)
        BindSound("melody" + IntToString(k), "melody" + IntToString(k));
    BindSound("error", "error");
    BindSound("bingo", "bingo");
}

void cMinigamePlatens::PlayRoller(i32 k)
{
    m_rollers[k]->GetMotionProxy().PlayMotion("wal1");
    // Roller indexes start at 0 and the melody sounds at 1, so roller 0 plays "melody1".
    PlaySound("melody" + IntToString(k + 1), false, true);
}

void cMinigamePlatens::Update(f32 dt)
{
    cMinigameBase::Update(dt);
    m_pauseTimer -= dt;
    // The pause holds back only stages still to be played; once m_stage reaches kStages the update
    // goes straight on to solving.
    if ((m_pauseTimer > 0.0f && m_stage < cPlatensMelody::kStages) || !m_demonstrating)
        return;
    if (m_stage < cPlatensMelody::kStages)
    {
        if (m_sequence.empty())
        {
            cPlatensMelody::Draw(m_stage, static_cast<i32>(m_rollers.size()), &m_sequence);
            m_playIndex = 0;
            m_inputIndex = 0;
        }
        // One note at a time: the next roller waits for the last. The same test delays the end of
        // the demonstration below until the final note has finished.
        if (IsAnimating())
            return;
        if (m_playIndex >= static_cast<i32>(m_sequence.size()))
        {
            m_demonstrating = false;
            return;
        }
        PlayRoller(m_sequence[m_playIndex++]);
        return;
    }
    // All stages done: solved once the last lamp lights, or at once when nothing plays.
    if (!IsSolved())
        SolveWithVictorySound();
}

bool cMinigamePlatens::HandleInput()
{
    if (IsSolved() || m_demonstrating || !IsLeftPressed() || IsAnimating())
        return false;
    const i32 k = FindFirstHitIndex(m_rollers);
    if (k < 0)
        return false;
    // A melody is present here, because m_demonstrating drops only after one was drawn and played,
    // and both branches that clear it raise the flag again.
    if (k == m_sequence[m_inputIndex])
    {
        PlayRoller(k);
        if (++m_inputIndex < static_cast<i32>(m_sequence.size()))
            return false;
        PlaySound("bingo", false, true);
        m_sequence.clear();
        // The lamp is picked before m_stage goes up: finishing the first stage lights green lamp
        // 0.
        m_greenLamps[m_stage]->GetMotionProxy().PlayMotion("fadeon");
        ++m_stage;
    }
    else
    {
        PlaySound("error", false, true);
        // Red lamps of the stages already passed are left alone: a mistake at m_stage 2 lights
        // lamps 2, 3 and 4. m_stage itself stays, so the same stage follows with a newly drawn
        // melody.
        for (i32 lamp = m_stage; lamp < kLamps; ++lamp)
            m_redLamps[lamp]->GetMotionProxy().PlayMotion("fadeon");
        m_sequence.clear();
        m_inputIndex = 0;
    }
    m_demonstrating = true;
    m_pauseTimer = kPause;
    return false;
}

void cMinigamePlatens::Show()
{
    cMinigameBase::Show();
    m_sequence.clear();
    m_playIndex = 0;
    m_inputIndex = 0;
    m_pauseTimer = kPause;
    m_demonstrating = true;
    m_stage = 0;
    // Lamps lit in an earlier opening go out: the first pose of their fade shows them unlit.
    for (const std::vector<cSceneObject*>* lamps : {&m_redLamps, &m_greenLamps})
        for (cSceneObject* lamp : *lamps)
        {
            lamp->GetMotionProxy().PlayMotion("fadeon");
            lamp->GetMotionProxy().StopMotions();
        }
}
