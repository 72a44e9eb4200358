/*
 * Runs a code-lock puzzle in which pressed digits build an entry that is compared with kCode. The
 * constructor collects buttons and display, and Show empties both entry and display. HandleInput
 * holds a button down while the mouse button is down, appends its digit and refreshes the display.
 */
#include "game/minigames/cMinigameL6Box.h"

#include "engine/input/cInputManager.h"

#include <vector>

cMinigameL6Box::cMinigameL6Box(const std::string&, cSceneObject* parent) : cMinigameBase("l6_box", parent)
{
    std::string missing;
    if (!m_keypad.Collect(this, {"button_p", "button_on"}, &missing))
        NoteMissing(missing);
    else if (!m_keypad.CollectDisplay(this, "code", kDisplayPlaces))
        NoteMissing("code" + std::to_string(kDisplayPlaces));
    BindSound("button", "button_click");
}

bool cMinigameL6Box::HandleInput()
{
    if (m_solved)
        return false;
    const sInputRecord& mouse = cInputManager::GetInstance()->GetRecord(cInputManager::kMouse);
    if (mouse.IsPressed(cInputManager::kMouseLeft))
    {
        m_keypad.ReleaseHeld();
        std::vector<cSceneObject*> hits;
        m_keypad.CollectHits(hits);
        for (cSceneObject* button : hits)
        {
            m_keypad.Hold(button);
            PlaySound("button", false, true);
            const i32 place = m_keypad.IndexOf(button);
            // Places from 10 on are not digits: such a button clicks and is held but leaves the
            // entry alone.
            if (place >= 10)
                continue;
            m_keypad.AppendDigit(place);
            // The code is compared before the length, and a digit too many clears the whole entry,
            // itself included.
            if (m_keypad.GetEntry() == kCode)
            {
                // Solved without the victory sound: the base closes with "win" after the delay.
                m_solved = true;
                m_victoryDelay = kSolvedDelay;
            }
            else if (m_keypad.GetEntry().size() > kDisplayPlaces)
                m_keypad.ClearEntry();
            RefreshDisplay();
        }
    }
    else if (m_keypad.GetHeld() && !mouse.IsDown(cInputManager::kMouseLeft))
        m_keypad.ReleaseHeld();
    return false;
}

void cMinigameL6Box::Show()
{
    cMinigameBase::Show();
    m_keypad.ClearEntry();
    RefreshDisplay();
    m_keypad.ReleaseAll();
}
