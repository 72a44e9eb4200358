#pragma once

#include <string>
#include <vector>

// What the process entry hands to the game and the game to the application shell.
struct sApplicationParams
{
    // The arguments after the program name, joined with single spaces.
    std::string commandLine;
    // The same arguments one by one, as the shell passed them: a value with spaces
    // (a screenshot path) stays one argument here.
    std::vector<std::string> arguments;
    // Refuse to run while another copy of the program runs.
    bool singleInstance = true;
};
