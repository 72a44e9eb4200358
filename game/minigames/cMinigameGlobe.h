#pragma once

#include "engine/math/cVector3d.h"
#include "game/minigames/cMinigameBase.h"

#include <array>

// "globe": the globe turns by sideways drags and a ruler with a nail slides by vertical drags; the
// nail pressed over the right animals, in order, opens the globe.
class cMinigameGlobe : public cMinigameBase
{
public:
    static constexpr i32 kAnimals = 8;
    static constexpr i32 kSequence = 5;

    // The requested name is not used: the window is named after its key.
    cMinigameGlobe(const std::string& requestedName, cSceneObject* parent);

    bool HandleInput() override;
    void Update(f32 dt) override;
    void Show() override;

    i32 GetStep() const { return m_step; }
    bool IsDone() const { return m_done; }
    f32 GetRotation() const { return m_rotation; }
    void SetRotation(f32 rotation);
    f32 GetRulerPosition() const { return m_rulerPosition; }
    f32 GetRotationLength() const { return m_rotationLength; }
    f32 GetRulerLength() const { return m_rulerLength; }
    cSceneObject* GetDragged() const { return m_dragged; }

private:
    void PressNail();
    void Drag();

    cSceneObject* m_background = nullptr;
    cSceneObject* m_globeTop = nullptr;
    cSceneObject* m_ruler = nullptr;
    cSceneObject* m_dragged = nullptr;
    cSceneObject* m_nail = nullptr;
    cSceneObject* m_globeBody = nullptr;
    std::array<cSceneObject*, kAnimals> m_animals{};
    cSceneObject* m_tableSprut = nullptr;
    cSceneObject* m_tableAlifant = nullptr;
    cSceneObject* m_tableTiger = nullptr;
    cSceneObject* m_tableShark = nullptr;
    i32 m_step = 0;
    i32 m_target = 0;
    f32 m_rotation = 0.0f;
    f32 m_rotationLength = 0.0f;
    f32 m_rulerPosition = 0.0f;
    f32 m_rulerLength = 0.0f;
    bool m_done = false;
    bool m_opened = false;
    cVector3d m_lastCursor;
};
