/*
 * Owns the lights and switches them on or off by their collected flag, taking the list's lock in
 * each operation. Removing a light or clearing the list runs the light's destructor, which frees
 * its device slot.
 */
#include "engine/graphics/cLightList.h"

cLightList::~cLightList()
{
    Clear();
}

cLight* cLightList::AddLight()
{
    cScopedLock lock(&m_lock);
    return &m_lights.emplace_back();
}

void cLightList::RemoveLight(cLight* light)
{
    cScopedLock lock(&m_lock);
    // Compares addresses only, so a pointer to a light already destroyed is never followed.
    m_lights.remove_if([light](const cLight& l) { return &l == light; });
}

void cLightList::ClearCollected()
{
    cScopedLock lock(&m_lock);
    for (cLight& light : m_lights)
        light.SetCollected(false);
}

void cLightList::ApplyCollected()
{
    cScopedLock lock(&m_lock);
    for (cLight& light : m_lights)
    {
        if (light.IsCollected())
            light.Enable();
        else if (light.GetSlot() >= 0)
            light.Disable();
    }
}

void cLightList::Clear()
{
    cScopedLock lock(&m_lock);
    m_lights.clear();
}

size_t cLightList::GetCount() const
{
    cScopedLock lock(&m_lock);
    return m_lights.size();
}
