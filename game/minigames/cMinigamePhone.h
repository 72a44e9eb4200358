#pragma once

#include "game/minigames/cKeypad.h"
#include "game/minigames/cMinigameBase.h"

// "phone": a telephone keypad whose buttons press but solve nothing; it ends through the frame's skip
// or close, or a click outside.
class cMinigamePhone : public cMinigameBase
{
public:
    // The requested name is not used: the window is named after its key.
    cMinigamePhone(const std::string& requestedName, cSceneObject* parent);

    bool HandleInput() override;
    void Show() override;

private:
    cKeypad m_keypad;
};
