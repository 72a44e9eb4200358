#pragma once

#include "engine/core/Types.h"

#include <vector>

// The platens' melodies without a scene: five stages of 2 to 6 notes over the rollers, drawn so that no
// roller sounds twice in a row.
class cPlatensMelody
{
public:
    static constexpr i32 kStages = 5;
    // At most this many rollers have a sound ("melody1".."melody6").
    static constexpr i32 kMaxSounds = 6;

    // 2 notes in stage 0, one more in each following stage.
    static i32 GetNotes(i32 stage) { return stage + 2; }
    // Replaces sequence with the stage's notes: Random() mod rollers (0 without rollers), moved on by one
    // (wrapping) when it equals the previous note.
    static void Draw(i32 stage, i32 rollers, std::vector<i32>* sequence);
};
