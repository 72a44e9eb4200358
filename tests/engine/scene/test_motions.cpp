/*
 * Checks motions from stored bytes to the pose and colour of an object. An independent encoder
 * turns key data into the stored form, and the fixture writes it as files in a temporary folder
 * that is mounted as the group "data". Tests then either decode bytes directly or fetch a
 * resource, put a player with clips over it and compare the target's matrix and colour with
 * numbers worked out by hand. The resource manager is a shared singleton, so files are written
 * before the group is mounted and the manager is deleted after each test.
 */
#include "engine/core/cFileStream.h"
#include "engine/core/cMemoryStream.h"
#include "engine/math/cQuaternion.h"
#include "engine/resources/cResourceManager.h"
#include "engine/scene/cMotionPlayer.h"
#include "engine/scene/cMotionProxy.h"
#include "engine/scene/cMotionResource.h"
#include "engine/scene/cSceneNodeDesc.h"
#include "engine/scene/cSceneObject.h"
#include "engine/scene/cTransform.h"
#include "tools/modeltool/DemoMotions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

namespace
{

// An encoder of the stored form written for the tests, independent of the one under test.
struct sBytes
{
    // The stored form built so far. The methods append to it and return the object, so the order
    // of a chain of calls is the order of the bytes.
    std::string bytes;

    sBytes& U32(u32 value)
    {
        // Low byte first whatever the host's byte order is: 0x7FC00000 becomes 00 00 C0 7F. The
        // cast through u8 keeps just the lowest eight bits of the shifted value.
        for (int i = 0; i < 4; ++i)
            bytes.push_back(char(u8(value >> (8 * i))));
        return *this;
    }
    // The bit pattern is stored, not a converted number, so a float reads back exactly and can be
    // compared with ==.
    sBytes& F32(f32 value) { return U32(std::bit_cast<u32>(value)); }
    sBytes& Keys(const std::vector<sMotionKey>& keys)
    {
        // A count precedes the keys, and a key takes 16 bytes, as w is stored even for channels
        // that have no use for it. A channel without keys is a bare count of 0.
        U32(u32(keys.size()));
        for (const sMotionKey& key : keys)
            F32(key.x).F32(key.y).F32(key.z).F32(key.w);
        return *this;
    }
    sBytes& Times(const std::vector<f32>& times)
    {
        U32(u32(times.size()));
        for (f32 t : times)
            F32(t);
        return *this;
    }
};

// Five blocks in a fixed order, with no header or tag to tell them apart, so a wrong count shifts
// the reading of what follows. Key data with nothing in it still encodes to 20 bytes, five counts
// of 0.
std::string Encode(const cMotionKeyData& data)
{
    sBytes out;
    out.Keys(data.positions).Keys(data.rotations).Keys(data.scales).Keys(data.colors).Times(data.keyTimes);
    return out.bytes;
}

cMemoryStream ToStream(const std::string& bytes)
{
    cMemoryStream stream;
    stream.Write(bytes.data(), u32(bytes.size()));
    // Writing leaves the position at the end, so without going back to the start a decoder would
    // find nothing to read.
    stream.Seek(0, 0);
    return stream;
}

// Sine and cosine of 45 degrees. A quaternion holds half the angle, so {0, 0, kHalfSqrt2,
// kHalfSqrt2} is a quarter turn about z.
const f32 kHalfSqrt2 = std::sqrt(0.5f);

// Times 0, 1, 2; x 0, 10, 30; alpha 0, 1, 0.5.
cMotionKeyData SlideKeys()
{
    cMotionKeyData data;
    data.positions = {{0, 0, 0, 0}, {10, 0, 0, 0}, {30, 0, 0, 0}};
    data.colors = {{1, 1, 1, 0}, {1, 1, 1, 1}, {1, 1, 1, 0.5f}};
    data.keyTimes = {0, 1, 2};
    return data;
}

// first and last are key times and bound the part of the motion to play; length is how long that
// part takes in the player's own time. The key time reached is first + time / length * (last -
// first): with 0, 2 and length 1, the time 0.25 falls on key time 0.5.
sSceneMotionDesc Clip(const std::string& name, f32 first, f32 last, f32 length, bool loop)
{
    sSceneMotionDesc clip;
    clip.name = name;
    clip.first = first;
    clip.last = last;
    clip.length = length;
    clip.loop = loop;
    return clip;
}

bool IsFinite(const cMatrix& m)
{
    for (const auto& row : m.m)
        for (f32 v : row)
            if (!std::isfinite(v))
                return false;
    return true;
}

// Gives a test its own folder, a set of small motions and a target to move. Players are locals of
// the test body, so they are gone and have released their resources before TearDown deletes the
// manager, and they must not outlive m_target, to which they hold a pointer.
class MotionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Warnings reach stderr too, where the tests read them; set before the log exists.
        setenv("KV2_LOG_STDERR", "1", 1);
        m_previousDirectory = fs::current_path();
        // Two random numbers name the folder, so test processes running side by side do not write
        // into each other's files.
        std::random_device random;
        m_root = fs::temp_directory_path() /
                 ("kv2_motions_" + std::to_string(random()) + "_" + std::to_string(random()));
        fs::create_directories(m_root / "data");
        // The group "data" and the paths given to WriteFile are relative, so the working directory
        // has to be the temporary folder before the first of them is used.
        fs::current_path(m_root);
        RegisterMotionResourceType();

        WriteFile("data/slide.motion", Encode(SlideKeys()));
        cMotionKeyData spin;
        // From no rotation to a quarter turn about z; w comes last in a key.
        spin.rotations = {{0, 0, 0, 1}, {0, 0, kHalfSqrt2, kHalfSqrt2}};
        spin.keyTimes = {0, 1};
        WriteFile("data/spin.motion", Encode(spin));
        cMotionKeyData grow;
        // Scale keys are amounts added to the base scale, so the first key means "unchanged" and
        // not "shrunk to nothing".
        grow.scales = {{0, 0, 0, 0}, {1, 1, 1, 0}};
        grow.keyTimes = {0, 1};
        WriteFile("data/grow.motion", Encode(grow));
        cMotionKeyData glow;
        glow.colors = {{1, 0, 0, 1}, {0, 0, 1, 0}};
        glow.keyTimes = {0, 1};
        WriteFile("data/glow.motion", Encode(glow));
        // Positions end one key early; the colours go on.
        cMotionKeyData sparse;
        sparse.positions = {{0, 0, 0, 0}, {10, 0, 0, 0}};
        sparse.colors = {{0, 0, 0, 0}, {0, 0, 0, 0.5f}, {0, 0, 0, 1}};
        sparse.keyTimes = {0, 1, 2};
        WriteFile("data/sparse.motion", Encode(sparse));
        WriteFile("data/empty.motion", "");
        // Unlike the file of no bytes above, this one holds its five counts, all of them 0.
        WriteFile("data/timeless.motion", Encode(cMotionKeyData()));
    }

    void TearDown() override
    {
        // Deleting the manager drops the mounted group and the loaded resources, so the next test
        // starts with a new one. It goes before the folder whose files it has mounted.
        delete cResourceManager::PeekInstance();
        // The process must leave the temporary folder before it is removed. The error code
        // overload keeps a failed removal from throwing out of the teardown.
        fs::current_path(m_previousDirectory);
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    static void WriteFile(const fs::path& relative, const std::string& bytes)
    {
        if (relative.has_parent_path())
            fs::create_directories(relative.parent_path());
        // Binary mode keeps the bytes as given, and trunc replaces a file that already exists
        // instead of leaving its old tail behind.
        std::ofstream out(relative, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }

    static std::string ReadFile(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    cResourceManager* Manager() { return cResourceManager::GetInstance(); }

    // Mounts once per manager, so a test may call it itself and then make several players.
    void Mount()
    {
        if (!Manager()->FindGroup("data"))
            Manager()->MountGroup("data");
    }

    // A player over the named motion, owning one reference, with the given clips.
    std::unique_ptr<cMotionPlayer> MakePlayer(const std::string& motion,
                                              const std::vector<sSceneMotionDesc>& clips = {})
    {
        Mount();
        // GetResource adds the reference that the player takes over, so callers have nothing to
        // release. The player also takes the target's present matrix as its base pose, so a test
        // that needs another base sets the matrix before calling this.
        auto player =
            std::make_unique<cMotionPlayer>(&m_target, Manager()->GetResource<cMotionResource>(motion));
        player->AddMotions(clips);
        return player;
    }

    // Translation is in row 3 of the matrix, with points multiplied as row vectors.
    f32 X() const { return m_target.GetLocalMatrix().m[3][0]; }

    fs::path m_root;
    fs::path m_previousDirectory;
    cTransform m_target;
};

// ---------------------------------------------------------------------------------------------
// Motion files

TEST_F(MotionTest, MotionFilesBecomeMotionResourcesLoadedWhileReferenced)
{
    Mount();
    // GetResource both finds the resource and adds a reference, so each successful call in this
    // test is paired with a Release.
    cMotionResource* slide = Manager()->GetResource<cMotionResource>("slide");
    ASSERT_NE(slide, nullptr);
    EXPECT_STREQ(slide->GetTypeName(), "motion_resource");
    ASSERT_NE(slide->GetKeyData(), nullptr);
    EXPECT_EQ(*slide->GetKeyData(), SlideKeys());

    // The last release unloads, the next first reference reads the file again.
    EXPECT_EQ(slide->Release(), 0);
    EXPECT_EQ(slide->GetKeyData(), nullptr);
    // The resource object outlives its key data: after the unload the same pointer comes back,
    // with the keys loaded anew.
    ASSERT_EQ(Manager()->GetResource<cMotionResource>("slide"), slide);
    EXPECT_EQ(*slide->GetKeyData(), SlideKeys());
    slide->Release();

    // A source that yields nothing leaves no key data; so does a name that is not there.
    cMotionResource* empty = Manager()->GetResource<cMotionResource>("empty");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetKeyData(), nullptr);
    empty->Release();
    CaptureStderr();
    EXPECT_EQ(Manager()->GetResource<cMotionResource>("no_such_motion"), nullptr);
    (void)GetCapturedStderr();
}

// A round trip through a pack: the folder is packed, then replaced by the pack under the same
// name, and the resources are read from it. Decoded keys must equal the source, and so must the
// raw bytes, including those the decoder skips.
TEST_F(MotionTest, PacksStoreMotionFilesAsTheyAre)
{
    // Bytes after the key times are not part of the motion, but the pack keeps them too.
    const std::string tail = Encode(SlideKeys()) + "junk";
    WriteFile("data/tail.motion", tail);
    CaptureStderr();
    Mount();
    {
        // The inner scope ends the stream's life before the file it wrote is renamed below.
        cFileStream out("packed", cFileStream::kOpenAlways, cFileStream::kAccessReadWrite,
                        cFileStream::kShareRead);
        ASSERT_TRUE(Manager()->PackGroup("data", &out, 0));
    }
    // The manager that mounted the folder has to go first. Its successor gets the motion type
    // registered again before it mounts "data", which is now a file and not a directory.
    delete cResourceManager::PeekInstance();
    fs::remove_all("data");
    fs::rename("packed", "data");
    RegisterMotionResourceType();
    Manager()->MountGroup("data");
    for (const auto& [name, bytes] : {std::pair<const char*, std::string>{"slide", Encode(SlideKeys())},
                                      std::pair<const char*, std::string>{"tail", tail}})
    {
        SCOPED_TRACE(name);
        cMotionResource* motion = Manager()->GetResource<cMotionResource>(name);
        ASSERT_NE(motion, nullptr);
        ASSERT_NE(motion->GetKeyData(), nullptr);
        EXPECT_EQ(*motion->GetKeyData(), SlideKeys());
        cMemoryStream stored;
        ASSERT_TRUE(motion->WriteData(&stored));
        // Built from pointer and size, since the stored bytes contain zeros that would end a C
        // string early.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(stored.GetData()), stored.GetSize()), bytes);
        motion->Release();
    }
    (void)GetCapturedStderr();
}

// Two rotations and one scale against three key times are accepted, and the decoded channels keep
// their own sizes without being padded. Only more channels than bytes allow, or values that are
// not finite, are cause for refusal in these tests.
TEST_F(MotionTest, ChannelsMayHoldFewerKeysThanKeyTimes)
{
    cMotionKeyData partial;
    partial.rotations = {{0, 0, 0, 1}, {0, 0, 1, 0}};
    partial.scales = {{1, 2, 3, 0}};
    partial.keyTimes = {0, 0.5f, 1};
    cMotionKeyData data;
    ASSERT_TRUE(cMotionResource::DecodeKeyData(ToStream(Encode(partial)), &data, "partial"));
    EXPECT_EQ(data, partial);
    EXPECT_TRUE(data.positions.empty());
    EXPECT_TRUE(data.colors.empty());
}

// Feeds the same damaged bytes in twice: first straight to the decoder, which must refuse them,
// name the motion in the log and leave the output empty, then as files behind resources, where
// loading goes through but nothing plays.
TEST_F(MotionTest, CorruptMotionFilesAreRefusedCleanly)
{
    const std::string slide = Encode(SlideKeys());
    // Offsets into the slide motion: positions count at 0, rotations at 52, scales at 56,
    // colours at 60, key times at 112.
    auto withU32 = [&](size_t at, u32 value)
    {
        // Works on a copy, so a case differs from the valid motion in just the four bytes at the
        // given offset.
        std::string bytes = slide;
        for (int i = 0; i < 4; ++i)
            bytes[at + size_t(i)] = char(u8(value >> (8 * i)));
        return bytes;
    };
    struct sCase
    {
        const char* name;
        std::string bytes;
    };
    // With no tags between blocks, one wrong count makes later ones land on key data. Four
    // positions end at 4 + 64 = 68, where the 1.0f of a colour is read as the next count,
    // 0x3F800000. One rotation ends at 56 + 16 = 72, on another such 1.0f. The count 0x10000001
    // times 16 bytes is 0x100000010, which cut to 32 bits is 16 and would pass for a single key.
    // Offset 20 is x of the second position and 120 the second key time.
    const sCase cases[] = {
        {"shorter than a count", std::string("\x02\x00", 2)},
        {"position count past the end", withU32(0, 4)},
        {"huge position count", withU32(0, 0xFFFFFFFFu)},
        {"key count that overflows 32 bits", withU32(0, 0x10000001u)},
        {"rotation count off by one", withU32(52, 1)},
        {"colour keys cut mid-key", slide.substr(0, 70)},
        {"key times missing", slide.substr(0, 112)},
        {"key times cut short", slide.substr(0, slide.size() - 2)},
        {"key time count past the end", withU32(112, 4)},
        {"key time not a number", withU32(120, 0x7FC00000u)},
        {"infinite position", withU32(20, 0x7F800000u)},
        // Text is not a motion file: its first bytes read as a count far past the end.
        {"XML text",
         "<?xml version=\"1.0\"?>\n<motion>\n\t<key time=\"0\" position=\"0 0 0\"/>\n</motion>\n"},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Starts out filled, so the check for empty data below shows that a refusal clears the
        // output and does not merely leave it untouched.
        cMotionKeyData data = SlideKeys();
        CaptureStderr();
        EXPECT_FALSE(cMotionResource::DecodeKeyData(ToStream(c.bytes), &data, "bad"));
        const std::string log = GetCapturedStderr();
        EXPECT_NE(log.find("Motion bad"), std::string::npos) << log;
        EXPECT_EQ(data, cMotionKeyData());
        // The index in the array becomes the file name, which the second loop rebuilds from its
        // counter. The reference in the loop is what makes the pointer difference valid.
        WriteFile(fs::path("data") / (std::string("bad_") + std::to_string(&c - cases) + ".motion"), c.bytes);
    }

    // Through the resource: loading succeeds without key data, and a player on it does nothing.
    CaptureStderr();
    Mount();
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].name);
        // The clip itself is in order, so what keeps the player idle is the lack of key data
        // alone.
        auto player = MakePlayer("bad_" + std::to_string(i), {Clip("c", 0, 2, 1, false)});
        ASSERT_NE(player->GetResource(), nullptr);
        EXPECT_EQ(player->GetResource()->GetKeyData(), nullptr);
        player->Play("c");
        player->SetTime(0.5f);
        player->Advance(0.5f);
        EXPECT_FALSE(player->IsPlaying());
        EXPECT_EQ(player->GetCurrentClip(), nullptr);
    }
    (void)GetCapturedStderr();
    EXPECT_EQ(m_target.GetLocalMatrix(), cMatrix::Identity);
}

// Surplus bytes are no reason to refuse a motion: the keys are decoded in full, and the log
// reports how many bytes were left over, here the 4 of "junk".
TEST_F(MotionTest, BytesAfterTheKeyTimesAreIgnoredWithAWarning)
{
    cMotionKeyData data;
    CaptureStderr();
    EXPECT_TRUE(cMotionResource::DecodeKeyData(ToStream(Encode(SlideKeys()) + "junk"), &data, "tail"));
    EXPECT_NE(GetCapturedStderr().find("4 bytes after"), std::string::npos);
    EXPECT_EQ(data, SlideKeys());
}

// ---------------------------------------------------------------------------------------------
// Playing

TEST_F(MotionTest, ClipMovesAndFadesTheObjectWithAFixedStep)
{
    // The clip covers key times 0 to 1 in 0.5, so a step of 0.125 is a quarter of the way and the
    // fourth step reaches the end. These steps are powers of two, so the sum is exact and the clip
    // ends on step 4 and not one later.
    auto player = MakePlayer("slide", {Clip("appear", 0, 1, 0.5f, false)});
    player->Play("appear");
    ASSERT_TRUE(player->IsPlaying());
    // Play writes the first pose at once, before any Advance.
    EXPECT_FLOAT_EQ(X(), 0.0f);
    EXPECT_FLOAT_EQ(m_target.GetColor().a, 0.0f);

    for (int step = 1; step <= 6; ++step)
    {
        SCOPED_TRACE(step);
        bool force = false;
        // Clears the dirty flag left by the previous pose, so the check below tells whether this
        // step's Advance wrote the matrix.
        m_target.UpdateWorldMatrix(force);
        player->Advance(0.125f);
        const f32 phase = std::min(step * 0.25f, 1.0f);
        EXPECT_NEAR(X(), 10.0f * phase, 1e-4f);
        EXPECT_NEAR(m_target.GetColor().a, phase, 1e-5f);
        EXPECT_EQ(m_target.GetColor().r, 1.0f);
        // The pose is written while playing, and once more in the frame the clip ends.
        EXPECT_EQ(m_target.IsMatrixDirty(), step <= 4);
        EXPECT_EQ(player->IsPlaying(), step < 4);
    }
    EXPECT_FLOAT_EQ(player->GetTime(), 0.5f);
}

// A player made for a plain object whose subtree was already passed by as idle is advanced by the
// scene's update from then on, as the one a template made is.
TEST_F(MotionTest, ThePlayerOfAPlainObjectIsAdvancedByTheSceneUpdate)
{
    Mount();
    cSceneObject root("root", nullptr);
    cSceneObject* group = new cSceneObject("group", &root);
    cSceneObject* moving = new cSceneObject("moving", group);
    // These updates run while nothing in the tree has a player, which is what lets the subtree be
    // treated as idle. The group between root and moving makes the later wake-up reach through a
    // parent.
    root.Update(0.125f);
    root.Update(0.125f);
    moving->GetMotionProxy().CreatePlayer("slide");
    cMotionPlayer* player = moving->GetMotionProxy().GetPlayer();
    ASSERT_NE(player, nullptr);
    player->AddMotions({Clip("appear", 0, 1, 0.5f, false)});
    player->Play("appear");
    const cTransform& transform = moving->GetTransform();
    for (int step = 1; step <= 5; ++step)
    {
        SCOPED_TRACE(step);
        root.Update(0.125f);
        // The same path as when the player is advanced by hand, which also shows that one scene
        // update advances it once and not twice.
        EXPECT_NEAR(transform.GetLocalMatrix().m[3][0], 10.0f * std::min(step * 0.25f, 1.0f), 1e-4f);
        EXPECT_EQ(player->IsPlaying(), step < 4);
    }
}

// Reaching the end exactly counts as the start of the next round, so the pose at time 1.0 is x 0
// and not 30.
TEST_F(MotionTest, LoopingClipLoops)
{
    auto player = MakePlayer("slide", {Clip("working", 0, 2, 1, true)});
    player->Play("working");
    // x at the times 0.25, 0.5, 0.75 and 1.0 (which wraps to 0), twice round.
    const f32 expected[] = {5, 10, 20, 0, 5, 10, 20, 0};
    for (f32 x : expected)
    {
        player->Advance(0.25f);
        EXPECT_NEAR(X(), x, 1e-4f);
        EXPECT_TRUE(player->IsPlaying());
    }
    EXPECT_FLOAT_EQ(player->GetTime(), 0.0f);
}

// Runs each row as Play, SetTime, SetForward and Advance, in that order, and compares time,
// playing state and x. Rows with dt 0 show the effect of SetTime by itself.
TEST_F(MotionTest, AdvanceAndSetTimeFollowTheClip)
{
    struct sCase
    {
        const char* name;
        sSceneMotionDesc clip;
        f32 setTime;
        bool forward;
        f32 dt;
        f32 time;
        bool playing;
        f32 x;
    };
    // The slide motion: times 0, 1, 2 with x 0, 10, 30.
    const sCase cases[] = {
        {"forward looping wraps", Clip("c", 0, 2, 1, true), 0.9f, true, 0.2f, 0.1f, true, 2},
        {"forward once clamps and stops", Clip("c", 0, 2, 1, false), 0.9f, true, 0.2f, 1, false, 30},
        {"backward looping wraps", Clip("c", 0, 2, 1, true), 0.05f, false, 0.15f, 0.9f, true, 26},
        {"backward once stops at the start", Clip("c", 0, 2, 1, false), 0.1f, false, 0.3f, 0, false, 0},
        {"length 0 writes the end pose and stops", Clip("c", 0, 2, 0, true), 0, true, 0, 0, false, 30},
        {"set time wraps a looping clip", Clip("c", 0, 2, 1, true), 2.5f, true, 0, 0.5f, true, 10},
        {"set time clamps a clip played once", Clip("c", 0, 2, 1, false), 2.5f, true, 0, 1, false, 30},
        {"first between keys starts at the later", Clip("c", 0.5f, 2, 1, false), 0, true, 0, 0, true, 10},
        {"sub-window", Clip("c", 1, 2, 2, false), 0, true, 1, 1, true, 20},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The pose left by the previous row would otherwise become the base pose of the next
        // player and shift its x.
        m_target.SetLocalMatrix(cMatrix::Identity);
        auto player = MakePlayer("slide", {c.clip});
        player->Play("c");
        player->SetTime(c.setTime);
        player->SetForward(c.forward);
        player->Advance(c.dt);
        EXPECT_NEAR(player->GetTime(), c.time, 1e-5f);
        EXPECT_EQ(player->IsPlaying(), c.playing);
        EXPECT_NEAR(X(), c.x, 1e-4f);
    }
}

// Repeated calls to Play with the name of a running loop must not make it jump back, while a clip
// played once starts over. Also covers names that match no clip, and Stop and Resume.
TEST_F(MotionTest, PlayRestartsOnlyWhatDoesNotLoop)
{
    auto player = MakePlayer("slide", {Clip("loop", 0, 2, 1, true), Clip("once", 0, 2, 1, false)});
    player->Play("loop");
    player->Advance(0.5f);
    player->Play("loop");
    EXPECT_FLOAT_EQ(player->GetTime(), 0.5f);

    player->Play("once");
    player->Advance(0.5f);
    player->Play("once");
    EXPECT_FLOAT_EQ(player->GetTime(), 0.0f);
    EXPECT_EQ(player->GetCurrentName(), "once");

    // A stopped looping clip is restarted; an unknown name changes nothing.
    player->Play("loop");
    player->Advance(0.5f);
    player->Stop();
    player->Play("loop");
    EXPECT_FLOAT_EQ(player->GetTime(), 0.0f);
    player->Play("nothing");
    EXPECT_EQ(player->GetCurrentName(), "loop");
    EXPECT_EQ(player->GetClipLength("nothing"), 0.0f);
    EXPECT_EQ(player->GetClipLength("once"), 1.0f);

    // Stop keeps the pose and the time, Resume goes on from there.
    player->Advance(0.25f);
    const f32 x = X();
    player->Stop();
    // While stopped, time passed to Advance is dropped, so after Resume the clip goes from 0.25 to
    // 0.5 and not to 0.75.
    player->Advance(0.25f);
    EXPECT_EQ(X(), x);
    player->Resume();
    player->Advance(0.25f);
    EXPECT_FLOAT_EQ(player->GetTimeOf("loop"), 0.5f);
    EXPECT_EQ(player->GetTimeOf("once"), 0.0f);
}

// Keys are relative to the pose the target had when the player was made, so a motion moves along
// the object's own axes. The base scale enlarges the object but not the distance moved.
TEST_F(MotionTest, KeysApplyInTheFrameOfTheBasePose)
{
    // Scale 2, a quarter turn about z, at (5, 6, 7).
    cMatrix local;
    local.SetRotationZ(std::acos(0.0f));
    // Only the upper 3x3 part carries scale; the translation is set afterwards and stays unscaled.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            local.m[r][c] *= 2.0f;
    local.SetTranslation({5, 6, 7});
    m_target.SetLocalMatrix(local);

    auto player = MakePlayer("slide", {Clip("c", 0, 2, 1, false)});
    EXPECT_NEAR(player->GetBaseScale().x, 2.0f, 1e-6f);
    player->Play("c");
    player->SetTime(0.5f); // key 1: x 10
    cVector3d p;
    TransformPoint(&p, {1, 0, 0}, m_target.GetLocalMatrix());
    // Scaled by 2, moved 10 along x, then turned and placed: (12, 0, 0) -> (0, 12, 0) + (5, 6, 7).
    EXPECT_NEAR(p.x, 5.0f, 1e-4f);
    EXPECT_NEAR(p.y, 18.0f, 1e-4f);
    EXPECT_NEAR(p.z, 7.0f, 1e-4f);
}

// Rotation keys are blended between their neighbours, and scale keys are added to the base scale.
// The last part covers a base pose from which no rotation can be derived.
TEST_F(MotionTest, RotationAndScaleKeys)
{
    auto spin = MakePlayer("spin", {Clip("c", 0, 1, 1, false)});
    spin->Play("c");
    spin->SetTime(0.5f);
    // Halfway between no turn and a quarter turn is 45 degrees, where sine and cosine are equal,
    // so one value serves both matrix elements.
    const f32 c45 = std::cos(std::acos(0.0f) / 2);
    EXPECT_NEAR(m_target.GetLocalMatrix().m[0][0], c45, 1e-5f);
    EXPECT_NEAR(m_target.GetLocalMatrix().m[0][1], c45, 1e-5f);
    spin.reset();

    // Scale keys add to the base scale: zero keys keep it.
    m_target.SetLocalMatrix(cMatrix({0, 0, 0}, {3, 3, 3}));
    auto grow = MakePlayer("grow", {Clip("c", 0, 1, 1, false)});
    grow->Play("c");
    // The length of a matrix row is the scale along that axis: 3 + 0 = 3 at the first key and 3 +
    // 1 = 4 at the last.
    EXPECT_NEAR(m_target.GetLocalMatrix().GetRow(0).Length(), 3.0f, 1e-5f);
    grow->SetTime(1.0f);
    EXPECT_NEAR(m_target.GetLocalMatrix().GetRow(0).Length(), 4.0f, 1e-5f);
    EXPECT_NEAR(m_target.GetLocalMatrix().GetRow(2).Length(), 4.0f, 1e-5f);

    // A base pose with a row of length 0 has no rotation to keep.
    cMatrix flat;
    flat.SetRotationZ(0.3f);
    flat.SetRow(0, {0, 0, 0});
    flat.SetTranslation({1, 2, 3});
    // Replaces the base pose taken when the player was made. Normalising a row of length 0 would
    // divide by zero, so the rotation is dropped and the base matrix holds the translation alone.
    grow->CaptureBasePose(flat);
    EXPECT_EQ(grow->GetBaseScale().x, 0.0f);
    cMatrix expected;
    expected.SetTranslation(flat.GetTranslation());
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(grow->GetBaseMatrix().m[r][c], expected.m[r][c], 1e-6f);
}

// A part of the pose is written only where its channel has keys for the stretch being played, so
// whatever else set that part stays in force.
TEST_F(MotionTest, ChannelsWithoutKeysLeaveTheirPartAlone)
{
    // Colour keys only: the matrix is never written.
    m_target.SetLocalMatrix(cMatrix(cVector3d(1, 2, 3)));
    bool force = false;
    // Clears the dirty flag before the player exists, so making the player, starting the clip and
    // advancing it are all covered by the check.
    m_target.UpdateWorldMatrix(force);
    auto glow = MakePlayer("glow", {Clip("c", 0, 1, 1, false)});
    glow->Play("c");
    glow->Advance(0.5f);
    EXPECT_FALSE(m_target.IsMatrixDirty());
    EXPECT_EQ(m_target.GetLocalMatrix(), cMatrix(cVector3d(1, 2, 3)));
    EXPECT_EQ(m_target.GetColor(), sColor(0.5f, 0, 0.5f, 0.5f));
    glow.reset();

    // Positions stop one key early: past them only the colour moves.
    m_target.SetLocalMatrix(cMatrix::Identity);
    auto sparse = MakePlayer("sparse", {Clip("c", 0, 2, 2, false)});
    sparse->Play("c");
    sparse->Advance(0.5f);
    EXPECT_NEAR(X(), 5.0f, 1e-5f);
    // From 0.5 to 1.5 in one step, past the last position at key time 1. The segment from 1 to 2
    // has no second position, so x keeps the 5 last written and is not moved on to 10. Alpha is
    // halfway from 0.5 to 1.
    sparse->Advance(1.0f);
    EXPECT_NEAR(X(), 5.0f, 1e-5f);
    EXPECT_NEAR(m_target.GetColor().a, 0.75f, 1e-5f);
}

// Between two keys with the same time there is no span to divide by, so the blend must not be
// computed from it as a plain ratio.
TEST_F(MotionTest, EqualKeyTimesJumpWithoutANaNPose)
{
    // Two keys at the time 1: the position jumps from 10 to 30 there.
    cMotionKeyData stutter;
    stutter.positions = {{0, 0, 0, 0}, {10, 0, 0, 0}, {30, 0, 0, 0}, {40, 0, 0, 0}};
    stutter.keyTimes = {0, 1, 1, 2};
    WriteFile("data/stutter.motion", Encode(stutter));
    auto player = MakePlayer("stutter", {Clip("c", 0, 2, 2, false)});
    player->Play("c");
    // At the shared time the pose depends on the direction: going forward, time 1 gives the
    // earlier key, x 10; going backward below, it gives the later one, x 30. Time 1.5 is halfway
    // from 30 to 40 either way.
    const f32 forward[] = {5, 10, 35, 40};
    for (f32 x : forward)
    {
        player->Advance(0.5f);
        EXPECT_NEAR(X(), x, 1e-4f);
    }
    EXPECT_FALSE(player->IsPlaying());
    player->Play("c");
    player->SetTime(1.5f);
    EXPECT_NEAR(X(), 35.0f, 1e-4f);
    player->SetForward(false);
    const f32 backward[] = {30, 5, 0};
    for (f32 x : backward)
    {
        player->Advance(0.5f);
        EXPECT_NEAR(X(), x, 1e-4f);
    }
}

// Only asks for finite numbers, not for particular poses, since keys out of order have no obvious
// right answer. The time lines put equal times at the start, in the middle, at the end and
// throughout, and the last one runs backward before it jumps ahead.
TEST_F(MotionTest, UnorderedAndRepeatedKeyTimesNeverGiveANaNPose)
{
    const std::vector<std::vector<f32>> timeLines = {
        {0, 1, 1, 2}, {0, 0, 1, 2}, {0, 1, 2, 2}, {1, 1, 1, 1}, {2, 1, 0, 3}};
    for (const std::vector<f32>& times : timeLines)
    {
        cMotionKeyData data;
        data.positions = {{0, 0, 0, 0}, {10, 0, 0, 0}, {20, 0, 0, 0}, {30, 0, 0, 0}};
        data.rotations = {{0, 0, 0, 1}, {0, 0, 1, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}};
        data.colors = data.positions;
        data.keyTimes = times;
        // The index of the time line names its file, so the second loop can find it by counter.
        // These files are complete before the first player mounts the group.
        const std::string name = "dup" + std::to_string(&times - timeLines.data());
        WriteFile("data/" + name + ".motion", Encode(data));
    }
    for (size_t i = 0; i < timeLines.size(); ++i)
    {
        SCOPED_TRACE(i);
        for (bool loop : {false, true})
        {
            auto player = MakePlayer("dup" + std::to_string(i), {Clip("c", 0, 2, 1, loop)});
            player->Play("c");
            for (int step = 0; step < 30; ++step)
            {
                // Fifteen steps of 0.05 forward and fifteen back, so the difficult keys are
                // crossed in both directions.
                if (step == 15)
                    player->SetForward(false);
                player->Advance(0.05f);
                ASSERT_TRUE(IsFinite(m_target.GetLocalMatrix())) << "step " << step;
                ASSERT_TRUE(std::isfinite(m_target.GetColor().a)) << "step " << step;
            }
        }
    }
}

// Without key times there is nothing to place a clip on, so Play, SetTime, Advance and Resume
// leave the player idle and the target where it was. The clip list is still kept, which is why its
// length can be asked for.
TEST_F(MotionTest, MotionsWithoutKeyTimesPlayNothing)
{
    m_target.SetLocalMatrix(cMatrix(cVector3d(4, 5, 6)));
    for (const char* name : {"empty", "timeless", ""})
    {
        SCOPED_TRACE(name);
        auto player = MakePlayer(name, {Clip("c", 0, 1, 1, true)});
        player->Play("c");
        player->SetTime(0.5f);
        player->Advance(0.5f);
        player->Resume();
        EXPECT_FALSE(player->IsPlaying());
        EXPECT_EQ(player->GetCurrentClip(), nullptr);
        EXPECT_EQ(player->GetClipLength("c"), 1.0f);
        EXPECT_EQ(m_target.GetLocalMatrix(), cMatrix(cVector3d(4, 5, 6)));
    }
}

// The demo's motion files are exactly what the model tool writes, and read back as its key data.
TEST_F(MotionTest, DemoMotionsAreWhatTheToolWrites)
{
    const fs::path folder = fs::path(KV2_SOURCE_DIR) / "demo" / "data" / "motions";
    // The tool's list is the reference. For an entry, the tool's encoder, the encoder above and
    // the file in the source tree must agree byte for byte, and decoding must give back the key
    // data it was built from.
    const std::vector<demo_motions::sDemoMotion> motions = demo_motions::BuildDemoMotions();
    for (const demo_motions::sDemoMotion& motion : motions)
    {
        SCOPED_TRACE(motion.fileName);
        const std::vector<u8> written = demo_motions::EncodeMotion(motion.data);
        const std::string bytes(written.begin(), written.end());
        EXPECT_EQ(bytes, Encode(motion.data));
        EXPECT_EQ(ReadFile(folder / motion.fileName), bytes)
            << "demo/data/motions is out of date: run kv2_modeltool --motions";
        cMotionKeyData data;
        ASSERT_TRUE(cMotionResource::DecodeKeyData(ToStream(bytes), &data, "demo"));
        EXPECT_EQ(data, motion.data);
        EXPECT_FALSE(data.keyTimes.empty());
    }
    // No motion file of the demo is left out of the tool.
    for (const auto& entry : fs::directory_iterator(folder))
    {
        if (entry.path().extension() != ".motion")
            continue;
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(std::any_of(motions.begin(), motions.end(),
                                [&](const demo_motions::sDemoMotion& m) { return m.fileName == name; }))
            << name;
    }
}

} // namespace
