/*
 * Keeps one item selected among the children of a parent and shows a child object as the marker of
 * the selected one. A click or either bound property leads to SetSelected, which clears the
 * siblings through their "menu_select" property and then updates the marker.
 */
#include "engine/widgets/cSceneMenuItem.h"

#include "engine/core/PropertyMap.h"
#include "engine/text/cTextController.h"
#include "engine/widgets/WidgetInput.h"

#include <vector>

cSceneObject* cSceneMenuItem::Create(const std::string& name, cSceneObject* parent)
{
    return new cSceneMenuItem(name, parent);
}

cSceneMenuItem::cSceneMenuItem(const std::string& name, cSceneObject* parent)
    : cSceneObject(name, parent), m_text(new cTextController(this))
{
    SetController(m_text);
    GetEventHandler("on_click");
    m_text->BindTextProperties(true);
    PropertyMap& map = GetProperties().GetMap();
    // Both names read and write the same flag, so setting either to true also deselects the
    // siblings.
    map.BindBoolAccessor("checked", MakeMemberDelegate(this, &cSceneMenuItem::ReadSelected),
                         MakeMemberDelegate(this, &cSceneMenuItem::OnSelectProperty));
    map.BindBoolAccessor("menu_select", MakeMemberDelegate(this, &cSceneMenuItem::ReadSelected),
                         MakeMemberDelegate(this, &cSceneMenuItem::OnSelectProperty));
}

void cSceneMenuItem::OnLoaded()
{
    m_selection = GetLinks().FindChild("selection");
    ShowSelection();
}

void cSceneMenuItem::SetSelected(bool selected)
{
    // Selecting the item that is already selected does nothing, so the siblings are not written to
    // again.
    if (selected == m_checked)
        return;
    m_checked = selected;
    if (selected)
    {
        if (cSceneObject* parent = GetParent())
        {
            // The walk uses a local copy of the list, so it stays valid if a property write
            // changes the parent's children. Siblings receive false, a value that does not spread
            // further.
            const std::vector<cSceneObject*> siblings = parent->GetChildren();
            for (cSceneObject* sibling : siblings)
                if (sibling != this)
                    sibling->GetProperties().SetProperty("menu_select", "false");
        }
    }
    ShowSelection();
}

void cSceneMenuItem::ShowSelection()
{
    // Until OnLoaded has found it, only the flag is kept.
    if (!m_selection)
        return;
    cSceneProperties& p = m_selection->GetProperties();
    // Must come before SetVisible, as it reads the old visibility: the mark is set only when a
    // hidden marker is about to be shown.
    p.SetFresh(!p.IsVisible() && m_checked && !p.IsEffectiveVisible());
    p.SetVisible(m_checked);
}

bool cSceneMenuItem::HandleInput()
{
    const bool hit = HitsOwnBounds(this);
    if (hit != m_hover)
    {
        m_hover = hit;
        if (!hit)
            m_pressed = false;
    }
    if (m_hover && IsLeftPressed())
    {
        m_pressed = true;
        return false;
    }
    if (IsLeftReleased())
    {
        m_pressed = false;
        if (m_hover)
        {
            // The selection changes before the event, so a handler sees the new one; clicking the
            // selected item again still fires "on_click".
            SetSelected(true);
            FireEvent("on_click");
        }
    }
    return false;
}
