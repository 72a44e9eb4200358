/*
 * Makes a check box one choice out of a group. A press on a hovered, unchecked item arms it, and
 * the release then calls SetChecked(true), which clears the siblings through their "radio"
 * property. Writes to that property end in the same setter, so both routes behave alike.
 */
#include "engine/widgets/cSceneRadio.h"

#include "engine/core/PropertyMap.h"
#include "engine/widgets/WidgetInput.h"

#include <vector>

cSceneObject* cSceneRadio::Create(const std::string& name, cSceneObject* parent)
{
    return new cSceneRadio(name, parent);
}

cSceneRadio::cSceneRadio(const std::string& name, cSceneObject* parent) : cSceneCheckbox(name, parent)
{
    // "checked" is bound by the check box to the same (virtual) setter; "radio" joins it.
    GetProperties().GetMap().BindBoolAccessor(
        "radio", MakeMemberDelegate<cSceneCheckbox>(this, &cSceneRadio::ReadChecked),
        MakeMemberDelegate<cSceneCheckbox>(this, &cSceneRadio::OnCheckedProperty));
}

bool cSceneRadio::HandleInput()
{
    TrackHover();
    if (m_hover && !m_checked && IsLeftPressed())
    {
        m_pressed = true;
        UpdateAtlas();
        return false;
    }
    if (IsLeftReleased())
    {
        if (m_pressed && !m_checked)
        {
            m_pressed = false;
            SetChecked(true);
        }
        m_pressed = false;
    }
    return false;
}

void cSceneRadio::SetChecked(bool checked)
{
    if (checked == m_checked)
        return;
    // Stored before the siblings are told, so their handlers already see the new state. With radio
    // A checked and B clicked, A gets "false" and fires its own "on_click" before B does; a false
    // never runs the loop below, so the calls end there.
    m_checked = checked;
    if (checked)
    {
        if (cSceneObject* parent = GetParent())
        {
            // A copy: a sibling's handler may change the parent's children.
            const std::vector<cSceneObject*> siblings = parent->GetChildren();
            for (cSceneObject* sibling : siblings)
                if (sibling != this)
                    sibling->GetProperties().SetProperty("radio", "false");
        }
    }
    UpdateAtlas();
    FireEvent("on_click");
}
