#include "engine/graphics/cLightList.h"

cLightList::~cLightList()
{
    Clear();
}

cLight* cLightList::AddLight()
{
    return &m_lights.emplace_back();
}

void cLightList::RemoveLight(cLight* light)
{
    m_lights.remove_if([light](const cLight& l) { return &l == light; });
}

void cLightList::ClearCollected()
{
    for (cLight& light : m_lights)
        light.SetCollected(false);
}

void cLightList::ApplyCollected()
{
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
    m_lights.clear();
}
