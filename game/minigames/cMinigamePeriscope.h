#pragma once

#include "engine/math/cMatrix.h"
#include "game/minigames/cMinigameBase.h"
#include "game/minigames/cGlide.h"
#include "game/minigames/cPeriscopeRoute.h"

// "periscope": the view is steered over an 8 x 6 grid with four direction buttons along a fixed route;
// a step off it shows red until undone, the centre button glides the view back and restarts.
class cMinigamePeriscope : public cMinigameBase
{
public:
    // The glide back takes half a second per 1000 units.
    static constexpr f32 kReturnSecondsPerUnit = 0.0005f;

    cMinigamePeriscope(const std::string& name, cSceneObject* parent);

    void Update(f32 dt) override;
    void Show() override;

    const cPeriscopeRoute& GetRoute() const { return m_route; }
    bool IsMoving() const { return m_moving; }
    bool IsReturning() const { return m_glide.IsRunning(); }

private:
    // The view's start pose in the world, wherever the window now stands.
    cMatrix StartPose() const;
    void OnLeft(cSceneObject*) { OnMove(cPeriscopeRoute::eDirection::Left); }
    void OnRight(cSceneObject*) { OnMove(cPeriscopeRoute::eDirection::Right); }
    void OnUp(cSceneObject*) { OnMove(cPeriscopeRoute::eDirection::Up); }
    void OnDown(cSceneObject*) { OnMove(cPeriscopeRoute::eDirection::Down); }
    void OnCenter(cSceneObject*);
    void OnMove(cPeriscopeRoute::eDirection direction);
    void PlayIndicator(const char* clip);

    cPeriscopeRoute m_route;
    cSceneObject* m_view = nullptr;
    cSceneObject* m_scope = nullptr;
    cSceneObject* m_window = nullptr;
    // The view's pose at the start of the route, in its parent's space: the window is placed over
    // its location after it is built, so a world pose taken then would leave the view behind it.
    cMatrix m_start;
    cGlide m_glide;
    bool m_moving = false;
};
