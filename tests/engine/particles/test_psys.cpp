/*
 * Checks the particle-system file format and the behaviour of cParticleSystem over time. The
 * format tests write a filled description, look up values at fixed offsets and read damaged
 * copies. The runtime tests start from a plain description, change the few fields they are about,
 * start a sequence by name and step the clock with Update, then compare particle counts, times,
 * colours or quads with values worked out by hand. Random numbers are seeded before particles are
 * made, so a run can be repeated. The last fixture loads a real model to test births within its
 * outline.
 */
#include "engine/core/Singletone.h"
#include "engine/core/cMemoryStream.h"
#include "engine/math/Random.h"
#include "engine/models/ModelFile.h"
#include "engine/models/ModelResourceTypes.h"
#include "engine/models/cModelInstance.h"
#include "engine/models/cModelReference.h"
#include "engine/particles/PsysData.h"
#include "engine/particles/cParticle.h"
#include "engine/particles/cParticleSystem.h"
#include "engine/resources/ResourceFixture.h"
#include "tools/modeltool/DemoEffects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
u32 Bits(f32 value)
{
    return std::bit_cast<u32>(value);
}

// Puts the value together from the lowest byte up, so the result does not depend on the byte order
// of the machine. The caller must make sure that four bytes exist at the offset.
u32 U32At(const std::vector<u8>& bytes, size_t offset)
{
    return u32(bytes[offset]) | u32(bytes[offset + 1]) << 8 | u32(bytes[offset + 2]) << 16 |
           u32(bytes[offset + 3]) << 24;
}

// Fills the description with values that floats hold exactly, so they can be compared bit by bit.
// The damage test also uses it as a non-empty starting state.
sPsysData Distinct()
{
    sPsysData d;
    d.burstCount = 0x01020304;
    d.reserved = 0xA5A5A5A5;
    d.burstInterval = 0.5f;
    d.spinTimeScale = 2.0f;
    d.emissionStart = 1.0f;
    d.emissionLength = 3.0f;
    d.lifetime = 1.5f;
    d.lifetimeVariation = 0.25f;
    d.speed = 4.0f;
    d.speedVariation = 0.5f;
    d.size = 8.0f;
    d.sizeVariation = 0.125f;
    d.spinHalfTurn = 7;
    d.spinHalfTurnVariation = 0.75f;
    d.startAngle = -1.0f;
    d.emissionMode = 2;
    // Gives each byte its own value, so a shifted or swapped block shows up: offset 68 starts with
    // 0x40 to 0x43 and reads as 0x43424140.
    for (size_t i = 0; i < sizeof(d.reservedPairs); ++i)
        d.reservedPairs[i] = u8(0x40 + i);
    d.elevation = 0.5f;
    d.elevationRange = 0.25f;
    d.azimuth = 2.0f;
    d.azimuthRange = 1.0f;
    d.direction = {1, 2, 3};
    d.acceleration = {0, -4, 0};
    d.coneAngle = 45.0f;
    d.fadeIn = 0.5f;
    d.fadeOut = 0.25f;
    d.textureName = "spark";
    d.colorKeys = {{0, 1, 0.5f, 0.25f, 1}, {1, 0, 0, 0, 0}};
    d.sequences = {{"start", 2.5f, false}, {"idle", 1.0f, true}};
    return d;
}

// Pins the layout with literal offsets, because a round trip alone would not notice the writer and
// the reader moving a field together.
TEST(PsysFile, FixedPartLiesAtItsOffsets)
{
    const std::vector<u8> bytes = WritePsysData(Distinct());
    ASSERT_GT(bytes.size(), kPsysFixedBytes + 4);
    // The fixed fields end at 144, where the texture name's length of 5 stands. Its text fills 148
    // to 152, which puts the colour key count at 153 and the first key at 157. These later offsets
    // hold only for a name of five letters.
    const std::pair<size_t, u32> fields[] = {
        {0, 0x01020304},   {4, 0xA5A5A5A5},    {8, Bits(0.5f)},   {12, Bits(2.0f)},
        {16, Bits(1.0f)},  {20, Bits(3.0f)},   {24, Bits(1.5f)},  {28, Bits(0.25f)},
        {32, Bits(4.0f)},  {36, Bits(0.5f)},   {40, Bits(8.0f)},  {44, Bits(0.125f)},
        {48, 7},           {52, Bits(0.75f)},  {56, Bits(-1.0f)}, {60, 0},
        {64, 2},           {68, 0x43424140},   {88, 0x57565554},  {92, Bits(0.5f)},
        {96, Bits(0.25f)}, {100, Bits(2.0f)},  {104, Bits(1.0f)}, {108, Bits(1.0f)},
        {112, Bits(2.0f)}, {116, Bits(3.0f)},  {120, 0},          {124, Bits(-4.0f)},
        {128, 0},          {132, Bits(45.0f)}, {136, Bits(0.5f)}, {140, Bits(0.25f)},
        {144, 5},          {153, 2},           {157, 0},          {177, Bits(1.0f)},
    };
    for (auto [offset, value] : fields)
        EXPECT_EQ(U32At(bytes, offset), value) << "offset " << offset;
    EXPECT_EQ(std::string(bytes.begin() + 148, bytes.begin() + 153), "spark");
    // The colour keys run time, r, g, b, a; then the sequences.
    EXPECT_EQ(U32At(bytes, 161), Bits(1.0f));
    EXPECT_EQ(U32At(bytes, 165), Bits(0.5f));
    EXPECT_EQ(U32At(bytes, 173), Bits(1.0f));
    // Two keys of five floats take 40 bytes, so the sequence count follows at 157 + 40 = 197.
    EXPECT_EQ(U32At(bytes, 197), 2u);

    sPsysData back;
    std::string problem;
    ASSERT_TRUE(ReadPsysData(bytes.data(), bytes.size(), &back, &problem)) << problem;
    // Comparing the bytes written again also covers the fields that the table does not list.
    EXPECT_EQ(WritePsysData(back), bytes);
    EXPECT_EQ(back.sequences[1].name, "idle");
    EXPECT_TRUE(back.sequences[1].loop);
    EXPECT_EQ(back.acceleration, cVector3d(0, -4, 0));
}

// A failed read must clear the target, not just stop. The description is filled anew before each
// cut, so an empty result can only come from the read itself.
TEST(PsysFile, DamagedFilesLeaveAnEmptyDescription)
{
    const std::vector<u8> good = WritePsysData(Distinct());
    sPsysData data;
    std::string problem;
    for (size_t size = 0; size < good.size(); ++size)
    {
        data = Distinct();
        EXPECT_FALSE(ReadPsysData(good.data(), size, &data, &problem)) << size;
        EXPECT_TRUE(data.sequences.empty());
        EXPECT_EQ(data.burstCount, 0);
    }
    std::vector<u8> hugeKeys = good;
    // Offsets 153 and 197 are the colour key and sequence counts of this very description. With
    // all bits set they ask for far more entries than the file can hold, and the message must name
    // the list at fault.
    std::memset(hugeKeys.data() + 153, 0xFF, 4);
    EXPECT_FALSE(ReadPsysData(hugeKeys.data(), hugeKeys.size(), &data, &problem));
    EXPECT_NE(problem.find("colour keys"), std::string::npos) << problem;
    std::vector<u8> hugeSequences = good;
    std::memset(hugeSequences.data() + 197, 0xFF, 4);
    EXPECT_FALSE(ReadPsysData(hugeSequences.data(), hugeSequences.size(), &data, &problem));
    EXPECT_NE(problem.find("sequences"), std::string::npos) << problem;
}

// A system of one-particle bursts straight up, looping "idle" of 2 s.
sPsysData Simple()
{
    sPsysData d;
    d.burstCount = 1;
    d.burstInterval = 0.1f;
    d.spinTimeScale = 1.0f;
    // Longer than the time covered by the tests that keep it, so the emission window does not
    // limit the bursts unless a test shortens it.
    d.emissionLength = 100.0f;
    d.lifetime = 1.0f;
    d.size = 10.0f;
    d.sequences = {{"idle", 2.0f, true}};
    return d;
}

class ParticleSystemTest : public ::testing::Test
{
protected:
    // Seeding before each test makes its random draws independent of which tests ran earlier.
    void SetUp() override { SeedRandom(9); }
    void TearDown() override { SingletoneBase::DestroyAll(); }

    // Returns the number of live particles after each update. The system keeps its state between
    // calls, so a second call carries on where the first stopped; some tests drop the result and
    // use it only to move time forward.
    static std::vector<size_t> Counts(cParticleSystem& system, int updates, f32 dt)
    {
        std::vector<size_t> counts;
        for (int i = 0; i < updates; ++i)
        {
            system.Update(dt);
            counts.push_back(system.GetParticles().size());
        }
        return counts;
    }
};

// An unknown name leaves the system inactive. Of the two entries called "idle" the later one
// counts, seen by its 3 s and its missing loop where the first has 2 s and loops.
TEST_F(ParticleSystemTest, PlaysOnlyItsOwnSequencesTheLaterOfTwoNamesWinning)
{
    sPsysData d = Simple();
    d.sequences = {{"idle", 2.0f, true}, {"flash", 0.5f, false}, {"idle", 3.0f, false}};
    cParticleSystem system(d);
    EXPECT_FALSE(system.IsActive());
    system.Play("nothing");
    EXPECT_FALSE(system.IsActive());
    EXPECT_EQ(Counts(system, 2, 0.2f), (std::vector<size_t>{0, 0})) << "inactive: no bursts";
    system.Play("idle");
    EXPECT_TRUE(system.IsActive());
    EXPECT_FALSE(system.IsLooping());
    EXPECT_FLOAT_EQ(system.GetDuration(), 3.0f);
    EXPECT_FLOAT_EQ(system.GetRemaining(), 3.0f);

    d.sequences.clear();
    cParticleSystem silent(d);
    silent.Play("idle");
    EXPECT_FALSE(silent.IsActive()) << "no sequences: never plays";
}

TEST_F(ParticleSystemTest, BurstsFollowTheIntervalAndACountOfZeroEmitsNothing)
{
    sPsysData d = Simple();
    d.burstInterval = 0.25f;
    d.burstCount = 3;
    cParticleSystem system(d);
    system.Play("idle");
    // With bursts every 0.25 s and steps of 0.125 s, each second update adds three particles. Both
    // numbers are exact in binary, so no rounding moves a burst, and with a life of 1 s none has
    // died after 0.75 s.
    EXPECT_EQ(Counts(system, 6, 0.125f), (std::vector<size_t>{0, 3, 3, 6, 6, 9}));

    d.burstCount = 0;
    cParticleSystem none(d);
    none.Play("idle");
    EXPECT_EQ(Counts(none, 4, 0.125f), (std::vector<size_t>{0, 0, 0, 0}));
    EXPECT_FLOAT_EQ(none.GetTime(), 0.5f) << "the clock runs";
}

// A burst is judged by the whole span since the previous one, not by its own moment. Testing only
// the time 1 s against a window that closes at 0.5 s would lose the emission altogether.
TEST_F(ParticleSystemTest, AnEmissionWindowBetweenTwoBurstsStillTriggersOne)
{
    sPsysData d = Simple();
    d.burstInterval = 1.0f;
    d.emissionStart = 0.3f;
    d.emissionLength = 0.2f;
    cParticleSystem system(d);
    system.Play("idle");
    // The burst at 1 s covers the span [0, 1], which holds the window [0.3, 0.5].
    EXPECT_EQ(Counts(system, 4, 0.25f), (std::vector<size_t>{0, 0, 0, 1}));
    // The next span, [1, 2], does not.
    EXPECT_EQ(Counts(system, 4, 0.25f), (std::vector<size_t>{1, 1, 0, 0}));
}

// A sequence that does not loop stops its bursts early so that particles of base lifetime can
// finish, then drops whatever is left when its time is over.
TEST_F(ParticleSystemTest, NonLoopingSequenceStopsEmittingInTimeAndClearsAtOnce)
{
    sPsysData d = Simple();
    d.burstCount = 20;
    d.lifetime = 1.5f;
    d.lifetimeVariation = 0.5f;
    d.sequences = {{"once", 2.0f, false}};
    cParticleSystem system(d);
    system.Play("once");
    // Remaining time after the first updates is 1.875, 1.75 and 1.625 s, all above the lifetime of
    // 1.5 s, giving 3 x 20 particles. At 0.5 s exactly 1.5 s remains, which is no longer more, so
    // the count stays at 60.
    const std::vector<size_t> counts = Counts(system, 16, 0.125f);
    // Bursts only while more than one base lifetime remains: at 0.125, 0.25 and 0.375 s.
    EXPECT_EQ(counts[2], 60u);
    EXPECT_EQ(counts[3], 60u);
    // The third burst has aged 14 x 0.125 = 1.75 s by now, so the survivors are those whose
    // variation gave them more than the base 1.5 s.
    EXPECT_GT(counts[15], 0u) << "at 2 s the longest-lived are still there";
    EXPECT_TRUE(system.IsActive());
    // Remaining time was exactly 0 after 2 s and the system was still active; it ends only when
    // the time falls below 0.
    system.Update(0.125f);
    EXPECT_FALSE(system.IsActive());
    EXPECT_TRUE(system.GetParticles().empty()) << "all vanish at once";
}

TEST_F(ParticleSystemTest, StopLetsALoopingSequenceRunOneMorePass)
{
    sPsysData d = Simple();
    d.sequences = {{"idle", 1.0f, true}};
    cParticleSystem system(d);
    system.Play("idle");
    // 1.5 s have passed in a sequence of 1 s.
    Counts(system, 6, 0.25f);
    EXPECT_TRUE(system.IsActive()) << "looping: past its duration";
    system.Stop();
    EXPECT_FALSE(system.IsLooping());
    // Stop turns looping off and sets the remaining time back to the full duration. Four steps of
    // 0.25 s bring it to 0, still active, and the fifth to -0.25, which ends it.
    EXPECT_FLOAT_EQ(system.GetRemaining(), 1.0f);
    Counts(system, 4, 0.25f);
    EXPECT_TRUE(system.IsActive());
    system.Update(0.25f);
    EXPECT_FALSE(system.IsActive());
    // If this call set the time again, the remainder would read 1.0 instead of -0.25.
    system.Stop();
    EXPECT_FLOAT_EQ(system.GetRemaining(), -0.25f) << "a second stop changes nothing";
}

TEST_F(ParticleSystemTest, ColourComesFromTheKeysAndWhiteWithoutAny)
{
    struct sCase
    {
        const char* what;
        std::vector<sPsysColorKey> keys;
        u32 expected;
    };
    // Colours are packed as alpha, red, green, blue, and fractions are cut off: 0.5 x 255 = 127.5
    // becomes 0x7F. A single key applies at other ages too, here at 0.5 although it stands at 0.8.
    // A key exactly at the particle's age gives its own colour without blending.
    const sCase cases[] = {
        {"no keys", {}, 0xFFFFFFFF},
        {"one key", {{0.8f, 1, 0, 0, 0.5f}}, 0x7FFF0000},
        {"halfway", {{0.0f, 0, 0, 0, 1}, {1.0f, 1, 1, 1, 1}}, 0xFF7F7F7F},
        {"a key at its age", {{0.5f, 1, 0, 0, 1}, {1.0f, 0, 1, 0, 1}}, 0xFFFF0000},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        sPsysData d = Simple();
        d.colorKeys = c.keys;
        d.burstInterval = 0.25f;
        // The burst at 0.5 s covers 0.25 to 0.5 s and misses the window that closes at 0.1 s, so
        // one particle remains to be looked at.
        d.emissionLength = 0.1f;
        cParticleSystem system(d);
        system.Play("idle");
        // One burst, in the first update; the next one leaves the particle at half its life of 1 s.
        system.Update(0.25f);
        ASSERT_EQ(system.GetParticles().size(), 1u);
        const cParticle& p = *system.GetParticles()[0];
        system.Update(0.25f);
        // The count is checked before p is read again, since the reference is of use only while
        // that particle lives.
        ASSERT_EQ(system.GetParticles().size(), 1u);
        EXPECT_FLOAT_EQ(p.GetAge(), 0.5f);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(p.GetCorners()[k].color, c.expected) << k;
    }
}

TEST_F(ParticleSystemTest, FadesScaleTheQuadAndZeroFadesDrawFullSize)
{
    // The difference in x between corners 2 and 0 equals the size only while the quad is not
    // turned, which holds here because no spin or start angle is set.
    auto width = [](const cParticle& p) { return p.GetCorners()[2].x - p.GetCorners()[0].x; };
    sPsysData d = Simple();
    cParticleSystem plain(d);
    plain.Play("idle");
    plain.Update(0.25f);
    plain.Update(0.25f);
    // An update brings at most one burst here: each 0.25 s step spans more than two intervals of
    // 0.1 s, yet two updates give two particles.
    ASSERT_EQ(plain.GetParticles().size(), 2u);
    for (const cParticle* p : plain.GetParticles())
        EXPECT_FLOAT_EQ(width(*p), 10.0f);

    // A quad takes the fade of the age before the update: particles born one, two and three updates
    // ago are 0, 0.25 and 0.5 of the way through a fade-in of 1 s.
    d.fadeIn = 1.0f;
    cParticleSystem fading(d);
    fading.Play("idle");
    for (int i = 0; i < 3; ++i)
        fading.Update(0.25f);
    std::vector<f32> widths;
    for (const cParticle* p : fading.GetParticles())
        widths.push_back(width(*p));
    // Sorting frees the check from the order in which the system keeps its particles.
    std::sort(widths.begin(), widths.end());
    ASSERT_EQ(widths.size(), 3u);
    EXPECT_FLOAT_EQ(widths[0], 0.0f);
    EXPECT_FLOAT_EQ(widths[1], 2.5f);
    EXPECT_FLOAT_EQ(widths[2], 5.0f);
}

// Covers values that would otherwise divide by zero or ask for enormous storage: a zero interval,
// a zero lifetime, a tiny interval and a sequence without length.
TEST_F(ParticleSystemTest, ZeroOrNegativeLifetimesAndIntervalsAreSafe)
{
    sPsysData d = Simple();
    d.lifetime = 0.0f;
    d.burstInterval = 0.0f;
    d.burstCount = 4;
    cParticleSystem system(d);
    EXPECT_EQ(system.GetReservedParticles(), 0u) << "no hint from a zero interval";
    system.Play("idle");
    EXPECT_EQ(Counts(system, 3, 0.1f), (std::vector<size_t>{0, 0, 0}))
        << "lifetime 0 dies in its first update";

    d = Simple();
    // 1000 particles every 1e-30 s over a life of 1 s would come to about 1e33, far beyond an
    // integer's range, so the limit has to apply before the conversion.
    d.burstInterval = 1e-30f;
    d.burstCount = 1000;
    cParticleSystem huge(d);
    EXPECT_EQ(huge.GetReservedParticles(), 16384u) << "a hint, clamped";

    d = Simple();
    d.sequences = {{"idle", 0.0f, true}};
    cParticleSystem still(d);
    still.Play("idle");
    Counts(still, 3, 0.25f);
    // Time cannot advance in a cycle of length 0, so the bursts must not depend on it: three
    // updates still bring three particles, the oldest 0.75 s into its life of 1 s.
    EXPECT_EQ(still.GetTime(), 0.0f) << "a cycle of no length keeps time 0";
    EXPECT_EQ(still.GetParticles().size(), 3u) << "and bursts on";
}

TEST_F(ParticleSystemTest, TheSameSeedGivesTheSameQuads)
{
    auto run = []()
    {
        // The seed is set before the system is built, so random numbers drawn during construction
        // would be repeated as well.
        SeedRandom(21);
        sPsysData d = demo_effects::Sparkle();
        cParticleSystem system(d);
        system.Play("idle");
        for (int i = 0; i < 40; ++i)
            system.Update(0.05f);
        std::vector<sParticleVertex> corners;
        for (const cParticle* p : system.GetParticles())
            corners.insert(corners.end(), p->GetCorners(), p->GetCorners() + 4);
        return corners;
    };
    const std::vector<sParticleVertex> a = run();
    const std::vector<sParticleVertex> b = run();
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    // Compares raw bytes, so even the smallest difference in a float counts. That relies on the
    // vertex struct having no padding with undefined content.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(sParticleVertex)), 0);
}

// Spawning inside a model needs a real one: the demo's lens glow, 150 units square around its origin.
class SpawnModelTest : public cResourceFixture
{
protected:
    void SetUp() override
    {
        cResourceFixture::SetUp();
        RegisterModelResourceTypes();
        const std::vector<u8> bytes = demo_effects::EncodeModel(demo_effects::LensGlow());
        WriteFile("data/lens_glow.model", std::string(bytes.begin(), bytes.end()));
        Manager()->MountGroup("data");
        SeedRandom(4);
    }
};

// Runs both kinds of birth with the model moved away from the origin, so a position that ignored
// the system's transform would fall far outside the limits.
TEST_F(SpawnModelTest, ParticlesAreBornInsideTheOutlineOrOnItsEdge)
{
    cModelInstance glow(cModelReference("lens_glow"));
    ASSERT_NE(glow.GetModel(), nullptr);
    sPsysData d = Simple();
    d.burstCount = 200;
    // Without speed the particles still stand where they were born when the update ends, so their
    // positions can be compared with the outline directly.
    d.speed = 0.0f;
    for (bool edge : {false, true})
    {
        SCOPED_TRACE(edge ? "edge" : "inside");
        cParticleSystem system(d);
        system.SetTransform(cMatrix(cVector3d(500, 300, 20)));
        // The system receives only a pointer and uses it when bursts are made, so glow has to
        // outlive it; here it is declared outside the loop.
        system.SetSpawnModel(&glow);
        system.SetEdgeSpawn(edge);
        system.Play("idle");
        system.Update(0.1f);
        ASSERT_EQ(system.GetParticles().size(), 200u);
        f32 farthest = 0.0f;
        f32 nearest = 1000.0f;
        for (const cParticle* p : system.GetParticles())
        {
            const cVector3d offset = p->GetPosition() - cVector3d(500, 300, 20);
            // The larger of the two distances is constant along the border of a square: 75 for one
            // of 150 units. Points on the edge therefore all give about 75, and points inside give
            // less; the extra 0.01 allows for rounding near 500.
            const f32 reach = std::max(std::fabs(offset.x), std::fabs(offset.y));
            EXPECT_LE(reach, 75.01f);
            EXPECT_EQ(offset.z, 0.0f);
            farthest = std::max(farthest, reach);
            nearest = std::min(nearest, reach);
        }
        // With an even spread, about 13 percent of the points would lie beyond 70 and 16 percent
        // within 30, so 200 particles leave ample room for both limits.
        EXPECT_GT(farthest, 70.0f);
        if (edge)
            EXPECT_GT(nearest, 74.9f) << "on the outline";
        else
            EXPECT_LT(nearest, 30.0f) << "spread inside";
    }
}
} // namespace
