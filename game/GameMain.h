#pragma once

#include <string>

// What the process entry hands to the game.
struct sApplicationParams
{
    std::string commandLine;
};

// The game's entry: start-up, main loop, shut-down. Returns the exit status.
int GameMain(const sApplicationParams* params);
