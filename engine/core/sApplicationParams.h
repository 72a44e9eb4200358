#pragma once

#include <string>

// What the process entry hands to the game and the game to the application shell.
struct sApplicationParams
{
    // The arguments after the program name, joined with single spaces.
    std::string commandLine;
    // Refuse to run while another copy of the program runs.
    bool singleInstance = true;
};
