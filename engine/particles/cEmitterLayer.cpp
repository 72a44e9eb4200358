/*
 * Runs one emitter layer frame by frame: the clock advances, owed particles are spawned, the
 * tracks act, then every particle is placed and the survivors are sorted. Update drives all of it.
 * PrepareFrame and the tracks run after Spawn, so particles they add to the accumulator are made
 * in the next frame at the earliest. m_particles points into m_store, so it is stale after the
 * store changes until SortForDrawing rebuilds it.
 */
#include "engine/particles/cEmitterLayer.h"

#include "engine/math/Random.h"
#include "engine/particles/ParticleDrawing.h"
#include "engine/particles/cEmitterLayerData.h"

#include <algorithm>
#include <cmath>
#include <limits>

cEmitterLayer::cEmitterLayer(const cEmitterLayerData* data)
    : m_state(cVector3d(), cEmitterParticle::kRandomCount, 3.0f)
{
    SetData(data);
}

cEmitterLayer::~cEmitterLayer() = default;

void cEmitterLayer::SetData(const cEmitterLayerData* data)
{
    // The description is borrowed, not owned, so it has to outlive its use here.
    m_data = data;
    if (m_data)
        m_data->SetDefaults(m_state);
    m_duration = m_data ? std::max(0.0f, m_data->GetDuration()) : 0.0f;
    m_boxSpawn = false;
}

void cEmitterLayer::Update(const cVector3d& position, const sBillboardAxes& axes, f32 dt, bool loop,
                           const sColor& color, u32* spawnRoom, bool* capped)
{
    m_step = dt;
    m_time += dt;
    bool wrapped = false;
    if (loop && m_time >= m_duration)
    {
        // With a duration of 2, a time of 2.1 wraps to 0.1. A zero duration, or an overshoot of a
        // whole duration or more, restarts the clock at dt.
        if (std::fabs(m_duration) < 0.00001f || m_time - m_duration >= m_duration)
            m_time = dt;
        else
            m_time -= m_duration;
        // The event window then covers the whole span since the restart.
        m_step = m_time;
        // After a restart with zero duration the time is still not below the duration; this flag
        // lets Spawn run all the same.
        wrapped = true;
    }
    if (m_time < m_duration || wrapped)
        Spawn(position, spawnRoom, capped);
    else
        m_accumulator = 0.0f;
    if (!m_data)
        return;

    m_data->PrepareFrame(m_state, m_accumulator, m_step, color);
    for (cEmitterParticle& particle : m_store)
        particle.ResetAdditive();
    for (const auto& track : m_data->GetFirstList())
        track->Apply(*this);
    for (const auto& track : m_data->GetSecondList())
        track->Apply(*this);

    // A dead particle's place goes to the last one, which is then updated there.
    for (size_t i = 0; i < m_store.size();)
    {
        if (m_store[i].Update(m_state, axes, dt))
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

void cEmitterLayer::SortForDrawing()
{
    // Sorted through (depth, particle) pairs: cheap to move, and a NaN depth from wild data cannot
    // break the ordering.
    m_order.clear();
    for (cEmitterParticle& particle : m_store)
    {
        const f32 depth = std::isnan(particle.depth) ? std::numeric_limits<f32>::infinity() : particle.depth;
        m_order.emplace_back(depth, &particle);
    }
    std::sort(m_order.begin(), m_order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    m_particles.resize(m_order.size());
    for (size_t i = 0; i < m_order.size(); ++i)
        m_particles[i] = m_order[i].second;
}

void cEmitterLayer::Spawn(const cVector3d& position, u32* spawnRoom, bool* capped)
{
    if (!std::isfinite(m_accumulator))
        m_accumulator = 0.0f;
    const f32 whole = std::trunc(m_accumulator);
    if (!(whole >= 1.0f))
        return;
    // An accumulator of 2.7 makes two particles and carries 0.7 over. The whole part is taken off
    // even when spawnRoom is smaller, so particles refused for lack of room are dropped, not
    // postponed.
    m_accumulator -= whole;
    u32 count = whole < f32(*spawnRoom) ? u32(whole) : *spawnRoom;
    if (f32(count) < whole)
        *capped = true;
    *spawnRoom -= count;

    const u32 randomCount =
        m_data ? u32(std::min<size_t>(cEmitterParticle::kRandomCount, m_data->GetTrackCount())) : 0;
    const cVector3d lo = position - m_halfExtents;
    const cVector3d hi = position + m_halfExtents;
    for (u32 i = 0; i < count; ++i)
    {
        cVector3d origin = position;
        if (m_boxSpawn)
        {
            origin.z = hi.z > lo.z ? lo.z + RandomFloat() * (hi.z - lo.z) : lo.z;
            origin.y = hi.y > lo.y ? lo.y + RandomFloat() * (hi.y - lo.y) : lo.y;
            origin.x = hi.x > lo.x ? lo.x + RandomFloat() * (hi.x - lo.x) : lo.x;
        }
        // The lifetime is the state's value from the previous frame, because this frame's tracks
        // have not run yet.
        cEmitterParticle& particle = m_store.emplace_back(origin, randomCount, m_state.lifetime);
        for (i32 a = 0; a < i32(cEmitterParticle::kAttributeCount); ++a)
        {
            const size_t choices = m_data ? m_data->GetAlternatives(a).size() : 0;
            // The cast to unsigned keeps the remainder from being negative, so it is a valid index
            // into the alternatives.
            particle.alternative[a] = choices ? i32(u32(Random()) % choices) : -1;
        }
    }
    // The drawing order now points into a block that may have moved.
    m_particles.clear();
}
