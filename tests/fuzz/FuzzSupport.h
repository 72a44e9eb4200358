#pragma once

#include "engine/core/Types.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// A target calls FuzzReached() once its reader has accepted an input: past the checks at the
// door, into the reading proper.
inline int& FuzzReachCount()
{
    static int count = 0;
    return count;
}
inline void FuzzReached()
{
    ++FuzzReachCount();
}

// Called first in every target's LLVMFuzzerTestOneInput. The first call of a process gives the
// target its own known-good seeds, the files "good-*" of its corpus folder (KV2_FUZZ_CORPUS, set
// by kv2_fuzz_target), and aborts unless each of them reaches the reader: a target that never
// gets to its reader (a wrong path, a changed format) fails its replay instead of passing it.
inline void CheckFuzzTargetReachesItsReader()
{
    static bool checked = false;
    if (checked)
        return;
    checked = true;
#ifdef KV2_FUZZ_CORPUS
    const std::filesystem::path corpus = KV2_FUZZ_CORPUS;
#else
    const std::filesystem::path corpus;
#endif
    std::vector<std::filesystem::path> seeds;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(corpus, error))
        if (entry.path().filename().string().rfind("good-", 0) == 0)
            seeds.push_back(entry.path());
    std::sort(seeds.begin(), seeds.end());
    if (seeds.empty())
    {
        std::fprintf(stderr, "fuzz target: no known-good seed \"good-*\" in %s\n", corpus.c_str());
        std::abort();
    }
    for (const std::filesystem::path& seed : seeds)
    {
        std::ifstream in(seed, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const int before = FuzzReachCount();
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        if (FuzzReachCount() == before)
        {
            std::fprintf(stderr, "fuzz target: the known-good seed %s never reached the reader\n",
                         seed.c_str());
            std::abort();
        }
    }
}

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
