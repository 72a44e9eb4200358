/*
 * Runs one instance of an emitter description and draws it. SetData pairs each layer description
 * with a running layer by index, Play starts the clocks, Update advances the layers under one
 * shared particle limit and decides on restart or stop, and Render copies the corner vertices the
 * particles already hold into one buffer.
 */
#include "engine/particles/cEmitter.h"

#include "engine/core/cLog.h"
#include "engine/math/sColor.h"
#include "engine/particles/ParticleDrawing.h"
#include "engine/particles/cEmitterData.h"
#include "engine/particles/cEmitterLayer.h"

#include <algorithm>
#include <cstring>

cEmitter::cEmitter(const cEmitterData* data)
{
    m_vertices.SetFormat(kParticleVertexFormat, nullptr, 0);
    SetData(data);
}

// Defined here because destroying the layers needs the complete cEmitterLayer type, which the
// header only declares.
cEmitter::~cEmitter() = default;

void cEmitter::SetData(const cEmitterData* data)
{
    m_data = data;
    m_texture.SetByName(data ? data->GetTextureName().c_str() : "");
    m_duration = 0.0f;
    const size_t count = data ? data->GetLayers().size() : 0;
    if (m_layers.size() > count)
        m_layers.resize(count);
    // Layers that already exist are bound again rather than rebuilt.
    for (size_t i = 0; i < count; ++i)
    {
        const cEmitterLayerData* layer = data->GetLayers()[i].get();
        if (i < m_layers.size())
            m_layers[i]->SetData(layer);
        else
            m_layers.push_back(std::make_unique<cEmitterLayer>(layer));
        m_duration = std::max(m_duration, m_layers[i]->GetDuration());
    }
}

const std::string& cEmitter::GetName() const
{
    // A static empty name keeps the returned reference valid when there is no data.
    static const std::string none;
    return m_data ? m_data->GetAnimationName() : none;
}

void cEmitter::Play()
{
    m_active = true;
    for (const std::unique_ptr<cEmitterLayer>& layer : m_layers)
        layer->SetTime(0.0f);
}

void cEmitter::Update(f32 dt, const sColor& ownerColor)
{
    if (!m_active)
        return;
    dt *= m_speed;
    m_time += dt;
    const sBillboardAxes axes = sBillboardAxes::FromCurrentCamera();

    size_t live = 0;
    for (const std::unique_ptr<cEmitterLayer>& layer : m_layers)
        live += layer->GetParticleCount();
    // Room is taken before any layer runs and shared by pointer, so the limit holds for the whole
    // emitter: 65530 live particles leave 6. The comparison keeps the unsigned subtraction from
    // wrapping.
    u32 room = live < kMaxLiveParticles ? u32(kMaxLiveParticles - live) : 0;
    bool capped = false;

    m_particleCount = 0;
    bool allEnded = true;
    m_busy = false;
    for (const std::unique_ptr<cEmitterLayer>& layer : m_layers)
    {
        layer->Update(m_position, axes, dt, m_loop, ownerColor, &room, &capped);
        m_particleCount += i32(layer->GetParticleCount());
        allEnded = allEnded && layer->GetDuration() <= layer->GetTime();
        if (!m_busy)
            m_busy = layer->GetParticleCount() > 0;
    }
    m_busy = m_busy || !allEnded;
    // One warning per emitter, not one per frame.
    if (capped && !m_capReported)
    {
        m_capReported = true;
        LOG_WARNING("Emitter %s holds %u live particles: no more are spawned", GetName().c_str(),
                    kMaxLiveParticles);
    }

    // A looping emitter restarts without waiting for its particles to die; a non-looping one
    // waits. Without layers allEnded stays true, so a non-looping emitter stops at its first
    // update.
    if (allEnded && (m_loop || !m_busy))
    {
        for (const std::unique_ptr<cEmitterLayer>& layer : m_layers)
            layer->SetTime(0.0f);
        m_time = 0.0f;
        if (!m_loop)
            m_active = false;
    }
}

void cEmitter::Render()
{
    u32 quads = 0;
    for (const std::unique_ptr<cEmitterLayer>& layer : m_layers)
        quads += u32(layer->GetParticles().size());
    m_vertices.Resize(4 * quads);
    if (m_vertices.GetUsedCount() == 0)
        return;
    BindParticleTexture(m_texture.Get());
    auto* out = static_cast<sParticleVertex*>(m_vertices.Lock(0, 0, true));
    if (!out)
        return;
    for (const std::unique_ptr<cEmitterLayer>& layer : m_layers)
    {
        for (const cEmitterParticle* particle : layer->GetParticles())
        {
            // Copies in layer order, which is also the draw order. The particle's corners must
            // match four buffer vertices, or the copied size and the step of out would disagree.
            std::memcpy(out, particle->corners, sizeof(particle->corners));
            out += 4;
        }
    }
    m_vertices.Unlock();
    m_vertices.Bind();
    DrawParticleQuads(quads);
}
