#pragma once

#include "engine/math/cVector3d.h"

#include <string>

// What the hint walk knows about the innermost click it is inside. One record for the game,
// used only while hints are collected, on the main thread.
struct sHintContext
{
    // The object under the cursor when only its hints are wanted.
    std::string filterName;
    std::string objectName;
    std::string itemName;
    cVector3d position{0, 0, 0};

    static sHintContext& Get();
};

// Empties the three names and puts the position at the origin.
void ClearHintContext();
