#include "engine/scene/cSceneCamera.h"

#include "engine/core/PropertyMap.h"
#include "engine/core/cScopedLock.h"
#include "engine/graphics/cGraphics.h"
#include "engine/input/cInputManager.h"
#include "engine/scene/cMotionPlayer.h"
#include "engine/scene/cMotionProxy.h"
#include "engine/scene/cSceneManager.h"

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
                camera.CopyFrom(main->camera);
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
