#pragma once

#include "engine/core/Types.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

// A private folder for targets whose reader takes a file: made once per process and pointed at
// by HOME and XDG_DATA_HOME, so nothing reaches the real per-user folder. The working directory
// stays: libFuzzer reads its corpus through relative paths.
inline const std::filesystem::path& FuzzFolder()
{
    static const std::filesystem::path folder = []
    {
        char pattern[] = "/tmp/kv2_fuzz_XXXXXX";
        const char* made = mkdtemp(pattern);
        const std::filesystem::path path = made ? made : "/tmp";
        setenv("HOME", path.c_str(), 1);
        setenv("XDG_DATA_HOME", path.c_str(), 1);
        return path;
    }();
    return folder;
}

inline void WriteFuzzFile(const std::filesystem::path& path, const u8* data, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort();
    if (size)
        std::fwrite(data, 1, size, file);
    std::fclose(file);
}
