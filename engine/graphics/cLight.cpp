#include "engine/graphics/cLight.h"

#include "engine/graphics/sRenderState.h"
#include "engine/math/cMatrix.h"

#include <algorithm>

namespace
{
// Which device light slots are taken. Lights live on the main thread's render pass only.
bool s_slotHeld[cLight::kSlotCount] = {};

void CopyColor(f32* to, const f32 rgba[4])
{
    std::copy(rgba, rgba + 4, to);
}
} // namespace

cLight::cLight()
{
    m_light.type = platform::LightType::Point;
    // The device structure defaults the direction to +z; a new light has none until it is placed.
    std::fill(std::begin(m_light.direction), std::end(m_light.direction), 0.0f);
}

cLight::~cLight()
{
    Disable();
}

void cLight::SetDiffuse(const f32 rgba[4])
{
    CopyColor(m_light.diffuse, rgba);
}

void cLight::SetAmbient(const f32 rgba[4])
{
    CopyColor(m_light.ambient, rgba);
}

void cLight::SetSpecular(const f32 rgba[4])
{
    CopyColor(m_light.specular, rgba);
}

void cLight::SetType(i32 kind)
{
    switch (kind)
    {
    case 0:
        m_light.type = platform::LightType::Point;
        break;
    case 1:
        m_light.type = platform::LightType::Spot;
        break;
    default:
        m_light.type = platform::LightType::Directional;
        break;
    }
}

void cLight::SetTransform(const cMatrix& world)
{
    for (int i = 0; i < 3; ++i)
    {
        m_light.position[i] = world.m[3][i];
        m_light.direction[i] = world.m[2][i];
    }
}

void cLight::Enable()
{
    if (m_slot < 0)
    {
        // The lowest free slot, not "the number held": after a light other than the last one switches
        // off, that number names a slot still in use, and two lights would share it.
        for (i32 i = 0; i < kSlotCount; ++i)
        {
            if (!s_slotHeld[i])
            {
                m_slot = i;
                s_slotHeld[i] = true;
                break;
            }
        }
        if (m_slot < 0)
            return;
    }
    if (platform::RenderDevice* device = GetRenderState().device)
    {
        device->SetLight(m_slot, m_light);
        device->EnableLight(m_slot, true);
    }
}

void cLight::Disable()
{
    if (m_slot < 0)
        return;
    if (platform::RenderDevice* device = GetRenderState().device)
        device->EnableLight(m_slot, false);
    s_slotHeld[m_slot] = false;
    m_slot = -1;
}

i32 cLight::GetHeldSlotCount()
{
    return static_cast<i32>(std::count(std::begin(s_slotHeld), std::end(s_slotHeld), true));
}
