/*
 * Turns each (mode, attribute) pair into a class of its own at compile time, so the choice of
 * target and evaluation costs no branch while a track runs. sTrackAttribute maps an attribute
 * number to its key type and functor, and tTrackOf feeds both to cTrack. The mode then decides how
 * Apply gets a value from the keys and whether the layer's state record or its particles receive
 * it, and the functor decides what the value does there. Random weights come either from slots
 * stored in the target or from a fresh draw.
 */
#pragma once

#include "engine/math/Random.h"
#include "engine/particles/cEmitterLayer.h"
#include "engine/particles/cEmitterParticle.h"
#include "engine/particles/cKeyedTrack.h"

#include <algorithm>
#include <cmath>

// What each attribute does to its target: the layer's state record in modes 0 to 5, a particle in modes
// 6 to 8. Attributes that only make sense for the layer (emit, lifetime, box) have no effect on
// particles. `event` is set in the event modes.
struct sPositionFunctor
{
    // Read by cTrack in modes 6 to 8 only: false compiles the functor call out of the particle
    // loop. Modes 0 to 5 call Apply whatever this says.
    static constexpr bool kOnParticles = true;
    // Adding lets a whole-vector track and single-axis tracks share one target, and their
    // contributions sum.
    static void Apply(cEmitterLayer&, cEmitterParticle& p, const cVector3d& v, bool) { p.position += v; }
};
struct sVelocityFunctor
{
    static constexpr bool kOnParticles = true;
    static void Apply(cEmitterLayer&, cEmitterParticle& p, const cVector3d& v, bool) { p.velocity += v; }
};
struct sAccelerationFunctor
{
    static constexpr bool kOnParticles = true;
    static void Apply(cEmitterLayer&, cEmitterParticle& p, const cVector3d& v, bool) { p.acceleration += v; }
};
struct sAngleFunctor
{
    static constexpr bool kOnParticles = true;
    static void Apply(cEmitterLayer&, cEmitterParticle& p, f32 v, bool) { p.angle += v; }
};
struct sAngularVelocityFunctor
{
    static constexpr bool kOnParticles = true;
    static void Apply(cEmitterLayer&, cEmitterParticle& p, f32 v, bool) { p.angularVelocity += v; }
};
struct sAngularAccelerationFunctor
{
    static constexpr bool kOnParticles = true;
    static void Apply(cEmitterLayer&, cEmitterParticle& p, f32 v, bool) { p.angularAcceleration += v; }
};
struct sMassFunctor
{
    static constexpr bool kOnParticles = true;
    static void Apply(cEmitterLayer&, cEmitterParticle& p, f32 v, bool) { p.mass += v; }
};
struct sScaleFunctor
{
    static constexpr bool kOnParticles = true;
    static void Apply(cEmitterLayer&, cEmitterParticle& p, f32 v, bool) { p.scale += v; }
};
struct sColorFunctor
{
    static constexpr bool kOnParticles = true;
    // Colour replaces instead of adding, so when two colour tracks reach the same target the one
    // applied last wins.
    static void Apply(cEmitterLayer&, cEmitterParticle& p, const sColor& v, bool) { p.color = v; }
};
struct sEmitFunctor
{
    static constexpr bool kOnParticles = false;
    // Particles per second in the curve modes, a burst in the event modes.
    static void Apply(cEmitterLayer& layer, cEmitterParticle&, f32 v, bool event)
    {
        // A rate is scaled by the step to give this frame's share: 50 per second at a step of 0.02
        // adds 1. An event happens once, so its value goes in whole: 50 adds 50.
        layer.AddToAccumulator(event ? v : v * layer.GetStep());
    }
};
struct sLifeTimeFunctor
{
    static constexpr bool kOnParticles = false;
    // With kOnParticles false, p is always the layer's state record here, so particles already
    // alive keep the lifetime they have.
    static void Apply(cEmitterLayer&, cEmitterParticle& p, f32 v, bool) { p.lifetime = v; }
};
template <int kAxis> struct sAxisFunctor
{
    static constexpr bool kOnParticles = true;
    static void Apply(cEmitterLayer&, cEmitterParticle& p, f32 v, bool)
    {
        // The axis number holds two choices: its third picks the vector and its remainder by 3 the
        // component. For 5, 5 < 6 gives velocity and 5 % 3 = 2 gives z.
        cVector3d& target = kAxis < 3 ? p.position : kAxis < 6 ? p.velocity : p.acceleration;
        (kAxis % 3 == 0 ? target.x : kAxis % 3 == 1 ? target.y : target.z) += v;
    }
};
using sPositionXFunctor = sAxisFunctor<0>;
using sPositionYFunctor = sAxisFunctor<1>;
using sPositionZFunctor = sAxisFunctor<2>;
using sVelocityXFunctor = sAxisFunctor<3>;
using sVelocityYFunctor = sAxisFunctor<4>;
using sVelocityZFunctor = sAxisFunctor<5>;
using sAccelerationXFunctor = sAxisFunctor<6>;
using sAccelerationYFunctor = sAxisFunctor<7>;
using sAccelerationZFunctor = sAxisFunctor<8>;
struct sBoundingBoxFunctor
{
    static constexpr bool kOnParticles = false;
    static void Apply(cEmitterLayer& layer, cEmitterParticle&, const cVector3d& v, bool)
    {
        // Half extents are sizes, so the sign of a key is dropped: (-2, 1, 0) spawns in the same
        // box as (2, 1, 0).
        layer.SetBoxSpawn(cVector3d(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)));
    }
};

// The key type and functor of each attribute.
template <int kAttribute> struct sTrackAttribute;
// A number without a line below has no specialisation, so using it in tTrackOf fails to compile.
// The numbers must agree with cTrackBase::eAttribute.
#define KV2_TRACK_ATTRIBUTE(number, key, functor)                                                            \
    template <> struct sTrackAttribute<number>                                                               \
    {                                                                                                        \
        using tKey = key;                                                                                    \
        using tFunctor = functor;                                                                            \
    };
KV2_TRACK_ATTRIBUTE(0, cVector3d, sPositionFunctor)
KV2_TRACK_ATTRIBUTE(1, cVector3d, sVelocityFunctor)
KV2_TRACK_ATTRIBUTE(2, cVector3d, sAccelerationFunctor)
KV2_TRACK_ATTRIBUTE(3, f32, sAngleFunctor)
KV2_TRACK_ATTRIBUTE(4, f32, sAngularVelocityFunctor)
KV2_TRACK_ATTRIBUTE(5, f32, sAngularAccelerationFunctor)
KV2_TRACK_ATTRIBUTE(6, f32, sMassFunctor)
KV2_TRACK_ATTRIBUTE(7, f32, sScaleFunctor)
KV2_TRACK_ATTRIBUTE(8, sColor, sColorFunctor)
KV2_TRACK_ATTRIBUTE(9, f32, sEmitFunctor)
KV2_TRACK_ATTRIBUTE(10, f32, sLifeTimeFunctor)
KV2_TRACK_ATTRIBUTE(11, f32, sPositionXFunctor)
KV2_TRACK_ATTRIBUTE(12, f32, sPositionYFunctor)
KV2_TRACK_ATTRIBUTE(13, f32, sPositionZFunctor)
KV2_TRACK_ATTRIBUTE(14, f32, sVelocityXFunctor)
KV2_TRACK_ATTRIBUTE(15, f32, sVelocityYFunctor)
KV2_TRACK_ATTRIBUTE(16, f32, sVelocityZFunctor)
KV2_TRACK_ATTRIBUTE(17, f32, sAccelerationXFunctor)
KV2_TRACK_ATTRIBUTE(18, f32, sAccelerationYFunctor)
KV2_TRACK_ATTRIBUTE(19, f32, sAccelerationZFunctor)
KV2_TRACK_ATTRIBUTE(20, cVector3d, sBoundingBoxFunctor)
#undef KV2_TRACK_ATTRIBUTE

// The track class of one (mode, attribute) pair: the mode's evaluation followed by the functor.
template <int kMode, int kAttribute, class tData, class tFunctor>
class cTrack : public cKeyedTrack<typename tData::value_type::tValue>
{
    using tValue = typename tData::value_type::tValue;
    using tBase = cKeyedTrack<tValue>;

public:
    // The mode and attribute handed to the base repeat the template arguments, so GetMode and
    // GetAttribute agree with the code Apply was compiled to.
    explicit cTrack(bool alternative) : tBase(kMode, kAttribute, alternative) {}

    void Apply(cEmitterLayer& layer) const override
    {
        // The base depends on a template parameter, so its members are found only through this->.
        const tData& keys = this->m_keys;
        if (keys.empty())
            return;
        // Finish keeps the slots below 32; a track built in code is kept inside the random values too.
        const i32 slot = std::clamp(this->m_weightSlot, 0, cTrackBase::kWeightSlotCount - 1);
        // The mode is a constant, so each class keeps just one of these branches.
        if constexpr (kMode <= 5)
        {
            cEmitterParticle& state = layer.GetState();
            const f32 t = layer.GetTime();
            const f32 s = layer.GetStep();
            tValue value{};
            if constexpr (kMode == 0)
                tFunctor::Apply(layer, state, EvaluateKeys(t, keys), false);
            else if constexpr (kMode == 1)
                tFunctor::Apply(layer, state, EvaluateKeyPairs(t, state.random[slot], keys), false);
            else if constexpr (kMode == 2)
                tFunctor::Apply(layer, state, EvaluateKeyPairs(t, RandomFloat(), keys), false);
            else if constexpr (kMode == 3)
            {
                // The value is applied only when a key was crossed. At time 1.0 with a step of
                // 0.1, a key at 1.0 fires and one at 0.9 does not: it belonged to the frame that
                // ended there.
                if (FindCrossedKey(t, s, keys, &value))
                    tFunctor::Apply(layer, state, value, true);
            }
            else
            {
                // The weight is taken before the search, so mode 5 draws a random number at every
                // application, even when no key is crossed. Moving the draw inside the test would
                // shift the random sequence for everything drawn later.
                const f32 w = kMode == 4 ? state.random[slot] : RandomFloat();
                if (FindCrossedKeyPair(t, s, w, keys, &value))
                    tFunctor::Apply(layer, state, value, true);
            }
        }
        else if constexpr (!tFunctor::kOnParticles)
        {
            // No effect on particles; mode 8 still draws its weight for every particle it visits.
            if constexpr (kMode == 8)
            {
                for (const cEmitterParticle& particle : layer.GetParticleStore())
                {
                    // The same test as in the applying loop below, so the number of draws is what
                    // a particle attribute in mode 8 would take.
                    if (Matches(particle))
                        RandomFloat();
                }
            }
        }
        else
        {
            for (cEmitterParticle& particle : layer.GetParticleStore())
            {
                if (!Matches(particle))
                    continue;
                // Must come after Matches, which turns away lifetimes of 0 or less and so keeps
                // this division from a zero divisor. An age of 1.5 in a lifetime of 6 evaluates
                // the keys at 0.25.
                const f32 t = particle.age / particle.lifetime;
                if constexpr (kMode == 6)
                    tFunctor::Apply(layer, particle, EvaluateKeys(t, keys), false);
                else
                {
                    // Mode 7 reuses the particle's stored weight, so a particle keeps the same
                    // blend of the two curves for as long as that weight stands. Mode 8 draws anew
                    // for each particle at each application, which makes the value jitter between
                    // them.
                    const f32 w = kMode == 7 ? particle.random[slot] : RandomFloat();
                    tFunctor::Apply(layer, particle, EvaluateKeyPairs(t, w, keys), false);
                }
            }
        }
    }

private:
    bool Matches(const cEmitterParticle& particle) const
    {
        // Each particle holds one chosen alternative per attribute, so of several tracks on this
        // attribute only those with the chosen index act on it. A NaN lifetime fails the first
        // comparison too.
        return particle.lifetime > 0.0f && particle.alternative[kAttribute] == this->m_alternativeIndex;
    }
};

// The class of the pair, from the attribute's key type and functor.
template <int kMode, int kAttribute>
using tTrackOf = cTrack<kMode, kAttribute, sTrackData<typename sTrackAttribute<kAttribute>::tKey>,
                        typename sTrackAttribute<kAttribute>::tFunctor>;
