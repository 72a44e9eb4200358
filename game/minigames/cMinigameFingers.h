#pragma once

#include "engine/math/cMatrix.h"
#include "game/minigames/cMinigameBase.h"

#include <vector>

// "fingers": pieces "finger_dN" carried to the targets "red_N" of the same number.
class cMinigameFingers : public cMinigameBase
{
public:
    // The requested name is not used: the window is named after its key.
    cMinigameFingers(const std::string& requestedName, cSceneObject* parent);

    bool HandleInput() override;
    void Update(f32 dt) override;
    void Show() override;

    cSceneObject* GetHeld() const { return m_held; }
    i32 GetRemaining() const { return m_remaining; }

private:
    std::vector<cSceneObject*> m_targets;
    std::vector<cSceneObject*> m_pieces;
    cSceneObject* m_held = nullptr;
    cMatrix m_startMatrix;
    i32 m_remaining = 0;
};
