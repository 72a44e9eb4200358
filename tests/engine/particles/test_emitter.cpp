/*
 * Steps particle emitters through fixed time steps and checks how many particles they make, where
 * these sit, which corner vertices they get and what Render draws. An emitter is built over a
 * description, played, advanced with Counts and read back through Particles. An update makes the
 * particles owed by earlier updates and then adds to the debt, so the first one makes none and
 * tests that need particles step at least twice. EmitterTest fixes the random seed;
 * EmitterDrawTest adds a recording device whose call list Draw turns into draws with their depth
 * state.
 */
#include "ParticleTestHelpers.h"
#include "engine/core/Singletone.h"
#include "engine/core/cLog.h"
#include "engine/graphics/cGraphics.h"
#include "engine/math/Random.h"
#include "engine/particles/cEmitter.h"
#include "engine/particles/cEmitterLayer.h"
#include "support/RecordingGraphics.h"
#include "tools/modeltool/DemoEffects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;
using namespace particle_test;
using platform::RecordedCall;

namespace
{
// Runs during static initialization, ahead of the tests, so that log lines go to stderr, where
// CaptureStderr can pick them up.
const bool kLogToStderr = setenv("KV2_LOG_STDERR", "1", 1) == 0;
const sColor kWhite(1, 1, 1, 1);

// Runs updates of dt and gives the particle count after each.
std::vector<i32> Counts(cEmitter& emitter, int updates, f32 dt, const sColor& color = kWhite)
{
    std::vector<i32> counts;
    for (int i = 0; i < updates; ++i)
    {
        emitter.Update(dt, color);
        counts.push_back(emitter.GetParticleCount());
    }
    return counts;
}

// Looks at the first layer alone. The list is a copy of the pointers, so fetch it again after an
// update: newly born particles do not show up in an old one.
std::vector<cEmitterParticle*> Particles(const cEmitter& emitter)
{
    return emitter.GetLayers()[0]->GetParticles();
}

class EmitterTest : public ::testing::Test
{
protected:
    // A fixed seed makes random spawn positions repeat from run to run, which keeps the range
    // checks below from failing by chance.
    void SetUp() override { SeedRandom(3); }
    void TearDown() override { SingletoneBase::DestroyAll(); }
};

TEST_F(EmitterTest, FirstUpdateSpawnsNothingThenTheDefaultRateOneTwoOneTwo)
{
    auto data = OneLayer({}, true);
    cEmitter emitter(data.get());
    emitter.SetLoop(true);
    emitter.Play();
    // The default rate is 100 a second, so each step of 0.015 s owes 1.5 particles. Whole ones are
    // made in the next update and the fraction is carried: the debt is 1.5, then 0.5 + 1.5 = 2,
    // then 1.5 again, which gives 1, 2, 1, 2.
    EXPECT_EQ(Counts(emitter, 5, 0.015f), (std::vector<i32>{0, 1, 3, 4, 6}));
    EXPECT_TRUE(emitter.IsActive());
}

TEST_F(EmitterTest, UpdatesNothingUntilPlayedAndScalesTimeBySpeed)
{
    auto data = OneLayer({}, true);
    cEmitter emitter(data.get());
    emitter.SetLoop(true);
    EXPECT_EQ(Counts(emitter, 3, 0.5f), (std::vector<i32>{0, 0, 0}));
    emitter.Play();
    emitter.SetSpeed(0.0f);
    EXPECT_EQ(Counts(emitter, 3, 0.5f), (std::vector<i32>{0, 0, 0})) << "speed 0 freezes it";
    emitter.SetSpeed(2.0f);
    // Time at speed 0 built up no debt, so the first moving update still makes nothing. It owes
    // 0.05 * 2 * 100 = 10, and the second update makes them.
    EXPECT_EQ(Counts(emitter, 2, 0.05f), (std::vector<i32>{0, 10}));
}

TEST_F(EmitterTest, NonLoopingEmitterWithoutDurationStopsInItsFirstUpdate)
{
    auto data = OneLayer({});
    cEmitter emitter(data.get());
    emitter.Play();
    // Without tracks the layer has no length, so its end is reached at once. The other tests
    // without a timed track set looping to avoid this.
    emitter.Update(0.015f, kWhite);
    EXPECT_FALSE(emitter.IsActive());
    EXPECT_EQ(emitter.GetParticleCount(), 0);
    EXPECT_FLOAT_EQ(emitter.GetTime(), 0.0f);
}

TEST_F(EmitterTest, NonLoopingEmitterStopsOnceItsLastParticleIsGone)
{
    // One particle owed at 0.2 s and made at 0.5 s; the layer ends at 0.6 s; the particle lives 1 s.
    auto data = OneLayer(Tracks(false, Track<f32>(3, 9, {{1, 0.2f}, {0, 0.6f}})));
    cEmitter emitter(data.get());
    emitter.Play();
    // Past 0.6 s the emitter has nothing more to spawn but must stay active while the particle
    // lives. The particle ages in the update that makes it too: 0.25, 0.5 and 0.75 after updates
    // two to four, then 1 in the fifth, where it goes.
    EXPECT_EQ(Counts(emitter, 5, 0.25f), (std::vector<i32>{0, 1, 1, 1, 0}))
        << "lifetime 1 at steps of 0.25 survives three updates";
    EXPECT_FALSE(emitter.IsActive());
    emitter.Update(0.25f, kWhite);
    EXPECT_EQ(emitter.GetParticleCount(), 0);
}

TEST_F(EmitterTest, BoxSpawningVariesOnlyTheAxesWithExtent)
{
    auto data = OneLayer(Tracks(false, Track<cVector3d>(0, 20, {{{0, 5, 0}, 0}}), false,
                                Track<f32>(0, 9, {{1000, 0}, {1000, 10}})));
    cEmitter emitter(data.get());
    emitter.SetPosition(cVector3d(10, 20, 30));
    emitter.Play();
    // The first step owes 1000 * 0.05 = 50 particles and the second makes them.
    Counts(emitter, 2, 0.05f);
    const std::vector<cEmitterParticle*> particles = Particles(emitter);
    ASSERT_EQ(particles.size(), 50u);
    f32 lo = 100, hi = -100;
    for (const cEmitterParticle* p : particles)
    {
        EXPECT_EQ(p->origin.x, 10.0f);
        EXPECT_EQ(p->origin.z, 30.0f);
        // The box value is a half extent: 5 about the emitter's y of 20 gives 15 to 25.
        EXPECT_GE(p->origin.y, 15.0f);
        EXPECT_LE(p->origin.y, 25.0f);
        lo = std::min(lo, p->origin.y);
        hi = std::max(hi, p->origin.y);
    }
    // Values near both ends show that the whole range is used, not one side or the centre.
    EXPECT_LT(lo, 17.0f);
    EXPECT_GT(hi, 23.0f);
}

TEST_F(EmitterTest, MovingTheEmitterLeavesLiveParticlesWhereTheyWereBorn)
{
    auto data = OneLayer({}, true);
    cEmitter emitter(data.get());
    emitter.SetLoop(true);
    emitter.Play();
    Counts(emitter, 2, 0.05f);
    const size_t born = Particles(emitter).size();
    ASSERT_GT(born, 0u);
    emitter.SetPosition(cVector3d(100, 0, 0));
    Counts(emitter, 1, 0.05f);
    size_t moved = 0;
    for (const cEmitterParticle* p : Particles(emitter))
    {
        moved += p->origin == cVector3d(100, 0, 0);
        EXPECT_TRUE(p->origin == cVector3d(100, 0, 0) || p->origin == cVector3d()) << p->origin.x;
    }
    // Particles not at the new position must be exactly those born before the move; a live
    // particle dragged along would make this difference too small.
    EXPECT_EQ(Particles(emitter).size() - moved, born);
}

TEST_F(EmitterTest, QuadsAreTheScaleWideInTheMinimumOfParticleAndOwnerColour)
{
    auto plain = OneLayer({}, true);
    cEmitter emitter(plain.get());
    emitter.SetLoop(true);
    emitter.SetPosition(cVector3d(500, 300, 10));
    emitter.Play();
    Counts(emitter, 2, 0.05f);
    ASSERT_FALSE(Particles(emitter).empty());
    const cEmitterParticle& p = *Particles(emitter)[0];
    // Facing the screen: corner 0 is -right - up, corner 2 right + up.
    EXPECT_FLOAT_EQ(p.corners[0].x, 450);
    EXPECT_FLOAT_EQ(p.corners[0].y, 250);
    EXPECT_FLOAT_EQ(p.corners[2].x, 550);
    EXPECT_FLOAT_EQ(p.corners[2].y, 350);
    EXPECT_FLOAT_EQ(p.corners[1].x, 450);
    EXPECT_FLOAT_EQ(p.corners[1].y, 350);
    EXPECT_FLOAT_EQ(p.corners[0].z, 10);
    EXPECT_EQ(p.corners[0].color, 0xFFFFFFFFu);
    EXPECT_EQ(p.corners[0].u, 1.0f);
    EXPECT_EQ(p.corners[0].v, 1.0f);
    EXPECT_EQ(p.corners[2].u, 0.0f);
    EXPECT_EQ(p.corners[2].v, 0.0f);

    // The particle colour is the lower one in red, the owner's in green and blue, so taking either
    // colour whole would fail. Channels are cut, not rounded: 0.5 * 255 = 127.5 becomes 0x7F.
    auto tinted = OneLayer(Tracks(true, Track<sColor>(6, 8, {{{0.2f, 1, 1, 1}, 0}})), true);
    cEmitter second(tinted.get());
    second.SetLoop(true);
    second.Play();
    Counts(second, 2, 0.05f, sColor(1, 0.5f, 0.5f, 1));
    ASSERT_FALSE(Particles(second).empty());
    // (0.2, 0.5, 0.5, 1) packed.
    EXPECT_EQ(Particles(second)[0]->corners[3].color, 0xFF337F7Fu);
}

TEST_F(EmitterTest, LayerVelocityMovesEveryParticleAsIfItHadAlwaysHadIt)
{
    // Velocity (0, 10, 0) until 1 s, then (0, 20, 0): a particle of age a sits at 10 a, then 20 a.
    auto data =
        OneLayer(Tracks(false, Track<cVector3d>(0, 1, {{{0, 10, 0}, 0}, {{0, 10, 0}, 1}, {{0, 20, 0}, 1}}),
                        false, Track<f32>(0, 10, {{5, 0}, {5, 3}})));
    cEmitter emitter(data.get());
    emitter.Play();
    auto oldest = [&]()
    {
        const std::vector<cEmitterParticle*> particles = Particles(emitter);
        // Picks by age so that the test does not depend on the order of the layer's list.
        return *std::max_element(particles.begin(), particles.end(),
                                 [](const auto* a, const auto* b) { return a->age < b->age; });
    };
    Counts(emitter, 3, 0.25f);
    const cEmitterParticle* p = oldest();
    EXPECT_FLOAT_EQ(p->age, 0.5f);
    // Adding 50, half the default width, turns the lower corner back into the centre: 10 * 0.5 =
    // 5.
    EXPECT_FLOAT_EQ(p->corners[0].y + 50.0f, 10.0f * p->age);
    Counts(emitter, 1, 0.25f);
    p = oldest();
    EXPECT_FLOAT_EQ(p->age, 0.75f);
    // The clock has reached 1 s, where the second key at that time takes over. The whole age
    // counts at the new velocity, 20 * 0.75 = 15; adding up step by step would give less.
    EXPECT_FLOAT_EQ(p->corners[0].y + 50.0f, 20.0f * p->age);
}

TEST_F(EmitterTest, TheSameSeedGivesTheSameVertices)
{
    auto run = []()
    {
        // Seeding inside the lambda starts both runs from the same random state.
        SeedRandom(5);
        std::unique_ptr<cEmitterData> data = demo_effects::LanternFire();
        cEmitter emitter(data.get());
        emitter.SetLoop(true);
        emitter.Play();
        Counts(emitter, 20, 0.03f);
        // The corners are copied out because the emitter and its particles end with this call.
        std::vector<sParticleVertex> vertices;
        for (const cEmitterParticle* p : Particles(emitter))
            vertices.insert(vertices.end(), p->corners, p->corners + 4);
        return vertices;
    };
    const std::vector<sParticleVertex> first = run();
    const std::vector<sParticleVertex> second = run();
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(sParticleVertex)), 0);
}

// Drawing, on the recording device.
class EmitterDrawTest : public EmitterTest
{
protected:
    void SetUp() override
    {
        EmitterTest::SetUp();
        SingletoneBase::DestroyAll();
        m_device = cRecordingGraphics::Start();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use m_device
        // without checking it.
        ASSERT_NE(m_device, nullptr);
    }
    void TearDown() override
    {
        // Singletons are destroyed while the device still exists; stopping it first would leave
        // them to clean up without it.
        EmitterTest::TearDown();
        cRecordingGraphics::Stop();
    }

    // The draws of one Render, each with the depth test's state at the time.
    struct sDraw
    {
        RecordedCall call;
        u32 zEnable;
    };
    std::vector<sDraw> Draw(cEmitter& emitter, u32* zAfter)
    {
        m_device->ClearCalls();
        cGraphics::GetInstance()->SetZEnable(true);
        emitter.Render();
        std::vector<sDraw> draws;
        // Starts from the state set just above, so the result holds even if Render changes no
        // depth state.
        u32 z = 1;
        for (const RecordedCall& call : m_device->GetCalls())
        {
            if (call.type == RecordedCall::Type::RenderState &&
                call.index == int(platform::RenderState::ZEnable))
                z = call.value;
            if (call.type == RecordedCall::Type::DrawIndexed)
                draws.push_back({call, z});
        }
        *zAfter = z;
        return draws;
    }

    cFailingRecordingDevice* m_device = nullptr;
};

TEST_F(EmitterDrawTest, OneIndexedDrawWithTheDepthTestOffAndRestored)
{
    auto data = OneLayer({}, true);
    cEmitter emitter(data.get());
    emitter.SetLoop(true);
    emitter.Play();
    u32 zAfter = 0;
    EXPECT_TRUE(Draw(emitter, &zAfter).empty()) << "no particles, no draw";
    Counts(emitter, 3, 0.05f);
    // Two spawning updates of 5 particles each: 10 quads, hence 20 triangles and 40 vertices.
    const u32 quads = u32(emitter.GetParticleCount());
    ASSERT_GT(quads, 0u);
    const std::vector<sDraw> draws = Draw(emitter, &zAfter);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].zEnable, 0u);
    EXPECT_EQ(zAfter, 1u);
    EXPECT_EQ(draws[0].call.triangleCount, 2 * quads);
    EXPECT_EQ(draws[0].call.layout.GetFvf(), 0x142u);
    EXPECT_EQ(draws[0].call.textures[0], platform::kNoTexture) << "no texture: vertex colours alone";
    // The vertices drawn are the particles' corners, quad by quad: (0, 1, 2), (2, 3, 0).
    const cEmitterParticle& p = *Particles(emitter)[0];
    const auto corner2 = draws[0].call.GetPosition(2);
    EXPECT_FLOAT_EQ(corner2[0], p.corners[2].x);
    EXPECT_FLOAT_EQ(corner2[1], p.corners[2].y);
    EXPECT_EQ(emitter.GetVertexBuffer().GetUsedCount(), 4 * quads);

    // A stopped emitter keeps drawing its particles as they are.
    emitter.Stop();
    Counts(emitter, 2, 0.05f);
    // Updates after Stop neither age nor remove particles, so the count and the draw remain.
    EXPECT_EQ(u32(emitter.GetParticleCount()), quads);
    EXPECT_EQ(Draw(emitter, &zAfter).size(), 1u);
}

TEST_F(EmitterDrawTest, ManyQuadsAreDrawnInBatchesAndTheLiveCountIsCapped)
{
    // Bursts of 20000 and 50000, then 1000 a second from 0.035 s on.
    auto data = OneLayer(Tracks(false, Track<f32>(3, 9, {{20000, 0.01f}, {50000, 0.02f}, {0, 5}}), false,
                                Track<f32>(0, 9, {{0, 0}, {0, 0.035f}, {1000, 0.036f}, {1000, 5}})));
    cEmitter emitter(data.get());
    emitter.Play();
    // Mode 3 keys are counts owed at a moment, while the mode 0 track is a rate. The first update
    // passes 0.01 s and owes 20000; the second makes them and passes 0.02 s, so the 50000 wait for
    // the third.
    Counts(emitter, 2, 0.015f);
    ASSERT_EQ(emitter.GetParticleCount(), 20000);
    u32 zAfter = 0;
    std::vector<sDraw> draws = Draw(emitter, &zAfter);
    // A batch holds 16384 quads, or 65536 vertices, as many as 16-bit indices can address. The
    // remaining 3616 quads need a second draw, whose base vertex skips the first batch.
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].call.triangleCount, 2u * 16384u);
    EXPECT_EQ(draws[0].call.baseVertex, 0);
    EXPECT_EQ(draws[1].call.triangleCount, 2u * (20000u - 16384u));
    EXPECT_EQ(draws[1].call.baseVertex, 4 * 16384);
    EXPECT_EQ(m_device->GetRejectedDrawCount(), 0);

    CaptureStderr();
    // Adding 50000 to 20000 would pass the cap, so 4464 are left out.
    Counts(emitter, 1, 0.01f);
    const std::string log = GetCapturedStderr();
    EXPECT_EQ(emitter.GetParticleCount(), 65536) << "the surplus of 70000 is not spawned";
    EXPECT_NE(log.find("65536 live particles"), std::string::npos) << log;
    EXPECT_GE(emitter.GetLayers()[0]->GetAccumulator(), 1.0f) << "more owed";
    CaptureStderr();
    // The rate track keeps particles owed while the emitter is full, so these updates meet the cap
    // again and would repeat the warning if it were not held back.
    Counts(emitter, 2, 0.01f);
    EXPECT_EQ(GetCapturedStderr().find("live particles"), std::string::npos) << "said once";
    EXPECT_EQ(emitter.GetParticleCount(), 65536);
}
} // namespace
