#pragma once

#include "engine/core/Types.h"
#include "engine/math/cVector3d.h"

#include <cstddef>
#include <string>
#include <vector>

// One colour key of a particle's ramp: normalised age and colour, 0..1 each.
struct sPsysColorKey
{
    f32 time = 0.0f;
    f32 r = 1.0f;
    f32 g = 1.0f;
    f32 b = 1.0f;
    f32 a = 1.0f;
};

// A named way to play the effect.
struct sPsysSequence
{
    std::string name;
    f32 duration = 0.0f;
    bool loop = false;
};

// The description of one particle effect, as its psys file holds it. A pair is a base and a variation:
// the value is base x (1 + r x variation) with r uniform in [-1, 1] per particle. Emission mode,
// direction and cone angle are kept but steer nothing.
struct sPsysData
{
    i32 burstCount = 0;
    u32 reserved = 0;
    f32 burstInterval = 0.0f;
    f32 spinTimeScale = 0.0f;
    f32 emissionStart = 0.0f;
    f32 emissionLength = 0.0f;
    f32 lifetime = 0.0f;
    f32 lifetimeVariation = 0.0f;
    // x 10 at run time
    f32 speed = 0.0f;
    f32 speedVariation = 0.0f;
    // the full edge of the quad
    f32 size = 0.0f;
    f32 sizeVariation = 0.0f;
    // seconds per half turn, a whole number
    i32 spinHalfTurn = 0;
    f32 spinHalfTurnVariation = 0.0f;
    f32 startAngle = 0.0f;
    f32 startAngleVariation = 0.0f;
    i32 emissionMode = 0;
    u8 reservedPairs[24] = {};
    // radians from +y, base + r x range
    f32 elevation = 0.0f;
    f32 elevationRange = 0.0f;
    // radians about y, base + r x range
    f32 azimuth = 0.0f;
    f32 azimuthRange = 0.0f;
    cVector3d direction;
    cVector3d acceleration;
    // degrees
    f32 coneAngle = 0.0f;
    f32 fadeIn = 0.0f;
    f32 fadeOut = 0.0f;
    std::string textureName;
    std::vector<sPsysColorKey> colorKeys;
    std::vector<sPsysSequence> sequences;
};

// The fixed part of a psys file, before the texture name.
constexpr size_t kPsysFixedBytes = 144;

// Parses a whole psys file (little-endian, no magic): the 144 fixed bytes, the texture name (u32 byte
// count and bytes), u32 k and k colour keys of 20 bytes (time, r, g, b, a), u32 s and s sequences (name,
// f32 duration, u8 loop). Counts are checked against the bytes left. A short or damaged file gives
// false with the reason in problem, and an empty description (no sequences: it never plays).
bool ReadPsysData(const u8* bytes, size_t size, sPsysData* out, std::string* problem);
// The file form; what ReadPsysData gives back byte for byte.
std::vector<u8> WritePsysData(const sPsysData& data);
