#pragma once

#include "game/minigames/cKeypad.h"
#include "game/minigames/cMinigameBase.h"

// "l6_box": a box with a digit keypad and a four-place display; typing the code opens it.
class cMinigameL6Box : public cMinigameBase
{
public:
    static constexpr f32 kSolvedDelay = 1.0f;
    static constexpr const char* kCode = "9371";
    static constexpr size_t kDisplayPlaces = 4;

    // The requested name is not used: the window is named after its key.
    cMinigameL6Box(const std::string& requestedName, cSceneObject* parent);

    bool HandleInput() override;
    void Show() override;

private:
    void RefreshDisplay() { m_keypad.ShowEntry(' '); }

    cKeypad m_keypad;
};
