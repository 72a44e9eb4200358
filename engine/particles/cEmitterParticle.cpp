/*
 * Draws a particle's random values at birth and turns its own motion values plus those of the
 * layer state into a coloured quad. The place is worked out afresh from origin and age, not
 * stepped from the last frame, so each frame needs ResetAdditive, then the tracks, then Update.
 */
#include "engine/particles/cEmitterParticle.h"

#include "engine/graphics/GraphicsHelpers.h"
#include "engine/math/Random.h"

#include <algorithm>

cEmitterParticle::cEmitterParticle(const cVector3d& origin, u32 randomCount, f32 lifetime)
    : origin(origin), lifetime(lifetime)
{
    const u32 n = std::min(randomCount, kRandomCount);
    for (u32 i = 0; i < n; ++i)
        random[i] = RandomFloat();
}

void cEmitterParticle::ResetAdditive()
{
    // Origin, age, lifetime, random values and the chosen alternatives are left alone, as they
    // belong to the particle's whole life.
    position = cVector3d();
    velocity = cVector3d();
    acceleration = cVector3d();
    angle = 0.0f;
    angularVelocity = 0.0f;
    angularAcceleration = 0.0f;
    scale = 0.0f;
    mass = 0.0f;
    color = sColor(1, 1, 1, 1);
}

bool cEmitterParticle::Update(const cEmitterParticle& state, const sBillboardAxes& axes, f32 dt)
{
    age += dt;
    const f32 t = age;
    const sColor shown = color.Min(state.color);
    const u32 packed = MakeColorArgb(shown.a, shown.r, shown.g, shown.b);
    const f32 half = (state.scale + scale) * 0.5f;
    const f32 turn = (state.angle + angle) + (state.angularVelocity + angularVelocity) * t +
                     (state.angularAcceleration + angularAcceleration) * t * t * 0.5f;
    // The summed mass multiplies the acceleration: acceleration 2, mass 3 and age 2 move the
    // centre by 2 x 3 x 2 = 12.
    const cVector3d centre = origin + (state.position + position) + (state.velocity + velocity) * t +
                             (state.acceleration + acceleration) * (state.mass + mass) * (t * t * 0.5f);
    depth = axes.view.Dot(centre - axes.reference);

    axes.PlaceQuad(centre, half, turn, corners);
    for (sParticleVertex& corner : corners)
        corner.color = packed;
    return lifetime > age;
}
