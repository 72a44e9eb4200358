#pragma once

#include "engine/core/NoCopy.h"
#include "engine/core/Types.h"

#include <cstddef>

class cByteReader;
class cByteWriter;
class cEmitterLayer;

// A list of time-stamped keys that drives one attribute of an emitter layer, evaluated in one of nine
// modes: 0 to 5 on the layer's state record at the layer's time, 6 to 8 on every particle at its
// normalised age. Every (mode, attribute) pair is a class of its own (cTrack), made by cTrackFactory.
//
// Attributes: 0 position, 1 velocity, 2 acceleration (vectors, added); 3 angle, 4 angular velocity,
// 5 angular acceleration, 6 mass, 7 scale (added); 8 colour (set); 9 emit (particles per second in the
// curve modes, a burst in the event modes); 10 lifetime of new particles (set); 11 to 19 the single axes
// of 0 to 2 (added); 20 box spawning with the keys' half extents.
//
// Modes: 0 curve, 1 pair curve weighted by the state's random value at the weight slot, 2 pair curve
// with a fresh random weight at every application, 3 key event in (t - step, t], 4 and 5 pair events
// weighted as 1 and 2; 6, 7 and 8 as 0, 1 and 2 on each particle whose chosen alternative for the
// attribute is this track's alternative index, at age / lifetime.
class cTrackBase : public NoCopy
{
public:
    static constexpr i32 kModeCount = 9;
    static constexpr i32 kAttributeCount = 21;
    // The state record and every particle hold this many random weights.
    static constexpr i32 kWeightSlotCount = 32;

    enum eAttribute : i32
    {
        kPosition = 0,
        kVelocity = 1,
        kAcceleration = 2,
        kAngle = 3,
        kAngularVelocity = 4,
        kAngularAcceleration = 5,
        kMass = 6,
        kScale = 7,
        kColor = 8,
        kEmit = 9,
        kLifeTime = 10,
        kPositionX = 11,
        kPositionY = 12,
        kPositionZ = 13,
        kVelocityX = 14,
        kVelocityY = 15,
        kVelocityZ = 16,
        kAccelerationX = 17,
        kAccelerationY = 18,
        kAccelerationZ = 19,
        kBoundingBox = 20,
    };

    cTrackBase(i32 mode, i32 attribute, bool alternative)
        : m_attribute(attribute), m_mode(mode), m_alternative(alternative)
    {
    }
    virtual ~cTrackBase() = default;

    // Evaluates the track for this frame of the layer and applies it.
    virtual void Apply(cEmitterLayer& layer) const = 0;
    // Replaces the keys by those read in the key form of the attribute's key type; false (keys empty)
    // when the data ends early.
    virtual bool ReadKeys(cByteReader& in) = 0;
    virtual void WriteKeys(cByteWriter& out) const = 0;
    // Replaces the keys by those read in the per-axis authoring form.
    virtual bool ReadAxisKeys(cByteReader& in) = 0;
    // The greatest key time; 0 without keys.
    virtual f32 GetDuration() const = 0;
    virtual size_t GetKeyCount() const = 0;
    // Whether the keys can be applied: at least one, and for the pair modes whole pairs of equal time.
    // Otherwise the reason.
    virtual const char* CheckKeys() const = 0;

    // Modes 1, 2, 4, 5, 7 and 8 read their keys as (A, B) pairs.
    static constexpr bool IsPairMode(i32 mode)
    {
        return mode == 1 || mode == 2 || mode == 4 || mode == 5 || mode == 7 || mode == 8;
    }

    i32 GetAttribute() const { return m_attribute; }
    i32 GetMode() const { return m_mode; }
    bool IsAlternative() const { return m_alternative; }
    i32 GetWeightSlot() const { return m_weightSlot; }
    void SetWeightSlot(i32 slot) { m_weightSlot = slot; }
    i32 GetAlternativeIndex() const { return m_alternativeIndex; }
    void SetAlternativeIndex(i32 index) { m_alternativeIndex = index; }

protected:
    i32 m_weightSlot = 0;
    i32 m_alternativeIndex = -1;
    const i32 m_attribute;
    const i32 m_mode;
    const bool m_alternative;
};
