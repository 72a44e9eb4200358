#pragma once

#include "engine/scene/cSceneObject.h"

#include <string>

class cMeshController;

// The object type "checkbox": a model with a 4 x 2 texture atlas (unchecked on the top row, checked
// on the bottom one) whose "checked" flips on each release that follows a press over it.
// "on_click" fires on every change.
class cSceneCheckbox : public cSceneObject
{
public:
    static cSceneObject* Create(const std::string& name, cSceneObject* parent);

    cSceneCheckbox(const std::string& name, cSceneObject* parent);

    // The look of the state the template gave it, once the model is there.
    void OnLoaded() override { UpdateAtlas(); }
    bool HandleInput() override;
    void RefreshState() override { UpdateAtlas(); }
    const char* GetTypeName() const override { return "checkbox"; }

    // Nothing when the value does not change.
    virtual void SetChecked(bool checked);
    bool IsChecked() const { return m_checked; }
    void UpdateAtlas();

    bool IsHover() const { return m_hover; }
    bool IsPressed() const { return m_pressed; }

protected:
    // The hover step every HandleInput starts with.
    void TrackHover();
    void OnCheckedProperty(bool* checked) { SetChecked(*checked); }
    void ReadChecked(bool* out) { *out = m_checked; }

    cMeshController* m_mesh; // owned as the object's controller
    bool m_hover = false;
    bool m_pressed = false;
    bool m_checked = false;
};
