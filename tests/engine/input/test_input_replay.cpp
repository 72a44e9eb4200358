#include "engine/input/cInputManager.h"
#include "engine/input/cInputReplay.h"
#include "platform/KeyCodes.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

namespace
{
// Warnings reach stderr too, where the tests read them; set before the log exists.
const bool kLogToStderr = setenv("KV2_LOG_STDERR", "1", 1) == 0;

class InputReplayTest : public ::testing::Test
{
protected:
    void Frame(u32 frame)
    {
        replay.Feed(frame, &input);
        input.Update(0.02f);
    }
    const sInputRecord& Mouse() const { return input.GetRecord(cInputManager::kMouse); }
    const sInputRecord& Keys() const { return input.GetRecord(cInputManager::kKeyboard); }

    cInputManager input;
    cInputReplay replay;
};
} // namespace

TEST_F(InputReplayTest, EventsArriveInTheirFrames)
{
    replay.Parse("# a click and a typed letter\n"
                 "1 move 100 200\n"
                 "2 down left\r\n"
                 "3 up left   # comment after an event\n"
                 "3 move 110 210\n"
                 "5 key_down 0x1E\n"
                 "5 text \xC3\xA9\n"
                 "6 key_up 30\n"
                 "7 down right\n"
                 "7 up right\n",
                 "test");
    EXPECT_EQ(replay.GetEventCount(), 9u);
    Frame(0);
    EXPECT_FALSE(Mouse().IsDown(cInputManager::kMouseLeft));
    Frame(1);
    EXPECT_EQ(input.GetPosition(cInputManager::kMouse).x, 100.0f);
    EXPECT_EQ(input.GetPosition(cInputManager::kMouse).y, 200.0f);
    Frame(2);
    EXPECT_TRUE(Mouse().IsPressed(cInputManager::kMouseLeft));
    Frame(3);
    EXPECT_TRUE(Mouse().IsReleased(cInputManager::kMouseLeft));
    EXPECT_EQ(input.GetPosition(cInputManager::kMouse).x, 110.0f);
    EXPECT_EQ(input.GetDelta(cInputManager::kMouse).x, 10.0f);
    Frame(4);
    Frame(5);
    EXPECT_TRUE(Keys().IsPressed(platform::KeyA));
    std::u16string typed;
    EXPECT_TRUE(input.GetTypedText(typed));
    EXPECT_EQ(typed, u"\u00E9");
    Frame(6);
    EXPECT_TRUE(Keys().IsReleased(platform::KeyA));
    // Pressed and let go within one frame still counts as pressed in it.
    Frame(7);
    EXPECT_TRUE(Mouse().IsPressed(cInputManager::kMouseRight));
}

TEST_F(InputReplayTest, TheCursorIsKeptInBackBufferPixels)
{
    // However the window shows the back buffer (here back = window x 2 + 10 across), the replay puts
    // the cursor where the input manager reads the recorded back-buffer pixel.
    input.SetCursorTransform(2.0f, 2.0f, 10.0f, 0.0f);
    replay.Parse("0 move 210 300\n", "test");
    Frame(0);
    EXPECT_EQ(input.GetPosition(cInputManager::kMouse).x, 210.0f);
    EXPECT_EQ(input.GetPosition(cInputManager::kMouse).y, 300.0f);
}

TEST_F(InputReplayTest, RecordedPositionsFollowTheScreenScaledIntoALargerBackBuffer)
{
    // Recorded on the 1024 x 768 screen; the back buffer shows that screen at the placement, and the
    // window shows the back buffer through the cursor transform.
    struct sCase
    {
        f32 x, y, width, height; // the screen's placement in the back buffer
        f32 scale, offsetX;       // back = window * scale + offset, across
        int recordedX, recordedY;
        f32 expectedX, expectedY; // back-buffer pixels
    };
    const sCase cases[] = {
        {0, 0, 1024, 768, 1, 0, 512, 300, 512, 300},              // the screen's own size
        {0, 0, 1600, 1200, 1, 0, 512, 300, 800, 468.75f},         // fullscreen on a larger display
        {160, 0, 960, 720, 1, 0, 1024, 768, 1120, 720},           // wide display, bars beside
        {160, 0, 960, 720, 2, 10, 0, 384, 160, 360},              // and a window twice as small
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.width);
        cInputManager one;
        cInputReplay play;
        one.SetCursorTransform(c.scale, c.scale, c.offsetX, 0.0f);
        play.SetScreenPlacement(c.x, c.y, c.width, c.height);
        play.Parse("0 move " + std::to_string(c.recordedX) + " " + std::to_string(c.recordedY) + "\n", "test");
        play.Feed(0, &one);
        one.Update(0.0f);
        EXPECT_NEAR(one.GetPosition(cInputManager::kMouse).x, c.expectedX, c.scale);
        EXPECT_NEAR(one.GetPosition(cInputManager::kMouse).y, c.expectedY, c.scale);
    }
    // A placement of no size is refused, and positions stay as recorded.
    CaptureStderr();
    replay.SetScreenPlacement(0, 0, 0, 768);
    EXPECT_NE(GetCapturedStderr().find("cannot be placed"), std::string::npos);
    replay.Parse("0 move 210 300\n", "test");
    Frame(0);
    EXPECT_EQ(input.GetPosition(cInputManager::kMouse).x, 210.0f);
    EXPECT_EQ(input.GetPosition(cInputManager::kMouse).y, 300.0f);
}

TEST_F(InputReplayTest, BadLinesAreLoggedAndSkipped)
{
    const char* const bad[] = {
        "x move 1 2",          "-1 move 1 2",  "3 move 1",       "3 move a b",       "3 jump",
        "3 down sideways",     "3 key_down 0", "3 key_down 256", "3 key_down 0x1E0", "3 text",
        "99999999999 up left", "3 screenshot",   "3 screenshot a/b", "3 screenshot ..",  "3 screenshot a b",
    };
    for (const char* line : bad)
    {
        SCOPED_TRACE(line);
        cInputReplay one;
        CaptureStderr();
        one.Parse(line, "bad.txt");
        const std::string log = GetCapturedStderr();
        EXPECT_NE(log.find("bad.txt, line 1"), std::string::npos) << log;
        EXPECT_TRUE(one.IsEmpty());
    }
    // Good lines around a bad one still count.
    replay.Parse("1 down left\nnonsense\n2 up left\n\n   \n", "mixed.txt");
    EXPECT_EQ(replay.GetEventCount(), 2u);
}

// A file of junk says a few of its lines and counts the rest: the log stays far smaller than the
// file, whatever the lines are.
TEST_F(InputReplayTest, JunkLinesAreSaidAFewTimesAndCounted)
{
    auto repeat = [](const std::string& lines, int times)
    {
        std::string text;
        for (int i = 0; i < times; ++i)
            text += lines;
        return text;
    };
    const int said = cInputReplay::kMaxLoggedBadLines;
    struct Case
    {
        const char* what;
        std::string text;
        size_t events;
        int bad;
    };
    const Case cases[] = {
        {"lines of junk", repeat("junk\n", 200000), 0, 200000},
        {"one long line", std::string(1 << 20, 'x'), 0, 1},
        {"good lines between bad ones", repeat("3 jump\n1 down left\n", said + 10), size_t(said + 10),
         said + 10},
        {"as many bad lines as are said", repeat("x\r\n", said), 0, said},
        {"one bad line more", repeat("x\r\n", said + 1), 0, said + 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        cInputReplay one;
        CaptureStderr();
        one.Parse(c.text, "junk.txt");
        const std::string log = GetCapturedStderr();
        EXPECT_EQ(one.GetEventCount(), c.events);
        EXPECT_LT(log.size(), 8192u) << log.substr(0, 2000);
        int lines = 0;
        for (size_t at = log.find("is not an event and is skipped"); at != std::string::npos;
             at = log.find("is not an event and is skipped", at + 1))
            ++lines;
        EXPECT_EQ(lines, std::min(c.bad, said));
        const int more = c.bad - said;
        const std::string count = "Recorded input junk.txt: " + std::to_string(more) +
                                  " more lines that are not events are skipped";
        EXPECT_EQ(log.find(count) != std::string::npos, more > 0) << log.substr(0, 2000);
        EXPECT_EQ(log.find("more lines that are not events") != std::string::npos, more > 0);
    }
}

TEST_F(InputReplayTest, AMissingFileIsReported)
{
    cTestHome home("kv2_replay_");
    home.Enter();
    CaptureStderr();
    EXPECT_FALSE(replay.Load("no_such_input.txt"));
    EXPECT_NE(GetCapturedStderr().find("could not be opened"), std::string::npos);
    EXPECT_TRUE(replay.IsEmpty());
    cTestHome::WriteFile("input.txt", "4 down left\n5 up left\n");
    EXPECT_TRUE(replay.Load("input.txt"));
    EXPECT_EQ(replay.GetEventCount(), 2u);
}

// A recording larger than any real one is refused with a message, not read for minutes: also one
// beyond 4 GiB, whose size read modulo 4 GiB looks small.
TEST_F(InputReplayTest, ARecordingOverTheSizeLimitIsRefused)
{
    cTestHome home("kv2_replay_");
    home.Enter();
    const std::string line = "1 down left\n";
    struct Case
    {
        const char* what;
        std::uintmax_t size;
        bool loads;
    };
    const Case cases[] = {
        {"at the limit", cInputReplay::kMaxFileBytes, true},
        {"a byte over it", cInputReplay::kMaxFileBytes + 1u, false},
        {"4 GiB and a line", (std::uintmax_t(1) << 32) + line.size(), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The line, then a comment up to the size (sparse: the rest of the file is zero bytes).
        cTestHome::WriteFile("input.txt", line + "#");
        std::error_code error;
        std::filesystem::resize_file("input.txt", c.size, error);
        if (error)
        {
            ADD_FAILURE() << "no file of " << c.size << " bytes could be made: " << error.message();
            continue;
        }
        CaptureStderr();
        EXPECT_EQ(replay.Load("input.txt"), c.loads);
        const std::string said = GetCapturedStderr();
        EXPECT_EQ(replay.GetEventCount(), c.loads ? 1u : 0u);
        EXPECT_EQ(said.find("The recorded input \"input.txt\" is larger than 8 MiB; it is not replayed") !=
                      std::string::npos,
                  !c.loads)
            << said;
    }
}

namespace
{
int s_waits = 0;
void CountWait()
{
    ++s_waits;
}
} // namespace

TEST_F(InputReplayTest, AWaitLineCallsTheGamesWaitWhenItsFrameComes)
{
    replay.Parse("3 wait_loading\n2 down left\n3 up left\n", "wait.txt");
    s_waits = 0;
    // Without a wait installed the line does nothing.
    replay.Feed(5, cInputManager::GetInstance());
    EXPECT_EQ(s_waits, 0);
    cInputReplay waiting;
    waiting.Parse("3 wait_loading\n2 down left\n", "wait.txt");
    EXPECT_EQ(waiting.GetEventCount(), 2u);
    waiting.SetLoadingWait(&CountWait);
    waiting.Feed(2, cInputManager::GetInstance());
    EXPECT_EQ(s_waits, 0);
    waiting.Feed(3, cInputManager::GetInstance());
    EXPECT_EQ(s_waits, 1);
    waiting.Feed(4, cInputManager::GetInstance());
    EXPECT_EQ(s_waits, 1);
}

// A screenshot line is handed over once its frame is drawn (TakeScreenshots), by a plain file name
// ending in ".png"; names that would leave the chosen folder do not read.
TEST_F(InputReplayTest, AScreenshotLineIsSavedAfterItsFrameIsDrawn)
{
    replay.Parse("2 screenshot room\n4 screenshot Puzzle.PNG\n4 screenshot c\\d\n", "shots.txt");
    EXPECT_EQ(replay.GetEventCount(), 2u);
    std::vector<std::string> saved;
    replay.SetScreenshot([&saved](const std::string& name) { saved.push_back(name); });
    replay.Feed(1, &input);
    replay.TakeScreenshots();
    EXPECT_TRUE(saved.empty());
    replay.Feed(2, &input);
    EXPECT_TRUE(saved.empty()); // not before the frame is drawn
    replay.TakeScreenshots();
    replay.TakeScreenshots();
    ASSERT_EQ(saved, (std::vector<std::string>{"room.png"}));
    replay.Feed(4, &input);
    replay.TakeScreenshots();
    EXPECT_EQ(saved, (std::vector<std::string>{"room.png", "Puzzle.PNG"}));
}
