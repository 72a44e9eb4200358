#pragma once

#include "engine/math/cBoundingBox.h"
#include "engine/math/cMatrix.h"
#include "game/minigames/cGlide.h"
#include "game/minigames/cMinigameBase.h"

#include <vector>

// "fan": a magnet dragged through a maze of walls to a key, over the sound of the vents.
class cMinigameFan : public cMinigameBase
{
public:
    static constexpr f32 kGlideSeconds = 0.3f;

    // The requested name is not used: the window is named after its key.
    cMinigameFan(const std::string& requestedName, cSceneObject* parent);

    bool HandleInput() override;
    void Update(f32 dt) override;
    void Show() override;
    void Close() override;

    const std::vector<cSceneObject*>& GetWalls() const { return m_walls; }
    bool IsDragging() const { return m_dragging; }
    bool IsReturning() const { return m_glide.IsRunning(); }

private:
    void StartGlideBack();
    bool Touches(cSceneObject* object);

    std::vector<cSceneObject*> m_walls;
    cSceneObject* m_magnet = nullptr;
    cSceneObject* m_key = nullptr;
    cBoundingBox m_dragArea;
    cMatrix m_startMatrix;
    bool m_dragging = false;
    cGlide m_glide;
};
