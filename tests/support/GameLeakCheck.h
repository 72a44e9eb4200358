#pragma once

#include <filesystem>
#include <string>

// The environment words that run the game process with leak detection on. Leaks inside the
// OpenGL driver are suppressed by its module's name (tests/lsan_driver.supp). The driver is
// unloaded before the leak check runs, which would leave its frames without a module name to
// match and its live allocations without the globals that hold them: preloading it keeps it.
// The suppressions matched are not listed, so that what the game says on standard error is all
// there is (a leak found is still reported).
inline std::string GameLeakCheckEnvironment()
{
    std::string preload;
    for (const char* folder : {"/usr/lib/x86_64-linux-gnu", "/usr/lib64", "/usr/lib"})
        for (const char* module : {"dri/swrast_dri.so", "libEGL_mesa.so.0"})
        {
            const std::filesystem::path path = std::filesystem::path(folder) / module;
            if (std::filesystem::exists(path) && preload.find(std::string("/") + module) == std::string::npos)
                preload += (preload.empty() ? "" : " ") + path.string();
        }
    std::string words = "ASAN_OPTIONS=detect_leaks=1:verify_asan_link_order=0 LSAN_OPTIONS=suppressions='" +
                        std::string(KV2_SOURCE_DIR) + "/tests/lsan_driver.supp':print_suppressions=0 ";
    if (!preload.empty())
        words += "LD_PRELOAD='" + preload + "' ";
    return words;
}
