#pragma once

#include "engine/core/Types.h"

#include <vector>

// The flute's secret order without a scene: the valve places 1 to 4 (valves 2 to 5) in a random order;
// valve 1 (place 0) is never part of it.
class cTubeOrder
{
public:
    static constexpr i32 kLength = 4;

    // Removes, from the list 1, 2, 3, 4, the element at Random() mod the list's length until it is empty.
    static void Draw(std::vector<i32>* sequence);
};
