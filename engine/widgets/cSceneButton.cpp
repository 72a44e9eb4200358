/*
 * Turns the left button's edges into hover, pressed and armed flags, and those flags into an
 * offset within the model's texture. HandleInput settles the hover first, then a press, then a
 * release, since both later steps depend on it. The pressed flag drives the picture, while the
 * armed flag decides whether a release counts as a click.
 */
#include "engine/widgets/cSceneButton.h"

#include "engine/core/PropertyMap.h"
#include "engine/scene/cMeshController.h"
#include "engine/scene/cSceneManager.h"
#include "engine/sound/cSoundPlayer.h"
#include "engine/widgets/WidgetInput.h"

cSceneObject* cSceneButton::Create(const std::string& name, cSceneObject* parent)
{
    return new cSceneButton(name, parent);
}

cSceneButton::cSceneButton(const std::string& name, cSceneObject* parent)
    : cSceneObject(name, parent), m_mesh(new cMeshController(this))
{
    SetController(m_mesh);
    GetEventHandler("on_click");
    GetEventHandler("on_mouse_down");
    GetEventHandler("on_mouse_up");
    GetProperties().GetMap().BindStringAccessor("click_snd", {},
                                                MakeMemberDelegate(this, &cSceneButton::SetClickSound));
    SetClickSound("button_click");
}

cSceneButton::~cSceneButton() = default;

void cSceneButton::SetClickSound(const std::string& name)
{
    m_clickSound.SetByName(name.c_str());
}

bool cSceneButton::HandleInput()
{
    const bool hit = HitsOwnBounds(this);
    if (hit != m_hover)
    {
        m_hover = hit;
        // Leaving drops the pressed look but not m_armed: press, drag off, drag back and release
        // still fires "on_click".
        if (!hit)
            m_pressed = false;
        if (!m_pressed)
            UpdateAtlas();
    }
    if (m_hover && IsLeftPressed())
    {
        if (!m_pressed)
            cSoundPlayer::GetInstance()->PlaySound(m_clickSound, false);
        FireEvent("on_mouse_down");
        m_pressed = true;
        m_armed = true;
        UpdateAtlas();
        // The press is the button's: what lies under it (a dialogue that a click moves on, a puzzle
        // that a click outside closes) must not take it as a click of its own.
        cSceneManager::GetInstance()->SetInputConsumed(true);
        return false;
    }
    if (IsLeftReleased())
    {
        m_pressed = false;
        UpdateAtlas();
        bool result = false;
        if (m_hover && m_armed)
        {
            FireEvent("on_click");
            cSceneManager::GetInstance()->SetInputConsumed(true);
            result = true;
        }
        // Cleared by a release anywhere, so a press that was let go outside cannot turn a later
        // release over the button into a click.
        m_armed = false;
        FireEvent("on_mouse_up");
        return result;
    }
    return false;
}

void cSceneButton::UpdateAtlas()
{
    f32 u = 0.0f;
    f32 v = 0.0f;
    // The first match wins: a button both pressed and hovered gets the offset (0, 0.5), and a
    // disabled one gets (0.5, 0.5) whatever its flags say.
    if (!GetProperties().IsEnabled())
        u = v = 0.5f;
    else if (m_pressed)
        v = 0.5f;
    else if (m_hover)
        u = 0.5f;
    m_mesh->SetTextureOffset(u, v);
}
