// Saved files as the game writes them, for tests that plant them in a player folder.
#pragma once

#include "engine/core/Types.h"

#include <string>

namespace saved_files
{
inline std::string U32Bytes(u32 v)
{
    return std::string{char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
}

// The player list naming one player, Anna, as the current one; her saved game is
// "6511011097.profile".
inline std::string ListOfAnna()
{
    const std::string anna = U32Bytes(4) + std::string("A\0n\0n\0a\0", 8);
    return "PRFL" + U32Bytes(18) + U32Bytes(1) + anna + anna;
}
} // namespace saved_files
