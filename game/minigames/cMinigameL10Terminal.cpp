/*
 * Runs a latching-button puzzle that is won when two given buttons are the ones held down. The
 * constructor collects the buttons, Show forgets the held pair, and HandleInput updates the pair
 * for each button hit and then compares it with the winning places. m_older and m_newer hold the
 * pair in order of pressing; a single pressed button is in m_newer.
 */
#include "game/minigames/cMinigameL10Terminal.h"

#include "engine/input/cInputManager.h"

#include <vector>

static_assert(cMinigameL10Terminal::kWinFirst < 4 && cMinigameL10Terminal::kWinSecond < 4,
              "the winning pair lies among the first four buttons");

cMinigameL10Terminal::cMinigameL10Terminal(const std::string&, cSceneObject* parent)
    : cMinigameBase("l10_terminal", parent)
{
    std::string missing;
    if (!m_keypad.Collect(this, {"button_in", "button_number"}, &missing))
        NoteMissing(missing);
    // The two extras are collected too, so four entries may still lack numbered buttons.
    else if (m_keypad.GetButtons().size() < kMinButtons + 2)
        NoteMissing("button_" + std::to_string(m_keypad.GetButtons().size() - 2));
    BindSound("click", "click");
}

bool cMinigameL10Terminal::HandleInput()
{
    const sInputRecord& mouse = cInputManager::GetInstance()->GetRecord(cInputManager::kMouse);
    if (m_solved || !mouse.IsPressed(cInputManager::kMouseLeft))
        return false;
    std::vector<cSceneObject*> hits;
    m_keypad.CollectHits(hits);
    for (cSceneObject* button : hits)
    {
        PlaySound("click", false, true);
        if (button == m_older)
        {
            cKeypad::Release(button);
            m_older = nullptr;
        }
        else if (button == m_newer)
        {
            // The remaining button moves to m_newer, so m_older is set only while m_newer is too.
            cKeypad::Release(button);
            m_newer = m_older;
            m_older = nullptr;
        }
        else
        {
            // Pressing places 0, 1 and 3 in turn releases 0 and leaves 1 and 3 held, which wins.
            if (m_older)
                cKeypad::Release(m_older);
            m_older = m_newer;
            m_newer = button;
            cKeypad::Press(button);
        }
    }
    const std::vector<cSceneObject*>& buttons = m_keypad.GetButtons();
    cSceneObject* first = buttons[kWinFirst];
    cSceneObject* second = buttons[kWinSecond];
    // The order of pressing does not matter.
    if ((m_older == first && m_newer == second) || (m_older == second && m_newer == first))
    {
        // Solved without the victory sound: the base closes with "win" after the delay.
        m_solved = true;
        m_victoryDelay = kSolvedDelay;
    }
    return false;
}

void cMinigameL10Terminal::Show()
{
    cMinigameBase::Show();
    m_older = nullptr;
    m_newer = nullptr;
}
