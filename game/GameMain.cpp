#include "game/GameMain.h"

#include "engine/core/cLog.h"

#include <cstdio>

int GameMain(const sApplicationParams* params)
{
    std::printf("kv2: the engine core is built; the window, rendering and the game are not built yet.\n");
    return 0;
}
