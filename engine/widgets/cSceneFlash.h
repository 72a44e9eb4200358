#pragma once

#include "engine/scene/cSceneObject.h"

#include <string>

class cMeshController;

// The object type "flash": a model that blinks. It shows for "visible_time" seconds, then hides for
// a random time between "random_min" and "random_max" (exactly random_min when it is not below
// random_max), and so on; with "manual" it stays hidden until "show_model" is set.
class cSceneFlash : public cSceneObject
{
public:
    static cSceneObject* Create(const std::string& name, cSceneObject* parent);

    cSceneFlash(const std::string& name, cSceneObject* parent);

    void Update(f32 dt) override;
    const char* GetTypeName() const override { return "flash"; }

    void ShowModel();
    bool IsShown() const { return m_shown; }
    f32 GetTimer() const { return m_timer; }

private:
    void OnShowModel(bool*) { ShowModel(); }

    f32 m_timer = 0.0f;
    f32 m_visibleTime = 0.3f;
    f32 m_randomMin = 5.0f;
    f32 m_randomMax = 10.0f;
    bool m_shown = true;
    bool m_manual = false;
};
