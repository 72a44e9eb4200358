// Pack reading against bare zlib, mounting a large pack, and name look-ups.

#include "engine/core/cFileStream.h"
#include "engine/core/cMemoryStream.h"
#include "engine/resources/cResource.h"
#include "engine/resources/cResourceGroup.h"
#include "engine/resources/cResourceManager.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// A resource whose load and unload cost nothing, so that look-ups measure the manager.
class cBenchResource : public cResource
{
public:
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

u32 GetU32(const u8* at)
{
    return u32(at[0]) | u32(at[1]) << 8 | u32(at[2]) << 16 | u32(at[3]) << 24;
}

// A working directory with three packs: "mixed" (zlib and stored entries of 64 KiB),
// "many" (10,000 small entries of the bench type).
class cBenchData
{
public:
    static cBenchData& Get()
    {
        static cBenchData data;
        return data;
    }

    fs::path root;
    std::string mixedBytes;         // the whole "mixed" pack file
    std::vector<std::string> names; // names in "many"

private:
    cBenchData()
    {
        root = fs::temp_directory_path() / ("kv2_bench_pack_" + std::to_string(std::random_device()()));
        fs::create_directories(root / "mixed_src");
        fs::create_directories(root / "many_src");
        fs::current_path(root);

        std::mt19937 random(7);
        for (int i = 0; i < 64; ++i)
        {
            std::string bytes(64 * 1024, '\0');
            if (i % 2 == 0)
            {
                // Text-like: compresses to about a third.
                static const char* kWords[] = {"scene ", "object ", "texture ", "sound ",
                                               "panel ", "42 ",     "\n"};
                size_t at = 0;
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
            std::ofstream(root / "mixed_src" / ("e" + std::to_string(i) + ".bin"), std::ios::binary) << bytes;
        }
        {
            // Mode 1 keeps the smaller form: the random entries stay stored.
            cResourceManager::GetInstance()->MountGroup("mixed_src");
            cFileStream out("mixed", 2, 6, 2);
            cResourceManager::GetInstance()->PackGroup("mixed_src", &out, 1);
        }
        std::ifstream in(root / "mixed", std::ios::binary);
        mixedBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());

        cResourceManager::GetInstance()->RegisterType("bench", &cBenchResource::Create);
        cResourceManager::GetInstance()->RegisterExtension("bench", "bench");
        for (int i = 0; i < 10000; ++i)
        {
            names.push_back("entry_" + std::to_string(i));
            std::ofstream(root / "many_src" / (names.back() + ".bench"), std::ios::binary) << names.back();
        }
        {
            cResourceManager::GetInstance()->MountGroup("many_src");
            cFileStream out("many", 2, 6, 2);
            cResourceManager::GetInstance()->PackGroup("many_src", &out, 0);
        }
        Restart();
    }

public:
    static void Restart()
    {
        delete cResourceManager::PeekInstance();
        cResourceManager::GetInstance()->RegisterType("bench", &cBenchResource::Create);
    }
};

void BM_ReadPackEntries(benchmark::State& state)
{
    cBenchData::Get();
    cBenchData::Restart();
    cResourceManager::GetInstance()->MountGroup("mixed");
    const std::vector<cResource*>& resources =
        cResourceManager::GetInstance()->FindGroup("mixed")->GetResources();
    size_t bytes = 0;
    for (auto _ : state)
    {
        for (const cResource* resource : resources)
        {
            cMemoryStream out;
            resource->GetSource().ReadAll(&out);
            bytes += out.GetSize();
            benchmark::DoNotOptimize(out.GetData());
        }
    }
    state.SetBytesProcessed(int64_t(bytes));
    state.counters["entries"] = double(resources.size());
}
BENCHMARK(BM_ReadPackEntries)->Unit(benchmark::kMillisecond);

// The same entries decompressed by zlib straight from memory (stored ones copied).
void BM_PlainUncompress(benchmark::State& state)
{
    const cBenchData& data = cBenchData::Get();
    const u8* file = reinterpret_cast<const u8*>(data.mixedBytes.data());
    // Walk the directory: magic, method name, header, count, entries.
    size_t at = 4;
    at += 4 + GetU32(file + at);
    at += 4 + GetU32(file + at);
    const u32 count = GetU32(file + at);
    at += 4;
    struct sBlock
    {
        const u8* bytes;
        u32 size;
        bool zlib;
    };
    std::vector<sBlock> blocks;
    for (u32 i = 0; i < count; ++i, at += 20)
        blocks.push_back({file + GetU32(file + at), GetU32(file + at + 4), GetU32(file + at + 16) != 0});

    size_t bytes = 0;
    for (auto _ : state)
    {
        for (const sBlock& block : blocks)
        {
            if (block.zlib)
            {
                const u32 size = GetU32(block.bytes);
                std::unique_ptr<u8[]> out(new u8[size]);
                uLongf length = size;
                uncompress(out.get(), &length, block.bytes + 4, block.size - 4);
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
    }
    state.SetBytesProcessed(int64_t(bytes));
    state.counters["entries"] = double(blocks.size());
    state.counters["stored"] =
        double(std::count_if(blocks.begin(), blocks.end(), [](const sBlock& block) { return !block.zlib; }));
}
BENCHMARK(BM_PlainUncompress)->Unit(benchmark::kMillisecond);

void BM_MountPack10000(benchmark::State& state)
{
    cBenchData::Get();
    for (auto _ : state)
    {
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
        for (size_t i = 0; i < 100000; ++i)
        {
            cBenchResource* resource =
                manager->GetResource<cBenchResource>(data.names[i % data.names.size()]);
            benchmark::DoNotOptimize(resource);
            resource->Release();
        }
    }
}
BENCHMARK(BM_LookUp100000)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const fs::path previous = fs::current_path();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete cResourceManager::PeekInstance();
    fs::current_path(previous);
    std::error_code ignored;
    fs::remove_all(cBenchData::Get().root, ignored);
    return 0;
}
