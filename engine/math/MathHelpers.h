#pragma once

#include "engine/core/Types.h"

// -1 for a negative value, 1 for a positive one, 0 for zero and for a value that is not a number.
f32 Sign(f32 x);
// True when low <= high and low <= value <= high, all inclusive; false when any of them is not a number.
bool FloatInRange(const f32* value, const f32* low, const f32* high);
