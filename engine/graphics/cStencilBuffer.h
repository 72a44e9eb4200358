#pragma once

#include "engine/core/Types.h"
#include "engine/graphics/cDirectXGraphicsObject.h"

// An extra depth-stencil surface described like the device's depth buffer at the
// time it is made. Nothing ever draws with it (render targets share the device's
// depth buffer), so it records its description and keeps it through resets.
class cStencilBuffer : public cDirectXGraphicsObject
{
public:
    // Takes the back buffer's size from the device (0 by 0 before it exists) and
    // joins the device-object list.
    cStencilBuffer();
    ~cStencilBuffer() override;

    u32 GetWidth() const { return m_width; }
    u32 GetHeight() const { return m_height; }
    // 24-bit depth with 8-bit stencil, like the device's own.
    u32 GetFormat() const { return m_format; }
    u32 GetMultisampleType() const { return m_multisampleType; }
    u32 GetMultisampleQuality() const { return m_multisampleQuality; }
    // Whether the surface currently exists: false between a device loss and reset.
    bool HasSurface() const { return m_hasSurface; }

    void OnLostDevice() override { m_hasSurface = false; }
    void OnResetDevice() override { m_hasSurface = true; }

private:
    static constexpr u32 kDepth24Stencil8 = 75;

    u32 m_width = 0;
    u32 m_height = 0;
    u32 m_format = kDepth24Stencil8;
    u32 m_multisampleType = 0;
    u32 m_multisampleQuality = 0;
    bool m_hasSurface = false;
};
