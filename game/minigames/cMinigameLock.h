#pragma once

#include "engine/math/cVector3d.h"
#include "game/minigames/cMinigameBase.h"

// "lock": the pick is turned by dragging around it; a try on the lock opens it when the pick is near
// a sweet spot drawn at each opening.
class cMinigameLock : public cMinigameBase
{
public:
    enum eState
    {
        kIdle = 0,
        kTurning = 1, // after a near try
        kShaking = 2,
        kTurningBack = 3,
        kOpening = 4, // after a good try
    };

    // The requested name is not used: the window is named after its key.
    cMinigameLock(const std::string& requestedName, cSceneObject* parent);

    bool HandleInput() override;
    void Update(f32 dt) override;
    void Show() override;
    void Close() override;

    f32 GetPickPosition() const { return m_position; }
    f32 GetSweetSpot() const { return m_sweetSpot; }
    void SetSweetSpot(f32 spot) { m_sweetSpot = spot; }
    i32 GetState() const { return m_state; }

private:
    void TryLock();
    void DragStep();

    cSceneObject* m_pick = nullptr;
    cSceneObject* m_lock = nullptr;
    cVector3d m_lastCursor;
    cVector3d m_centre;
    bool m_dragging = false;
    f32 m_position = 0.0f;
    f32 m_sweetSpot = 0.0f;
    i32 m_state = kIdle;
    f32 m_soundHold = 0.0f;
    f32 m_margin = 0.0f;
};
