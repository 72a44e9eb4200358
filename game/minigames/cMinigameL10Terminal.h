#pragma once

#include "game/minigames/cKeypad.h"
#include "game/minigames/cMinigameBase.h"

// "l10_terminal": latching buttons of which at most two stay pressed; the right pair opens it.
class cMinigameL10Terminal : public cMinigameBase
{
public:
    static constexpr f32 kSolvedDelay = 1.0f;
    // The places of the winning pair among the numbered buttons; the demo's panel shows them as two
    // lit lamps.
    static constexpr i32 kWinFirst = 1;
    static constexpr i32 kWinSecond = 3;
    static constexpr size_t kMinButtons = 4;

    // The requested name is not used: the window is named after its key.
    cMinigameL10Terminal(const std::string& requestedName, cSceneObject* parent);

    bool HandleInput() override;
    void Show() override;

    cSceneObject* GetOlder() const { return m_older; }
    cSceneObject* GetNewer() const { return m_newer; }

private:
    cKeypad m_keypad;
    cSceneObject* m_older = nullptr;
    cSceneObject* m_newer = nullptr;
};
