/*
 * Drives one particle system built from a named resource and forwards the owner's animation calls
 * to it. SetModel comes first: without a system, play, loop and stop calls are dropped and queries
 * give zero or false. Update then hands over the owner's world matrix before advancing the system,
 * which Render draws.
 */
#include "engine/scene/cParticleController.h"

#include "engine/graphics/cGraphics.h"
#include "engine/scene/cSceneObject.h"

cParticleController::cParticleController(cSceneObject* owner) : cSceneControllerBase(owner) {}

cParticleController::~cParticleController()
{
    // The system reads the resource's description: it goes first.
    m_system.reset();
}

void cParticleController::SetModel(const std::string& name)
{
    // The new resource is taken into a local handle first; the old system goes before m_resource
    // is overwritten, because it still reads the old description.
    cResourceHandle<cParticleResource> resource;
    resource.SetByName(name.c_str());
    m_system.reset();
    m_resource = std::move(resource);
    if (m_resource)
        m_system = std::make_unique<cParticleSystem>(m_resource->GetData());
}

f32 cParticleController::GetAnimationLength()
{
    return m_system ? m_system->GetDuration() : 0.0f;
}

f32 cParticleController::GetAnimationTime()
{
    return m_system ? m_system->GetRemaining() : 0.0f;
}

void cParticleController::PlayAnimation(const std::string& clip)
{
    if (!m_system)
        return;
    m_system->SetSpawnModel(FindSpawnModel());
    m_system->SetEdgeSpawn(false);
    m_system->Play(clip);
}

void cParticleController::SetAnimationLoop(const std::string& clip, bool loop)
{
    if (m_system)
        m_system->SetLoop(loop);
}

void cParticleController::StopAnimation()
{
    if (m_system)
        m_system->Stop();
}

bool cParticleController::IsAnimationPlaying()
{
    return m_system && m_system->IsActive();
}

bool cParticleController::IsAnimationLooping()
{
    return m_system && m_system->IsLooping();
}

void cParticleController::Render()
{
    if (!m_system)
        return;
    cGraphics* graphics = cGraphics::GetInstance();
    graphics->SetZEnable(false);
    m_system->Render();
    // Turned on outright, not put back to its earlier state.
    graphics->SetZEnable(true);
}

void cParticleController::Update(f32 dt)
{
    if (m_skipUpdate)
    {
        // Spent even while there is no system, and SetModel does not set it again.
        m_skipUpdate = false;
        return;
    }
    if (!m_system || !m_owner)
        return;
    // The parent's model may have changed since the sequence started: a pointer taken then could dangle.
    if (m_parentMode)
        m_system->SetSpawnModel(FindSpawnModel());
    m_system->SetTransform(m_owner->GetTransform().GetWorldMatrix());
    m_system->Update(dt);
}

void cParticleController::SetAnimationSpeed(const std::string& clip, f32 value)
{
    if (!m_system)
        return;
    // The value is a time, not a rate: 2.0 makes both the length and the time left 2.0, so a
    // half-finished sequence counts down from the full length again.
    m_system->SetDuration(value);
    m_system->SetRemaining(value);
}

cModelInstance* cParticleController::FindSpawnModel() const
{
    if (!m_parentMode || !m_owner)
        return nullptr;
    const cSceneObject* parent = m_owner->GetParent();
    cSceneControllerBase* controller = parent ? parent->GetController() : nullptr;
    return controller ? controller->GetModelInstance() : nullptr;
}
