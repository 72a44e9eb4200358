/*
 * Keeps a window's numbered buttons and display places in two lists; Collect fills them and must
 * run before BindClicks, IndexOf or ShowEntry can do anything.
 */
#include "game/minigames/cMinigameKeypad.h"

#include "engine/scene/cSceneLinks.h"
#include "engine/scene/cSceneProperties.h"

void cMinigameKeypad::Collect(cSceneObject& window, const std::string& buttonPrefix,
                              const std::string& placePrefix)
{
    m_buttons.clear();
    m_places.clear();
    window.GetLinks().CollectNumbered(m_buttons, buttonPrefix, 0);
    window.GetLinks().CollectNumbered(m_places, placePrefix, 0);
}

void cMinigameKeypad::BindClicks(const cSceneEventHandler& handler)
{
    for (cSceneObject* button : m_buttons)
        button->SetEventHandler("on_click", handler);
}

i32 cMinigameKeypad::IndexOf(const cSceneObject* button) const
{
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i] == button)
            return static_cast<i32>(i);
    return -1;
}

void cMinigameKeypad::ShowEntry(const std::string& entry, char pad)
{
    // With four places, the entry 12 and the pad '-' show as 12--; characters past the last place
    // are not shown.
    for (std::size_t j = 0; j < m_places.size(); ++j)
        m_places[j]->GetProperties().SetProperty("text", std::string(1, j < entry.size() ? entry[j] : pad));
}
