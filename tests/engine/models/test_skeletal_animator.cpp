#include "engine/models/cSkeletalAnimator.h"
#include "engine/resources/ContainerHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// A turn about z by the angle in degrees.
cQuaternion TurnZ(float degrees)
{
    const float half = degrees * 3.14159265358979f / 360.0f;
    return {0, 0, std::sin(half), std::cos(half)};
}

// Two bones in a chain: "upper" at the origin, "fore" two units along its x. The forearm's bind
// pose is turned by 90 degrees, so that a channel that replaces it shows.
sModelSkin Chain()
{
    sModelSkin skin;
    skin.paletteNames = {"upper", "fore"};
    skin.bones = {{"upper", {}, cMatrix()}, {"fore", {}, cMatrix(cVector3d(-2, 0, 0))}};
    cMatrix bind;
    bind.SetRotation(TurnZ(90));
    bind *= cMatrix(cVector3d(2, 0, 0));
    skin.roots = {{"upper", 0, cMatrix(), {{"fore", 1, bind, {}}}}};
    return skin;
}

// Key times 0 to 4; the upper bone's x translation is the key time itself, so its skin matrix
// shows where on the key axis a clip stands.
sModelChannels Timeline()
{
    sModelChannels channels;
    channels.keyTimes = {0, 1, 2, 3, 4};
    channels.channels = {{"upper", {}, {}, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}}};
    return channels;
}

sAnimPlayParams Clip(const std::string& name, float fadeIn = 0, float fadeOut = 0)
{
    sAnimPlayParams params;
    params.clipName = name;
    params.fadeIn = fadeIn;
    params.fadeOut = fadeOut;
    return params;
}

void ExpectRow(const cMatrix& m, int row, cVector3d expected)
{
    EXPECT_NEAR(m.m[row][0], expected.x, 1e-5f) << "row " << row;
    EXPECT_NEAR(m.m[row][1], expected.y, 1e-5f) << "row " << row;
    EXPECT_NEAR(m.m[row][2], expected.z, 1e-5f) << "row " << row;
}

class SkeletalAnimatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clips["mid"] = {"mid", 2, 3};
        clips["whole"] = {"whole", 0, 4};
        animator.Setup(skin, clips, channels);
    }
    // Where the clip stands on the key axis.
    float Position() const { return animator.GetBoneMatrix("upper")->m[3][0]; }

    sModelSkin skin = Chain();
    std::map<std::string, sModelSkelClip> clips;
    sModelChannels channels = Timeline();
    cSkeletalAnimator animator{nullptr, nullptr};
};
} // namespace

TEST(ContainerHelpers, FindStringIndexGivesTheFirstMatch)
{
    EXPECT_EQ(FindStringIndex({"a", "b", "b"}, "b"), 1);
    EXPECT_EQ(FindStringIndex({"a", "b", "b"}, "c"), -1);
    EXPECT_EQ(FindStringIndex({}, "a"), -1);
}

// Where a clip stands on the key axis after each step.
TEST_F(SkeletalAnimatorTest, ClipTimingTable)
{
    struct sCase
    {
        const char* what;
        float duration; // override; 0: none
        std::vector<float> steps;
        std::vector<float> positions;
    };
    const sCase cases[] = {
        {"2.0 to 3.0 in the default second", 0, {0.5f, 0.25f, 0.5f}, {2.5f, 2.75f, 2.25f}},
        {"a 4 s override takes 4 s a pass and wraps",
         4,
         {2.0f, 1.0f, 2.0f, 3.0f},
         {2.5f, 2.75f, 2.25f, 2.0f}},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        cSkeletalAnimator fresh(nullptr, nullptr);
        fresh.Setup(skin, clips, channels);
        if (c.duration > 0)
            fresh.SetClipDuration("mid", c.duration);
        fresh.Play(0, Clip("mid"));
        EXPECT_EQ(fresh.GetChannelValue(0), c.duration > 0 ? c.duration : 1.0f);
        for (size_t i = 0; i < c.steps.size(); ++i)
        {
            fresh.Update(c.steps[i]);
            EXPECT_NEAR(fresh.GetBoneMatrix("upper")->m[3][0], c.positions[i], 1e-5f) << "step " << i;
        }
        EXPECT_TRUE(fresh.IsLooping());
    }
}

TEST_F(SkeletalAnimatorTest, ChannelsOutsideTheEightAreEmpty)
{
    for (int channel : {8, 9, -1})
    {
        SCOPED_TRACE(channel);
        animator.Play(channel, Clip("mid"));
        EXPECT_FALSE(animator.IsPlaying(channel));
        EXPECT_EQ(animator.GetChannelValue(channel), 0.0f);
        EXPECT_EQ(animator.GetChannel(channel), nullptr);
        animator.Stop(channel);
    }
    EXPECT_FALSE(animator.IsRunning());
    animator.Update(0.5f);
    EXPECT_FALSE(animator.IsRunning());
    // A valid channel takes the clip; the others stay empty.
    animator.Play(3, Clip("mid"));
    EXPECT_TRUE(animator.IsPlaying(3));
    EXPECT_EQ(animator.GetChannelValue(3), 1.0f);
    EXPECT_FALSE(animator.IsPlaying(0));
    EXPECT_EQ(animator.GetChannelValue(0), 0.0f);
    // An unknown clip leaves the channel as it was.
    animator.Play(0, Clip("nothing"));
    EXPECT_EQ(animator.GetChannel(0), nullptr);
}

TEST_F(SkeletalAnimatorTest, TheSameSetOnASecondChannelIsNotRestartedNorRunTwice)
{
    animator.Play(0, Clip("mid"));
    animator.Update(0.25f);
    animator.Play(1, Clip("mid"));
    ASSERT_NE(animator.GetChannel(1), nullptr);
    EXPECT_EQ(animator.GetChannel(1), animator.GetChannel(0));
    EXPECT_FLOAT_EQ(animator.GetChannel(1)->GetTime(), 0.25f);
    animator.Update(0.25f);
    EXPECT_FLOAT_EQ(animator.GetChannel(0)->GetTime(), 0.5f);
    EXPECT_NEAR(Position(), 2.5f, 1e-5f);
}

TEST_F(SkeletalAnimatorTest, FadesChangeTheStateAndAStoppedSetStillPoses)
{
    using eState = cSkeletalAnimationSet::eState;
    animator.Play(0, Clip("mid", 0.5f, 0.25f));
    const cSkeletalAnimationSet* set = animator.GetChannel(0);
    ASSERT_NE(set, nullptr);
    struct sStep
    {
        float dt;
        bool stop; // Stop before the step
        eState state;
        float weight;
    };
    const sStep steps[] = {
        {0.25f, false, eState::kFadingIn, 0.5f}, {0.25f, false, eState::kPlaying, 1.0f},
        {0.125f, false, eState::kPlaying, 1.0f}, {0.125f, true, eState::kFadingOut, 0.5f},
        {0.125f, false, eState::kStopped, 0.0f},
    };
    EXPECT_EQ(set->GetState(), eState::kFadingIn);
    EXPECT_TRUE(animator.IsPlaying(0));
    for (const sStep& s : steps)
    {
        if (s.stop)
            animator.Stop(0);
        animator.Update(s.dt);
        EXPECT_EQ(set->GetState(), s.state);
        EXPECT_NEAR(set->GetWeight(), s.weight, 1e-5f);
        EXPECT_EQ(animator.IsPlaying(0), s.state != eState::kStopped);
    }
    EXPECT_NEAR(Position(), 2.875f, 1e-5f);
    // Stopped, it stays in its slot, its time runs, and it goes on posing.
    animator.Update(0.0625f);
    EXPECT_NEAR(Position(), 2.9375f, 1e-5f);
    EXPECT_TRUE(animator.IsRunning());
    EXPECT_EQ(animator.GetChannel(0), set);
    // A stopped set plays again from the start.
    animator.Play(0, Clip("mid"));
    EXPECT_EQ(set->GetState(), eState::kFadingIn);
    animator.Update(0.0f);
    EXPECT_NEAR(Position(), 2.0f, 1e-5f);
}

TEST_F(SkeletalAnimatorTest, ChannelKeysReplaceTheBindPoseAndScaleTheRows)
{
    // Bind pose after the first update of a clip that moves only the upper bone: the forearm's
    // turned bind matrix stays.
    animator.Play(0, Clip("mid"));
    animator.Update(0.0f);
    const cMatrix& fore = *animator.GetBoneMatrix("fore");
    ExpectRow(fore, 0, {0, 1, 0});
    // The offset (-2, 0, 0) turned to (0, -2, 0), then the elbow at x 2 and the upper bone at x 2.
    ExpectRow(fore, 3, {4, -2, 0});

    // Translation keys alone: no turn any more, only the translation.
    sModelChannels slide;
    slide.keyTimes = {0, 1};
    slide.channels = {{"fore", {}, {}, {{3, 0, 0}, {3, 0, 0}}}};
    std::map<std::string, sModelSkelClip> slideClips{{"slide", {"slide", 0, 1}}};
    cSkeletalAnimator sliding(nullptr, nullptr);
    sliding.Setup(skin, slideClips, slide);
    sliding.Play(0, Clip("slide"));
    sliding.Update(0.5f);
    const cMatrix& slid = *sliding.GetBoneMatrix("fore");
    ExpectRow(slid, 0, {1, 0, 0});
    ExpectRow(slid, 1, {0, 1, 0});
    ExpectRow(slid, 3, {1, 0, 0});

    // Scale keys multiply the rows of the turned matrix: the turned x axis doubles.
    sModelChannels grow;
    grow.keyTimes = {0, 1};
    grow.channels = {{"upper", {{2, 1, 1}, {2, 1, 1}}, {TurnZ(90), TurnZ(90)}, {}}};
    cSkeletalAnimator growing(nullptr, nullptr);
    growing.Setup(skin, slideClips, grow);
    growing.Play(0, Clip("slide"));
    growing.Update(0.5f);
    const cMatrix& grown = *growing.GetBoneMatrix("upper");
    ExpectRow(grown, 0, {0, 2, 0});
    ExpectRow(grown, 1, {-1, 0, 0});
    ExpectRow(grown, 2, {0, 0, 1});
}

TEST_F(SkeletalAnimatorTest, BoneMatricesOfUnknownNamesAreTheIdentity)
{
    animator.Play(0, Clip("whole"));
    animator.Update(0.5f);
    EXPECT_NE(*animator.GetBoneMatrix("upper"), cMatrix());
    EXPECT_EQ(*animator.GetBoneMatrix("nobody"), cMatrix());
    EXPECT_EQ(*animator.GetBoneMatrix(""), cMatrix());

    // Palette names past the skin bones (a skeleton that did not come through the reader).
    sModelSkin longPalette = skin;
    longPalette.paletteNames.push_back("extra");
    cSkeletalAnimator other(nullptr, nullptr);
    other.Setup(longPalette, clips, channels);
    other.Play(0, Clip("whole"));
    other.Update(0.5f);
    EXPECT_EQ(*other.GetBoneMatrix("extra"), cMatrix());
    EXPECT_EQ(other.GetSkinMatrices().size(), 2u);
}

// Key data the arithmetic cannot use: poses stay numbers and hold what they can.
TEST_F(SkeletalAnimatorTest, DegenerateKeysAndDurationsHoldAPose)
{
    struct sCase
    {
        const char* what;
        std::vector<f32> keyTimes;
        std::vector<cVector3d> translations;
        float duration; // override; 0 or less holds, NaN is no number
        float dt;
        float expected; // upper bone's x; NaN: its bind pose
    };
    const float nan = std::nanf("");
    const sCase cases[] = {
        {"no key times: nothing posed", {}, {{5, 0, 0}, {6, 0, 0}}, 1, 0.5f, 0},
        {"one key time: held", {5}, {{7, 0, 0}}, 1, 0.5f, 7},
        {"equal adjacent key times", {0, 1, 1, 2}, {{0, 0, 0}, {1, 0, 0}, {5, 0, 0}, {2, 0, 0}}, 1, 0.5f, 1},
        {"equal adjacent key times, later",
         {0, 1, 1, 2},
         {{0, 0, 0}, {1, 0, 0}, {5, 0, 0}, {2, 0, 0}},
         1,
         0.75f,
         3.5f},
        {"override of 0 holds the first key", {0, 1, 2}, {{3, 0, 0}, {4, 0, 0}, {5, 0, 0}}, 0, 0.7f, 3},
        {"negative override holds the first key", {0, 1, 2}, {{3, 0, 0}, {4, 0, 0}, {5, 0, 0}}, -2, 0.7f, 3},
        {"override that is no number", {0, 1, 2}, {{3, 0, 0}, {4, 0, 0}, {5, 0, 0}}, nan, 0.7f, 3},
        {"key lists shorter than the key times are not read", {0, 1, 2}, {{3, 0, 0}}, 1, 0.7f, 0},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        sModelChannels keys;
        keys.keyTimes = c.keyTimes;
        keys.channels = {{"upper", {}, {}, c.translations}};
        const float end = c.keyTimes.empty() ? 0.0f : c.keyTimes.back();
        std::map<std::string, sModelSkelClip> all{{"all", {"all", 0, end}}};
        cSkeletalAnimator held(nullptr, nullptr);
        held.Setup(skin, all, keys);
        if (c.duration != 1.0f)
            held.SetClipDuration("all", c.duration);
        held.Play(0, Clip("all"));
        held.Update(c.dt);
        const cMatrix& upper = *held.GetBoneMatrix("upper");
        for (const auto& row : upper.m)
            for (float value : row)
                ASSERT_TRUE(std::isfinite(value));
        EXPECT_NEAR(upper.m[3][0], c.expected, 1e-5f);
    }
}
