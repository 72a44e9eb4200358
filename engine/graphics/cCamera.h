#pragma once

#include "engine/core/Types.h"
#include "engine/graphics/cDirectXGraphicsObject.h"
#include "engine/math/cBoundingBox.h"
#include "engine/math/cFrustum.h"
#include "engine/math/cMatrix.h"
#include "engine/math/cRay.h"

// A projection and a view with an optional clip box and a z switch, made current on the device by Apply.
// Every owner sets a projection and then the transform before applying; until then both matrices are the
// identity, so a camera applied too early draws something sane instead of reading garbage.
class cCamera : public cDirectXGraphicsObject
{
public:
    cCamera();

    // view := inverse of the camera's world matrix; the frustum follows.
    void SetTransform(const cMatrix& cameraWorld);
    // Left-handed perspective, fovY in radians, aspect = width / height.
    void SetPerspective(f32 fovY, f32 aspect, f32 znear, f32 zfar);
    // Orthographic over x .. x + width and y .. y + height with y growing upward on the screen.
    void SetOrtho(f32 x, f32 y, f32 width, f32 height, f32 znear, f32 zfar);
    // Stored only: the device sees the box at the next Apply.
    void SetClipRect(bool enabled, const cBoundingBox& clipBox);
    // Takes every setting of other: projection, view, frustum, clip box and z switch. Cameras
    // are device objects and not copyable as a whole; this copies what they show.
    void CopyFrom(const cCamera& other);

    // Viewport, view and projection, the clip planes and the z state; the camera becomes the current one.
    void Apply();

    // The ray through the back-buffer pixel (screenPoint.x, screenPoint.y) of the game viewport, from the
    // depth screenPoint.z to the far plane; the direction is not normalised, so the far end is
    // origin + direction.
    cRay& GetPickRay(cRay& out, const cVector3d& screenPoint, const cMatrix& world) const;

    const cMatrix& GetProjection() const { return m_projection; }
    const cMatrix& GetView() const { return m_view; }
    const cFrustum& GetFrustum() const { return m_frustum; }
    const cBoundingBox& GetClipBox() const { return m_clipBox; }
    bool IsClipEnabled() const { return m_clipEnabled; }
    f32 GetFarDistance() const { return m_farDistance; }

    // Screens that must draw over everything switch it off before applying the camera.
    bool zEnabled = true;

private:
    void RebuildFrustum();

    cMatrix m_projection;
    cMatrix m_view;
    cBoundingBox m_clipBox;
    bool m_clipEnabled = false;
    cFrustum m_frustum;
    f32 m_farDistance = 0.0f;
};
