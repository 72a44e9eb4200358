#include "engine/graphics/cCamera.h"

#include "engine/graphics/cGraphics.h"
#include "engine/graphics/sRenderState.h"
#include "engine/math/Projection.h"
#include "platform/RenderDevice.h"

#include <cmath>
#include <limits>

namespace
{
platform::Viewport ToDeviceViewport(const sViewportRect& v)
{
    platform::Viewport out;
    out.x = static_cast<int>(std::lround(v.x));
    out.y = static_cast<int>(std::lround(v.y));
    out.width = static_cast<int>(std::lround(v.width));
    out.height = static_cast<int>(std::lround(v.height));
    out.minZ = v.minZ;
    out.maxZ = v.maxZ;
    return out;
}
} // namespace

cCamera::cCamera()
{
    RebuildFrustum();
}

void cCamera::SetTransform(const cMatrix& cameraWorld)
{
    m_view = cameraWorld;
    // A singular camera matrix (a zero scale) keeps it as the view rather than leaving the old one.
    m_view.Invert();
    RebuildFrustum();
}

void cCamera::SetPerspective(f32 fovY, f32 aspect, f32 znear, f32 zfar)
{
    m_projection.SetPerspectiveFov(fovY, aspect, znear, zfar);
    RebuildFrustum();
    m_farDistance = zfar;
}

void cCamera::SetOrtho(f32 x, f32 y, f32 width, f32 height, f32 znear, f32 zfar)
{
    m_projection.SetOrthoOffCenter(x, x + width, y, y + height, znear, zfar);
    RebuildFrustum();
    m_farDistance = zfar;
}

void cCamera::CopyFrom(const cCamera& other)
{
    m_projection = other.m_projection;
    m_view = other.m_view;
    m_clipBox = other.m_clipBox;
    m_clipEnabled = other.m_clipEnabled;
    m_frustum = other.m_frustum;
    m_farDistance = other.m_farDistance;
    zEnabled = other.zEnabled;
}

void cCamera::SetClipRect(bool enabled, const cBoundingBox& clipBox)
{
    m_clipEnabled = enabled;
    m_clipBox = clipBox;
}

void cCamera::Apply()
{
    sRenderState& state = GetRenderState();
    state.view = m_view;
    state.projection = m_projection;
    if (platform::RenderDevice* device = state.device)
    {
        device->SetViewport(ToDeviceViewport(state.gameViewport));
        device->SetTransform(platform::TransformType::View, &m_view.m[0][0]);
        device->SetTransform(platform::TransformType::Projection, &m_projection.m[0][0]);
    }
    state.viewProjection = m_view * m_projection;
    state.worldViewProjection = state.world * state.viewProjection;

    // Without a graphics device there is no clip or z state to set and no frame to remember the camera.
    if (cGraphics* graphics = cGraphics::PeekInstance())
    {
        graphics->SetClipBox(m_clipEnabled, m_clipBox);
        graphics->SetZEnable(zEnabled);
        graphics->SetCurrentCamera(this);
    }
}

cRay& cCamera::GetPickRay(cRay& out, const cVector3d& screenPoint, const cMatrix& world) const
{
    const sViewportRect& viewport = GetRenderState().gameViewport;
    cVector3d nearPoint;
    cVector3d farPoint;
    const cVector3d farScreenPoint(screenPoint.x, screenPoint.y, 1.0f);
    if (!Unproject(&nearPoint, screenPoint, viewport, m_projection, m_view, world) ||
        !Unproject(&farPoint, farScreenPoint, viewport, m_projection, m_view, world))
    {
        // A world scaled to nothing (say, an object appearing from zero size) has no pick ray. A ray of
        // zero length at the origin would still hit every box around the origin, so it starts outside
        // every finite box instead.
        constexpr f32 kFarAway = std::numeric_limits<f32>::infinity();
        out = cRay(cVector3d(kFarAway, kFarAway, kFarAway), cVector3d());
        return out;
    }
    out.origin = nearPoint;
    out.direction = farPoint - nearPoint;
    return out;
}

void cCamera::RebuildFrustum()
{
    m_frustum.Build(m_view * m_projection);
}
