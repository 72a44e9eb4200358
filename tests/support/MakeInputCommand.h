// The shell command that turns a steps file into recorded input with tools/make_input.py.
#pragma once

#include <filesystem>
#include <string>

// The Python the build found: a version manager's "python3" first on the PATH can spend half a
// second of CPU on each start, and the tests start it often.
inline std::string MakeInputCommand(const std::filesystem::path& steps, const std::filesystem::path& out)
{
    return std::string(KV2_PYTHON) + " '" + (std::filesystem::path(KV2_SOURCE_DIR) / "tools" / "make_input.py").string() +
           "' '" + steps.string() + "' '" + out.string() + "'";
}
