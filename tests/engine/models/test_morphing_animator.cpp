#include "engine/core/cMemoryStream.h"
#include "engine/models/ModelFile.h"
#include "engine/models/cModel.h"
#include "engine/models/cMorphingAnimator.h"
#include "tools/modeltool/DemoModels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

namespace
{
const bool kLogToStderr = setenv("KV2_LOG_STDERR", "1", 1) == 0;

using demo_models::sColoredVertex;

constexpr u32 kDiffuse = 0x11223344u;

// Two vertices with position, colour and texture coordinates; frames at times 0 and 1 move them
// and their texture coordinates, a colour stream is stored beside them.
sModelData TwoFrames()
{
    sModelData data;
    data.name = "two_frames";
    data.vertexFormat = demo_models::kFvfXyz | demo_models::kFvfDiffuse | demo_models::kFvfTex1;
    data.vertexBytes = demo_models::VertexBytes(
        std::vector<sColoredVertex>{{-1, -1, -1, kDiffuse, -1, -1}, {-1, -1, -1, kDiffuse, -1, -1}});
    data.morph.streams = {
        {kMorphPosition, {{{0, 0, 0}, {10, 0, 0}}, {{0, 10, 0}, {10, 20, 4}}}},
        {kMorphTexCoord1, {{{0, 0, 0}, {1, 0, 0}}, {{0, 1, 0}, {1, 1, 0}}}},
        {kMorphDiffuse, {{{1, 1, 1}, {1, 1, 1}}, {{0, 0, 0}, {0, 0, 0}}}},
    };
    data.morph.frameTimes = {0, 1};
    data.morph.clips["both"] = {0, 1, 2.0f, false};
    data.morph.clips["loop"] = {0, 1, 1.0f, true};
    data.morph.clips["late"] = {5, 6, 1.0f, false};
    data.morph.clips["still"] = {0, 1, 0.0f, false};
    return data;
}

std::unique_ptr<cModel> Load(const sModelData& data)
{
    cMemoryStream stream;
    EXPECT_TRUE(WriteModelData(stream, data));
    stream.Seek(0, 0);
    auto model = std::make_unique<cModel>();
    EXPECT_TRUE(model->Load(stream, data.name));
    return model;
}

sAnimPlayParams Clip(const char* name)
{
    sAnimPlayParams params;
    params.clipName = name;
    return params;
}

class MorphingAnimatorTest : public ::testing::Test
{
protected:
    sColoredVertex Vertex(int k) const
    {
        sColoredVertex v;
        std::memcpy(&v, static_cast<const u8*>(animator.GetVertexData()) + k * sizeof(v), sizeof(v));
        return v;
    }
    // Vertex 1 at blend o between the two frames: position, texture coordinates, untouched colour.
    void ExpectBlend(float o)
    {
        const sColoredVertex v = Vertex(1);
        EXPECT_NEAR(v.x, 10.0f, 1e-5f);
        EXPECT_NEAR(v.y, 20.0f * o, 1e-5f);
        EXPECT_NEAR(v.z, 4.0f * o, 1e-5f);
        EXPECT_NEAR(v.u, 1.0f, 1e-5f);
        EXPECT_NEAR(v.v, o, 1e-5f);
        EXPECT_EQ(v.diffuse, kDiffuse);
        EXPECT_NEAR(Vertex(0).y, 10.0f * o, 1e-5f);
    }

    std::unique_ptr<cModel> model = Load(TwoFrames());
    cMorphingAnimator animator{nullptr, *model};
};
} // namespace

TEST_F(MorphingAnimatorTest, StartsWithTheModelsVerticesAndNothingPlaying)
{
    EXPECT_TRUE(animator.NeedsOwnVertexBuffer());
    EXPECT_EQ(animator.GetStreamCount(), 3u);
    EXPECT_FALSE(animator.IsRunning());
    EXPECT_EQ(
        std::memcmp(animator.GetVertexData(), model->GetVertexBytes().data(), model->GetVertexBytes().size()),
        0);
    EXPECT_NE(animator.GetVertexData(), model->GetVertexBytes().data());
    // Until a clip plays, the duration is long and nothing moves.
    animator.Update(1.0f);
    EXPECT_EQ(Vertex(1).x, -1.0f);
}

// A clip over frames at 0 and 1 played in 2 s, stepped by Update, past its end and resumed.
TEST_F(MorphingAnimatorTest, ClipBlendsStopsOnItsEndFrameAndResumesIntoTheWrap)
{
    struct sStep
    {
        float dt; // negative: Play; zero with resume: Resume first
        bool resume;
        float blend;
        float time;
        bool running;
    };
    const sStep steps[] = {
        {-1, false, 0.0f, 0.0f, true},     {1.0f, false, 0.5f, 1.0f, true}, {0.5f, false, 0.75f, 1.5f, true},
        {1.0f, false, 1.0f, 2.0f, false},  // past the end: stopped on the end frame
        {0.25f, false, 1.0f, 2.0f, false}, // stopped: nothing moves
        {0.25f, true, 1.0f, 2.0f, false},  // resumed past the end: the wrap step stops it again
    };
    for (const sStep& s : steps)
    {
        SCOPED_TRACE("dt " + std::to_string(s.dt) + (s.resume ? " resumed" : ""));
        if (s.dt < 0)
            animator.Play(0, Clip("both"));
        else
        {
            if (s.resume)
                animator.Resume(0);
            animator.Update(s.dt);
        }
        ExpectBlend(s.blend);
        EXPECT_FLOAT_EQ(animator.GetTime(), s.time);
        EXPECT_EQ(animator.IsRunning(), s.running);
        EXPECT_EQ(animator.GetLength(), 2.0f);
        EXPECT_EQ(animator.GetClipName(), "both");
    }
}

TEST_F(MorphingAnimatorTest, SetTimeWrapsLoopingClipsAndHoldsOthersAtTheEnd)
{
    animator.Play(0, Clip("both"));
    animator.SetTime(1.0f);
    ExpectBlend(0.5f);
    animator.SetTime(5.0f);
    ExpectBlend(1.0f);
    EXPECT_EQ(animator.GetTime(), 2.0f);

    animator.Play(0, Clip("loop"));
    animator.SetTime(2.25f);
    ExpectBlend(0.25f);
    EXPECT_FLOAT_EQ(animator.GetTime(), 0.25f);
    // Moving the time does not start a stopped clip.
    animator.Stop(0);
    animator.SetTime(0.5f);
    ExpectBlend(0.5f);
    EXPECT_FALSE(animator.IsRunning());
}

TEST_F(MorphingAnimatorTest, PlayRestartsAClipUnlessItLoopsAndPlays)
{
    animator.Play(0, Clip("loop"));
    animator.Update(0.25f);
    animator.Play(0, Clip("loop"));
    EXPECT_FLOAT_EQ(animator.GetTime(), 0.25f);
    // Looping wraps rather than stops.
    animator.Update(1.0f);
    EXPECT_TRUE(animator.IsRunning());
    EXPECT_FLOAT_EQ(animator.GetTime(), 0.25f);
    ExpectBlend(0.25f);

    animator.Stop(0);
    animator.Play(0, Clip("loop"));
    EXPECT_EQ(animator.GetTime(), 0.0f);
    EXPECT_TRUE(animator.IsRunning());

    animator.Play(0, Clip("both"));
    animator.Update(0.5f);
    animator.Play(0, Clip("both"));
    EXPECT_EQ(animator.GetTime(), 0.0f);
    ExpectBlend(0.0f);

    // The loop override applies to the clip being played, and to later plays of it.
    animator.SetClipLoop("both", true);
    EXPECT_TRUE(animator.IsLooping());
    animator.Update(2.5f);
    EXPECT_TRUE(animator.IsRunning());
    ExpectBlend(0.25f);
    animator.SetLoop(false);
    EXPECT_FALSE(animator.IsLooping());
}

TEST_F(MorphingAnimatorTest, ClipsWithoutFramesOrLengthShowNothingNewOrTheStartFrame)
{
    animator.Play(0, Clip("both"));
    animator.Update(1.0f);
    ExpectBlend(0.5f);

    // Starts after every frame: the vertices keep what they had.
    animator.Play(0, Clip("late"));
    animator.Update(0.3f);
    animator.SetTime(0.6f);
    ExpectBlend(0.5f);
    EXPECT_EQ(animator.GetClipName(), "late");

    // An unknown clip changes nothing.
    animator.Play(0, Clip("missing"));
    EXPECT_EQ(animator.GetClipName(), "late");

    // No length: the start frame, whatever the time.
    for (const char* clip : {"still", "both"})
    {
        SCOPED_TRACE(clip);
        animator.SetClipDuration(clip, 0.0f);
        animator.Play(0, Clip(clip));
        animator.SetTime(0.75f);
        ExpectBlend(0.0f);
        animator.Update(0.5f);
        ExpectBlend(0.0f);
        EXPECT_FALSE(animator.IsRunning());
    }
    // A duration that is not a number is no length either.
    animator.SetClipDuration("both", std::nanf(""));
    animator.Play(0, Clip("both"));
    animator.Update(0.5f);
    ExpectBlend(0.0f);
}

TEST_F(MorphingAnimatorTest, DurationOverrideAppliesAtTheNextPlay)
{
    animator.Play(0, Clip("both"));
    animator.SetClipDuration("both", 4.0f);
    animator.Update(1.0f);
    ExpectBlend(0.5f);
    animator.Play(0, Clip("both"));
    EXPECT_EQ(animator.GetLength(), 4.0f);
    animator.Update(1.0f);
    ExpectBlend(0.25f);
}

TEST(MorphingAnimator, StreamsWithoutAPlaceInTheVertexAreDroppedWithAWarning)
{
    sModelData data = TwoFrames();
    // The format has no normals and one texture set; usage 4 is the second set.
    data.morph.streams.push_back({kMorphNormal, data.morph.streams[0].frames});
    data.morph.streams.push_back({kMorphTexCoord1 + 1, data.morph.streams[1].frames});
    const std::unique_ptr<cModel> model = Load(data);
    CaptureStderr();
    cMorphingAnimator animator(nullptr, *model);
    const std::string log = GetCapturedStderr();
    EXPECT_EQ(animator.GetStreamCount(), 3u);
    EXPECT_NE(log.find("Morph stream 3 of usage 1 has no place"), std::string::npos) << log;
    EXPECT_NE(log.find("Morph stream 4 of usage 4 has no place"), std::string::npos) << log;

    // The streams that stay still play.
    animator.Play(0, Clip("both"));
    animator.Update(1.0f);
    sColoredVertex v;
    std::memcpy(&v, static_cast<const u8*>(animator.GetVertexData()) + sizeof(v), sizeof(v));
    EXPECT_NEAR(v.y, 10.0f, 1e-5f);
    EXPECT_NEAR(v.v, 0.5f, 1e-5f);
}

TEST_F(MorphingAnimatorTest, CloneHasItsOwnVerticesAndPlaysNothing)
{
    animator.Play(0, Clip("both"));
    animator.Update(1.0f);
    std::unique_ptr<cAnimator> clone(animator.Clone(nullptr));
    auto* morph = dynamic_cast<cMorphingAnimator*>(clone.get());
    ASSERT_NE(morph, nullptr);
    EXPECT_FALSE(morph->IsRunning());
    EXPECT_EQ(morph->GetClipName(), "");
    EXPECT_NE(morph->GetVertexData(), animator.GetVertexData());
    EXPECT_EQ(
        std::memcmp(morph->GetVertexData(), model->GetVertexBytes().data(), model->GetVertexBytes().size()),
        0);
    morph->Play(0, Clip("both"));
    morph->Update(2.0f);
    ExpectBlend(0.5f); // the original is untouched
}
