#pragma once

#include "engine/core/Types.h"
#include "engine/math/cMatrix.h"
#include "engine/math/cVector3d.h"
#include "engine/particles/ParticleDrawing.h"

#include <cstddef>

struct sPsysData;

// One particle of a psys particle system: born from the description at an emission frame, it moves
// from there by its velocity (turned by the frame's rotation), spins about the view axis, grows in over
// the fade-in time and shrinks over the fade-out time, and takes its colour from the description's ramp.
class cParticle
{
public:
    // A new particle of the description at the frame's translation, moving with the emitter's velocity
    // V since the last burst (zero: only upwards or sideways).
    void Init(const sPsysData& data, const cMatrix& frame, const cVector3d& emitterVelocity);
    // Ages the particle by dt and builds its quad; false once its lifetime is over (at once for a
    // lifetime of 0 or less).
    bool Update(f32 dt, const sBillboardAxes& axes);
    // 0..1: the size factor of the fades at the current age.
    f32 GetFadeFactor() const;

    const sParticleVertex* GetCorners() const { return m_quad; }
    f32 GetLifetime() const { return m_lifetime; }
    f32 GetAge() const { return m_age; }
    f32 GetSize() const { return m_size; }
    u32 GetColor() const { return m_color; }
    const cVector3d& GetPosition() const { return m_position; }
    const cVector3d& GetDisplacement() const { return m_displacement; }

private:
    void UpdateColor();

    const sPsysData* m_data = nullptr;
    cMatrix m_rotation;
    cVector3d m_position;
    cVector3d m_displacement;
    cVector3d m_velocity;
    sParticleVertex m_quad[4] = {};
    u32 m_color = 0xFFFFFFFF;
    size_t m_nextKey = 0;
    size_t m_previousKey = 0;
    f32 m_angle = 0.0f;
    f32 m_spin = 0.0f;
    f32 m_speed = 0.0f;
    f32 m_size = 0.0f;
    f32 m_age = 0.0f;
    f32 m_lifetime = 0.0f;
};
