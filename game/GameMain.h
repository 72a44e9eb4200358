#pragma once

#include "engine/core/sApplicationParams.h"

// The game's entry: start-up in the fixed order, "-pack" or the main loop, shut-down.
// Returns the process exit status: 0, or 1 when the game could not start (another copy runs,
// no display, no data, no window) or "-pack" failed; each with a line on stderr and in the log.
int GameMain(const sApplicationParams* params);

// Whole-argument switches of the command line ("-pack" must not match "-packed").
bool HasCommandLineSwitch(const std::string& commandLine, const std::string& name);
// The number after "--frames" (a headless run stops after that many frames), or 0.
int GetFrameLimit(const std::string& commandLine);
// The word after a switch such as "--screenshot" (the switch's value), or "" when the switch is
// missing or last.
std::string GetCommandLineValue(const std::string& commandLine, const std::string& name);
