#pragma once

#include "game/minigames/cMinigameBase.h"

#include <array>
#include <vector>

// "glass": nine rings broken one stage after another, in order.
class cMinigameGlass : public cMinigameBase
{
public:
    static constexpr f32 kSolvedDelay = 1.0f;
    static constexpr i32 kStages = 9;

    // The requested name is not used: the window is named after its key.
    cMinigameGlass(const std::string& requestedName, cSceneObject* parent);

    bool HandleInput() override;
    void Show() override;

    i32 GetStage() const { return m_stage; }

private:
    void SetGroupColour(f32 level);

    std::array<std::vector<cSceneObject*>, kStages> m_groups;
    i32 m_stage = 0;
    bool m_hover = false;
};
