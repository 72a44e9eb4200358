// A memory stream built from many small writes: 50,000 names, each written as its length and its
// bytes, as a name table or a pack directory is built.
#include "engine/core/StreamHelpers.h"
#include "engine/core/cMemoryStream.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
const std::vector<std::string>& Names()
{
    static const std::vector<std::string> names = []
    {
        std::vector<std::string> out;
        for (int i = 0; i < 50000; ++i)
            out.push_back("data\\textures\\location_" + std::to_string(i / 100) + "\\object_" +
                          std::to_string(i) + ".png");
        return out;
    }();
    return names;
}

void BM_MemoryStreamWrite50000Names(benchmark::State& state)
{
    const std::vector<std::string>& names = Names();
    for (auto _ : state)
    {
        cMemoryStream stream;
        for (const std::string& name : names)
            WriteString(stream, name);
        benchmark::DoNotOptimize(stream.GetData());
        state.counters["bytes"] = double(stream.GetSize());
    }
}
BENCHMARK(BM_MemoryStreamWrite50000Names)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
