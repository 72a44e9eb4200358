#pragma once

// The demo's motion files, built in code. The model tool writes them to disk; the motion tests
// build them again and check that the files on disk are exactly what this code writes.
//
// A motion file is little-endian and has no header: positions, rotations, scales and colours,
// each a u32 count and that many keys of four f32, then a u32 count and that many f32 key times.
// Colours are stored red, green, blue, alpha; scale keys are added to the object's own scale.

#include "engine/scene/cMotionKeyData.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>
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

// The puzzles' motions. A puzzle's frame fades in and out on "mg_window" (appear 0 -> 1, disappear
// 1 -> 2) and its skip bar grows from nothing on "mg_fill" (fill 0 -> 1 in two seconds, then
// "complete" 1 -> 3 flashes it once).
inline cMotionKeyData MinigameWindow()
{
    cMotionKeyData data;
    data.keyTimes = {0, 1, 2};
    data.colors = {{1, 1, 1, 0}, {1, 1, 1, 1}, {1, 1, 1, 0}};
    return data;
}

inline cMotionKeyData MinigameFill()
{
    cMotionKeyData data;
    data.keyTimes = {0, 1, 2, 3};
    data.scales = {{-1, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    data.colors = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 0.9f, 0.3f, 1}, {1, 1, 1, 1}};
    return data;
}

// Keys 0 to 10 turning clockwise about z, STEP radians from each key to the next.
inline cMotionKeyData ClockwiseSteps(float step)
{
    cMotionKeyData data;
    for (int i = 0; i <= 10; ++i)
    {
        const float half = -step * float(i) * 0.5f;
        data.keyTimes.push_back(float(i));
        data.rotations.push_back({0, 0, std::sin(half), std::cos(half)});
    }
    return data;
}

// A code roller's dial: key n is position n.
inline cMotionKeyData MinigameRoller()
{
    return ClockwiseSteps(0.31415927f);
}

// The safe's dial: keys 0 to 10 make one whole turn clockwise, so that a clip over them follows a
// position that counts in whole turns.
inline cMotionKeyData MinigameDial()
{
    return ClockwiseSteps(0.62831853f);
}

// The victory star grows in while it fades in.
inline cMotionKeyData MinigameEffect()
{
    cMotionKeyData data;
    data.keyTimes = {0, 1};
    data.scales = {{-0.6f, -0.6f, 0, 0}, {0, 0, 0, 0}};
    data.colors = {{1, 1, 1, 0}, {1, 1, 1, 1}};
    return data;
}

// The bag's lid lifts away ("open" 0 -> 1).
inline cMotionKeyData MinigameLid()
{
    cMotionKeyData data;
    data.keyTimes = {0, 1};
    data.positions = {{0, 0, 0, 0}, {0, 200, 0, 0}};
    data.colors = {{1, 1, 1, 1}, {1, 1, 1, 0}};
    return data;
}

// The computer screen flashes green on "success" (0 -> 1) and red on "failure" (1 -> 2).
inline cMotionKeyData MinigameFlash()
{
    cMotionKeyData data;
    data.keyTimes = {0, 0.5f, 1, 1.5f, 2};
    data.colors = {{1, 1, 1, 1}, {0.5f, 1, 0.5f, 1}, {1, 1, 1, 1}, {1, 0.4f, 0.4f, 1}, {1, 1, 1, 1}};
    return data;
}

// A comic panel's entrance: clear until 3, fading in from 3 to 4, then held. Panel k of four plays
// "show" over 3 - k .. 7 - k, so one clip of four seconds brings the panels in one per second.
inline cMotionKeyData ComicReveal()
{
    cMotionKeyData data;
    data.keyTimes = {0, 3, 4, 7};
    data.colors = {{1, 1, 1, 0}, {1, 1, 1, 0}, {1, 1, 1, 1}, {1, 1, 1, 1}};
    return data;
}

// A speaker's entrance and exit, clips always run forward: from the left, 240 units out and clear
// at 0, in place at 1, out to the left again at 2; from the right, out at 3, in place at 4, out to
// the right again at 5.
inline cMotionKeyData SpeakerSlide()
{
    cMotionKeyData data;
    data.keyTimes = {0, 1, 2, 3, 4, 5};
    data.positions = {{-240, 0, 0, 0}, {0, 0, 0, 0}, {-240, 0, 0, 0},
                      {240, 0, 0, 0},  {0, 0, 0, 0}, {240, 0, 0, 0}};
    data.colors = {{1, 1, 1, 0}, {1, 1, 1, 1}, {1, 1, 1, 0}, {1, 1, 1, 0}, {1, 1, 1, 1}, {1, 1, 1, 0}};
    return data;
}

// A turn clockwise about z in equal steps: key k (time k) has turned k / steps of a whole turn, so that
// a clip from k to k + 1 turns one step. "mg_spin4" turns quarters (the tower's ring, the globe, the
// lock), "mg_spin3" thirds (the triangles).
inline cMotionKeyData MinigameSpin(int steps)
{
    cMotionKeyData data;
    for (int i = 0; i <= steps; ++i)
    {
        const float half = -3.14159265f * float(i) / float(steps);
        data.keyTimes.push_back(float(i));
        data.rotations.push_back({0, 0, std::sin(half), std::cos(half)});
    }
    return data;
}

// The lock's pick: from time 0 to 1 it turns one radian clockwise about z, as far as the cursor
// travels round it over the pick's whole range.
inline cMotionKeyData MinigamePickTurn()
{
    cMotionKeyData data;
    data.keyTimes = {0, 1};
    data.rotations = {{0, 0, 0, 1}, {0, 0, std::sin(-0.5f), std::cos(-0.5f)}};
    return data;
}

// A piece that steps by one of several offsets: from 0 to 1 it rests (a "start" or "reset" clip), and
// offset k (counted from 0) runs from time 2k + 1, at rest, to 2k + 2, moved by it. The templates
// (tools/minigame_templates_board.py) list the same offsets in the same order.
inline cMotionKeyData MinigameSteps(const std::vector<std::pair<float, float>>& offsets)
{
    cMotionKeyData data;
    data.keyTimes = {0};
    data.positions = {{0, 0, 0, 0}};
    for (std::size_t k = 0; k < offsets.size(); ++k)
    {
        data.keyTimes.push_back(float(2 * k + 1));
        data.positions.push_back({0, 0, 0, 0});
        // The move ends a little before the clip does: what rides on the piece is let go when the
        // clip ends, and by then the piece has stood still for a few frames.
        data.keyTimes.push_back(float(2 * k + 1) + 0.85f);
        data.positions.push_back({offsets[k].first, offsets[k].second, 0, 0});
        data.keyTimes.push_back(float(2 * k + 2));
        data.positions.push_back({offsets[k].first, offsets[k].second, 0, 0});
    }
    return data;
}

// The tower's places lie 70 units apart; a ball rolls to a place one or two of them away.
inline cMotionKeyData MinigameTowerSteps()
{
    std::vector<std::pair<float, float>> offsets;
    const int units[12][2] = {{0, 1},  {0, -1},  {-1, 0}, {1, 0},  {1, 1},  {1, -1},
                              {-1, 1}, {-1, -1}, {2, 2},  {2, -2}, {-2, 2}, {-2, -2}};
    for (const auto& unit : units)
        offsets.push_back({70.0f * float(unit[0]), 70.0f * float(unit[1])});
    return MinigameSteps(offsets);
}

// The periscope's chart under its sight: a grid step is 56 units, and the chart moves against the
// way the view turns ("left", "right", "up", "down", in that order).
inline constexpr float kScopeStep = 56.0f;

inline cMotionKeyData MinigameScopeSteps()
{
    return MinigameSteps({{kScopeStep, 0.0f}, {-kScopeStep, 0.0f}, {0.0f, -kScopeStep}, {0.0f, kScopeStep}});
}

// The picture's places lie 120 units apart in a row; a place flies one to three of them left or right.
inline cMotionKeyData MinigamePictureSteps()
{
    std::vector<std::pair<float, float>> offsets;
    for (int k : {-3, -2, -1, 1, 2, 3})
        offsets.push_back({120.0f * float(k), 0.0f});
    return MinigameSteps(offsets);
}

// The globe's ruler slides 200 units down (keys 0 to 1); the hammer's sign comes back up (1 to 2).
inline cMotionKeyData MinigameSlide()
{
    cMotionKeyData data;
    data.keyTimes = {0, 1, 2};
    data.positions = {{0, 0, 0, 0}, {0, -200, 0, 0}, {0, 0, 0, 0}};
    return data;
}

// The hammer swings down a sixth of a turn about its grip and back.
inline cMotionKeyData MinigameSwing()
{
    cMotionKeyData data;
    data.keyTimes = {0, 1, 2};
    const float half = 3.14159265f / 12.0f;
    data.rotations = {{0, 0, 0, 1}, {0, 0, std::sin(half), std::cos(half)}, {0, 0, 0, 1}};
    return data;
}

// An indicator grows from nothing to its height.
inline cMotionKeyData MinigameGrow()
{
    cMotionKeyData data;
    data.keyTimes = {0, 1};
    data.scales = {{0, -1, 0, 0}, {0, 0, 0, 0}};
    return data;
}

// A short shake from side to side (the lock, the globe's nail).
inline cMotionKeyData MinigameShake()
{
    cMotionKeyData data;
    data.keyTimes = {0, 1, 2, 3, 4};
    data.positions = {{0, 0, 0, 0}, {6, 0, 0, 0}, {-6, 0, 0, 0}, {4, 0, 0, 0}, {0, 0, 0, 0}};
    return data;
}

inline std::vector<sDemoMotion> BuildDemoMotions()
{
    return {{"fade.motion", Fade()},
            {"glow.motion", Glow()},
            {"stutter.motion", Stutter()},
            {"window.motion", Window()},
            {"mg_window.motion", MinigameWindow()},
            {"mg_fill.motion", MinigameFill()},
            {"mg_roller.motion", MinigameRoller()},
            {"mg_dial.motion", MinigameDial()},
            {"mg_effect.motion", MinigameEffect()},
            {"mg_lid.motion", MinigameLid()},
            {"mg_flash.motion", MinigameFlash()},
            {"comic_reveal.motion", ComicReveal()},
            {"speaker_slide.motion", SpeakerSlide()},
            {"mg_spin4.motion", MinigameSpin(4)},
            {"mg_spin3.motion", MinigameSpin(3)},
            {"mg_pick_turn.motion", MinigamePickTurn()},
            {"mg_tower_steps.motion", MinigameTowerSteps()},
            {"mg_picture_steps.motion", MinigamePictureSteps()},
            {"mg_scope_steps.motion", MinigameScopeSteps()},
            {"mg_shake.motion", MinigameShake()},
            {"mg_slide.motion", MinigameSlide()},
            {"mg_swing.motion", MinigameSwing()},
            {"mg_grow.motion", MinigameGrow()}};
}
} // namespace demo_motions
