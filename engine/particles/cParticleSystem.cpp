#include "engine/particles/cParticleSystem.h"

#include "engine/core/cLog.h"
#include "engine/graphics/cGraphics.h"
#include "engine/math/Random.h"
#include "engine/models/cModel.h"
#include "engine/models/cModelInstance.h"
#include "engine/particles/ParticleDrawing.h"
#include "engine/particles/PsysData.h"
#include "engine/particles/cParticle.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// The most particles the reservation hint asks room for.
constexpr f64 kMaxReserveHint = 16384.0;

// Whether value lies in [lo, hi]; never for an empty range.
bool InRange(f32 value, f32 lo, f32 hi)
{
    return lo <= hi && lo <= value && value <= hi;
}
} // namespace

cParticleSystem::cParticleSystem(const sPsysData& data) : m_data(&data)
{
    m_vertices.SetFormat(kParticleVertexFormat, nullptr, 0);
    // Only a capacity hint: a zero or negative interval would divide by zero.
    if (data.burstInterval > 0.0f)
    {
        const f64 hint = (f64(data.lifetime) + data.lifetimeVariation) * data.burstCount / data.burstInterval;
        if (hint >= 1.0)
        {
            const size_t count = size_t(std::min(hint, kMaxReserveHint));
            m_store.reserve(count);
            m_vertices.Reserve(u32(4 * count));
        }
    }
    for (const sPsysSequence& sequence : data.sequences)
        m_sequences[sequence.name] = {sequence.duration, sequence.loop};
    m_texture.SetByName(data.textureName.c_str());
}

cParticleSystem::~cParticleSystem() = default;

void cParticleSystem::ClearParticles()
{
    m_store.clear();
    m_particles.clear();
}

void cParticleSystem::Play(const std::string& sequence)
{
    const auto found = m_sequences.find(sequence);
    if (found == m_sequences.end())
        return;
    m_active = true;
    m_time = 0.0f;
    m_burstTimer = 0.0f;
    m_loop = found->second.loop;
    m_duration = found->second.duration;
    m_remaining = found->second.duration;
}

void cParticleSystem::Stop()
{
    if (!m_loop)
        return;
    m_loop = false;
    m_remaining = m_duration;
}

void cParticleSystem::Update(f32 dt)
{
    if (!m_active)
        return;
    const sPsysData& d = *m_data;
    m_time += dt;
    if (!m_loop)
    {
        m_remaining -= dt;
        if (m_remaining < 0.0f)
        {
            ClearParticles();
            m_active = false;
            return;
        }
    }
    // A cycle of no length stays at its start instead of taking fmod by 0.
    if (!(m_duration > 0.0f))
        m_time = 0.0f;
    else if (m_time > m_duration)
        m_time = std::fmod(m_time, m_duration);

    m_burstTimer += dt;
    const f32 start = d.emissionStart;
    const f32 end = start + d.emissionLength;
    const f32 since = m_time - m_burstTimer;
    const bool window =
        InRange(start, since, m_time) || InRange(end, since, m_time) || InRange(m_time, start, end);
    if (m_burstTimer >= d.burstInterval && (m_loop || m_remaining - d.lifetime > 0.0f) && window)
        Burst();

    // A dead particle's place goes to the last one, which is then updated there.
    const sBillboardAxes axes = sBillboardAxes::FromCurrentCamera();
    for (size_t i = 0; i < m_store.size();)
    {
        if (m_store[i].Update(dt, axes))
            ++i;
        else
        {
            if (i + 1 < m_store.size())
                m_store[i] = m_store.back();
            m_store.pop_back();
        }
    }
    SortForDrawing();
}

void cParticleSystem::SortForDrawing()
{
    // Through (z, particle) pairs: cheap to move, and a NaN from wild data cannot break the order.
    m_order.clear();
    for (cParticle& particle : m_store)
    {
        const f32 z = particle.GetCorners()[0].z;
        m_order.emplace_back(std::isnan(z) ? std::numeric_limits<f32>::infinity() : z, &particle);
    }
    std::sort(m_order.begin(), m_order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    m_particles.resize(m_order.size());
    for (size_t i = 0; i < m_order.size(); ++i)
        m_particles[i] = m_order[i].second;
}

void cParticleSystem::Burst()
{
    const sPsysData& d = *m_data;
    m_burstTimer = 0.0f;
    u32 count = d.burstCount > 0 ? u32(d.burstCount) : 0;
    const size_t room = kMaxLiveParticles > m_store.size() ? kMaxLiveParticles - m_store.size() : 0;
    if (count > room)
    {
        count = u32(room);
        if (!m_capReported)
        {
            m_capReported = true;
            LOG_WARNING("A particle system of \"%s\" holds %u live particles: no more are spawned",
                        d.textureName.c_str(), kMaxLiveParticles);
        }
    }

    const cModel* model = m_spawnModel ? m_spawnModel->GetModel() : nullptr;
    if (!model)
    {
        if (!m_hasPreviousTransform)
        {
            m_previousTransform = m_transform;
            m_hasPreviousTransform = true;
        }
        const cVector3d moved = m_transform.GetTranslation() - m_previousTransform.GetTranslation();
        for (u32 i = 0; i < count; ++i)
            m_store.emplace_back().Init(d, m_transform, moved);
        m_previousTransform = m_transform;
        return;
    }

    // Inside the model: a ray in the model's plane from outside towards its origin finds the outline in
    // a random direction, and the particle is born between the origin and that point.
    const cVector3d size = model->GetBoundingBox().max - model->GetBoundingBox().min;
    const f32 radius = 0.5f * std::sqrt(size.x * size.x + size.y * size.y);
    const cVector3d origin = m_transform.GetTranslation();
    for (u32 i = 0; i < count; ++i)
    {
        // One draw at a time: the order in which a call's arguments are evaluated is the compiler's.
        const f32 dy = RandomFloatInRange(-1.0f, 1.0f);
        const f32 dx = RandomFloatInRange(-1.0f, 1.0f);
        cVector3d direction(dx, dy, 0.0f);
        cVector3d offset;
        if (direction.Length() > 0.00001f)
        {
            direction.Normalize();
            cVector3d hit;
            if (m_spawnModel->IntersectRay(cRay(direction * radius, -direction * radius), &hit))
            {
                const f32 reach = hit.Length();
                offset = direction * (m_edgeSpawn ? reach : RandomFloatInRange(0.0f, reach));
            }
        }
        m_store.emplace_back().Init(d, cMatrix(origin + offset), cVector3d());
    }
}

void cParticleSystem::Render()
{
    const u32 quads = u32(m_particles.size());
    m_vertices.Resize(4 * quads);
    if (m_vertices.GetUsedCount() == 0)
        return;
    BindParticleTexture(m_texture.Get());
    cGraphics::GetInstance()->SetWorldMatrix(cMatrix::Identity);
    auto* out = static_cast<sParticleVertex*>(m_vertices.Lock(0, 0, false));
    if (!out)
        return;
    for (const cParticle* particle : m_particles)
    {
        std::memcpy(out, particle->GetCorners(), 4 * sizeof(sParticleVertex));
        out += 4;
    }
    m_vertices.Unlock();
    m_vertices.Bind();
    DrawParticleQuads(quads);
}
