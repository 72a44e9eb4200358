#pragma once

#include "engine/math/cVector3d.h"

#include <string>

// One thing the player could do next, found by walking a script's command tree.
// Types: 1 an item to pick up, 2 an item to use (or a marked place), 3 a close-up with
// something to do, 5 a puzzle, 6 a state switch.
struct cHintEvent
{
    int type = 0;
    // The object or close-up the hint points at.
    std::string name;
    // The inventory item to use on it; empty when none.
    std::string item;
    // World position of the object the enclosing click reacts to; zero outside any click.
    cVector3d position{0, 0, 0};
};
