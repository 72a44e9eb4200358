#include "engine/math/cVector3d.h"
#include "game/minigames/CursorTurn.h"
#include "game/minigames/GlobeRules.h"
#include "game/minigames/HammerRules.h"
#include "game/minigames/KeyRules.h"
#include "game/minigames/LockRules.h"
#include "game/minigames/cGlide.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// The meter's good window in real seconds for 0 to 6 earlier good hits, held at a fixed step of
// 1/64 s: the first and last frame whose release is a good hit lie within one step of the window.
TEST(HammerRules, GoodWindowPerGoodHitsAtFixedStep)
{
    struct Row
    {
        i32 good;
        f32 scale;
        f32 firstGood; // real seconds
        f32 lastGood;
        const char* clip;
    };
    const Row rows[] = {
        {0, 0.8f, 0.25f, 0.6875f, "hit2"},      {1, 1.1333f, 0.1765f, 0.4853f, "hit2"},
        {2, 1.4667f, 0.1364f, 0.375f, "hit3"},  {3, 1.8f, 0.1111f, 0.3056f, "hit3"},
        {4, 2.1333f, 0.0938f, 0.2578f, "hit3"}, {5, 2.4667f, 0.0811f, 0.2230f, "hit4"},
        {6, 2.8f, 0.0714f, 0.1964f, "hit4"},
    };
    const f32 step = 1.0f / 64.0f;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.good);
        const f32 scale = HammerTimeScale(row.good);
        EXPECT_NEAR(scale, row.scale, 1e-4f);
        f32 charge = 0.0f;
        f32 first = -1.0f;
        f32 last = -1.0f;
        for (int frame = 1; frame <= 200 && charge < kHammerForcedSwing; ++frame)
        {
            charge += step * scale;
            const sHammerSwing swing = JudgeHammerSwing(charge, row.good);
            if (!swing.missed)
            {
                EXPECT_EQ(swing.goodHits, row.good + 1);
                EXPECT_EQ(swing.clip, row.clip);
                if (first < 0.0f)
                    first = frame * step;
                last = frame * step;
            }
        }
        EXPECT_NEAR(first, row.firstGood, step);
        EXPECT_NEAR(last, row.lastGood, step);
    }
}

TEST(HammerRules, EarlyLateAndForcedSwings)
{
    const sHammerSwing early = JudgeHammerSwing(0.19f, 3);
    EXPECT_TRUE(early.missed);
    EXPECT_EQ(early.clip, "hit6");
    EXPECT_EQ(early.goodHits, 3);
    const sHammerSwing late = JudgeHammerSwing(0.56f, 3);
    EXPECT_TRUE(late.missed);
    EXPECT_EQ(late.clip, "hit1");
    // The swing a 1.6 s charge forces is always late.
    const sHammerSwing forced = JudgeHammerSwing(kHammerForcedSwing, 0);
    EXPECT_TRUE(forced.missed);
    EXPECT_EQ(forced.clip, "hit1");
    // Both window ends count.
    EXPECT_FALSE(JudgeHammerSwing(kHammerGoodLow, 0).missed);
    EXPECT_FALSE(JudgeHammerSwing(kHammerGoodHigh, 0).missed);
}

TEST(LockRules, CircularDistanceAndTries)
{
    EXPECT_NEAR(CircularDistance(0.98f, 0.02f), 0.04f, 1e-6f);
    EXPECT_NEAR(CircularDistance(0.02f, 0.98f), 0.04f, 1e-6f);
    EXPECT_NEAR(CircularDistance(0.3f, 0.5f), 0.2f, 1e-6f);
    EXPECT_EQ(CircularDistance(0.0f, 1.0f), 0.0f);

    struct Row
    {
        f32 pick;
        f32 sweet;
        eLockTry outcome;
        f32 margin;
    };
    const Row rows[] = {
        {0.98f, 0.02f, eLockTry::Open, 0.15f}, // counted round the wrap
        {0.50f, 0.53f, eLockTry::Open, 0.15f},   {0.50f, 0.60f, eLockTry::Near, 0.05f},
        {0.05f, 0.95f, eLockTry::Near, 0.05f},   {0.50f, 0.70f, eLockTry::Shake, -0.05f},
        {0.00f, 0.50f, eLockTry::Shake, -0.35f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.pick);
        const sLockTry attempt = JudgeLockTry(row.pick, row.sweet);
        EXPECT_EQ(attempt.outcome, row.outcome);
        EXPECT_NEAR(attempt.margin, row.margin, 1e-5f);
    }
    // A good try turns a quarter of the lock's motion, a near one proportionally less.
    EXPECT_FLOAT_EQ(LockTurnStop(0.15f), 0.25f);
    EXPECT_NEAR(LockTurnStop(0.05f), 0.25f / 3.0f, 1e-6f);
}

namespace
{
cVector3d OnCircle(f32 angle)
{
    return {100.0f * std::cos(angle), 100.0f * std::sin(angle), 0.0f};
}

f32 Travel(f32 position, f32 from, f32 to, int steps)
{
    for (int i = 0; i < steps; ++i)
    {
        const f32 a = from + (to - from) * i / steps;
        const f32 b = from + (to - from) * (i + 1) / steps;
        position = TurnByCursor(position, {}, OnCircle(a), OnCircle(b), 1.0f);
    }
    return position;
}
} // namespace

TEST(CursorTurn, OneRadianCoversTheWholeRange)
{
    // Clockwise on the y-up screen adds, counter-clockwise takes away, and both wrap.
    EXPECT_NEAR(Travel(0.0f, 1.0f, 0.75f, 25), 0.25f, 1e-4f);
    EXPECT_NEAR(Travel(0.0f, 1.0f, 1.25f, 25), 0.75f, 1e-4f);
    EXPECT_NEAR(Travel(0.9f, 2.0f, 1.8f, 10), 0.1f, 1e-4f);
    const f32 full = Travel(0.3f, 0.5f, -0.5f, 100);
    // Small steps lose a little to acos in single precision.
    EXPECT_LT(CircularDistance(full, 0.3f), 1e-3f);
    // A radial move and a cursor on the centre change nothing.
    EXPECT_EQ(TurnByCursor(0.4f, {}, {10, 0, 0}, {50, 0, 0}, 1.0f), 0.4f);
    EXPECT_EQ(TurnByCursor(0.4f, {}, {10, 0, 0}, {0, 0, 0}, 1.0f), 0.4f);
    EXPECT_EQ(TurnByCursor(0.4f, {5, 5, 0}, {5, 5, 0}, {50, 0, 0}, 1.0f), 0.4f);
    // The cursor's depth (the pick ray starts at the near plane) does not shrink the turn.
    const f32 quarter = TurnByCursor(0.0f, {0, 0, -500}, {100, 0, -1499}, {0, -100, -1499}, 1.0f);
    EXPECT_NEAR(quarter, WrapUnit(1.5707964f), 1e-5f);
}

TEST(CursorTurn, WrapUnitStaysBelowOne)
{
    const f32 cases[][2] = {{0.0f, 0.0f},    {0.5f, 0.5f},  {1.0f, 0.0f}, {1.25f, 0.25f},
                            {-0.25f, 0.75f}, {-1.0f, 0.0f}, {2.5f, 0.5f}, {-1e-9f, 0.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c[0]);
        const f32 wrapped = WrapUnit(c[0]);
        EXPECT_NEAR(wrapped, c[1], 1e-6f);
        EXPECT_GE(wrapped, 0.0f);
        EXPECT_LT(wrapped, 1.0f);
    }
}

TEST(GlobeRules, WrapAndRuler)
{
    EXPECT_FLOAT_EQ(WrapGlobeRotation(-0.5f, 2.0f), 1.5f);
    EXPECT_FLOAT_EQ(WrapGlobeRotation(2.5f, 2.0f), 0.5f);
    EXPECT_FLOAT_EQ(WrapGlobeRotation(1.0f, 2.0f), 1.0f);
    // Without a length nothing wraps, and nothing becomes a NaN.
    EXPECT_FLOAT_EQ(WrapGlobeRotation(-0.5f, 0.0f), -0.5f);
    // 300 pixels to the right turn the globe by one second; to the left wraps.
    EXPECT_FLOAT_EQ(TurnGlobe(0.5f, 300.0f, 2.0f), 1.5f);
    EXPECT_FLOAT_EQ(TurnGlobe(0.5f, -300.0f, 2.0f), 1.5f);

    // 200 pixels down slide the ruler one second; it stops at both ends.
    EXPECT_FLOAT_EQ(SlideRuler(0.0f, 100.0f, 2.0f), 0.5f);
    EXPECT_FLOAT_EQ(SlideRuler(1.8f, 100.0f, 2.0f), 2.0f);
    EXPECT_FLOAT_EQ(SlideRuler(0.2f, -100.0f, 2.0f), 0.0f);
    // Steps below 0.001 s (0.2 pixels) are ignored, however often they come.
    f32 position = 1.0f;
    for (int i = 0; i < 50; ++i)
        position = SlideRuler(position, 0.19f, 2.0f);
    EXPECT_EQ(position, 1.0f);
    EXPECT_FLOAT_EQ(SlideRuler(1.0f, 0.2f, 2.0f), 1.001f);
}

TEST(KeyRules, PassesAndProgress)
{
    // Six rubs make a key patch clean, nine leave about 0.1, the tenth ends it.
    f32 alpha = 1.0f;
    for (int i = 0; i < 6; ++i)
        alpha = RubbedAlpha(alpha);
    EXPECT_LE(alpha, kKeyCleanAlpha);
    EXPECT_GT(alpha, 0.39f);
    for (int i = 6; i < 9; ++i)
        alpha = RubbedAlpha(alpha);
    EXPECT_NEAR(alpha, 0.1f, 1e-5f);
    EXPECT_GT(alpha, 0.0f);
    EXPECT_LE(RubbedAlpha(alpha), 0.0f);

    EXPECT_FLOAT_EQ(KeyPatchCleanliness(1.0f), 0.0f);
    EXPECT_FLOAT_EQ(KeyPatchCleanliness(0.7f), 0.5f);
    EXPECT_FLOAT_EQ(KeyPatchCleanliness(0.1f), 1.0f);

    struct Row
    {
        std::vector<f32> alphas;
        f32 progress;
        bool clean;
    };
    const Row rows[] = {
        {{}, 1.0f, true}, // an empty list is clean, not 0/0
        {{1.0f, 1.0f}, 0.0f, false},
        {{0.7f, 1.0f}, 0.0625f, false},
        {{0.4f, 0.3f, 0.0f}, 1.0f, true},
        {{0.41f, 0.4f}, 0.98340f, true}, // not all at 0.4, but above 0.98
        {{0.5f, 0.4f}, 0.84028f, false}, // one patch short
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.alphas.size());
        EXPECT_NEAR(KeyProgress(row.alphas), row.progress, 1e-4f);
        EXPECT_EQ(IsKeyClean(row.alphas), row.clean);
    }
    // 1 ms per unit of distance.
    EXPECT_FLOAT_EQ(KeyGlideDuration(300.0f), 0.3f);
}

TEST(Glide, LinearBackThenExactlyHome)
{
    cGlide glide;
    EXPECT_FALSE(glide.IsRunning());
    glide.Start({100, 50, 7}, {10, 20, 7}, 0.3f);
    EXPECT_TRUE(glide.IsRunning());
    const cVector3d third = glide.Step(0.1f);
    EXPECT_NEAR(third.x, 70.0f, 1e-3f);
    EXPECT_NEAR(third.y, 40.0f, 1e-3f);
    EXPECT_EQ(third.z, 7.0f);
    glide.Step(0.1f);
    EXPECT_TRUE(glide.IsRunning());
    // The last step lands exactly on the start, even when it overshoots.
    EXPECT_EQ(glide.Step(0.15f), cVector3d(10, 20, 7));
    EXPECT_FALSE(glide.IsRunning());

    glide.Start({1, 1, 1}, {0, 0, 0}, 0.0f);
    EXPECT_FALSE(glide.IsRunning());
    EXPECT_EQ(glide.Step(0.01f), cVector3d());
}
