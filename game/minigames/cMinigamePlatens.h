#pragma once

#include "game/minigames/cMinigameBase.h"
#include "game/minigames/cPlatensMelody.h"

#include <vector>

// "platens": the rollers play a melody and the player repeats it, five stages of 2 to 6 notes. A right
// repetition lights the stage's green lamp, a wrong note the red lamps, and the stage starts again.
class cMinigamePlatens : public cMinigameBase
{
public:
    static constexpr f32 kPause = 1.2f;
    static constexpr i32 kLamps = 5;

    cMinigamePlatens(const std::string& name, cSceneObject* parent);

    bool HandleInput() override;
    void Update(f32 dt) override;
    void Show() override;

    i32 GetStage() const { return m_stage; }
    bool IsDemonstrating() const { return m_demonstrating; }
    const std::vector<i32>& GetSequence() const { return m_sequence; }
    i32 GetInputIndex() const { return m_inputIndex; }
    f32 GetPauseTimer() const { return m_pauseTimer; }

private:
    void PlayRoller(i32 k);

    std::vector<cSceneObject*> m_rollers;
    std::vector<cSceneObject*> m_redLamps;
    std::vector<cSceneObject*> m_greenLamps;
    std::vector<i32> m_sequence;
    i32 m_playIndex = 0;
    i32 m_inputIndex = 0;
    bool m_demonstrating = true;
    i32 m_stage = 0;
    f32 m_pauseTimer = kPause;
};
