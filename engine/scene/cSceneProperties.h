#pragma once

#include "engine/core/NoCopy.h"
#include "engine/core/PropertyMap.h"

#include <string>

class cSceneObject;

// A scene object's named properties and its state flags. Visible and fresh are set
// directly by whoever shows or hides the object; enabled only through SetEnabled, so
// that widgets can refresh their look; the effective flags only by the world update.
class cSceneProperties : public NoCopy
{
public:
    explicit cSceneProperties(cSceneObject* owner) : m_owner(owner) {}

    // The property's text; one shared empty string for a name never set or bound
    // (no slot is made for it).
    const std::string& GetProperty(const std::string& name);
    // A bound name changes its member; any other name is kept as text.
    void SetProperty(const std::string& name, const std::string& text);
    void SetPropertyCopy(const std::string& name, std::string text);
    // Kept by the owner, away from the flags that every pass reads.
    PropertyMap& GetMap();

    bool IsEnabled() const { return m_enabled; }
    // Calls the owner's RefreshState, even when the value does not change.
    void SetEnabled(bool enabled);
    bool IsVisible() const { return m_visible; }
    void SetVisible(bool visible)
    {
        if (visible != m_visible)
            SetVisibleChanged(visible);
    }
    bool IsEffectiveVisible() const { return m_effectiveVisible; }
    bool IsEffectiveEnabled() const { return m_effectiveEnabled; }
    void SetEffective(bool visible, bool enabled)
    {
        m_effectiveVisible = visible;
        m_effectiveEnabled = enabled;
    }
    // A fresh object was just shown; it is not drawn before its next update.
    bool IsFresh() const { return m_fresh; }
    void SetFresh(bool fresh);

private:
    // Sets the flag and has the world update visit the owner, whose effective flags follow it.
    void SetVisibleChanged(bool visible);
    // The owner's update has work again (clearing the fresh flag, updating a shown subtree).
    void WakeOwner();

    // Every pass over the scene reads the flags; the map, which only scripts and templates read,
    // lives in the owner's cold part.
    cSceneObject* m_owner;
    bool m_enabled = true;
    bool m_visible = true;
    bool m_effectiveVisible = false;
    bool m_effectiveEnabled = false;
    bool m_fresh = false;
};
