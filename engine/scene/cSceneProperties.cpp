/*
 * Keeps an object's flags in step with the walks that depend on them: visible and fresh are
 * mirrored into its collect node, a change of visible or enabled marks the transform stale, and
 * showing or freshening wakes the update walk.
 */
#include "engine/scene/cSceneProperties.h"

#include "engine/scene/cSceneObject.h"

#include <utility>

PropertyMap& cSceneProperties::GetMap()
{
    return m_owner->m_propertyMap;
}

const std::string& cSceneProperties::GetProperty(const std::string& name)
{
    static const std::string empty;
    PropertySlot* slot = GetMap().FindSlot(name);
    return slot ? slot->GetText() : empty;
}

void cSceneProperties::SetProperty(const std::string& name, const std::string& text)
{
    GetMap().SetText(name, text);
}

void cSceneProperties::SetPropertyCopy(const std::string& name, std::string text)
{
    // Own copy first: text may live in the very slot being set.
    std::string copy = std::move(text);
    GetMap().SetText(name, copy);
}

void cSceneProperties::SetEnabled(bool enabled)
{
    // Compared before the assignment below, after which the two would always be equal.
    if (enabled != m_enabled)
        m_owner->GetTransform().MarkStale();
    m_enabled = enabled;
    // Comes after the store, so that an override reading the flag sees the new value.
    m_owner->RefreshState();
}

void cSceneProperties::SetVisibleChanged(bool visible)
{
    m_visible = visible;
    m_owner->m_collect->visible = visible;
    m_owner->GetTransform().MarkStale();
    // Hiding gives the update walk no new work, so only showing wakes it.
    if (visible)
        WakeOwner();
}

void cSceneProperties::SetFresh(bool fresh)
{
    m_fresh = fresh;
    m_owner->m_collect->fresh = fresh;
    if (fresh)
        WakeOwner();
}

void cSceneProperties::WakeOwner()
{
    m_owner->WakeUpdate();
}
