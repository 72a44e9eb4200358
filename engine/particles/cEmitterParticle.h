#pragma once

#include "engine/core/Types.h"
#include "engine/math/cVector3d.h"
#include "engine/math/sColor.h"
#include "engine/particles/ParticleDrawing.h"

// One particle of an emitter layer, and also a layer's own state record: the tracks add to the same
// fields on both (the motion values are additive and cleared every frame), and a particle is placed
// from its birth point by the sum of its own and its layer's values.
class cEmitterParticle
{
public:
    static constexpr u32 kRandomCount = 32;
    static constexpr u32 kAttributeCount = 21;

    cEmitterParticle() = default;
    // Zero motion, angle, scale and mass at origin with that lifetime, white; the first randomCount
    // random values drawn (the rest 0); no alternative chosen.
    cEmitterParticle(const cVector3d& origin, u32 randomCount, f32 lifetime);

    // Clears the additive values and makes the colour white, before the tracks of a frame.
    void ResetAdditive();

    // Ages the particle by dt and builds its quad from its own values and those of the layer state:
    // centre = origin + P + V t + (A x mass) t^2 / 2 at the new age t, turned about the view axis by
    // the angle, edge length scale, colour the minimum of its own and the state's. False when it has
    // reached its lifetime.
    bool Update(const cEmitterParticle& state, const sBillboardAxes& axes, f32 dt);

    cVector3d position;
    cVector3d velocity;
    cVector3d acceleration;
    cVector3d origin;
    f32 angle = 0.0f;
    f32 angularVelocity = 0.0f;
    f32 angularAcceleration = 0.0f;
    f32 scale = 0.0f;
    f32 mass = 0.0f;
    f32 lifetime = 0.0f;
    f32 age = 0.0f;
    sColor color{1, 1, 1, 1};
    // The blend weights of the weighted track modes.
    f32 random[kRandomCount] = {};
    // Per attribute, the flagged track this particle follows; -1 for none.
    i32 alternative[kAttributeCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                        -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    sParticleVertex corners[4] = {{0, 0, 0, 0xFFFFFFFF, 1, 1},
                                  {0, 0, 0, 0xFFFFFFFF, 1, 0},
                                  {0, 0, 0, 0xFFFFFFFF, 0, 0},
                                  {0, 0, 0, 0xFFFFFFFF, 0, 1}};
    // View depth of the centre: the drawing order, nearest first.
    f32 depth = 0.0f;
};
