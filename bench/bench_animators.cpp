// One frame's update of the vertex animators on models of 5,000 vertices, bound to model instances
// so that the update ends with the write into the instance's own vertex buffer:
// - the skeletal animator on 32 bones in a chain, every vertex weighted to two of them (key
//   evaluation, world and skin matrices, CPU skinning, the buffer write);
// - the morphing animator with a position and a normal stream;
// - a plain loop that transforms the same 5,000 positions by one matrix into a buffer of the same
//   layout: the least any skinning does.
// Target: each animator under 0.3 ms an update on one core. The skinning-to-plain-loop ratio is
// printed after the table (also measured interleaved, which a busy machine disturbs less).

#include "engine/core/cMemoryStream.h"
#include "engine/graphics/cVertexBuffer.h"
#include "engine/models/ModelFile.h"
#include "engine/models/ModelResourceTypes.h"
#include "engine/models/cAnimator.h"
#include "engine/models/cModel.h"
#include "engine/models/cModelInstance.h"
#include "engine/resources/cResourceManager.h"
#include "tools/modeltool/DemoModels.h"

#include "bench/MedianReporter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Builds two strip models in memory, writes them out as model files, loads them back through the
// resource manager and times one animator step on each. The benchmarks share one fixture, made on
// first use, which also holds the bind positions and the target buffer of the plain loop. Each
// benchmark checks that the fixture is ready before it measures. The reporter collects the times
// while the benchmarks run, and main prints the ratios once they have finished.
constexpr int kVertices = 5000;
constexpr int kBones = 32;
// Serves as the number of skeletal keys and of morph frames, so both clips run from time 0 to 7.
constexpr int kKeys = 8;
constexpr float kFrame = 1.0f / 60.0f;
constexpr u32 kFvfXyzNormalTex1 = 0x112;

// Eight floats, 32 bytes, in the order that kFvfXyzNormalTex1 declares. The position must stay
// first: the fixture and PlainLoop copy 12 bytes from and to the start of each vertex.
struct sVertex
{
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};

// A strip of vertices along x, 1,000 units long, in rows of 50.
std::vector<sVertex> Strip()
{
    std::vector<sVertex> vertices;
    // The integer division i / 50 gives the column and i % 50 the place in it: vertex 1234 is in
    // column 24, so x = 240, y = 34 and u = 0.68. The last column is at x = 990.
    for (int i = 0; i < kVertices; ++i)
        vertices.push_back({float(i / 50) * 10.0f, float(i % 50), 0, 0, 0, -1, float(i % 50) / 50, 0});
    return vertices;
}

sModelData StripBase(const std::string& name)
{
    sModelData data;
    data.name = name;
    data.vertexFormat = kFvfXyzNormalTex1;
    data.vertexBytes = demo_models::VertexBytes(Strip());
    // The triangles share no vertices. The last starts at 4995, which makes 1,666 triangles and
    // leaves vertices 4998 and 4999 without one; the animators still process them. The u16 indices
    // limit kVertices to 65,536.
    for (u16 i = 0; i + 2 < kVertices; i += 3)
        data.indices.insert(data.indices.end(), {i, u16(i + 1), u16(i + 2)});
    sModelSubset subset;
    subset.triangleCount = u32(data.indices.size() / 3);
    data.subsets.push_back(subset);
    data.boundsMin = {0, 0, 0};
    data.boundsMax = {1000, 50, 0};
    return data;
}

// 32 bones in a chain along x; vertex i belongs to the bone over it and the next one.
sModelData SkinnedStrip()
{
    sModelData data = StripBase("skinned_strip");
    const float boneLength = 1000.0f / kBones;
    // Points at the node added last. It stays valid because each container gets a single node: the
    // next one goes into the new node's own children, so nothing it points into is reallocated.
    sModelBone* parent = nullptr;
    for (int b = 0; b < kBones; ++b)
    {
        const std::string name = "bone" + std::to_string(b);
        data.skin.paletteNames.push_back(name);
        // The matrix takes a vertex from model space into the bone's bind space. Bone b rests at x
        // = 31.25 * b, the sum of the local steps below, so bone 2 has an offset of -62.5.
        data.skin.bones.push_back({name, {}, cMatrix(cVector3d(-boneLength * b, 0, 0))});
        // The node carries b, which is also the position of its name in paletteNames and of its
        // entry in bones; the three must keep the same order.
        sModelBone node{name, u32(b), cMatrix(cVector3d(b == 0 ? 0 : boneLength, 0, 0)), {}};
        if (!parent)
        {
            data.skin.roots.push_back(node);
            parent = &data.skin.roots.back();
        }
        else
        {
            parent->children.push_back(node);
            parent = &parent->children.back();
        }
    }
    for (int i = 0; i < kVertices; ++i)
    {
        // A vertex at x = 240 gives 240 / 31.25 = 7.68, so bone 7 takes 0.75 of it and bone 8
        // takes 0.25.
        const int bone = std::min(int(float(i / 50) * 10.0f / boneLength), kBones - 1);
        // On the last bone both indices are 31, so vertices from x = 970 on get two influences of
        // the same bone, and the weights still add up to 1.
        const int next = std::min(bone + 1, kBones - 1);
        data.skin.bones[bone].influences.push_back({u32(i), 0.75f});
        data.skin.bones[next].influences.push_back({u32(i), 0.25f});
    }
    for (int k = 0; k < kKeys; ++k)
        data.channels.keyTimes.push_back(float(k));
    for (int b = 0; b < kBones; ++b)
    {
        sModelChannel channel;
        channel.bone = "bone" + std::to_string(b);
        for (int k = 0; k < kKeys; ++k)
        {
            // Half the angle, as a quaternion needs it: key 4 of bone 3 gives 7 % 5 = 2, so half
            // is 0.04 and the bone turns 0.08 radians about z. Shifting by b gives neighbouring
            // bones different poses.
            const float half = 0.02f * float((k + b) % 5);
            channel.rotations.push_back({0, 0, std::sin(half), std::cos(half)});
            // Repeats the bind translation at every key, so that the chain keeps its length while
            // it bends.
            channel.translations.push_back({b == 0 ? 0 : boneLength, 0, 0});
            channel.scales.push_back({1, 1.0f + 0.01f * float(k), 1});
        }
        data.channels.channels.push_back(channel);
    }
    data.skeletalClips["wave"] = {"wave", 0, float(kKeys - 1)};
    return data;
}

// Position and normal streams over eight frames.
sModelData MorphingStrip()
{
    sModelData data = StripBase("morphing_strip");
    const std::vector<sVertex> base = Strip();
    sModelMorphStream positions{kMorphPosition, {}};
    sModelMorphStream normals{kMorphNormal, {}};
    for (int f = 0; f < kKeys; ++f)
    {
        std::vector<cVector3d> position;
        std::vector<cVector3d> normal;
        // Every frame holds one entry per base vertex, in the same order, since the streams carry
        // no indices.
        for (const sVertex& v : base)
        {
            position.push_back({v.x, v.y + 3.0f * std::sin(v.x * 0.01f + float(f)), 0});
            normal.push_back({0, std::sin(float(f) * 0.1f), -1});
        }
        positions.frames.push_back(position);
        normals.frames.push_back(normal);
        data.morph.frameTimes.push_back(float(f));
    }
    data.morph.streams = {positions, normals};
    // Has the same name as the skeletal clip, so that the fixture can start both instances with
    // one set of play parameters.
    data.morph.clips["wave"] = {0, float(kKeys - 1), 2.0f, true};
    return data;
}

// Copies the bytes out of the stream, because the stream and its buffer end with this function.
std::vector<u8> Encode(const sModelData& data)
{
    cMemoryStream stream;
    WriteModelData(stream, data);
    return std::vector<u8>(stream.GetData(), stream.GetData() + stream.GetSize());
}

// The two models in a temporary data folder, mounted once, each bound to an instance that plays
// its clip.
class cAnimatorBench
{
public:
    // The order matters: the files must be complete and the working directory changed before the
    // relative group "data" is mounted, and the instances look their models up by name in that
    // group.
    cAnimatorBench()
    {
        setenv("KV2_LOG_STDERR", "0", 1);
        m_previous = fs::current_path();
        m_root = fs::temp_directory_path() / "kv2_bench_animators";
        // Clears what an interrupted earlier run may have left in the folder.
        fs::remove_all(m_root);
        fs::create_directories(m_root / "data");
        for (const sModelData& data : {SkinnedStrip(), MorphingStrip()})
        {
            // The temporary stream closes at the end of the statement, so each file is fully
            // written before the mount.
            const std::vector<u8> bytes = Encode(data);
            std::ofstream(m_root / "data" / (data.name + ".model"), std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        fs::current_path(m_root);
        RegisterModelResourceTypes();
        cResourceManager::GetInstance()->MountGroup("data");
        skinned = std::make_unique<cModelInstance>(cModelReference("skinned_strip"));
        morphing = std::make_unique<cModelInstance>(cModelReference("morphing_strip"));
        sAnimPlayParams wave;
        wave.clipName = "wave";
        for (cModelInstance* instance : {skinned.get(), morphing.get()})
        {
            // A missing animator is passed over here; Ready then returns false and the benchmarks
            // report an error instead of measuring.
            if (instance->GetAnimator())
                instance->GetAnimator()->Play(0, wave);
        }
        // The plain loop reads the same bind positions and writes a buffer of the same layout.
        const cModel* model = skinned->GetModel();
        if (model)
        {
            const std::vector<u8>& bytes = model->GetVertexBytes();
            for (int i = 0; i < kVertices; ++i)
            {
                float xyz[3];
                std::memcpy(xyz, bytes.data() + size_t(i) * sizeof(sVertex), sizeof(xyz));
                positions.push_back({xyz[0], xyz[1], xyz[2]});
            }
            // Starts as a full copy of the vertices, so normals and texture coordinates are
            // already in place and the loop writes positions only.
            plainTarget = bytes;
        }
        transform.SetRotationZ(0.3f);
        transform.SetTranslation({5, 6, 7});
    }
    // Runs at program exit, as the fixture is a static local. The instances go before the resource
    // manager that supplied their models, and the working directory is left before its folder is
    // removed.
    ~cAnimatorBench()
    {
        skinned.reset();
        morphing.reset();
        delete cResourceManager::PeekInstance();
        fs::current_path(m_previous);
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    // Checks the own vertex buffers too, since UpdateAnimator dereferences them without a test.
    bool Ready() const
    {
        return skinned->GetAnimator() && skinned->GetOwnVertexBuffer() && morphing->GetAnimator() &&
               morphing->GetOwnVertexBuffer() && positions.size() == size_t(kVertices);
    }

    // Every position by the one matrix, each written into its vertex.
    void PlainLoop()
    {
        const cMatrix& m = transform;
        u8* out = plainTarget.data();
        for (const cVector3d& p : positions)
        {
            // Points are row vectors, so the translation sits in row 3: the origin comes out as
            // (5, 6, 7). The source is a separate array, so repeated calls give the same result
            // instead of adding up.
            const float xyz[3] = {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
                                  p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
                                  p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]};
            std::memcpy(out, xyz, sizeof(xyz));
            out += sizeof(sVertex);
        }
        // Makes the compiler treat the buffer as read, or it could drop the stores that are being
        // measured.
        benchmark::DoNotOptimize(plainTarget.data());
        benchmark::ClobberMemory();
    }

    std::unique_ptr<cModelInstance> skinned;
    std::unique_ptr<cModelInstance> morphing;
    std::vector<cVector3d> positions;
    std::vector<u8> plainTarget;
    cMatrix transform;

private:
    fs::path m_root;
    fs::path m_previous;
};

// Built by the first benchmark that runs, before its timed loop. Later calls share it, so the
// animators carry on from the time they have reached.
cAnimatorBench& Bench()
{
    static cAnimatorBench bench;
    return bench;
}

void UpdateAnimator(benchmark::State& state, cModelInstance& instance)
{
    if (!Bench().Ready())
    {
        state.SkipWithError("the models did not bind their animators");
        return;
    }
    cAnimator* animator = instance.GetAnimator();
    for (auto _ : state)
    {
        animator->Update(kFrame);
        benchmark::DoNotOptimize(instance.GetOwnVertexBuffer()->GetData());
    }
    // Counts vertices as items, so the items-per-second column reads as vertices per second.
    state.SetItemsProcessed(state.iterations() * kVertices);
}

void BM_SkeletalUpdate5000Vertices32Bones(benchmark::State& state)
{
    UpdateAnimator(state, *Bench().skinned);
}
// PrintSummary prints the stored figure as microseconds and compares it with 300, so the unit here
// must stay the same.
BENCHMARK(BM_SkeletalUpdate5000Vertices32Bones)->Unit(benchmark::kMicrosecond);

void BM_MorphingUpdate5000Vertices(benchmark::State& state)
{
    UpdateAnimator(state, *Bench().morphing);
}
BENCHMARK(BM_MorphingUpdate5000Vertices)->Unit(benchmark::kMicrosecond);

void BM_PlainTransform5000Positions(benchmark::State& state)
{
    cAnimatorBench& bench = Bench();
    if (!bench.Ready())
    {
        state.SkipWithError("the models did not bind their animators");
        return;
    }
    for (auto _ : state)
        bench.PlainLoop();
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_PlainTransform5000Positions)->Unit(benchmark::kMicrosecond);

// Both in every iteration, in alternating order, each timed on its own.
void BM_SkinningOverPlainInterleaved(benchmark::State& state)
{
    using tClock = std::chrono::steady_clock;
    cAnimatorBench& bench = Bench();
    if (!bench.Ready())
    {
        state.SkipWithError("the models did not bind their animators");
        return;
    }
    cAnimator* animator = bench.skinned->GetAnimator();
    tClock::duration skinning{};
    tClock::duration plain{};
    bool skinFirst = true;
    for (auto _ : state)
    {
        for (int turn = 0; turn < 2; ++turn)
        {
            // With skinFirst true, turn 0 skins and turn 1 runs the plain loop; with false it is
            // the other way round. Swapping after each iteration shares out any advantage of going
            // first.
            const bool skin = (turn == 0) == skinFirst;
            const tClock::time_point start = tClock::now();
            if (skin)
                animator->Update(kFrame);
            else
                bench.PlainLoop();
            (skin ? skinning : plain) += tClock::now() - start;
        }
        skinFirst = !skinFirst;
    }
    // A ratio of the summed wall times, not a mean of ratios, so one disturbed iteration weighs
    // only by its length.
    if (plain.count() > 0)
        state.counters["skinning_over_plain"] = double(skinning.count()) / double(plain.count());
}
BENCHMARK(BM_SkinningOverPlainInterleaved)->Unit(benchmark::kMicrosecond);

// Keeps each run's time so that the ratio can be printed after the table.
class cRatioReporter : public cMedianReporter
{
public:
    void Keep(const std::string& name, const Run& run) override
    {
        // A later call for the same name overwrites the earlier one, so with repetitions the
        // median replaces the single runs. The time is in the unit the benchmark was registered
        // with.
        times[name] = run.GetAdjustedCPUTime();
        const auto interleaved = run.counters.find("skinning_over_plain");
        if (interleaved != run.counters.end())
            interleavedRatio = interleaved->second.value;
    }

    void PrintSummary() const
    {
        // The keys must match the names of the benchmark functions. One that was filtered out or
        // renamed is not found, and its lines are left out.
        const auto skeletal = times.find("BM_SkeletalUpdate5000Vertices32Bones");
        const auto morphing = times.find("BM_MorphingUpdate5000Vertices");
        const auto plain = times.find("BM_PlainTransform5000Positions");
        if (skeletal != times.end())
            std::printf("skeletal update: %.1f us (target < 300 us)\n", skeletal->second);
        if (morphing != times.end())
            std::printf("morphing update: %.1f us (target < 300 us)\n", morphing->second);
        if (skeletal != times.end() && plain != times.end() && plain->second > 0.0)
            std::printf("skinning / plain loop, separate runs: %.2f\n", skeletal->second / plain->second);
        if (interleavedRatio > 0.0)
            std::printf("skinning / plain loop, interleaved: %.2f\n", interleavedRatio);
    }

    std::map<std::string, double> times;
    // Stays 0 when the interleaved benchmark did not run, which suppresses its line.
    double interleavedRatio = 0.0;
};
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the flags it knows, so whatever remains is a mistake and ends the
    // program before anything is measured.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    cRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintSummary();
    benchmark::Shutdown();
    return 0;
}
