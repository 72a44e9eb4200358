/*
 * Keeps a checked flag that the mouse or the "checked" property can change, and shows it through
 * the model's texture offset. Both routes store the new value and update the picture before firing
 * "on_click", so a handler already reads the new state.
 */
#include "engine/widgets/cSceneCheckbox.h"

#include "engine/core/PropertyMap.h"
#include "engine/scene/cMeshController.h"
#include "engine/widgets/WidgetInput.h"

cSceneObject* cSceneCheckbox::Create(const std::string& name, cSceneObject* parent)
{
    return new cSceneCheckbox(name, parent);
}

cSceneCheckbox::cSceneCheckbox(const std::string& name, cSceneObject* parent)
    : cSceneObject(name, parent), m_mesh(new cMeshController(this))
{
    SetController(m_mesh);
    GetEventHandler("on_click");
    GetProperties().GetMap().BindBoolAccessor("checked",
                                              MakeMemberDelegate(this, &cSceneCheckbox::ReadChecked),
                                              MakeMemberDelegate(this, &cSceneCheckbox::OnCheckedProperty));
}

void cSceneCheckbox::TrackHover()
{
    const bool hit = HitsOwnBounds(this);
    if (hit == m_hover)
        return;
    m_hover = hit;
    // Leaving cancels the press for good: dragging off and back before the release does not flip
    // the box.
    if (!hit)
        m_pressed = false;
    if (!m_pressed)
        UpdateAtlas();
}

bool cSceneCheckbox::HandleInput()
{
    TrackHover();
    if (m_hover && IsLeftPressed())
    {
        m_pressed = true;
        UpdateAtlas();
        return false;
    }
    if (IsLeftReleased())
    {
        if (m_pressed)
        {
            m_pressed = false;
            // The mouse flips the flag here directly, without passing through the virtual
            // SetChecked.
            m_checked = !m_checked;
            UpdateAtlas();
            FireEvent("on_click");
        }
        m_pressed = false;
    }
    return false;
}

void cSceneCheckbox::SetChecked(bool checked)
{
    // A handler of "on_click" that writes the same value back stops here instead of firing the
    // event again.
    if (checked == m_checked)
        return;
    m_checked = checked;
    UpdateAtlas();
    FireEvent("on_click");
}

void cSceneCheckbox::UpdateAtlas()
{
    // Columns in the order tested: disabled, pressed, hover, otherwise.
    static const f32 kChecked[4][2] = {{0.75f, 0.5f}, {0.25f, 0.5f}, {0.0f, 0.5f}, {0.75f, 0.0f}};
    static const f32 kUnchecked[4][2] = {{0.5f, 0.5f}, {0.5f, 0.0f}, {0.25f, 0.0f}, {0.0f, 0.0f}};
    int column = 3;
    if (!GetProperties().IsEnabled())
        column = 0;
    else if (m_pressed)
        column = 1;
    else if (m_hover)
        column = 2;
    // The flag picks the table and the state picks the entry: a checked box under the mouse, not
    // pressed, takes column 2 and the offset (0, 0.5), an unchecked one (0.25, 0).
    const f32* offset = m_checked ? kChecked[column] : kUnchecked[column];
    m_mesh->SetTextureOffset(offset[0], offset[1]);
}
