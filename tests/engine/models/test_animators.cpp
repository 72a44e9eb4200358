#include "engine/models/cModelControllerBase.h"
#include "engine/models/cTextureAnimator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{
// Records the texture offsets an animator asks for.
class cRecordingController : public cModelControllerBase
{
public:
    void SetTextureOffset(float u, float v) override { offsets.push_back({u, v}); }

    struct sOffset
    {
        float u, v;
    };
    std::vector<sOffset> offsets;
};

// Eight cells of 0.25 x 0.5 in rows of four.
sModelTextureAnim Sheet()
{
    sModelTextureAnim sheet;
    sheet.frameWidth = 0.25f;
    sheet.frameHeight = 0.5f;
    sheet.frameCount = 8;
    sheet.columns = 4;
    sheet.clips["once"] = {0, 8, 1.0f, false};
    sheet.clips["idle"] = {0, 8, 1.0f, true};
    sheet.clips["past_end"] = {0, 10, 1.0f, false};
    sheet.clips["still"] = {3, 7, 0.0f, false};
    sheet.clips["still_loop"] = {3, 7, 0.0f, true};
    return sheet;
}

sAnimPlayParams Clip(const char* name)
{
    sAnimPlayParams params;
    params.clipName = name;
    return params;
}

class TextureAnimatorTest : public ::testing::Test
{
protected:
    void ExpectOffset(float u, float v)
    {
        ASSERT_FALSE(controller.offsets.empty());
        EXPECT_FLOAT_EQ(controller.offsets.back().u, u);
        EXPECT_FLOAT_EQ(controller.offsets.back().v, v);
    }

    sModelTextureAnim sheet = Sheet();
    cRecordingController controller;
    cTextureAnimator animator{&controller, sheet};
};
} // namespace

TEST_F(TextureAnimatorTest, StartsIdle)
{
    EXPECT_EQ(animator.GetController(), &controller);
    EXPECT_FALSE(animator.IsRunning());
    EXPECT_EQ(animator.GetClipName(), "");
    EXPECT_EQ(animator.GetTime(), 0.0f);
    EXPECT_EQ(animator.GetLength(), 0.0f);
    EXPECT_EQ(animator.GetFrame(), 0);
    EXPECT_FALSE(animator.NeedsOwnVertexBuffer());
    EXPECT_EQ(animator.GetVertexData(), nullptr);
    EXPECT_EQ(*animator.GetBoneMatrix("any"), cMatrix());
    EXPECT_TRUE(controller.offsets.empty());
}

// The frame and offset table of a clip from frame 0 to 8 over 1 s on a sheet of 4 columns and 8
// frames, stepped by Update.
TEST_F(TextureAnimatorTest, FrameAndOffsetTable)
{
    struct sStep
    {
        const char* clip;
        float dt; // negative: the state right after Play
        int frame;
        float u, v;
        bool running;
        float time;
    };
    const sStep steps[] = {
        {"once", -1, 0, 0.0f, 0.0f, true, 0.0f},
        {"once", 0.5f, 4, 0.0f, 0.5f, true, 0.5f},
        {"once", 0.25f, 6, 0.5f, 0.5f, true, 0.75f},
        {"once", 0.125f, 7, 0.75f, 0.5f, true, 0.875f},
        // Past the end without looping: stops on frame 8, shown as the last cell.
        {"once", 0.5f, 7, 0.75f, 0.5f, false, 1.0f},
        {"idle", -1, 0, 0.0f, 0.0f, true, 0.0f},
        {"idle", 0.375f, 3, 0.75f, 0.0f, true, 0.375f},
        // Looping wraps the time.
        {"idle", 0.875f, 2, 0.5f, 0.0f, true, 0.25f},
    };
    for (const sStep& s : steps)
    {
        SCOPED_TRACE(std::string(s.clip) + " dt " + std::to_string(s.dt));
        if (s.dt < 0)
            animator.Play(0, Clip(s.clip));
        else
            animator.Update(s.dt);
        EXPECT_EQ(animator.GetClipName(), s.clip);
        EXPECT_EQ(animator.GetFrame(), s.frame);
        ExpectOffset(s.u, s.v);
        EXPECT_EQ(animator.IsRunning(), s.running);
        EXPECT_FLOAT_EQ(animator.GetTime(), s.time);
    }
    // A texture animator has no channels and no length.
    EXPECT_FALSE(animator.IsPlaying(0));
    EXPECT_EQ(animator.GetLength(), 0.0f);
}

TEST_F(TextureAnimatorTest, StoppedClipIgnoresUpdates)
{
    animator.Play(0, Clip("idle"));
    animator.Update(0.25f);
    animator.Stop(0);
    const size_t calls = controller.offsets.size();
    animator.Update(0.25f);
    EXPECT_EQ(controller.offsets.size(), calls);
    EXPECT_FLOAT_EQ(animator.GetTime(), 0.25f);
    animator.Resume(0);
    animator.Update(0.25f);
    EXPECT_EQ(animator.GetFrame(), 4);
}

// SetTime wraps with fmod even without looping and does not hold the frame to the last cell.
TEST_F(TextureAnimatorTest, SetTimeWrapsAndDoesNotClamp)
{
    struct sCase
    {
        const char* clip;
        float t;
        int frame;
        float u, v;
    };
    const sCase cases[] = {
        {"once", 1.5f, 4, 0.0f, 0.5f},
        {"once", 1.0f, 0, 0.0f, 0.0f},
        {"once", 2.25f, 2, 0.5f, 0.0f},
        {"past_end", 0.95f, 9, 0.25f, 1.0f},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.clip) + " t " + std::to_string(c.t));
        animator.Play(0, Clip(c.clip));
        animator.SetTime(c.t);
        EXPECT_EQ(animator.GetFrame(), c.frame);
        ExpectOffset(c.u, c.v);
        EXPECT_FLOAT_EQ(animator.GetTime(), c.t);
        EXPECT_TRUE(animator.IsRunning());
    }
}

TEST_F(TextureAnimatorTest, ZeroDurationShowsTheStartFrame)
{
    for (const char* clip : {"still", "still_loop"})
    {
        SCOPED_TRACE(clip);
        animator.Play(0, Clip(clip));
        EXPECT_EQ(animator.GetFrame(), 3);
        ExpectOffset(0.75f, 0.0f);
        animator.SetTime(5.0f);
        EXPECT_EQ(animator.GetFrame(), 3);
        animator.Update(0.1f);
        EXPECT_EQ(animator.GetFrame(), 3);
        // Never a time that is not a number.
        EXPECT_EQ(animator.GetTime(), 0.0f);
        EXPECT_EQ(animator.IsRunning(), animator.IsLooping());
    }
}

TEST_F(TextureAnimatorTest, UnknownClipLeavesTheCurrentOneRunning)
{
    animator.Play(0, Clip("idle"));
    animator.Update(0.25f);
    const size_t calls = controller.offsets.size();
    animator.Play(0, Clip("no_such_clip"));
    EXPECT_EQ(animator.GetClipName(), "idle");
    EXPECT_FLOAT_EQ(animator.GetTime(), 0.25f);
    EXPECT_TRUE(animator.IsRunning());
    EXPECT_TRUE(animator.IsLooping());
    EXPECT_EQ(controller.offsets.size(), calls);
}

TEST_F(TextureAnimatorTest, OverridesApplyFromTheNextPlayOfThatClip)
{
    animator.Play(0, Clip("idle"));
    animator.SetClipDuration("idle", 2.0f);
    animator.SetClipLoop("idle", false);
    // Not yet: the running clip keeps its own duration and loop flag.
    animator.Update(0.5f);
    EXPECT_EQ(animator.GetFrame(), 4);
    EXPECT_TRUE(animator.IsLooping());

    animator.Play(0, Clip("idle"));
    EXPECT_FALSE(animator.IsLooping());
    animator.Update(1.0f);
    EXPECT_EQ(animator.GetFrame(), 4);
    animator.Update(1.5f);
    EXPECT_FALSE(animator.IsRunning());
    EXPECT_FLOAT_EQ(animator.GetTime(), 2.0f);

    // Other clips are not touched; SetLoop changes the clip being played.
    animator.Play(0, Clip("once"));
    EXPECT_FALSE(animator.IsLooping());
    animator.SetLoop(true);
    animator.Update(1.25f);
    EXPECT_TRUE(animator.IsRunning());
    EXPECT_EQ(animator.GetFrame(), 2);
}

TEST_F(TextureAnimatorTest, CloneSharesTheSheetButNotTheState)
{
    animator.SetClipDuration("idle", 4.0f);
    animator.Play(0, Clip("idle"));
    animator.Update(0.5f);

    cRecordingController other;
    std::unique_ptr<cAnimator> clone(animator.Clone(&other));
    ASSERT_NE(dynamic_cast<cTextureAnimator*>(clone.get()), nullptr);
    EXPECT_EQ(clone->GetController(), &other);
    EXPECT_FALSE(clone->IsRunning());
    EXPECT_EQ(clone->GetClipName(), "");
    EXPECT_EQ(clone->GetTime(), 0.0f);

    const size_t originalCalls = controller.offsets.size();
    clone->Play(0, Clip("idle"));
    clone->Update(0.5f);
    // The clip's own second, not the original's override of four.
    ASSERT_FALSE(other.offsets.empty());
    EXPECT_FLOAT_EQ(other.offsets.back().u, 0.0f);
    EXPECT_FLOAT_EQ(other.offsets.back().v, 0.5f);
    EXPECT_EQ(controller.offsets.size(), originalCalls);
}

// Data that no loaded model would carry, but that a hand-built sheet or a script can give.
TEST(TextureAnimatorEdges, OddSheetsAndValuesStayDefined)
{
    sModelTextureAnim sheet = Sheet();
    sheet.columns = 0;
    sheet.clips["huge"] = {0, 3.0e38f, 1.0f, false};
    sheet.clips["backwards"] = {-5, -1, 1.0f, false};
    cRecordingController controller;
    cTextureAnimator animator(&controller, sheet);

    // No columns: the cells are taken as one column.
    animator.Play(0, Clip("once"));
    animator.SetTime(0.5f);
    EXPECT_EQ(animator.GetFrame(), 4);
    EXPECT_FLOAT_EQ(controller.offsets.back().u, 0.0f);
    EXPECT_FLOAT_EQ(controller.offsets.back().v, 2.0f);

    // A frame beyond any integer, and negative frames, neither overflow nor leave the sheet.
    animator.Play(0, Clip("huge"));
    animator.SetTime(0.5f);
    EXPECT_EQ(animator.GetFrame(), std::numeric_limits<int>::max());
    animator.Update(0.25f);
    EXPECT_EQ(animator.GetFrame(), 7);
    animator.Play(0, Clip("backwards"));
    EXPECT_FLOAT_EQ(controller.offsets.back().u, 0.0f);
    EXPECT_FLOAT_EQ(controller.offsets.back().v, 0.0f);

    // A duration override that is not a number, or negative, counts as zero.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), -2.0f})
    {
        animator.SetClipDuration("idle", bad);
        animator.Play(0, Clip("idle"));
        animator.Update(0.3f);
        EXPECT_EQ(animator.GetTime(), 0.0f);
        EXPECT_EQ(animator.GetFrame(), 0);
    }

    // Without a controller there is nobody to tell, and nothing breaks.
    cTextureAnimator orphan(nullptr, sheet);
    orphan.Play(0, Clip("idle"));
    orphan.Update(0.5f);
    EXPECT_EQ(orphan.GetFrame(), 4);
}
