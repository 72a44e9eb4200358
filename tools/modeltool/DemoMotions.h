#pragma once

// The demo's motion files, built in code. The model tool writes them to disk; the motion tests
// build them again and check that the files on disk are exactly what this code writes.
//
// A motion file is little-endian and has no header: positions, rotations, scales and colours,
// each a u32 count and that many keys of four f32, then a u32 count and that many f32 key times.
// Colours are stored red, green, blue, alpha; scale keys are added to the object's own scale.

#include "engine/scene/cMotionKeyData.h"

#include <bit>
#include <string>
#include <vector>

namespace demo_motions
{
struct sDemoMotion
{
    std::string fileName;
    cMotionKeyData data;
};

inline void AppendU32(std::vector<u8>& out, u32 value)
{
    out.insert(out.end(), {u8(value), u8(value >> 8), u8(value >> 16), u8(value >> 24)});
}

inline void AppendKeys(std::vector<u8>& out, const std::vector<sMotionKey>& keys)
{
    AppendU32(out, u32(keys.size()));
    for (const sMotionKey& key : keys)
    {
        for (f32 value : {key.x, key.y, key.z, key.w})
            AppendU32(out, std::bit_cast<u32>(value));
    }
}

inline std::vector<u8> EncodeMotion(const cMotionKeyData& data)
{
    std::vector<u8> out;
    AppendKeys(out, data.positions);
    AppendKeys(out, data.rotations);
    AppendKeys(out, data.scales);
    AppendKeys(out, data.colors);
    AppendU32(out, u32(data.keyTimes.size()));
    for (f32 time : data.keyTimes)
        AppendU32(out, std::bit_cast<u32>(time));
    return out;
}

// Fades in while turning a quarter turn about z and rising 20 units.
inline cMotionKeyData Fade()
{
    cMotionKeyData data;
    data.keyTimes = {0, 1};
    data.positions = {{0, 0, 0, 0}, {0, 20, 0, 0}};
    data.rotations = {{0, 0, 0, 1}, {0, 0, 0.7071068f, 0.7071068f}};
    data.colors = {{1, 1, 1, 0}, {1, 1, 1, 1}};
    return data;
}

// Colour keys only: the object's matrix is left alone.
inline cMotionKeyData Glow()
{
    cMotionKeyData data;
    data.keyTimes = {0, 0.5f, 1};
    data.colors = {{1, 1, 1, 1}, {1, 0.8f, 0.4f, 1}, {1, 1, 1, 1}};
    return data;
}

// Two keys share the time 1, as exporters sometimes write them: the position jumps.
inline cMotionKeyData Stutter()
{
    cMotionKeyData data;
    data.keyTimes = {0, 1, 1, 2};
    data.positions = {{0, 0, 0, 0}, {10, 0, 0, 0}, {30, 0, 0, 0}, {40, 0, 0, 0}};
    return data;
}

// A window's three motions on one time line, played through the clips of the template
// "motion_demo" (motions.resource):
//   appear    0 -> 1  slides up from 40 units below while fading in;
//   working   1 -> 2  bobs 6 units up and back, looping;
//   disappear 2 -> 3  shrinks by half while fading out.
inline cMotionKeyData Window()
{
    cMotionKeyData data;
    data.keyTimes = {0, 1, 1.5f, 2, 3};
    data.positions = {{0, -40, 0, 0}, {0, 0, 0, 0}, {0, 6, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    data.scales = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {-0.5f, -0.5f, -0.5f, 0}};
    data.colors = {{1, 1, 1, 0}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 0}};
    return data;
}

inline std::vector<sDemoMotion> BuildDemoMotions()
{
    return {{"fade.motion", Fade()},
            {"glow.motion", Glow()},
            {"stutter.motion", Stutter()},
            {"window.motion", Window()}};
}
} // namespace demo_motions
