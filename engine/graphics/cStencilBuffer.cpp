/*
 * Records the back buffer's size once, at construction, and stays in the device-object list for
 * its whole life so that loss and reset reach it.
 */
#include "engine/graphics/cStencilBuffer.h"

#include "engine/graphics/sRenderState.h"
#include "platform/RenderDevice.h"

cStencilBuffer::cStencilBuffer()
{
    if (platform::RenderDevice* device = GetRenderState().device)
    {
        m_width = static_cast<u32>(device->GetBackBufferWidth());
        m_height = static_cast<u32>(device->GetBackBufferHeight());
        m_hasSurface = true;
    }
    AddToDeviceList(this);
}

cStencilBuffer::~cStencilBuffer()
{
    RemoveFromDeviceList(this);
}
