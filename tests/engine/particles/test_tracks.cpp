/*
 * Checks the keyed tracks of a particle layer at two levels. The lower tests call the key
 * functions directly on literal key lists, covering curves, blends of key pairs and events that
 * fire when a time window passes a key, or have the factory make a track and fill it from bytes.
 * The upper tests put tracks into layer data, step a cEmitterLayer by fixed time steps and read
 * back its state and particles. Key literals are written value first and time second, while the
 * byte form holds the time first. Modes and attributes are passed as plain numbers, so these tests
 * also pin that numbering.
 */
#include "ParticleTestHelpers.h"
#include "engine/core/cByteReader.h"
#include "engine/core/cByteWriter.h"
#include "engine/math/Random.h"
#include "engine/particles/ParticleDrawing.h"
#include "engine/particles/TrackKeys.h"
#include "engine/particles/cEmitterLayer.h"
#include "engine/particles/cEmitterLayerData.h"
#include "engine/particles/cKeyedTrack.h"
#include "engine/particles/cTrackFactory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <vector>

using namespace particle_test;

namespace
{
TEST(TrackKeys, CurveClampsAtBothEndsAndInterpolatesBetween)
{
    const sFloatKeys one = {{7, 0.5f}};
    const sFloatKeys two = {{0, 0}, {10, 1}};
    // The falling segment runs from 10 at time 1 to 4 at time 3, so time 2 is halfway: 10 + 0.5 *
    // (4 - 10) = 7.
    const sFloatKeys three = {{0, 0}, {10, 1}, {4, 3}};
    struct sCase
    {
        const sFloatKeys* keys;
        f32 t;
        f32 expected;
    };
    const sCase cases[] = {
        {&one, -5, 7},  {&one, 0.5f, 7}, {&one, 9, 7},        // one key: constant, no extrapolation
        {&two, -1, 0},  {&two, 0, 0},    {&two, 0.25f, 2.5f}, // before the first key, on it, between
        {&two, 1, 10},  {&two, 3, 10},                        // on and after the last key
        {&three, 2, 7}, {&three, 3, 4},  {&three, 1, 10},     // a falling segment
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.t);
        EXPECT_FLOAT_EQ(EvaluateFloatKeys(c.t, *c.keys), c.expected);
    }
    // Time 0.5 is a quarter of the way to the key at time 2, and each component is scaled by that
    // quarter: (2, 4, -8) gives (0.5, 1, -2).
    const sVectorKeys vectors = {{{0, 0, 0}, 0}, {{2, 4, -8}, 2}};
    EXPECT_EQ(EvaluateVectorKeys(0.5f, vectors), cVector3d(0.5f, 1, -2));
}

TEST(TrackKeys, InterpolatedColoursGoThroughThePackedForm)
{
    const sColorKeys ramp = {{{0, 0, 0, 0}, 0}, {{1, 1, 1, 1}, 1}};
    // Half of 255 is 127.5, and packing to eight bits a channel drops the fraction, so a blend of
    // 0 and 1 comes back as 127/255, not as 0.5.
    const f32 half = 127.0f / 255.0f;
    EXPECT_EQ(EvaluateColorKeys(0.5f, ramp), sColor(half, half, half, half));
    // Keys returned as they are stay exact.
    const sColorKeys exact = {{{0.3f, 0.3f, 0.3f, 0.3f}, 0}, {{1, 1, 1, 1}, 1}};
    // 0.3 * 255 is 76.5, which no packed channel can hold, so a key that went through the packed
    // form would not come back as 0.3.
    EXPECT_EQ(EvaluateColorKeys(-1, exact), sColor(0.3f, 0.3f, 0.3f, 0.3f));
    sColor event;
    // A step of 0.2 ending at 0.1 reaches back to -0.1, so here the key at time 0 lies inside the
    // window and fires.
    ASSERT_TRUE(FindCrossedColorKey(0.1f, 0.2f, exact, &event));
    EXPECT_EQ(event, sColor(0.3f, 0.3f, 0.3f, 0.3f));
    // A blend of a pair is quantised too: black and white at w 0.5.
    EXPECT_EQ(EvaluateColorKeyPairs(4, 0.5f, ramp), sColor(half, half, half, half));
    // The arguments are time, step and weight. The window (-0.5, 0.5] holds the pair at 0.2, whose
    // two colours are then blended at 0.5.
    ASSERT_TRUE(FindCrossedColorKeyPair(0.5f, 1, 0.5f, {{{0, 0, 0, 0}, 0.2f}, {{1, 1, 1, 1}, 0.2f}}, &event));
    EXPECT_EQ(event, sColor(half, half, half, half));
}

TEST(TrackKeys, PairCurveBlendsTheCurvesOfItsPairs)
{
    // Pair 0 at time 0: A 0, B 10; pair 1 at time 1: A 20, B 40.
    const sFloatKeys pairs = {{0, 0}, {10, 0}, {20, 1}, {40, 1}};
    // Both keys share time 3, so this is one pair and has no segment to move along: weight 0.25
    // gives 0 + 0.25 * 10 = 2.5 at any time.
    const sFloatKeys single = {{0, 3}, {10, 3}};
    struct sCase
    {
        const sFloatKeys* keys;
        f32 t;
        f32 w;
        f32 expected;
    };
    // For the middle case, time 0.5 first moves each curve halfway, A from 0 to 20 and B from 10
    // to 40, giving 10 and 25. The weight 0.5 then blends these to 17.5.
    const sCase cases[] = {
        {&single, -4, 0.25f, 2.5f}, {&single, 3, 0.25f, 2.5f},
        {&single, 99, 0.25f, 2.5f},                              // same at every time
        {&pairs, -1, 0.5f, 5},                                   // before the first pair: its blend
        {&pairs, 0, 0.0f, 0},       {&pairs, 0.5f, 0.5f, 17.5f}, // between: A 10, B 25
        {&pairs, 1, 1.0f, 40},      {&pairs, 7, 0.5f, 30},       // on and after the last pair
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "t " << c.t << " w " << c.w);
        EXPECT_FLOAT_EQ(EvaluateFloatKeyPairs(c.t, c.w, *c.keys), c.expected);
    }
}

TEST(TrackKeys, EventsFireForTheFirstKeyInTheWindowOnly)
{
    // Every value differs from the others, so the value returned tells which key fired.
    const sFloatKeys keys = {{1, 0}, {2, 0.5f}, {3, 0.6f}, {4, 1.0f}};
    struct sCase
    {
        f32 t;
        f32 s;
        bool fires;
        f32 value;
    };
    const sCase cases[] = {
        {0.1f, 0.1f, false, 0},                          // (0, 0.1]: a key at time 0 never fires
        {0.3f, 0.3f, false, 0},                          // after a wrap the window is (0, t] again
        {0.65f, 0.2f, true, 2},                          // (0.45, 0.65] holds 0.5 and 0.6: only the first
        {0.7f, 0.05f, false, 0},                         // 0.6 was passed in the frame before: it never fires
        {1.0f, 0.1f, true, 4},                           // the window is closed at its end
        {0.9f, 0.1f, false, 0},  {5.0f, 1.0f, false, 0}, // after the last key
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "t " << c.t << " s " << c.s);
        f32 value = -1;
        EXPECT_EQ(FindCrossedFloatKey(c.t, c.s, keys, &value), c.fires);
        if (c.fires)
            EXPECT_FLOAT_EQ(value, c.value);
    }
    // The pairs sit at times 0.5 and 1. The window (0.4, 0.6] takes the first, 0 and 10 at weight
    // 0.5, giving 5; (0.7, 1] takes the second, 20 + 0.25 * 20 = 25; (0.1, 0.4] ends short of
    // both.
    const sFloatKeys pairs = {{0, 0.5f}, {10, 0.5f}, {20, 1}, {40, 1}};
    f32 value = -1;
    ASSERT_TRUE(FindCrossedFloatKeyPair(0.6f, 0.2f, 0.5f, pairs, &value));
    EXPECT_FLOAT_EQ(value, 5);
    ASSERT_TRUE(FindCrossedFloatKeyPair(1.0f, 0.3f, 0.25f, pairs, &value));
    EXPECT_FLOAT_EQ(value, 25);
    EXPECT_FALSE(FindCrossedFloatKeyPair(0.4f, 0.3f, 0.5f, pairs, &value));
}

TEST(TrackFactory, MakesOneClassForEachOfThe189Pairs)
{
    cTrackFactory* factory = cTrackFactory::GetInstance();
    for (i32 mode = 0; mode < 9; ++mode)
    {
        for (i32 attribute = 0; attribute < 21; ++attribute)
        {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " attribute " << attribute);
            // The caller owns the track the factory returns. Odd attributes ask for the
            // alternative flag, so both of its settings are covered.
            std::unique_ptr<cTrackBase> track(factory->CreateTrack(mode, attribute, attribute % 2 == 1));
            ASSERT_NE(track, nullptr);
            EXPECT_EQ(track->GetMode(), mode);
            EXPECT_EQ(track->GetAttribute(), attribute);
            EXPECT_EQ(track->IsAlternative(), attribute % 2 == 1);
            EXPECT_EQ(track->GetWeightSlot(), 0);
            EXPECT_EQ(track->GetAlternativeIndex(), -1);
            EXPECT_EQ(track->GetKeyCount(), 0u);
            // Attributes 0, 1, 2 and 20 hold vectors, 8 holds a colour and the rest hold floats.
            // AsKeyedTrack gives null for the wrong value type, so exactly one of the three casts
            // below may succeed.
            const bool vector = attribute <= 2 || attribute == 20;
            EXPECT_EQ(AsKeyedTrack<cVector3d>(track.get()) != nullptr, vector);
            EXPECT_EQ(AsKeyedTrack<sColor>(track.get()) != nullptr, attribute == 8);
            EXPECT_EQ(AsKeyedTrack<f32>(track.get()) != nullptr, !vector && attribute != 8);
        }
    }
    // One step past either end of both ranges (modes 0 to 8, attributes 0 to 20) must give null,
    // not a track of a neighbouring kind.
    for (auto [mode, attribute] : {std::pair{9, 0}, {0, 21}, {-1, 0}, {0, -1}})
        EXPECT_EQ(factory->CreateTrack(mode, attribute, false), nullptr) << mode << ", " << attribute;
    std::unique_ptr<cTrackBase> a(factory->CreateTrack(0, 0, false));
    std::unique_ptr<cTrackBase> b(factory->CreateTrack(0, 0, false));
    // Two requests for the same pair must give separate objects, as each is deleted by its own
    // owner.
    EXPECT_NE(a.get(), b.get());
}

TEST(TrackKeys, AxisFormConvertsDegreesColoursAndMergesAxesByTime)
{
    {
        cByteWriter out;
        // A list is a 32-bit key count followed by time and value for each key. Attribute 3 is
        // stored in degrees, so 180 must be read as pi.
        out.WriteU32(1);
        out.WriteF32(0.5f);
        out.WriteF32(180.0f);
        cByteReader in(out.GetBytes().data(), out.GetBytes().size());
        std::unique_ptr<cTrackBase> angle(cTrackFactory::GetInstance()->CreateTrack(0, 3, false));
        ASSERT_TRUE(angle->ReadAxisKeys(in));
        EXPECT_NEAR(AsKeyedTrack<f32>(angle.get())->GetKeys()[0].value, 3.14159265f, 1e-5f);
        EXPECT_FLOAT_EQ(AsKeyedTrack<f32>(angle.get())->GetKeys()[0].time, 0.5f);
    }
    {
        cByteWriter out;
        out.WriteU32(1);
        out.WriteF32(0.0f);
        // The packed colour has alpha in its top byte, then red, green and blue: 80, FF, 00, 33.
        out.WriteU32(0x80FF0033);
        cByteReader in(out.GetBytes().data(), out.GetBytes().size());
        std::unique_ptr<cTrackBase> colour(cTrackFactory::GetInstance()->CreateTrack(6, 8, false));
        ASSERT_TRUE(colour->ReadAxisKeys(in));
        EXPECT_EQ(AsKeyedTrack<sColor>(colour.get())->GetKeys()[0].value,
                  sColor(1.0f, 0.0f, 0x33 / 255.0f, 0x80 / 255.0f));
    }
    // Builds the byte form of a track with one list per axis, x, y, z in order. An empty list is
    // still written as a count of 0, since the reader needs a count for every axis.
    auto axisLists = [](const std::vector<std::vector<std::pair<f32, f32>>>& lists)
    {
        cByteWriter out;
        for (const auto& list : lists)
        {
            out.WriteU32(u32(list.size()));
            for (auto [time, value] : list)
            {
                out.WriteF32(time);
                out.WriteF32(value);
            }
        }
        return out.GetBytes();
    };
    {
        // Curve mode: one key per distinct time, each axis evaluated there.
        const std::vector<u8> bytes = axisLists({{{0, 1}, {1, 3}}, {{0.5f, 7}}, {}});
        cByteReader in(bytes.data(), bytes.size());
        std::unique_ptr<cTrackBase> velocity(cTrackFactory::GetInstance()->CreateTrack(0, 1, false));
        ASSERT_TRUE(velocity->ReadAxisKeys(in));
        const sVectorKeys& keys = AsKeyedTrack<cVector3d>(velocity.get())->GetKeys();
        ASSERT_EQ(keys.size(), 3u);
        EXPECT_EQ(keys[0].value, cVector3d(1, 7, 0));
        EXPECT_EQ(keys[1].value, cVector3d(2, 7, 0));
        EXPECT_FLOAT_EQ(keys[1].time, 0.5f);
        EXPECT_EQ(keys[2].value, cVector3d(3, 7, 0));
    }
    {
        // Any other mode: the lists split into even (A) and odd (B) keys, a pair per time.
        const std::vector<u8> bytes = axisLists({{{0, 1}, {0, 2}, {1, 3}, {1, 4}}, {}, {{0, 5}, {0, 6}}});
        cByteReader in(bytes.data(), bytes.size());
        std::unique_ptr<cTrackBase> velocity(cTrackFactory::GetInstance()->CreateTrack(3, 1, false));
        ASSERT_TRUE(velocity->ReadAxisKeys(in));
        const sVectorKeys& keys = AsKeyedTrack<cVector3d>(velocity.get())->GetKeys();
        ASSERT_EQ(keys.size(), 4u);
        EXPECT_EQ(keys[0].value, cVector3d(1, 0, 5));
        EXPECT_EQ(keys[1].value, cVector3d(2, 0, 6));
        EXPECT_EQ(keys[2].value, cVector3d(3, 0, 5));
        EXPECT_EQ(keys[3].value, cVector3d(4, 0, 6));
        EXPECT_EQ(velocity->CheckKeys(), nullptr);
    }
    {
        // A short list is refused and leaves no keys.
        const std::vector<u8> bytes = axisLists({{{0, 1}}});
        // The list is 12 bytes: count, time and value. Leaving out the last two cuts into the
        // value, after the count has already promised a whole key.
        cByteReader in(bytes.data(), bytes.size() - 2);
        std::unique_ptr<cTrackBase> angle(cTrackFactory::GetInstance()->CreateTrack(0, 3, false));
        EXPECT_FALSE(angle->ReadAxisKeys(in));
        EXPECT_EQ(angle->GetKeyCount(), 0u);
    }
}

TEST(TrackKeys, DurationIsTheLatestKeyTime)
{
    // The latest key is placed in the middle, so taking the time of the last key in the list would
    // give 0.5 and fail.
    std::unique_ptr<cTrackBase> track = Track<f32>(0, 9, {{1, 0}, {1, 1.5f}, {1, 0.5f}});
    EXPECT_FLOAT_EQ(track->GetDuration(), 1.5f);
    EXPECT_FLOAT_EQ(Track<f32>(0, 9, {})->GetDuration(), 0.0f);
}

// A layer runs its tracks on its own state and on its particles.
class TrackApplyTest : public ::testing::Test
{
protected:
    // A fixed seed makes the random draws repeat from run to run, which the tests that expect
    // differing values rely on.
    void SetUp() override { SeedRandom(11); }

    // Steps the layer by a number of frames. The layer is made from the data of the first call and
    // kept for later ones, so a test must reset m_layer before it runs other data.
    void Run(const cEmitterLayerData& data, int frames, f32 dt = 0.05f)
    {
        if (!m_layer)
            m_layer = std::make_unique<cEmitterLayer>(&data);
        for (int i = 0; i < frames; ++i)
        {
            // Both are set afresh for each update, so nothing one frame writes through these
            // pointers carries into the next.
            u32 room = 100000;
            bool capped = false;
            m_layer->Update(cVector3d(), sBillboardAxes(), dt, true, sColor(1, 1, 1, 1), &room, &capped);
        }
    }

    std::unique_ptr<cEmitterLayer> m_layer;
};

TEST_F(TrackApplyTest, LayerWeightsStayForTheLayerRandomWeightsChangeEveryFrame)
{
    // Modes 1 and 2 on velocity x, A 0 and B 1: the blend is the weight itself.
    auto data =
        Layer(Tracks(false, Track<f32>(1, 14, {{0, 0}, {1, 0}}), false, Track<f32>(2, 15, {{0, 0}, {1, 0}}),
                     false, Track<f32>(0, 10, {{5, 0}, {5, 9}})));
    std::vector<f32> weighted, random;
    for (int frame = 0; frame < 4; ++frame)
    {
        Run(*data, 1);
        weighted.push_back(m_layer->GetState().velocity.x);
        random.push_back(m_layer->GetState().velocity.y);
    }
    // The layer's stored random value is read after the fourth frame, so this also shows that it
    // has not been redrawn since the first.
    EXPECT_FLOAT_EQ(weighted[0], m_layer->GetState().random[0]);
    EXPECT_EQ(std::set<f32>(weighted.begin(), weighted.end()).size(), 1u);
    EXPECT_GT(std::set<f32>(random.begin(), random.end()).size(), 1u);
}

TEST_F(TrackApplyTest, ParticleWeightsStayPerParticleRandomWeightsChangeEveryApplication)
{
    // Mode 7 on scale and mode 8 on angle, A 0 and B 1 at both ends of life.
    const sFloatKeys unit = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    auto data = Layer(Tracks(true, Track<f32>(7, 7, unit), true, Track<f32>(8, 3, unit), false,
                             Track<f32>(0, 10, {{5, 0}, {5, 9}})));
    Run(*data, 2);
    // Particles are told apart by a random value no track reads.
    std::map<f32, std::pair<f32, f32>> before;
    for (const cEmitterParticle* p : m_layer->GetParticles())
    {
        EXPECT_FLOAT_EQ(p->scale, p->random[0]);
        before[p->random[2]] = {p->scale, p->angle};
    }
    // With fewer than two particles the comparison of their weights at the end would prove
    // nothing.
    ASSERT_GE(before.size(), 2u);
    Run(*data, 1);
    size_t seen = 0;
    for (const cEmitterParticle* p : m_layer->GetParticles())
    {
        // Particles born in the extra frame were not recorded and are skipped.
        const auto found = before.find(p->random[2]);
        if (found == before.end())
            continue;
        ++seen;
        EXPECT_FLOAT_EQ(p->scale, found->second.first) << "mode 7 keeps the particle's weight";
        EXPECT_NE(p->angle, found->second.second) << "mode 8 draws a new one";
    }
    // No recorded particle may be missing: three frames of 0.05 are far below the lifetime of 5.
    EXPECT_EQ(seen, before.size());
    std::set<f32> scales;
    for (const auto& entry : before)
        scales.insert(entry.second.first);
    EXPECT_GT(scales.size(), 1u) << "one weight per particle";
}

TEST_F(TrackApplyTest, EachParticleFollowsOnlyTheAlternativeItDrew)
{
    const sColor red(1, 0, 0, 1), green(0, 1, 0, 1), blue(0, 0, 1, 1);
    auto data = Layer(Tracks(true, Track<sColor>(6, 8, {{red, 0}}, true), true,
                             Track<sColor>(6, 8, {{blue, 0}}), true, Track<sColor>(6, 8, {{green, 0}}, true),
                             false, Track<f32>(0, 10, {{5, 0}, {5, 9}})));
    // Only the flagged tracks count as alternatives, so red is 0 and green is 1. Blue lies between
    // them in the second list, unflagged, and has index -1.
    ASSERT_EQ(data->GetAlternatives(8).size(), 2u);
    EXPECT_EQ(data->GetSecondList()[1]->GetAlternativeIndex(), -1);
    Run(*data, 6);
    std::set<i32> chosen;
    for (const cEmitterParticle* p : m_layer->GetParticles())
    {
        chosen.insert(p->alternative[8]);
        // No particle may end up blue, not even one that drew red, although blue comes after red
        // in the list.
        EXPECT_EQ(p->color, p->alternative[8] == 0 ? red : green);
        EXPECT_EQ(p->alternative[7], -1) << "no flagged track of that attribute";
    }
    EXPECT_EQ(chosen, (std::set<i32>{0, 1}));
}

TEST_F(TrackApplyTest, EmitAddsRateTimesStepInCurvesAndTheValueInEvents)
{
    auto rate = Layer(Tracks(false, Track<f32>(0, 9, {{50, 0}, {50, 10}})));
    Run(*rate, 1, 0.1f);
    // The first step adds 50 * 0.1 = 5 to the accumulator. Particles are made from it in the
    // following update, which is why the count is checked one step later.
    EXPECT_FLOAT_EQ(m_layer->GetAccumulator(), 5.0f);
    Run(*rate, 1, 0.1f);
    EXPECT_EQ(m_layer->GetParticles().size(), 5u);

    // Without this Run would go on stepping the layer made from the rate data.
    m_layer.reset();
    // The first step covers (0, 0.1] and passes no key; the second covers (0.1, 0.2] and passes
    // the one at 0.15. The whole 50 is added then, not 50 * 0.1.
    auto burst = Layer(Tracks(false, Track<f32>(3, 9, {{50, 0.15f}, {0, 10}})));
    Run(*burst, 1, 0.1f);
    EXPECT_FLOAT_EQ(m_layer->GetAccumulator(), 0.0f);
    Run(*burst, 1, 0.1f);
    EXPECT_FLOAT_EQ(m_layer->GetAccumulator(), 50.0f);
    Run(*burst, 2, 0.1f);
    EXPECT_EQ(m_layer->GetParticles().size(), 50u);
    EXPECT_FLOAT_EQ(m_layer->GetAccumulator(), 0.0f);
}

TEST_F(TrackApplyTest, LayerOnlyAttributesChangeNoParticle)
{
    // Emit, lifetime and box in the particle modes: the particles and the layer stay as they were.
    auto data =
        Layer(Tracks(true, Track<f32>(8, 9, {{1000, 0}, {1000, 0}}), true, Track<f32>(6, 10, {{0, 0}}), true,
                     Track<cVector3d>(7, 20, {{{9, 9, 9}, 0}, {{9, 9, 9}, 0}}), false,
                     Track<f32>(0, 10, {{2, 0}, {2, 9}}), false, Track<f32>(0, 9, {{40, 0}, {40, 9}})));
    // Each step adds 40 * 0.25 = 10, which the next step turns into particles. After three steps
    // there are 20 particles and 10 left in the accumulator; the particle track's 1000 would show
    // in both numbers if it counted.
    Run(*data, 3, 0.25f);
    EXPECT_FALSE(m_layer->IsBoxSpawn());
    ASSERT_EQ(m_layer->GetParticles().size(), 20u);
    for (const cEmitterParticle* p : m_layer->GetParticles())
        EXPECT_FLOAT_EQ(p->lifetime, 2.0f);
    EXPECT_FLOAT_EQ(m_layer->GetAccumulator(), 10.0f) << "only the layer's own 40 a second";
}
} // namespace
