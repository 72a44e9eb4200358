#pragma once

#include "game/minigames/cMinigameBase.h"
#include "game/minigames/cSafeDial.h"

#include <vector>

// "safe": the dial is dragged round its centre; releasing it on a symbol selects that symbol. Four right
// selections in order open the safe; a wrong one changes nothing.
class cMinigameSafe : public cMinigameBase
{
public:
    static constexpr f32 kTurnSoundPause = 0.3f;

    cMinigameSafe(const std::string& name, cSceneObject* parent);

    bool HandleInput() override;
    void Update(f32 dt) override;
    void Show() override;

    f32 GetPosition() const { return m_position; }
    i32 GetProgress() const { return m_progress; }
    bool IsDragging() const { return m_dragging; }
    const cVector3d& GetCentre() const { return m_centre; }

private:
    void Release();

    cVector3d m_lastCursor;
    cVector3d m_centre;
    cSceneObject* m_dial = nullptr;
    std::vector<cSceneObject*> m_symbols;
    i32 m_progress = 0;
    bool m_dragging = false;
    f32 m_position = 0.0f;
    f32 m_turnSoundPause = 0.0f;
};
