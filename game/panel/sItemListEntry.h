#pragma once

#include "engine/core/Types.h"

#include <string>
#include <vector>

// One line of the search list: a display text, the object names counted on it and how many of
// them are still to be found.
struct sItemListEntry
{
    std::string text;
    std::vector<std::string> names;
    i32 count = 0;
};
