/*
 * Presses and releases the keys of a phone. HandleInput passes the keys under a click to m_keypad,
 * which holds one until the mouse button is up.
 */
#include "game/minigames/cMinigamePhone.h"

#include "engine/input/cInputManager.h"

#include <vector>

cMinigamePhone::cMinigamePhone(const std::string&, cSceneObject* parent) : cMinigameBase("phone", parent)
{
    std::string missing;
    if (!m_keypad.Collect(this,
                          {"button_lt", "button_t", "button_rt", "button_b", "button_talk", "button_end",
                           "button_lb", "button_rb"},
                          &missing))
        NoteMissing(missing);
}

bool cMinigamePhone::HandleInput()
{
    if (m_solved)
        return false;
    const sInputRecord& mouse = cInputManager::GetInstance()->GetRecord(cInputManager::kMouse);
    if (mouse.IsPressed(cInputManager::kMouseLeft))
    {
        // The old key is let go first, so a new press cannot leave it stuck down.
        m_keypad.ReleaseHeld();
        std::vector<cSceneObject*> hits;
        m_keypad.CollectHits(hits);
        // With overlapping buttons the last one hit is held; the earlier ones stay hidden.
        for (cSceneObject* button : hits)
            m_keypad.Hold(button);
    }
    else if (m_keypad.GetHeld() && !mouse.IsDown(cInputManager::kMouseLeft))
        m_keypad.ReleaseHeld();
    return false;
}

void cMinigamePhone::Show()
{
    cMinigameBase::Show();
    // ReleaseHeld deals with the held key alone; keys hidden by an overlapping press need
    // ReleaseAll.
    m_keypad.ReleaseAll();
}
