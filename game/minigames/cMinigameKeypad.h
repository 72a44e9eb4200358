#pragma once

#include "engine/core/Types.h"
#include "engine/scene/cSceneObject.h"

#include <string>
#include <vector>

// Keypad buttons and a display shared by the keypad puzzles: the numbered buttons (from 0) raise
// "on_click", a button's digit is its place in the list, and the entry is shown one character per
// display place, padded at its end.
class cMinigameKeypad
{
public:
    // Collects the direct children buttonPrefix + 0, 1, ... and placePrefix + 0, 1, ... of window.
    void Collect(cSceneObject& window, const std::string& buttonPrefix, const std::string& placePrefix);
    // Every button's "on_click" goes to handler.
    void BindClicks(const cSceneEventHandler& handler);
    // The button's place in the list, or -1 for an object that is not one of the buttons.
    i32 IndexOf(const cSceneObject* button) const;
    // Place j shows character j of entry, or pad past its end.
    void ShowEntry(const std::string& entry, char pad);

    const std::vector<cSceneObject*>& GetButtons() const { return m_buttons; }
    const std::vector<cSceneObject*>& GetPlaces() const { return m_places; }

private:
    std::vector<cSceneObject*> m_buttons;
    std::vector<cSceneObject*> m_places;
};
