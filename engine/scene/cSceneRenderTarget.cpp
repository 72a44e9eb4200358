#include "engine/scene/cSceneRenderTarget.h"

#include "engine/core/PropertyMap.h"
#include "engine/graphics/cCamera.h"
#include "engine/graphics/cGraphics.h"
#include "engine/graphics/cTexture.h"
#include "engine/scene/cRenderTargetController.h"

namespace
{
i32 CurrentTargetDepth()
{
    cGraphics* graphics = cGraphics::PeekInstance();
    return graphics ? graphics->GetRenderTargetDepth() : -1;
}
} // namespace

cSceneObject* cSceneRenderTarget::Create(const std::string& name, cSceneObject* parent)
{
    return new cSceneRenderTarget(name, parent);
}

cSceneRenderTarget::cSceneRenderTarget(const std::string& name, cSceneObject* parent)
    : cSceneObject(name, parent)
{
    SetController(new cRenderTargetController(this));
    SetSortKey(kSortKey);
    m_ownList.reserve(kOwnListReserve);
    PropertyMap& map = GetProperties().GetMap();
    map.BindColor("fill_color", &m_fillColor);
    map.BindBool("force", &m_force);
}

const char* cSceneRenderTarget::GetTypeName() const
{
    return "render_target";
}

cRenderTargetController* cSceneRenderTarget::GetTargetController() const
{
    return dynamic_cast<cRenderTargetController*>(GetController());
}

bool cSceneRenderTarget::IsActive()
{
    if (m_force)
        return true;
    cSceneControllerBase* controller = GetController();
    return controller && controller->IsAnimationPlaying();
}

void cSceneRenderTarget::Update(f32 dt)
{
    cTransform& transform = GetTransform();
    // The local colour still holds the parent's from the last update: give the object its own
    // back, unless something set a new one since, so that a colour from the template or from a
    // finished fade keeps tinting the target rather than only for one frame.
    if (m_holdsParentColor && !transform.IsColorDirty())
        transform.SetColor(m_ownColor);
    m_holdsParentColor = false;

    const i32 depthBefore = CurrentTargetDepth();
    cSceneObject::Update(dt);
    cSceneManager* manager = cSceneManager::GetInstance();
    manager->ForceUpdateWorld(this);
    const sColor& world = transform.GetWorldColor();
    if (cRenderTargetController* controller = GetTargetController())
        controller->SetColor(world.r, world.g, world.b, world.a);
    if (cSceneObject* parent = GetParent())
    {
        m_ownColor = transform.GetColor();
        transform.SetColor(parent->GetTransform().GetWorldColor());
        m_holdsParentColor = true;
        manager->ForceUpdateWorld(this);
    }

    // What the subtree pushed while updating is taken off again for now and pushed anew when the
    // subtree is drawn, inside this object's own target.
    // Only what was taken off is pushed again, so the stack stays balanced.
    const i32 pushed = CurrentTargetDepth() - depthBefore;
    m_pushed = 0;
    if (pushed > 0 && IsActive())
    {
        cGraphics* graphics = cGraphics::GetInstance();
        for (; m_pushed < pushed; ++m_pushed)
            graphics->PopRenderTarget();
    }
}

void cSceneRenderTarget::CollectRenderEntries(cRenderList& list, cCamera*& currentCamera)
{
    m_collectedActive = IsActive();
    if (!m_collectedActive)
    {
        cSceneObject::CollectRenderEntries(list, currentCamera);
        return;
    }
    // Whatever its alpha: the quad is drawn with the object's colour, which may be faded in later.
    list.push_back(MakeRenderEntry(currentCamera));
    m_ownList.clear();
    cSceneManager::ForgetDrawLayerRanges(m_ownList);
    for (cSceneObject* child : GetChildren())
    {
        const cSceneProperties& p = child->GetProperties();
        if (p.IsVisible() && !p.IsFresh())
            CollectInto(child, m_ownList, currentCamera);
    }
    cSceneManager::MakeDrawOrder(m_ownList, m_order);
}

void cSceneRenderTarget::Render()
{
    // Decided at collection: an animation that ends in between must not leave the collected subtree
    // undrawn.
    cRenderTargetController* controller = GetTargetController();
    if (!controller || !m_collectedActive)
        return;
    m_collectedActive = false;
    cGraphics* graphics = cGraphics::GetInstance();
    for (i32 i = 0; i < m_pushed; ++i)
    {
        graphics->PushRenderTarget();
        if (cTexture* target = graphics->GetRenderTarget(size_t(graphics->GetRenderTargetDepth())))
            target->FillColor(m_fillColor);
    }
    controller->BeginTarget(m_fillColor);

    cCamera* const before = graphics->GetCurrentCamera();
    cCamera* current = before;
    for (const cSceneManager::sRenderOrderKey& key : m_order)
    {
        const sRenderEntry& entry = m_ownList[key.index];
        if (key.layerStart)
            graphics->ClearDepth();
        if (entry.camera && entry.camera != current)
        {
            entry.camera->Apply();
            current = entry.camera;
        }
        entry.object->Render();
    }
    // The camera first: applying one sets its own depth-test state, and the target is shown
    // without a depth test.
    if (current != before && before)
        before->Apply();
    graphics->SetZEnable(false);
    controller->DrawTarget();
    graphics->SetZEnable(true);
}
