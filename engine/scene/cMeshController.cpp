/*
 * Draws a model instance for a scene object with the object's world matrix and colour, and
 * forwards ray tests and animation calls to that instance. The constructor binds "shader" and
 * "filter" into the owner's property map, so a write there reaches OnShaderSet or m_filter
 * directly; the destructor takes both out again. Without an owner nothing is bound or drawn.
 */
#include "engine/scene/cMeshController.h"

#include "engine/core/PropertyValueAccessor.h"
#include "engine/core/PropertyValueModifier.h"
#include "engine/core/cDelegate.h"
#include "engine/graphics/cFakeShaderResource.h"
#include "engine/graphics/cGraphics.h"
#include "engine/models/cAnimator.h"
#include "engine/resources/cResourceManager.h"
#include "engine/scene/cSceneObject.h"
#include "platform/RenderDevice.h"

namespace
{
constexpr int kChannel = 0;
} // namespace

cMeshController::cMeshController(cSceneObject* owner) : cModelVisualController(owner)
{
    if (!m_owner)
        return;
    PropertyMap& map = m_owner->GetProperties().GetMap();
    using tShaderValue = PropertyValueAccessor<std::string>;
    // The getter is left empty: the property only forwards writes to OnShaderSet, and no shader
    // name is stored here.
    m_shaderProperty = cSharedPointer<PropertyValue>(
        new tShaderValue(tShaderValue::Getter(),
                         tShaderValue::Setter(MakeMemberDelegate(this, &cMeshController::OnShaderSet))));
    m_filterProperty = cSharedPointer<PropertyValue>(new PropertyValueModifier<bool>(&m_filter));
    map.Bind("shader", m_shaderProperty);
    map.Bind("filter", m_filterProperty);
}

cMeshController::~cMeshController()
{
    UnbindProperty("shader", m_shaderProperty);
    UnbindProperty("filter", m_filterProperty);
}

void cMeshController::UnbindProperty(const char* name, const cSharedPointer<PropertyValue>& bound)
{
    // The owner keeps its property map after this controller is gone (a later constructor may
    // install another controller), so nothing there may point into this one any more.
    if (!m_owner)
        return;
    PropertySlot* slot = m_owner->GetProperties().GetMap().FindSlot(name);
    // Compared by pointer, which is why the constructor keeps both values as members: a slot that
    // another controller has bound since then must keep its new value.
    if (slot && slot->GetValue().Get() == bound.Get())
        slot->Bind(cSharedPointer<PropertyValue>());
}

void cMeshController::OnShaderSet(const std::string& name)
{
    // Shader resources never enter the shader registry, so this always ends with none (and the
    // manager's "not found" line for a non-empty name); the model then draws fixed-function.
    cFakeShaderResource* shader = cResourceManager::GetInstance()->GetResource<cFakeShaderResource>(name);
    m_instance.SetShader(shader);
    // Gives back the reference from the lookup, only after the instance has been handed the
    // shader.
    if (shader)
        shader->Release();
}

void cMeshController::ResumeAnimation()
{
    if (cAnimator* animator = m_instance.GetAnimator())
        animator->Resume(kChannel);
}

void cMeshController::SetAnimationPhase(f32 fraction)
{
    // The fraction is scaled by the clip length, so 0.25 of length 4 sets time 1. It is not
    // clamped here.
    if (cAnimator* animator = m_instance.GetAnimator())
        animator->SetTime(animator->GetLength() * fraction);
}

bool cMeshController::IsCurrentAnimation(const std::string& clip)
{
    const cAnimator* animator = m_instance.GetAnimator();
    // Compares names only, so a clip that is not running still counts as current.
    return animator && animator->GetClipName() == clip;
}

const std::string& cMeshController::GetCurrentAnimationName()
{
    const cAnimator* animator = m_instance.GetAnimator();
    return animator ? animator->GetClipName() : NoAnimationName();
}

bool cMeshController::IntersectRay(const cRay& ray, cVector3d* point)
{
    return m_instance.IntersectRay(ray, point);
}

bool cMeshController::HitTest(const cRay& ray)
{
    return m_instance.HitTest(ray);
}

void cMeshController::Render()
{
    // Leaves before any graphics state is touched.
    if (!m_instance.GetModel() || !m_owner)
        return;
    cGraphics* graphics = cGraphics::GetInstance();
    const u32 deviceFilter = graphics->GetTextureFilter();
    // The flag can only raise the filter: None becomes Linear, and any other filter is set again
    // as it was. With the flag off, None stays None.
    if (m_filter && deviceFilter == platform::TextureFilterNone)
        graphics->SetTextureFilter(platform::TextureFilterLinear);
    else
        graphics->SetTextureFilter(deviceFilter);
    const cTransform& transform = m_owner->GetTransform();
    // The matrix must be set before Draw, which receives only the colour.
    graphics->SetWorldMatrix(transform.GetWorldMatrix());
    const sColor& color = transform.GetWorldColor();
    m_instance.Draw(color.r, color.g, color.b, color.a);
}
