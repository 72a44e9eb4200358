/*
 * Lets a particle emitter act as the visual of a scene object and answer the same animation calls
 * as a model. SetEmitter builds the emitter from resource data, Update moves and advances it, and
 * Render draws it. The emitter points into the resource's data, so the resource must be held for
 * as long as the emitter exists.
 */
#include "engine/scene/cEmitterController.h"

#include "engine/graphics/cGraphics.h"
#include "engine/scene/cSceneObject.h"

cEmitterController::cEmitterController(cSceneObject* owner) : cSceneControllerBase(owner) {}

cEmitterController::~cEmitterController()
{
    // The emitter reads the resource's data: it goes first.
    m_emitter.reset();
}

void cEmitterController::SetEmitter(const std::string& name)
{
    cResourceHandle<cEmitterResource> resource;
    resource.SetByName(name.c_str());
    // The old emitter goes before the assignment lets go of the resource it reads. The new
    // resource is already held by the local handle, so setting the same name again leaves no
    // moment without a holder.
    m_emitter.reset();
    m_resource = std::move(resource);
    const cEmitterData* data = m_resource ? m_resource->GetData() : nullptr;
    if (!data)
        return;
    m_emitter = std::make_unique<cEmitter>(data);
    m_emitter->SetLoop(data->IsLooping());
}

f32 cEmitterController::GetAnimationLength()
{
    return m_emitter ? m_emitter->GetSpeed() * m_emitter->GetDuration() : 0.0f;
}

f32 cEmitterController::GetAnimationTime()
{
    return m_emitter ? m_emitter->GetTime() : 0.0f;
}

void cEmitterController::PlayAnimation(const std::string& clip)
{
    // IsOwnName is false without an emitter, so it also guards the dereference.
    if (IsOwnName(clip))
        m_emitter->Play();
}

void cEmitterController::SetAnimationLoop(const std::string& clip, bool loop)
{
    if (IsOwnName(clip))
        m_emitter->SetLoop(loop);
}

void cEmitterController::StopAnimation()
{
    if (m_emitter)
        m_emitter->Stop();
}

bool cEmitterController::IsAnimationPlaying()
{
    return m_emitter && m_emitter->IsActive();
}

bool cEmitterController::IsPlayingAnimation(const std::string& clip)
{
    return IsOwnName(clip) && m_emitter->IsActive();
}

bool cEmitterController::IsCurrentAnimation(const std::string& clip)
{
    return IsOwnName(clip);
}

const std::string& cEmitterController::GetCurrentAnimationName()
{
    return m_emitter ? m_emitter->GetName() : NoAnimationName();
}

bool cEmitterController::IsAnimationLooping()
{
    return m_emitter && m_emitter->IsLooping();
}

void cEmitterController::Render()
{
    if (!m_emitter)
        return;
    // The world matrix is shared graphics state that mesh controllers set as well, so it has to be
    // set before drawing.
    cGraphics::GetInstance()->SetWorldMatrix(m_drawMatrix);
    m_emitter->Render();
}

void cEmitterController::Update(f32 dt)
{
    if (m_skipUpdate)
    {
        m_skipUpdate = false;
        return;
    }
    if (!m_emitter || !m_owner)
        return;
    const cTransform& transform = m_owner->GetTransform();
    // Only the translation is passed on; the owner's rotation and scale do not reach the emitter
    // here.
    m_emitter->SetPosition(transform.GetWorldMatrix().GetTranslation());
    m_emitter->Update(dt, transform.GetWorldColor());
}

void cEmitterController::SetAnimationSpeed(const std::string& clip, f32 value)
{
    // For a duration of 2, a value of 3 sets speed 1.5, and GetAnimationLength then gives 1.5 * 2
    // = 3.
    if (IsOwnName(clip) && m_emitter->GetDuration() > 0.0f)
        m_emitter->SetSpeed(value / m_emitter->GetDuration());
}
