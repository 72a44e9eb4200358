#pragma once

#include "engine/resources/cResourceHandle.h"
#include "engine/scene/cSceneObject.h"
#include "engine/sound/cSoundResource.h"

#include <string>

class cMeshController;

// The object type "button": a push button drawn from a model whose texture is a 2 x 2 atlas
// (normal, hover / pressed, disabled). "on_click" fires when a press that began on it is released
// over it, and ends the input walk; "on_mouse_down" on the press, "on_mouse_up" on every release.
// "click_snd" names the click sound (default "button_click").
class cSceneButton : public cSceneObject
{
public:
    static cSceneObject* Create(const std::string& name, cSceneObject* parent);

    cSceneButton(const std::string& name, cSceneObject* parent);
    ~cSceneButton() override;

    // The look of the state the template gave it, once the model is there.
    void OnLoaded() override { UpdateAtlas(); }
    bool HandleInput() override;
    void RefreshState() override { UpdateAtlas(); }
    const char* GetTypeName() const override { return "button"; }

    // The sound of that name replaces the held one; an empty or unknown name leaves none.
    void SetClickSound(const std::string& name);
    cSoundResource* GetClickSound() const { return m_clickSound.Get(); }
    void UpdateAtlas();

    bool IsHover() const { return m_hover; }
    bool IsPressed() const { return m_pressed; }
    bool IsArmed() const { return m_armed; }

private:
    cMeshController* m_mesh; // owned as the object's controller
    bool m_hover = false;
    bool m_pressed = false;
    bool m_armed = false;
    cResourceHandle<cSoundResource> m_clickSound;
};
