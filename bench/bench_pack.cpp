// Pack reading against bare zlib, mounting a large pack, and name look-ups. The ratio
// pack / plain zlib is printed at the end (target below 1.2).

#include "engine/core/cFileStream.h"
#include "engine/core/cMemoryStream.h"
#include "engine/resources/cResource.h"
#include "engine/resources/cResourceGroup.h"
#include "engine/resources/cResourceManager.h"

#include "bench/MedianReporter.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// A resource whose load and unload cost nothing, so that look-ups measure the manager.
class cBenchResource : public cResource
{
public:
    // The same text as the type name given to RegisterType and returned by GetTypeName. Register
    // and Unregister both use this key, so an entry is removed from the registry it was added to.
    static constexpr const char* kRegistryName = "bench";
    cBenchResource(const std::string& name, const cResourceSource& source) : cResource(name, source) {}
    static cResource* Create(const std::string& name, const cResourceSource& source)
    {
        return new cBenchResource(name, source);
    }
    bool Load() override { return true; }
    bool Unload() override { return true; }
    void Register() override
    {
        cResource::Register();
        RegisterIn(kRegistryName);
    }
    void Unregister() override
    {
        cResource::Unregister();
        UnregisterFrom(kRegistryName);
    }
    const char* GetTypeName() const override { return "bench"; }
};

// Reads a little-endian number byte by byte, so the address needs no alignment. Bytes 10 00 01 00
// (hex) give 0x10 + 0x10000 = 65552. There is no length check: the caller must have four readable
// bytes at that place.
u32 GetU32(const u8* at)
{
    return u32(at[0]) | u32(at[1]) << 8 | u32(at[2]) << 16 | u32(at[3]) << 24;
}

// A working directory with three packs: "mixed" (zlib and stored entries of 64 KiB),
// "many" (10,000 small entries of the bench type).
class cBenchData
{
public:
    // The function-local static builds the packs on the first call and hands back the same object
    // afterwards. Benchmarks call this before their timed loop, so the building is not measured.
    static cBenchData& Get()
    {
        static cBenchData data;
        return data;
    }

    fs::path root;
    std::string mixedBytes;         // the whole "mixed" pack file
    std::vector<std::string> names; // names in "many"

private:
    // The working directory changes before any group is mounted, because the groups and pack files
    // below are named by relative paths.
    cBenchData()
    {
        root = fs::temp_directory_path() / ("kv2_bench_pack_" + std::to_string(std::random_device()()));
        fs::create_directories(root / "mixed_src");
        fs::create_directories(root / "many_src");
        fs::current_path(root);

        // A fixed seed gives the same entry contents in each run, so results from different runs
        // can be compared.
        std::mt19937 random(7);
        // Even entries are text-like and odd ones random, 32 of each: 64 x 64 KiB = 4 MiB of plain
        // data in one pass.
        for (int i = 0; i < 64; ++i)
        {
            std::string bytes(64 * 1024, '\0');
            if (i % 2 == 0)
            {
                // Text-like: compresses to about a third.
                static const char* kWords[] = {"scene ", "object ", "texture ", "sound ",
                                               "panel ", "42 ",     "\n"};
                size_t at = 0;
                // The inner loop checks the size too, since the last word may not fit and is then
                // cut off at the end of the buffer.
                while (at < bytes.size())
                {
                    const char* word = kWords[random() % 7];
                    for (const char* c = word; *c && at < bytes.size(); ++c)
                        bytes[at++] = *c;
                }
            }
            else
            {
                for (char& c : bytes)
                    c = char(random());
            }
            // The temporary stream is destroyed at the end of the statement, so the file is closed
            // before the folder is mounted.
            std::ofstream(root / "mixed_src" / ("e" + std::to_string(i) + ".bin"), std::ios::binary) << bytes;
        }
        {
            // Mode 1 keeps the smaller form: the random entries stay stored.
            cResourceManager::GetInstance()->MountGroup("mixed_src");
            // The enclosing block ends this stream's life before the finished pack is read back
            // below.
            cFileStream out("mixed", 2, 6, 2);
            cResourceManager::GetInstance()->PackGroup("mixed_src", &out, 1);
        }
        std::ifstream in(root / "mixed", std::ios::binary);
        // The whole pack is held in memory, so the plain zlib pass does no file reading while it
        // is timed.
        mixedBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());

        cResourceManager::GetInstance()->RegisterType("bench", &cBenchResource::Create);
        cResourceManager::GetInstance()->RegisterExtension("bench", "bench");
        for (int i = 0; i < 10000; ++i)
        {
            // The stored name has no ".bench" ending, and BM_LookUp100000 asks for resources by
            // this shorter form.
            names.push_back("entry_" + std::to_string(i));
            std::ofstream(root / "many_src" / (names.back() + ".bench"), std::ios::binary) << names.back();
        }
        {
            cResourceManager::GetInstance()->MountGroup("many_src");
            cFileStream out("many", 2, 6, 2);
            cResourceManager::GetInstance()->PackGroup("many_src", &out, 0);
        }
        // Drops the manager that packed the source folders, so the benchmarks do not start with
        // those groups mounted.
        Restart();
    }

public:
    // Replaces the manager with a new one that has no groups from before and registers the bench
    // type again. Deleting a null instance does nothing. Resource pointers and group references
    // taken from the old manager must not be used after this call.
    static void Restart()
    {
        delete cResourceManager::PeekInstance();
        cResourceManager::GetInstance()->RegisterType("bench", &cBenchResource::Create);
    }
};

// One pass over every entry of the mounted "mixed" pack; the plain bytes read, or -1.
int64_t ReadEveryEntry(const std::vector<cResource*>& resources)
{
    // Each entry gets its own output stream, so buffer allocation is part of the time here, as it
    // is in UncompressEveryBlock. One failed entry ends the pass with -1, which no sum of sizes
    // can equal.
    int64_t bytes = 0;
    for (const cResource* resource : resources)
    {
        cMemoryStream out;
        if (!resource->GetSource().ReadAll(&out))
            return -1;
        bytes += out.GetSize();
        benchmark::DoNotOptimize(out.GetData());
    }
    return bytes;
}

// A view into the pack's bytes, not a copy: the string given to FindBlocks must outlive it
// unchanged. For a zlib block, size also counts the four-byte plain length in front of the
// compressed data.
struct sBlock
{
    const u8* bytes;
    u32 size;
    bool zlib;
};

// The entry blocks of the "mixed" pack as they lie in its bytes in memory: magic, method name,
// header, count, then the directory.
std::vector<sBlock> FindBlocks(const std::string& pack)
{
    const u8* file = reinterpret_cast<const u8*>(pack.data());
    // Skips the magic, then two fields that each carry their length in front. A method name of 4
    // characters moves the position from 4 to 4 + 4 + 4 = 12. Nothing is checked against the end
    // of the data, so this expects a complete pack as written by PackGroup.
    size_t at = 4;
    at += 4 + GetU32(file + at);
    at += 4 + GetU32(file + at);
    const u32 count = GetU32(file + at);
    at += 4;
    std::vector<sBlock> blocks;
    // Directory records are 20 bytes apart, so the third starts 40 bytes after the first. Offset 0
    // holds the block's position from the start of the file, 4 its size, and a non-zero value at
    // 16 marks zlib; the bytes between are not needed here.
    for (u32 i = 0; i < count; ++i, at += 20)
        blocks.push_back({file + GetU32(file + at), GetU32(file + at + 4), GetU32(file + at + 16) != 0});
    return blocks;
}

// The same entries decompressed by zlib straight from memory (stored ones copied); the plain
// bytes, or -1.
int64_t UncompressEveryBlock(const std::vector<sBlock>& blocks)
{
    int64_t bytes = 0;
    for (const sBlock& block : blocks)
    {
        if (block.zlib)
        {
            const u32 size = GetU32(block.bytes);
            // A plain new[] leaves the buffer unset, so no time goes into clearing memory that is
            // about to be overwritten.
            std::unique_ptr<u8[]> out(new u8[size]);
            // Goes in as the buffer's capacity and comes back as the number of bytes written. A
            // block that unpacks to fewer bytes than its prefix promises therefore counts as a
            // failure.
            uLongf length = size;
            if (uncompress(out.get(), &length, block.bytes + 4, block.size - 4) != Z_OK || length != size)
                return -1;
            bytes += length;
            benchmark::DoNotOptimize(out.get());
        }
        else
        {
            std::unique_ptr<u8[]> out(new u8[block.size]);
            std::memcpy(out.get(), block.bytes, block.size);
            bytes += block.size;
            benchmark::DoNotOptimize(out.get());
        }
    }
    return bytes;
}

// The data must exist before the restart, because building it uses the manager as well. The
// returned list belongs to the mounted group, so it is good only until the next Restart.
const std::vector<cResource*>& MountMixed()
{
    cBenchData::Get();
    cBenchData::Restart();
    cResourceManager::GetInstance()->MountGroup("mixed");
    return cResourceManager::GetInstance()->FindGroup("mixed")->GetResources();
}

void BM_ReadPackEntries(benchmark::State& state)
{
    const std::vector<cResource*>& resources = MountMixed();
    int64_t bytes = 0;
    for (auto _ : state)
    {
        const int64_t read = ReadEveryEntry(resources);
        if (read < 0)
        {
            state.SkipWithError("a pack entry did not read back");
            return;
        }
        bytes += read;
    }
    // This is the total over all iterations; the library divides it by the elapsed time to show a
    // rate.
    state.SetBytesProcessed(bytes);
    state.counters["entries"] = double(resources.size());
}
BENCHMARK(BM_ReadPackEntries)->Unit(benchmark::kMillisecond);

void BM_PlainUncompress(benchmark::State& state)
{
    const std::vector<sBlock> blocks = FindBlocks(cBenchData::Get().mixedBytes);
    int64_t bytes = 0;
    for (auto _ : state)
    {
        const int64_t read = UncompressEveryBlock(blocks);
        if (read < 0)
        {
            state.SkipWithError("zlib refused an entry");
            return;
        }
        bytes += read;
    }
    state.SetBytesProcessed(bytes);
    state.counters["entries"] = double(blocks.size());
    // Shows how the pack is split: the 32 random entries are the ones expected to be stored, and
    // those cost a memcpy rather than a decompression.
    state.counters["stored"] =
        double(std::count_if(blocks.begin(), blocks.end(), [](const sBlock& block) { return !block.zlib; }));
}
BENCHMARK(BM_PlainUncompress)->Unit(benchmark::kMillisecond);

// Both passes in every iteration, in alternating order, each timed on its own: a busy machine
// slows both alike, so their ratio holds better than that of two separate benchmarks.
void BM_PackOverPlainInterleaved(benchmark::State& state)
{
    using tClock = std::chrono::steady_clock;
    const std::vector<cResource*>& resources = MountMixed();
    const std::vector<sBlock> blocks = FindBlocks(cBenchData::Get().mixedBytes);
    tClock::duration pack{};
    tClock::duration plain{};
    bool packFirst = true;
    for (auto _ : state)
    {
        for (int turn = 0; turn < 2; ++turn)
        {
            // With packFirst true, turn 0 reads the pack and turn 1 runs plain zlib; with it
            // false, turn 0 gives false == false...
            const bool readPack = (turn == 0) == packFirst;
            const tClock::time_point start = tClock::now();
            const int64_t read = readPack ? ReadEveryEntry(resources) : UncompressEveryBlock(blocks);
            (readPack ? pack : plain) += tClock::now() - start;
            if (read < 0)
            {
                state.SkipWithError("an entry did not read back");
                return;
            }
        }
        // Swapping the order keeps either pass from always running on caches the other has just
        // warmed or emptied.
        packFirst = !packFirst;
    }
    // Without a completed plain pass there is nothing to divide by, and the counter is left out.
    if (plain.count() > 0)
        state.counters["pack_over_plain"] = double(pack.count()) / double(plain.count());
}
BENCHMARK(BM_PackOverPlainInterleaved)->Unit(benchmark::kMillisecond);

void BM_MountPack10000(benchmark::State& state)
{
    cBenchData::Get();
    for (auto _ : state)
    {
        // Each iteration needs a manager without the group. Tearing down the previous one, with
        // its 10,000 resources, happens while the clock is stopped. The last mount survives the
        // loop, which is why the group can still be found for the counter.
        state.PauseTiming();
        cBenchData::Restart();
        state.ResumeTiming();
        cResourceManager::GetInstance()->MountGroup("many");
    }
    state.counters["entries"] =
        double(cResourceManager::GetInstance()->FindGroup("many")->GetResources().size());
}
BENCHMARK(BM_MountPack10000)->Unit(benchmark::kMillisecond);

void BM_LookUp100000(benchmark::State& state)
{
    const cBenchData& data = cBenchData::Get();
    cBenchData::Restart();
    cResourceManager* manager = cResourceManager::GetInstance();
    manager->MountGroup("many");
    for (auto _ : state)
    {
        // The index wraps round the 10,000 names, so an iteration asks for each name ten times.
        // With 100,000 look-ups per iteration, 1 ms in the table means 10 ns for one.
        for (size_t i = 0; i < 100000; ++i)
        {
            cBenchResource* resource =
                manager->GetResource<cBenchResource>(data.names[i % data.names.size()]);
            benchmark::DoNotOptimize(resource);
            // Gives back the reference taken by GetResource, so that references do not pile up
            // over the iterations.
            resource->Release();
        }
    }
}
BENCHMARK(BM_LookUp100000)->Unit(benchmark::kMillisecond);

// Remembers each run's times so that the ratios can be printed after the table. Both wall
// and CPU time are given for the separate runs: on a busy machine the wall time also counts
// waiting for a core. The interleaved ratio is the steadier figure.
class cRatioReporter : public cMedianReporter
{
public:
    void Keep(const std::string& name, const Run& run) override
    {
        // A later run with the same name replaces the earlier one. Both benchmarks compared in
        // PrintRatio report in milliseconds, so their times can be divided directly.
        times[name] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
        const auto interleaved = run.counters.find("pack_over_plain");
        if (interleaved != run.counters.end())
            interleavedRatio = interleaved->second.value;
    }

    // Prints a line only for what was measured: a filter on the command line may have left out
    // either benchmark. Times of 11 ms and 10 ms print as 1.100.
    void PrintRatio() const
    {
        const auto pack = times.find("BM_ReadPackEntries");
        const auto plain = times.find("BM_PlainUncompress");
        if (pack != times.end() && plain != times.end() && plain->second.first > 0.0 &&
            plain->second.second > 0.0)
            std::printf("reading a pack / plain zlib from memory, separate runs: %.3f wall, %.3f CPU\n",
                        pack->second.first / plain->second.first, pack->second.second / plain->second.second);
        if (interleavedRatio > 0.0)
            std::printf("reading a pack / plain zlib from memory, interleaved: %.3f (target < 1.2)\n",
                        interleavedRatio);
    }

    // Wall time first, CPU time second, by benchmark name.
    std::map<std::string, std::pair<double, double>> times;
    double interleavedRatio = 0.0;
};
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Taken before any benchmark runs, since building the data moves the process into the
    // temporary folder.
    const fs::path previous = fs::current_path();
    cRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio();
    benchmark::Shutdown();
    // The manager goes before the folder whose packs it has mounted, and the process leaves that
    // folder before it is removed, as some systems refuse to delete a current directory.
    delete cResourceManager::PeekInstance();
    fs::current_path(previous);
    std::error_code ignored;
    fs::remove_all(cBenchData::Get().root, ignored);
    return 0;
}
