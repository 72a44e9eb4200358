/*
 * Finds a keypad's buttons and display objects by name and shows presses through their visibility.
 * Collect fills the list that IndexOf, CollectHits and ReleaseAll work on, and CollectDisplay the
 * one ShowText writes to, so they come first. The class keeps plain pointers and deletes none of
 * them.
 */
#include "game/minigames/cKeypad.h"

#include "engine/scene/cSceneObject.h"

#include <algorithm>

bool cKeypad::Collect(cSceneObject* window, std::initializer_list<const char*> extras, std::string* missing,
                      const char* prefix)
{
    m_buttons.clear();
    m_held = nullptr;
    window->GetLinks().CollectNumbered(m_buttons, prefix, 0);
    for (const char* name : extras)
    {
        cSceneObject* button = window->GetLinks().FindChild(name);
        if (!button)
        {
            // The buttons found before the missing one stay in the list.
            if (missing)
                *missing = name;
            return false;
        }
        m_buttons.push_back(button);
    }
    return true;
}

bool cKeypad::CollectDisplay(cSceneObject* window, const std::string& prefix, size_t count, i32 first)
{
    m_display.clear();
    window->GetLinks().CollectNumbered(m_display, prefix, first);
    if (m_display.size() < count)
        return false;
    // Cuts off further numbered objects, so ShowText writes to exactly count of them.
    m_display.resize(count);
    return true;
}

i32 cKeypad::IndexOf(const cSceneObject* button) const
{
    const auto it = std::find(m_buttons.begin(), m_buttons.end(), button);
    return it == m_buttons.end() ? -1 : static_cast<i32>(it - m_buttons.begin());
}

void cKeypad::CollectHits(std::vector<cSceneObject*>& out) const
{
    out.clear();
    for (cSceneObject* button : m_buttons)
    {
        cRay ray;
        button->GetPickRay(&ray);
        if (button->HitTestVisual(ray))
            out.push_back(button);
    }
}

void cKeypad::Press(cSceneObject* button)
{
    cSceneProperties& p = button->GetProperties();
    p.SetVisible(false);
    p.SetFresh(false);
}

void cKeypad::Release(cSceneObject* button)
{
    cSceneProperties& p = button->GetProperties();
    // Tested before SetVisible(true) changes the answer; a button that was already showing is not
    // made fresh again.
    if (!p.IsVisible() && !p.IsEffectiveVisible())
        p.SetFresh(true);
    p.SetVisible(true);
}

void cKeypad::ReleaseAll()
{
    for (cSceneObject* button : m_buttons)
        Release(button);
    m_held = nullptr;
}

void cKeypad::Hold(cSceneObject* button)
{
    m_held = button;
    Press(button);
}

void cKeypad::ReleaseHeld()
{
    if (m_held)
        Release(m_held);
    m_held = nullptr;
}

void cKeypad::ShowText(const std::string& text, char pad) const
{
    for (size_t j = 0; j < m_display.size(); ++j)
    {
        // "42" with pad '-' over four objects shows 4, 2, -, -; characters past the last object
        // are not shown.
        const char c = j < text.size() ? text[j] : pad;
        m_display[j]->GetProperties().SetProperty("text", std::string(1, c));
    }
}
