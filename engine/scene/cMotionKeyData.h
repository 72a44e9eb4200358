#pragma once

#include "engine/core/Types.h"

#include <vector>

// One 16-byte key of a motion channel: a position or scale (x, y, z, the fourth value
// unused), a rotation quaternion (x, y, z, w) or a colour (red, green, blue, alpha).
struct sMotionKey
{
    f32 x = 0.0f;
    f32 y = 0.0f;
    f32 z = 0.0f;
    f32 w = 0.0f;

    bool operator==(const sMotionKey&) const = default;
};

static_assert(sizeof(sMotionKey) == 16, "motion keys are stored as 16 bytes");

// The keys of one motion on one time line: key i of every channel belongs to key time i.
// A channel may hold fewer keys than there are key times; it is not animated from the
// first index it lacks.
class cMotionKeyData
{
public:
    bool operator==(const cMotionKeyData&) const = default;

    std::vector<sMotionKey> positions;
    std::vector<sMotionKey> rotations;
    std::vector<sMotionKey> scales;
    std::vector<sMotionKey> colors;
    std::vector<f32> keyTimes;
};
