/*
 * Collects digits from button clicks and compares them with the code once six are entered. The
 * clicks arrive through the "on_click" handlers set in the constructor. A wrong entry stays on the
 * display while "mistake" plays, and Update clears it after the motion has ended.
 */
#include "game/minigames/cMinigameTerminal.h"

#include "game/minigames/MinigameHelpers.h"

#include "engine/core/TextUtils.h"
#include "engine/scene/cMotionProxy.h"

cMinigameTerminal::cMinigameTerminal(const std::string&, cSceneObject* parent)
    : cMinigameBase("terminal", parent)
{
    m_keypad.Collect(this, {}, nullptr, "button");
    // Buttons count from 0, so the number found is also the number of the first one missing: with
    // 7 found, 'button7' is noted.
    if (m_keypad.GetButtons().size() < 10)
        NoteMissing("'button" + IntToString(static_cast<i32>(m_keypad.GetButtons().size())) + "'");
    if (!m_keypad.CollectDisplay(this, "code", kDigits, 0))
        NoteMissing("'code" + IntToString(static_cast<i32>(m_keypad.GetDisplayCount())) + "'");
    const cSceneEventHandler onButton(MakeMemberDelegate(this, &cMinigameTerminal::OnButton));
    for (cSceneObject* button : m_keypad.GetButtons())
        button->SetEventHandler("on_click", onButton);
    BindSound("metal_cut", "metal_cut");
}

void cMinigameTerminal::OnButton(cSceneObject* button)
{
    // After the right code the display keeps it while "correct" plays.
    const i32 n = m_keypad.IndexOf(button);
    // While "mistake" plays the wrong entry is still full, so further digits are refused until it
    // is gone.
    if (IsSolved() || n < 0 || GetMotionProxy().IsPlayingMotion("mistake"))
        return;
    // The button's index is its digit: the button at index 4 adds "4".
    m_entry += IntToString(n);
    if (m_entry.size() >= kDigits)
    {
        if (m_entry == kCode)
        {
            GetMotionProxy().PlayMotion("correct");
            // No victory sound: the window closes once "correct" has played.
            m_solved = true;
            // The delay equals the length of the motion, so it is not cut short.
            m_victoryDelay = GetMotionProxy().GetMotionLength("correct");
        }
        else
            GetMotionProxy().PlayMotion("mistake");
    }
    RefreshDisplay();
}

void cMinigameTerminal::RefreshDisplay()
{
    m_keypad.ShowText(m_entry, '0');
}

void cMinigameTerminal::Update(f32 dt)
{
    cMinigameBase::Update(dt);
    // The length test protects a code still being typed: "41" stays, while six wrong digits are
    // cleared once no motion plays.
    if (!IsSolved() && !GetMotionProxy().IsAnyMotionPlaying() && m_entry.size() >= kDigits)
    {
        m_entry.clear();
        RefreshDisplay();
    }
}

void cMinigameTerminal::Show()
{
    cMinigameBase::Show();
    m_entry.clear();
    RefreshDisplay();
}
