#pragma once

#include "engine/core/NoCopy.h"
#include "engine/core/Types.h"
#include "engine/math/cVector3d.h"
#include "engine/particles/cEmitterParticle.h"

#include <cstddef>
#include <utility>
#include <vector>

class cEmitterLayerData;
struct sBillboardAxes;
struct sColor;

// The running form of one emitter layer: its clock, its state record, which its layer tracks recompute
// every frame, and its particles. It spawns from a fractional accumulator, lets the particle tracks act,
// places every particle from its birth values and builds its quad.
class cEmitterLayer : public NoCopy
{
public:
    explicit cEmitterLayer(const cEmitterLayerData* data);
    ~cEmitterLayer();

    // Takes the description: the state's defaults, its duration, point spawning. Clock, particles and
    // accumulator stay.
    void SetData(const cEmitterLayerData* data);

    // One frame: the clock (wrapping when looping), spawning at position, the tracks, then every particle
    // ages and is placed; the dead go and the rest are sorted nearest first. At most spawnRoom particles
    // are spawned and spawnRoom is lowered by what was; capped is set when some were owed but not made.
    void Update(const cVector3d& position, const sBillboardAxes& axes, f32 dt, bool loop, const sColor& color,
                u32* spawnRoom, bool* capped);
    // Makes the whole particles the accumulator owes, at most spawnRoom of them.
    void Spawn(const cVector3d& position, u32* spawnRoom, bool* capped);

    // What the tracks read and change.
    f32 GetTime() const { return m_time; }
    f32 GetStep() const { return m_step; }
    cEmitterParticle& GetState() { return m_state; }
    // The particles in the order they are kept (not the drawing order).
    std::vector<cEmitterParticle>& GetParticleStore() { return m_store; }
    void AddToAccumulator(f32 count) { m_accumulator += count; }
    void SetBoxSpawn(const cVector3d& halfExtents)
    {
        m_boxSpawn = true;
        m_halfExtents = halfExtents;
    }

    // The particles in drawing order, nearest first, as the last update left them; valid until the next
    // update.
    const std::vector<cEmitterParticle*>& GetParticles() const { return m_particles; }
    size_t GetParticleCount() const { return m_store.size(); }

    void SetTime(f32 time) { m_time = time; }
    f32 GetDuration() const { return m_duration; }
    f32 GetAccumulator() const { return m_accumulator; }
    bool IsBoxSpawn() const { return m_boxSpawn; }
    const cVector3d& GetHalfExtents() const { return m_halfExtents; }
    const cEmitterLayerData* GetData() const { return m_data; }

private:
    void SortForDrawing();

    f32 m_duration = 0.0f;
    f32 m_time = 0.0f;
    f32 m_step = 0.0f;
    cEmitterParticle m_state;
    // Kept in one block and walked in place, so that a frame touches memory in order and a steady
    // emitter allocates nothing; the dead are replaced by the last.
    std::vector<cEmitterParticle> m_store;
    std::vector<cEmitterParticle*> m_particles;
    std::vector<std::pair<f32, cEmitterParticle*>> m_order;
    f32 m_accumulator = 0.0f;
    const cEmitterLayerData* m_data = nullptr;
    bool m_boxSpawn = false;
    cVector3d m_halfExtents;
};
