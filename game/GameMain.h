#pragma once

#include "engine/core/sApplicationParams.h"

#include <string>
#include <vector>

// The game's entry: start-up in the fixed order, "-pack" or the main loop, shut-down.
// Returns the process exit status: 0, or 1 when the command line was refused, a second copy
// was refused, no single-instance lock could be had, "-pack" could not write everything, the
// recorded input could not be read, the screenshot could not be saved or the last save of
// the player's progress failed.
int GameMain(const sApplicationParams* params);

// Whole-argument switches of the command line ("--skip-menu" must not match "--skip-menus").
bool HasCommandLineSwitch(const std::vector<std::string>& arguments, const std::string& name);
bool HasCommandLineSwitch(const std::string& commandLine, const std::string& name);
// "-pack" anywhere in an argument ("-packed", "x-pack"), except in the value of a switch that
// takes one ("--input walk-pack.txt").
bool HasPackSwitch(const std::vector<std::string>& arguments);
bool HasPackSwitch(const std::string& commandLine);
// The number after "--frames" (a headless run stops after that many frames), or 0.
int GetFrameLimit(const std::vector<std::string>& arguments);
int GetFrameLimit(const std::string& commandLine);
// The word after a switch such as "--screenshot" (the switch's value), or "" when the switch is
// missing or last.
// The forms taking a command line split it at white space first.
std::string GetCommandLineValue(const std::vector<std::string>& arguments, const std::string& name);
std::string GetCommandLineValue(const std::string& commandLine, const std::string& name);

// What a command line asks for.
enum class eCommandLine
{
    Run,
    Help,
    Refused,
};
// Checks every argument: a known switch, with a value where it takes one ("--frames" a whole
// number of 0 or more, "--fixed-step" a number). Refused sets message to one line naming the
// first argument at fault.
eCommandLine CheckCommandLine(const std::vector<std::string>& arguments, std::string& message);
// What "--help" prints.
const char* GetUsageText();
