#pragma once

#include "game/minigames/cMinigameBase.h"

// "wire": three blows cut a wire. Each click starts the next blow; half-way through it the cut sounds and
// the wire's break stage starts. No object is hit-tested.
class cMinigameWire : public cMinigameBase
{
public:
    static constexpr i32 kBlows = 3;

    cMinigameWire(const std::string& name, cSceneObject* parent);

    bool HandleInput() override;
    void Update(f32 dt) override;
    void Show() override;

    i32 GetBlows() const { return m_blows; }
    bool IsCutting() const { return m_cutting; }

private:
    // The blow's own clip, by name: the window's longest clip would include the skip bar's "fill".
    bool IsPastHalfBlow();

    i32 m_blows = 0;
    bool m_cutting = false;
};
