#pragma once

#include "game/minigames/cMinigameBase.h"
#include "game/minigames/cTubeOrder.h"

#include <vector>

// "tube": a flute with five valves; four of them must be pressed in a secret order drawn at each
// opening. A right press opens the flute a stage further, a wrong one releases every valve.
class cMinigameTube : public cMinigameBase
{
public:
    static constexpr i32 kValves = 5;

    cMinigameTube(const std::string& name, cSceneObject* parent);

    bool HandleInput() override;
    void Update(f32 dt) override;
    void Show() override;

    const std::vector<i32>& GetSequence() const { return m_sequence; }
    i32 GetProgress() const { return m_progress; }

private:
    void Evaluate();
    void Release(i32 valve);

    std::vector<cSceneObject*> m_stages;
    std::vector<cSceneObject*> m_pressedImages;
    std::vector<cSceneObject*> m_valves;
    std::vector<i32> m_sequence;
    i32 m_progress = 0;
    cSceneObject* m_pressed = nullptr;
};
