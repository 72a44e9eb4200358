// What a log entry costs the frame that writes it, with the hard log the game runs with (the file
// opened, appended to and closed for every entry), beside the plainest program that appends a line
// to a file: fopen in append mode, fputs, fclose. Both in every iteration, in alternating order,
// on the calling thread's CPU clock and on the wall clock.
// Goal: an entry costs no more CPU than the plain append.

#include "TwoInTurns.h"

#include "engine/core/Singletone.h"
#include "engine/core/cConfig.h"
#include "engine/core/cLog.h"
#include "platform/FileSystem.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace
{
// The line a room logs in the frame it first shows.
const char kLine[] = "Location 'location1' shows with 0 pictures still to send to the GPU";

void BM_HardLogEntryBesideAPlainAppend(benchmark::State& state)
{
    std::random_device random;
    const fs::path folder = fs::temp_directory_path() / ("kv2_bench_log_" + std::to_string(random()));
    fs::create_directories(folder);
    const fs::path oldDirectory = fs::current_path();
    fs::current_path(folder);
    cConfig* config = cConfig::GetInstance();
    config->SetValue("short_name", "kv2");
    config->SetValue("log", "true");
    config->SetValue("hard_log", "true");
    config->SetValue("log_directory", platform::FromOsPath((folder / "logs").string()));
    cLog* log = cLog::GetInstance();
    log->Open();
    const std::string plainPath = (folder / "plain.txt").string();
    const std::string line = std::string(kLine) + "\n";

    sTwoInTurns turns;
    for (auto _ : state)
    {
        for (int turn = 0; turn < 2; ++turn)
        {
            const int kind = turns.Kind(turn); // 0 the log, 1 the plain append
            turns.Time(kind,
                       [&]
                       {
                           if (kind == 0)
                               log->Log(0, "", 0, kLine);
                           else if (FILE* file = std::fopen(plainPath.c_str(), "a"))
                           {
                               std::fputs(line.c_str(), file);
                               std::fclose(file);
                           }
                       });
        }
        turns.Next();
    }
    SingletoneBase::DestroyAll();
    fs::current_path(oldDirectory);
    const auto bytes = [](const fs::path& path)
    {
        std::error_code error;
        const auto size = fs::file_size(path, error);
        return error ? 0 : size;
    };
    // Every entry and every plain line reached its file.
    if (bytes(folder / "kv2.txt") < state.iterations() * line.size() ||
        bytes(folder / "plain.txt") != state.iterations() * line.size())
        state.SkipWithError("a line was not written");
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    turns.Report<std::micro>(state, {"log", "plain"}, "us", 0);
}
BENCHMARK(BM_HardLogEntryBesideAPlainAppend)->Iterations(2000)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
