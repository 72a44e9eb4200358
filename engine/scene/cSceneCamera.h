#pragma once

#include "engine/core/Types.h"
#include "engine/graphics/cCamera.h"
#include "engine/math/cMatrix.h"
#include "engine/scene/cSceneObject.h"

#include <string>

// A camera in the scene (type "camera"): the objects collected after it in the render walk
// (its subtree, its later siblings and everything after) are drawn with it, and in the input
// walk it sets the scene's pick ray through the cursor. Its view follows its own local
// matrix (times "offset"), not its world matrix. It has no visual.
//
// Properties: "fov", "znear", "zfar", "aspect" (floats), "ortho" (bool) and "offset" (twelve
// numbers, rows 0 to 3 of columns 0 to 2). Changing one of the first five rebuilds the
// projection at the next update.
class cSceneCamera : public cSceneObject
{
public:
    static cSceneObject* Create(const std::string& name, cSceneObject* parent);

    cSceneCamera(const std::string& name, cSceneObject* parent);
    ~cSceneCamera() override;

    // After its template: the camera takes its view and moves in front of its siblings, so
    // that every pass visits it before them.
    void OnLoaded() override;
    // The scene's pick ray := the ray through the cursor.
    void OnPreInput() override;
    const char* GetTypeName() const override;
    // Makes itself the current camera of the walk, then collects like any object.
    void CollectRenderEntries(cRenderList& list, cCamera*& currentCamera) override;
    // Rebuilds the projection when a property changed it; follows a playing motion.
    void Update(f32 dt) override;

    f32 GetFov() const { return m_fov; }
    f32 GetAspect() const { return m_aspect; }
    f32 GetZNear() const { return m_znear; }
    f32 GetZFar() const { return m_zfar; }
    bool IsOrtho() const { return m_ortho; }
    bool IsProjectionDirty() const { return m_projectionDirty; }
    const cMatrix& GetOffset() const { return m_offset; }

    // Public: game code places the default camera directly.
    cCamera camera;

private:
    void SetFov(f32* value);
    void SetZNear(f32* value);
    void SetZFar(f32* value);
    void SetAspect(f32* value);
    void SetOrtho(bool* value);
    void ReadFov(f32* out) { *out = m_fov; }
    void ReadZNear(f32* out) { *out = m_znear; }
    void ReadZFar(f32* out) { *out = m_zfar; }
    void ReadAspect(f32* out) { *out = m_aspect; }
    void ReadOrtho(bool* out) { *out = m_ortho; }
    // view source := offset x local matrix.
    void ApplyView();

    cMatrix m_offset;
    bool m_projectionDirty = false;
    bool m_ortho = false;
    f32 m_aspect = 1.3333334f;
    f32 m_fov = 1.5707964f;
    f32 m_znear = 1.0f;
    f32 m_zfar = 1000.0f;
};
