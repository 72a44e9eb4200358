#pragma once

#include "game/minigames/cMinigameBase.h"
#include "game/minigames/cKeypad.h"

#include <string>

// "terminal": a keypad with a six-place display; the right six digits solve it, a wrong code plays
// "mistake" and clears the entry.
class cMinigameTerminal : public cMinigameBase
{
public:
    static constexpr const char* kCode = "418206";
    static constexpr std::size_t kDigits = 6;

    cMinigameTerminal(const std::string& name, cSceneObject* parent);

    void Update(f32 dt) override;
    void Show() override;

    const std::string& GetEntry() const { return m_entry; }

private:
    void OnButton(cSceneObject* button);
    void RefreshDisplay();

    cKeypad m_keypad;
    std::string m_entry;
};
