#include "engine/scene/cSceneCamera.h"

#include "engine/core/PropertyMap.h"
#include "engine/core/cScopedLock.h"
#include "engine/graphics/cGraphics.h"
#include "engine/input/cInputManager.h"
#include "engine/scene/cMotionPlayer.h"
#include "engine/scene/cMotionProxy.h"
#include "engine/scene/cSceneManager.h"

#include <cmath>

namespace
{
// Copies the projection of one camera into another. Cameras are not copyable (they are
// device objects), and a camera only takes its projection as parameters, so the
// parameters are read back from the matrix: orthographic off-centre or left-handed
// perspective, the two kinds cameras make.
void CopyProjection(cCamera& to, const cCamera& from)
{
    const cMatrix& p = from.GetProjection();
    const f32 zRange = 1.0f / p.m[2][2];
    if (p.m[2][3] == 0.0f && p.m[3][3] == 1.0f && p.m[0][0] != 0.0f && p.m[1][1] != 0.0f && p.m[2][2] != 0.0f)
    {
        // m00 = 2 / w, m30 = -(2 x + w) / w; likewise in y; m22 = 1 / (zf - zn), m32 = -zn m22.
        const f32 width = 2.0f / p.m[0][0];
        const f32 height = 2.0f / p.m[1][1];
        const f32 x = -width * (p.m[3][0] + 1.0f) * 0.5f;
        const f32 y = -height * (p.m[3][1] + 1.0f) * 0.5f;
        const f32 znear = -p.m[3][2] * zRange;
        to.SetOrtho(x, y, width, height, znear, znear + zRange);
    }
    else if (p.m[2][3] == 1.0f && p.m[0][0] != 0.0f && p.m[1][1] != 0.0f && p.m[2][2] != 0.0f &&
             p.m[2][2] != 1.0f)
    {
        // m11 = cot(fov / 2), m00 = m11 / aspect, m22 = zf / (zf - zn), m32 = -zn m22.
        const f32 fov = 2.0f * std::atan(1.0f / p.m[1][1]);
        const f32 aspect = p.m[1][1] / p.m[0][0];
        const f32 znear = -p.m[3][2] / p.m[2][2];
        const f32 zfar = znear * p.m[2][2] / (p.m[2][2] - 1.0f);
        to.SetPerspective(fov, aspect, znear, zfar);
    }
    to.SetClipRect(from.IsClipEnabled(), from.GetClipBox());
    to.zEnabled = from.zEnabled;
}
} // namespace

cSceneObject* cSceneCamera::Create(const std::string& name, cSceneObject* parent)
{
    return new cSceneCamera(name, parent);
}

cSceneCamera::cSceneCamera(const std::string& name, cSceneObject* parent) : cSceneObject(name, parent)
{
    PropertyMap& map = GetProperties().GetMap();
    map.BindFloat("fov", MakeMemberDelegate(this, &cSceneCamera::ReadFov),
                  MakeMemberDelegate(this, &cSceneCamera::SetFov));
    map.BindFloat("znear", MakeMemberDelegate(this, &cSceneCamera::ReadZNear),
                  MakeMemberDelegate(this, &cSceneCamera::SetZNear));
    map.BindFloat("zfar", MakeMemberDelegate(this, &cSceneCamera::ReadZFar),
                  MakeMemberDelegate(this, &cSceneCamera::SetZFar));
    map.BindFloat("aspect", MakeMemberDelegate(this, &cSceneCamera::ReadAspect),
                  MakeMemberDelegate(this, &cSceneCamera::SetAspect));
    map.BindBoolAccessor("ortho", MakeMemberDelegate(this, &cSceneCamera::ReadOrtho),
                         MakeMemberDelegate(this, &cSceneCamera::SetOrtho));
    map.BindMatrix("offset", &m_offset);
}

cSceneCamera::~cSceneCamera()
{
    // A render list of this frame may still point at the camera; the graphics device must
    // not keep it as its current one either.
    if (cGraphics* graphics = cGraphics::PeekInstance(); graphics && graphics->GetCurrentCamera() == &camera)
        graphics->SetCurrentCamera(nullptr);
}

void cSceneCamera::OnLoaded()
{
    // Templates are built on loader threads too: the camera's tree is brought up to date
    // under the scene lock, and only that tree (it is the live scene only when the camera
    // is already attached).
    cSceneManager* manager = cSceneManager::GetInstance();
    cScopedLock lock(&manager->GetSceneLock());
    cSceneObject* top = this;
    while (top->GetParent())
        top = top->GetParent();
    manager->ForceUpdateWorld(top);
    ApplyView();
    MoveInParent(true);
}

void cSceneCamera::OnPreInput()
{
    const cVector3d& cursor = cInputManager::GetInstance()->GetPosition(cInputManager::kMouse);
    cRay ray;
    camera.GetPickRay(ray, cVector3d(cursor.x, cursor.y, 0.0f), cMatrix::Identity);
    cSceneManager::GetInstance()->SetPickRay(ray);
}

const char* cSceneCamera::GetTypeName() const
{
    return "camera";
}

void cSceneCamera::CollectRenderEntries(cRenderList& list, cCamera*& currentCamera)
{
    currentCamera = &camera;
    cSceneObject::CollectRenderEntries(list, currentCamera);
}

void cSceneCamera::Update(f32 dt)
{
    const cMotionPlayer* player = GetMotionProxy().GetPlayer();
    const bool moving = player && player->IsPlaying();
    cSceneObject::Update(dt);
    if (m_projectionDirty)
    {
        m_projectionDirty = false;
        if (m_ortho)
        {
            const cSceneCamera* main = cSceneManager::GetInstance()->GetCamera();
            if (main && main != this)
                CopyProjection(camera, main->camera);
        }
        else
        {
            // The perspective follows the shape of the virtual screen; "aspect" is kept only
            // for a screen that has no shape yet.
            f32 aspect = m_aspect;
            if (cGraphics* graphics = cGraphics::PeekInstance())
            {
                const i32* rect = graphics->GetVirtualRect();
                if (rect[2] > 0 && rect[3] > 0)
                    aspect = f32(rect[2]) / f32(rect[3]);
            }
            camera.SetPerspective(m_fov, aspect, m_znear, m_zfar);
        }
        ApplyView();
    }
    else if (moving)
    {
        ApplyView();
    }
}

void cSceneCamera::ApplyView()
{
    camera.SetTransform(m_offset * GetTransform().GetLocalMatrix());
}

void cSceneCamera::SetFov(f32* value)
{
    m_fov = *value;
    m_projectionDirty = true;
}

void cSceneCamera::SetZNear(f32* value)
{
    m_znear = *value;
    m_projectionDirty = true;
}

void cSceneCamera::SetZFar(f32* value)
{
    m_zfar = *value;
    m_projectionDirty = true;
}

void cSceneCamera::SetAspect(f32* value)
{
    m_aspect = *value;
    m_projectionDirty = true;
}

void cSceneCamera::SetOrtho(bool* value)
{
    m_ortho = *value;
    m_projectionDirty = true;
}
