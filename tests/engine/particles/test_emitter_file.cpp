/*
 * Checks the binary emitter and particle-system formats from raw bytes up to the resource objects
 * that load them. Most emitter tests build a byte vector, either by hand or with FloatLayer, pass
 * it to cEmitterData::Read, and compare the layers, the derived numbers or the problem text that
 * come out. The corruption test goes on to run an emitter or particle system on each altered file
 * that still loads. The resource tests write files into a mounted group and follow them through
 * loading, release and refusal. The demo tests tie the effect files on disk to the code that
 * builds them.
 */
#include "ParticleTestHelpers.h"
#include "engine/core/Singletone.h"
#include "engine/core/cByteWriter.h"
#include "engine/models/ModelResourceTypes.h"
#include "engine/particles/PsysData.h"
#include "engine/particles/cEmitter.h"
#include "engine/particles/cEmitterData.h"
#include "engine/particles/cEmitterResource.h"
#include "engine/particles/cKeyedTrack.h"
#include "engine/particles/cParticleResource.h"
#include "engine/particles/cParticleSystem.h"
#include "engine/resources/ResourceFixture.h"
#include "tools/modeltool/DemoEffects.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;
using namespace particle_test;

namespace
{
// One layer whose first list holds an emit curve of one key (50 at time 0), an empty second list,
// texture "ab", name "go", loop byte 2.
const std::vector<u8> kSmallEmitter = {
    0x01, 0x00, 0x00, 0x00,                         // layers
    0x01, 0x00, 0x00, 0x00,                         // first list: one track
    0x09, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // attribute 9, mode 0
    0x00,                                           // not an alternative
    0x01, 0x00, 0x00, 0x00,                         // one key
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x48, 0x42, // time 0, value 50
    0x00, 0x00, 0x00, 0x00,                         // second list: empty
    0x02, 0x00, 0x00, 0x00, 'a',  'b',              // texture
    0x02, 0x00, 0x00, 0x00, 'g',  'o',              // animation name
    0x02,                                           // loop
};

// One track in the order its parts are stored: attribute, mode, flag byte, then the keys. A
// non-zero flag in the second list makes the track an alternative; in the first list it has no
// such effect.
struct sTrackRecord
{
    u32 attribute;
    u32 mode;
    u8 flag;
    // In the paired modes two neighbouring keys form one pair and must share a time: {0, 1}, {0,
    // 2} is a pair at time 0 with the values 1 and 2.
    std::vector<std::pair<f32, f32>> keys; // float form: time, value
};

// One layer of float-keyed tracks, no texture, name "x", not looping.
std::vector<u8> FloatLayer(const std::vector<sTrackRecord>& first,
                           const std::vector<sTrackRecord>& second = {})
{
    // The values go out unchecked, so the same helper builds both valid layers and ones that Read
    // must refuse, such as a track without keys or with an unknown mode.
    cByteWriter out;
    out.WriteU32(1);
    // The two lists follow each other with nothing but their own counts to tell them apart, so the
    // first must be written first and an empty second list still needs its count.
    for (const auto* list : {&first, &second})
    {
        out.WriteCount(list->size());
        for (const sTrackRecord& track : *list)
        {
            out.WriteU32(track.attribute);
            out.WriteU32(track.mode);
            out.WriteU8(track.flag);
            out.WriteCount(track.keys.size());
            for (auto [time, value] : track.keys)
            {
                out.WriteF32(time);
                out.WriteF32(value);
            }
        }
    }
    out.WriteString("");
    out.WriteString("x");
    out.WriteU8(0);
    return out.GetBytes();
}

// Fills a list with n equal tracks, used to reach and to pass the limit of 32 weighted tracks in a
// list.
std::vector<sTrackRecord> Repeat(const sTrackRecord& track, int n)
{
    return std::vector<sTrackRecord>(n, track);
}

// Reads the 46 hand-written bytes and checks each part, then writes the data back. Building the
// input by hand keeps the layout independent of cByteWriter, so a mistake shared by writer and
// reader would still show.
TEST(EmitterFile, ReadsTheLayoutAndWritesItBack)
{
    cEmitterData data;
    std::string problem;
    ASSERT_TRUE(data.Read(kSmallEmitter.data(), kSmallEmitter.size(), &problem)) << problem;
    ASSERT_EQ(data.GetLayers().size(), 1u);
    const cEmitterLayerData& layer = *data.GetLayers()[0];
    ASSERT_EQ(layer.GetFirstList().size(), 1u);
    EXPECT_TRUE(layer.GetSecondList().empty());
    const cTrackBase& emit = *layer.GetFirstList()[0];
    EXPECT_EQ(emit.GetAttribute(), 9);
    EXPECT_EQ(emit.GetMode(), 0);
    // AsKeyedTrack is given a non-const pointer here, hence the cast; the track is only read
    // through it.
    EXPECT_FLOAT_EQ(AsKeyedTrack<f32>(const_cast<cTrackBase*>(&emit))->GetKeys()[0].value, 50.0f);
    EXPECT_TRUE(layer.HasTrack(9));
    EXPECT_FALSE(layer.HasTrack(8));
    EXPECT_EQ(data.GetTextureName(), "ab");
    EXPECT_EQ(data.GetAnimationName(), "go");
    EXPECT_TRUE(data.IsLooping()) << "any non-zero loop byte loops";

    // The loop byte is kept as a yes or no, so the 2 that was read is written as 1. It is the last
    // byte of the file and the only one that may change.
    std::vector<u8> expected = kSmallEmitter;
    expected.back() = 1;
    EXPECT_EQ(data.Write(), expected);

    // The smallest valid file is 13 bytes: a layer count, two string lengths of four bytes each,
    // and the loop byte. Reading it into the same object also shows that a new read replaces the
    // earlier layers and name.
    const std::vector<u8> empty = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_TRUE(data.Read(empty.data(), empty.size(), &problem)) << problem;
    EXPECT_TRUE(data.GetLayers().empty());
    EXPECT_FALSE(data.IsLooping());
    EXPECT_EQ(data.GetAnimationName(), "");
}

// Covers the numbers that are not stored in the file but worked out from the track lists after
// reading: the layer's duration, each weighted track's slot and each alternative's index.
TEST(EmitterFile, FinishNumbersDurationsWeightSlotsAndAlternatives)
{
    // Modes 1, 4 and 7 take their keys in pairs and use up a weight slot; modes 0 and 6 do not.
    // The three records with paired keys therefore drive the slot numbers expected below.
    const sTrackRecord weighted{9, 1, 0, {{0, 1}, {0, 2}}};
    const sTrackRecord weightedEvent{9, 4, 0, {{1, 1}, {1, 2}}};
    const sTrackRecord particleWeighted{7, 7, 0, {{0, 1}, {0, 2}}};
    const sTrackRecord flaggedScale{7, 6, 1, {{0, 1}}};
    const std::vector<u8> bytes = FloatLayer(
        {{9, 0, 0, {{0, 1}, {1.5f, 1}, {0.5f, 1}}}, weighted, {6, 0, 1, {{0, 1}}}, weightedEvent, weighted},
        {particleWeighted, flaggedScale, {7, 6, 0, {{0, 1}}}, flaggedScale, particleWeighted});
    cEmitterData data;
    std::string problem;
    ASSERT_TRUE(data.Read(bytes.data(), bytes.size(), &problem)) << problem;
    const cEmitterLayerData& layer = *data.GetLayers()[0];
    EXPECT_FLOAT_EQ(layer.GetDuration(), 1.5f) << "the latest key, not the last";

    struct sExpected
    {
        i32 slot;
        i32 alternative;
    };
    // Slots count the weighted tracks of one list in file order and start again at 0 in the other.
    // In the first list tracks 1, 3 and 4 are weighted and get 0, 1 and 2, while the others stay
    // at 0, so a slot of 0 alone does not mean weighted. In the second list the flagged tracks 1
    // and 3 become alternatives 0 and 1, and -1 marks a track that is none.
    const sExpected first[] = {{0, -1}, {0, -1}, {0, -1}, {1, -1}, {2, -1}};
    const sExpected second[] = {{0, -1}, {0, 0}, {0, -1}, {0, 1}, {1, -1}};
    for (size_t i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(layer.GetFirstList()[i]->GetWeightSlot(), first[i].slot);
        EXPECT_EQ(layer.GetFirstList()[i]->GetAlternativeIndex(), first[i].alternative)
            << "first list: never";
        EXPECT_EQ(layer.GetSecondList()[i]->GetWeightSlot(), second[i].slot);
        EXPECT_EQ(layer.GetSecondList()[i]->GetAlternativeIndex(), second[i].alternative);
    }
    EXPECT_EQ(layer.GetAlternatives(7).size(), 2u);
    EXPECT_TRUE(layer.GetAlternatives(6).empty()) << "a flagged track of the first list is no alternative";

    // The only key lies at time 4 in the second list, so a duration taken from both lists would
    // come out as 4 instead of 0.
    const std::vector<u8> noFirst = FloatLayer({}, {{7, 6, 0, {{4, 1}}}});
    ASSERT_TRUE(data.Read(noFirst.data(), noFirst.size(), &problem));
    EXPECT_FLOAT_EQ(data.GetLayers()[0]->GetDuration(), 0.0f) << "only the first list gives the duration";
}

// Each case breaks one rule of the format. Read must return false, name the reason and leave
// nothing of the file behind, including layers or tracks it had already taken in before the bad
// part.
TEST(EmitterFile, MalformedFilesAreRefusedWhole)
{
    const sTrackRecord emit{9, 0, 0, {{0, 1}}};
    const sTrackRecord weighted{9, 1, 0, {{0, 1}, {0, 2}}};
    const sTrackRecord particleWeighted{7, 7, 0, {{0, 1}, {0, 2}}};
    std::vector<u8> hugeLayers = kSmallEmitter;
    hugeLayers[0] = hugeLayers[1] = hugeLayers[2] = hugeLayers[3] = 0xFF;
    std::vector<u8> hugeKeys = kSmallEmitter;
    // Bytes 17 to 20 are the key count: four count bytes, four for the list, eight for attribute
    // and mode, and one flag byte come before it. The count must be checked against the bytes left
    // before memory is set aside for it.
    hugeKeys[17] = hugeKeys[18] = hugeKeys[19] = hugeKeys[20] = 0xFF;
    std::vector<u8> hugeName = kSmallEmitter;
    // Byte 39 is the low byte of the animation name's length, which turns from 2 into 127 while
    // only three bytes follow it.
    hugeName[39] = 0x7F;
    // The reason is only a part of the expected message, so the rest of the wording can change
    // without breaking a case.
    struct sCase
    {
        const char* what;
        std::vector<u8> bytes;
        const char* reason;
    };
    // Where a case needs sound data around the fault, it has it: attribute 21 comes after a good
    // track, and the 33 particle tracks come with a valid first list, so only the intended rule
    // can refuse them.
    const sCase cases[] = {
        {"huge layer count", hugeLayers, "layers"},
        {"huge key count", hugeKeys, "keys"},
        {"huge string", hugeName, "string"},
        {"unknown mode", FloatLayer({{9, 9, 0, {{0, 1}}}}), "unknown track"},
        {"attribute 21", FloatLayer({emit, {21, 0, 0, {{0, 1}}}}), "unknown track"},
        {"track without keys", FloatLayer({{9, 0, 0, {}}}), "without keys"},
        {"odd pair", FloatLayer({{9, 1, 0, {{0, 1}, {0, 2}, {1, 3}}}}), "odd"},
        {"pair of two times", FloatLayer({{9, 2, 0, {{0, 1}, {1, 2}}}}), "differ in time"},
        {"33 weighted layer tracks", FloatLayer(Repeat(weighted, 33)), "more than 32"},
        {"33 weighted particle tracks", FloatLayer({emit}, Repeat(particleWeighted, 33)), "more than 32"},
        {"trailing loop byte missing", std::vector<u8>(kSmallEmitter.begin(), kSmallEmitter.end() - 1),
         "wanted"},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        cEmitterData data;
        // A name set beforehand tells a cleared object from one that was merely left untouched by
        // the failed read.
        data.SetAnimationName("old");
        std::string problem;
        EXPECT_FALSE(data.Read(c.bytes.data(), c.bytes.size(), &problem));
        EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
        EXPECT_TRUE(data.GetLayers().empty());
        EXPECT_EQ(data.GetAnimationName(), "");
    }
    // 32 weighted tracks in each list are the most a particle's random values serve.
    const std::vector<u8> limit = FloatLayer(Repeat(weighted, 32), Repeat(particleWeighted, 32));
    cEmitterData data;
    std::string problem;
    EXPECT_TRUE(data.Read(limit.data(), limit.size(), &problem)) << problem;
    // Every shorter file is refused.
    for (size_t size = 0; size < kSmallEmitter.size(); ++size)
        EXPECT_FALSE(data.Read(kSmallEmitter.data(), size, &problem)) << size;
}

// Every byte of the demo's files set to 0x00 and 0xFF in turn: each result is refused, or loads and
// runs two frames without a fault (the sanitizers watch).
TEST(EmitterFile, CorruptedBytesAreRefusedOrRunSafely)
{
    for (const demo_effects::sDemoEffectFile& file : demo_effects::BuildDemoEffects())
    {
        // Model files have a reader of their own and are left out; what remains is either an
        // emitter or a particle system.
        if (file.fileName.ends_with(".model"))
            continue;
        SCOPED_TRACE(file.fileName);
        const bool emitter = file.fileName.ends_with(".emitter");
        int accepted = 0;
        for (size_t at = 0; at < file.bytes.size(); ++at)
        {
            for (u8 value : {u8(0x00), u8(0xFF)})
            {
                // A fresh copy for each value keeps the damage to a single byte, so changes do not
                // add up from one round to the next.
                std::vector<u8> bytes = file.bytes;
                bytes[at] = value;
                std::string problem;
                if (emitter)
                {
                    cEmitterData data;
                    if (!data.Read(bytes.data(), bytes.size(), &problem))
                        continue;
                    // The emitter works on the data through a pointer, so data is declared first
                    // and outlives it.
                    cEmitter runtime(&data);
                    runtime.SetLoop(true);
                    runtime.Play();
                    for (int frame = 0; frame < 2; ++frame)
                        runtime.Update(0.05f, sColor(1, 1, 1, 1));
                }
                else
                {
                    sPsysData data;
                    if (!ReadPsysData(bytes.data(), bytes.size(), &data, &problem))
                        continue;
                    cParticleSystem runtime(data);
                    // Each sequence is started in turn, so altered names, durations and loop flags
                    // all pass through Play before the frames run.
                    for (const sPsysSequence& sequence : data.sequences)
                        runtime.Play(sequence.name);
                    for (int frame = 0; frame < 2; ++frame)
                        runtime.Update(0.05f);
                }
                ++accepted;
            }
        }
        // Without this the test would also pass if Read refused everything. Setting a byte that is
        // already 0x00 to 0x00 gives the unchanged file, which has to load.
        EXPECT_GT(accepted, 0) << "values that stay in range load";
    }
    // There is no fixture here to tidy up, so the singletons the runtimes may have created are
    // destroyed by hand. By now the runtimes have gone out of scope.
    SingletoneBase::DestroyAll();
}

class EffectResourceTest : public cResourceFixture
{
protected:
    // GoogleTest calls only the most derived SetUp, so the base version has to be called from here
    // or the fixture would not be prepared.
    void SetUp() override
    {
        cResourceFixture::SetUp();
        RegisterModelResourceTypes();
    }
    // Copies by range and not from a C string, so zero bytes inside the file survive.
    static std::string AsString(const std::vector<u8>& bytes)
    {
        return std::string(bytes.begin(), bytes.end());
    }
};

// Follows the link between references and data: the data is there while a reference is held, goes
// with the last release and is read again on the next AddRef. The resource object itself outlives
// its last release, which is why the pointer can still be used.
TEST_F(EffectResourceTest, EmitterLoadsOnFirstReferenceAndRefusesABrokenFile)
{
    WriteFile("data/fire.emitter", AsString(demo_effects::LanternFire()->Write()));
    WriteFile("data/broken.emitter", AsString(FloatLayer({{9, 0, 0, {}}})));
    Manager()->MountGroup("data");

    cEmitterResource* fire = Manager()->GetResource<cEmitterResource>("fire");
    ASSERT_NE(fire, nullptr);
    ASSERT_NE(fire->GetData(), nullptr);
    EXPECT_EQ(fire->GetData()->GetLayers().size(), 1u);
    EXPECT_EQ(fire->Release(), 0);
    EXPECT_EQ(fire->GetData(), nullptr) << "the last release frees the data";
    fire->AddRef();
    ASSERT_NE(fire->GetData(), nullptr) << "a new reference reads the file again";
    EXPECT_EQ(fire->GetData()->GetLayers().size(), 1u);
    EXPECT_TRUE(fire->Load()) << "a good file loads as true";
    fire->Release();

    // The file is read inside GetResource, so the capture has to begin before that call. A refused
    // file still yields a resource, with empty data in place of a null pointer, and the fault
    // shows only in the log.
    CaptureStderr();
    cEmitterResource* broken = Manager()->GetResource<cEmitterResource>("broken");
    const std::string log = GetCapturedStderr();
    ASSERT_NE(broken, nullptr);
    ASSERT_NE(broken->GetData(), nullptr);
    EXPECT_TRUE(broken->GetData()->GetLayers().empty());
    EXPECT_NE(log.find("Emitter broken is refused: a track without keys"), std::string::npos) << log;
    broken->Release();
}

// Unlike the emitter resource, this one hands out its description by reference and keeps it after
// the last release, so GetData stays usable at a count of 0.
TEST_F(EffectResourceTest, ParticleResourceKeepsItsDescriptionAndRefusesABrokenFile)
{
    const std::vector<u8> sparkle = WritePsysData(demo_effects::Sparkle());
    WriteFile("data/gamepanel.p_selection.psys", AsString(WritePsysData(demo_effects::PanelSelection())));
    // The first 150 bytes hold the 144 fixed bytes, the four-byte length of the texture name and
    // two bytes more, so the cut comes after all the plain fields were readable. The refusal must
    // still drop them, which the burst count of 0 shows.
    WriteFile("data/short.psys", AsString(std::vector<u8>(sparkle.begin(), sparkle.begin() + 150)));
    Manager()->MountGroup("data");

    cParticleResource* selection = Manager()->GetResource<cParticleResource>("gamepanel.p_selection");
    ASSERT_NE(selection, nullptr) << "only the last extension is stripped from the name";
    ASSERT_EQ(selection->GetData().sequences.size(), 1u);
    EXPECT_EQ(selection->GetData().sequences[0].name, "start");
    EXPECT_EQ(selection->Release(), 0);
    EXPECT_EQ(selection->GetData().sequences.size(), 1u) << "unloading keeps the description";

    CaptureStderr();
    cParticleResource* broken = Manager()->GetResource<cParticleResource>("short");
    const std::string log = GetCapturedStderr();
    ASSERT_NE(broken, nullptr);
    EXPECT_TRUE(broken->GetData().sequences.empty());
    EXPECT_EQ(broken->GetData().burstCount, 0);
    EXPECT_NE(log.find("Particle system short is refused"), std::string::npos) << log;
    broken->Release();
}

// Guards against changing an effect in code without writing its file again, and the other way
// round. Model files get only the comparison with the disk; the other two kinds are also read and
// written back.
TEST(DemoEffects, FilesOnDiskAreWhatTheToolWritesAndReadBackByteForByte)
{
    for (const demo_effects::sDemoEffectFile& file : demo_effects::BuildDemoEffects())
    {
        SCOPED_TRACE(file.fileName);
        std::ifstream in(std::string(KV2_SOURCE_DIR) + "/demo/data/effects/" + file.fileName,
                         std::ios::binary);
        // The stream iterators take over each byte, white space included. A file that is missing
        // gives an empty vector and fails the comparison below, where the message names the
        // command to run.
        const std::vector<u8> onDisk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(onDisk, file.bytes) << "run kv2_modeltool --effects demo/data/effects";
        std::string problem;
        if (file.fileName.ends_with(".emitter"))
        {
            cEmitterData data;
            ASSERT_TRUE(data.Read(file.bytes.data(), file.bytes.size(), &problem)) << problem;
            EXPECT_EQ(data.Write(), file.bytes);
        }
        else if (file.fileName.ends_with(".psys"))
        {
            sPsysData data;
            ASSERT_TRUE(ReadPsysData(file.bytes.data(), file.bytes.size(), &data, &problem)) << problem;
            EXPECT_EQ(WritePsysData(data), file.bytes);
        }
    }
}

// Pins the features the demo emitter is meant to exercise, so that simplifying the effect does not
// quietly take them out of use.
TEST(DemoEffects, TheLanternEmitterUsesWhatTheRoomShows)
{
    std::unique_ptr<cEmitterData> fire = demo_effects::LanternFire();
    ASSERT_EQ(fire->GetLayers().size(), 1u);
    const cEmitterLayerData& layer = *fire->GetLayers()[0];
    EXPECT_TRUE(fire->IsLooping());
    EXPECT_EQ(fire->GetAnimationName(), "idle");
    EXPECT_TRUE(layer.HasTrack(cTrackBase::kEmit));
    EXPECT_TRUE(layer.HasTrack(cTrackBase::kBoundingBox));
    EXPECT_EQ(layer.GetAlternatives(cTrackBase::kColor).size(), 2u);
    EXPECT_FLOAT_EQ(layer.GetDuration(), 2.0f);
    // Mode and attribute must match on the same track. The flags gather over the whole list, so
    // the track's place in it does not matter.
    bool weightedVelocity = false, sizeRamp = false;
    for (const auto& track : layer.GetFirstList())
        weightedVelocity |= track->GetMode() == 1 && track->GetAttribute() == cTrackBase::kVelocity;
    for (const auto& track : layer.GetSecondList())
        sizeRamp |= track->GetMode() == 7 && track->GetAttribute() == cTrackBase::kScale;
    EXPECT_TRUE(weightedVelocity);
    EXPECT_TRUE(sizeRamp);
}
} // namespace
