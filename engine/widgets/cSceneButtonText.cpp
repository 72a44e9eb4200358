/*
 * Shows a text whose font and colour follow the mouse. HandleInput updates the hover flag and
 * reports clicks, and UpdateLook passes the matching font to the text controller and the matching
 * colour to the object's transform.
 */
#include "engine/widgets/cSceneButtonText.h"

#include "engine/core/PropertyMap.h"
#include "engine/text/cTextController.h"
#include "engine/widgets/WidgetInput.h"

cSceneObject* cSceneButtonText::Create(const std::string& name, cSceneObject* parent)
{
    return new cSceneButtonText(name, parent);
}

cSceneButtonText::cSceneButtonText(const std::string& name, cSceneObject* parent)
    : cSceneObject(name, parent), m_text(new cTextController(this))
{
    SetController(m_text);
    GetEventHandler("on_click");
    PropertyMap& map = GetProperties().GetMap();
    // These four are bound straight to the fields with no setter given here, so a new value shows
    // at the next UpdateLook.
    map.BindColor("color_s", &m_colorSelected);
    map.BindColor("color_n", &m_colorNormal);
    map.BindInt("fontid_s", &m_fontSelected);
    map.BindInt("fontid_n", &m_fontNormal);
    m_text->BindTextProperties(true);
}

bool cSceneButtonText::HandleInput()
{
    const bool hit = HitsOwnBounds(this);
    if (hit != m_hover)
    {
        m_hover = hit;
        if (!hit)
            m_pressed = false;
        UpdateLook();
    }
    if (m_hover && IsLeftPressed())
    {
        m_pressed = true;
        UpdateLook();
        return false;
    }
    if (IsLeftReleased())
    {
        m_pressed = false;
        if (m_hover)
            FireEvent("on_click");
        UpdateLook();
    }
    return false;
}

void cSceneButtonText::UpdateLook()
{
    if (!GetProperties().IsEnabled())
        return;
    // Hover alone picks the pair; m_pressed does not change the look.
    const i32 font = m_hover ? m_fontSelected : m_fontNormal;
    const u32 color = m_hover ? m_colorSelected : m_colorNormal;
    if (font != -1)
        m_text->SetFontId(font);
    if (color != 0)
    {
        // Splits ARGB into four fractions: 0x2000FF00 gives red 0, green 1, blue 0 and alpha
        // 32/255, about 0.13.
        GetTransform().SetColor(f32((color >> 16) & 0xFF) / 255.0f, f32((color >> 8) & 0xFF) / 255.0f,
                                f32(color & 0xFF) / 255.0f, f32(color >> 24) / 255.0f);
    }
}
