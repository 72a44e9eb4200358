#pragma once

#include "engine/scene/cSceneObject.h"

#include <string>

class cTextController;

// The object type "button_text": a text that changes colour ("color_s" / "color_n", hexadecimal
// ARGB; 0 keeps the colour) and font ("fontid_s" / "fontid_n"; -1 keeps the font) under the mouse.
// "on_click" fires on any release over it, wherever the press began.
class cSceneButtonText : public cSceneObject
{
public:
    static cSceneObject* Create(const std::string& name, cSceneObject* parent);

    cSceneButtonText(const std::string& name, cSceneObject* parent);

    bool HandleInput() override;
    void RefreshState() override { UpdateLook(); }
    const char* GetTypeName() const override { return "button_text"; }

    // Nothing while disabled.
    void UpdateLook();

    cTextController* GetTextController() const { return m_text; }
    bool IsHover() const { return m_hover; }

private:
    cTextController* m_text; // owned as the object's controller
    bool m_hover = false;
    bool m_pressed = false;
    i32 m_fontSelected = -1;
    i32 m_fontNormal = -1;
    u32 m_colorSelected = 0x2000FF00;
    u32 m_colorNormal = 0xFFFFFFFF;
};
