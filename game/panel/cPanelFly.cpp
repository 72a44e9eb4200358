/*
 * Moves a particle system in a straight line from start to end while a scene object follows it and
 * fades in. The constructor sets the object's first look, Update then advances both, and Render
 * draws only the system. Without a system there is no flight: the object stands at the end from
 * the start.
 */
#include "game/panel/cPanelFly.h"

#include "engine/graphics/cGraphics.h"
#include "engine/models/cModelInstance.h"
#include "engine/particles/cParticleSystem.h"
#include "engine/scene/cSceneObject.h"

#include <algorithm>

namespace
{
constexpr f32 kFlyingZ = -1400.0f;
}

cPanelFly::cPanelFly(const cVector3d& start, const cVector3d& end, cSceneObject* flying,
                     const cModelInstance* model, std::shared_ptr<cParticleSystem> system, f32 duration,
                     bool emitFromModel)
    : m_start(start), m_end(end), m_flying(flying), m_system(std::move(system)), m_duration(duration)
{
    if (model)
        m_model = std::make_unique<cModelInstance>(*model);
    // The system gets a plain pointer to the copy, so the copy has to be made first and must
    // outlive the emission.
    if (m_system && emitFromModel)
        m_system->SetSpawnModel(m_model.get());
    if (!m_flying)
        return;
    m_flying->GetProperties().SetVisible(true);
    if (m_system)
        m_flying->GetTransform().SetColor(1.0f, 1.0f, 1.0f, 0.0f);
    else
        PlaceFlying(m_end, 1.0f);
}

cPanelFly::~cPanelFly()
{
    // The system may emit from the model copy: it goes first.
    m_system.reset();
}

// Moving the unique_ptr leaves the model copy at its address, so the system's pointer to it still
// holds.
cPanelFly::cPanelFly(cPanelFly&&) noexcept = default;
cPanelFly& cPanelFly::operator=(cPanelFly&&) noexcept = default;

bool cPanelFly::IsFinished() const
{
    return !m_system || !m_system->IsActive();
}

void cPanelFly::PlaceFlying(const cVector3d& at, f32 alpha)
{
    m_flying->GetTransform().SetWorldMatrix(cMatrix(cVector3d(at.x, at.y, kFlyingZ)));
    m_flying->GetTransform().SetColor(1.0f, 1.0f, 1.0f, alpha);
}

void cPanelFly::Update(f32 dt)
{
    if (!m_system)
        return;
    m_time += dt;
    // A duration of zero or less puts the effect at the end at once. Past the duration the
    // fraction stays 1 until the system dies out.
    const f32 fraction = m_duration > 0.0f ? std::clamp(m_time / m_duration, 0.0f, 1.0f) : 1.0f;
    const cVector3d at = m_start + (m_end - m_start) * fraction;
    // The object takes the system's place from before this step, so it trails by one update. Its
    // alpha is full at half the way: 0.2 s of 0.8 s gives 0.5.
    if (m_flying)
        PlaceFlying(m_system->GetTransform().GetTranslation(), std::clamp(2.0f * fraction, 0.0f, 1.0f));
    cMatrix frame = m_system->GetTransform();
    frame.SetTranslation(at);
    m_system->SetTransform(frame);
    m_system->Update(dt);
}

void cPanelFly::Render()
{
    if (!m_system)
        return;
    cGraphics* graphics = cGraphics::GetInstance();
    // Without the depth test, nearer things already drawn do not hide the sparks; it is switched
    // on again for what is drawn next.
    graphics->SetZEnable(false);
    m_system->Render();
    graphics->SetZEnable(true);
}
