#include "game/sGameState.h"

sGameState& sGameState::Get()
{
    static sGameState state;
    return state;
}
