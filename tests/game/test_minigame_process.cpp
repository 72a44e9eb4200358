// "--minigame KEY": the real program opens one puzzle headless, on a copy of the demo, from a
// stand-in location whose script opens it through the "game" command.

#include "support/DemoRoomRun.h"
#include "support/GameProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>

namespace
{
namespace fs = std::filesystem;

class MinigameProcess : public game_process::cGameProcess
{
protected:
    void SetUp() override { CopyDemo("minigame"); }
};
} // namespace

// One program run per key, so that the runs go side by side.
class MinigameProcessKey : public MinigameProcess, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(MinigameProcessKey, OpensHeadlessAndTheProgramEndsCleanly)
{
    EXPECT_EQ(Run(std::string("--minigame ") + GetParam() + " --frames 30 --fixed-step 0.015625"), 0)
        << m_err;
    EXPECT_EQ(m_err.find("refused"), std::string::npos) << m_err;
    EXPECT_EQ(m_err.find("Error"), std::string::npos) << m_err;
}

INSTANTIATE_TEST_SUITE_P(Keys, MinigameProcessKey,
                         ::testing::Values("bag", "code_enter1", "code_enter2", "computer", "connectors",
                                           "device", "faces", "wire", "terminal", "periscope", "statue",
                                           "safe", "platens", "tube"));

// The drag and keypad puzzles' templates, written by tools/minigame_templates_drag.py.
INSTANTIATE_TEST_SUITE_P(DragKeys, MinigameProcessKey,
                         ::testing::Values("fan", "fingers", "glass", "hammer", "key", "l10_terminal",
                                           "l6_box", "phone"));

// The last six templates, written by tools/minigame_templates_board.py.
INSTANTIATE_TEST_SUITE_P(LaterKeys, MinigameProcessKey,
                         ::testing::Values("picture", "skull", "tower", "triangles", "globe", "lock"));

TEST_F(MinigameProcess, AnUnknownKeyListsTheKeysAndFails)
{
    EXPECT_EQ(Run("--minigame Bag --frames 5"), 1);
    EXPECT_NE(m_err.find("minigame 'Bag' not registered"), std::string::npos) << m_err;
    EXPECT_NE(m_err.find("bag, connectors"), std::string::npos) << m_err;
}

TEST_F(MinigameProcess, RecordedClicksWinTheBag)
{
    const std::string input = std::string(KV2_SOURCE_DIR) + "/tests/game/data/bag_input.txt";
    EXPECT_EQ(Run("--minigame bag --frames 400 --fixed-step 0.015625 --input '" + input + "'"), 0) << m_err;
    EXPECT_EQ(m_out, "win\n") << m_err;
}

// Driven as a player would: the puzzle is opened by the stand-in location's script, over the game's
// panel (hidden), so a click outside the frame closes it once 0.4 s have passed since it opened, and
// not before; the script then takes its branch for a puzzle closed unsolved and opens it again. A
// click inside the frame on nothing of the puzzle leaves it open, the close button closes it, and
// the combination wins it through the script's win branch.
TEST_F(MinigameProcess, AClickOutsideClosesThePuzzleAndTheLocationsScriptOpensItAgain)
{
    std::string input = "# at 1/64 s a frame; back-buffer pixels, y down\n"
                        "2 move 40 40\n"
                        "10 down left\n"
                        "11 up left\n"
                        "20 screenshot early\n"
                        "50 down left\n"
                        "51 up left\n"
                        "110 screenshot reopened\n"
                        "120 move 512 200\n"
                        "120 down left\n"
                        "121 up left\n"
                        "140 move 872 94\n"
                        "140 down left\n"
                        "141 up left\n";
    // The bag's combination, wheel by wheel (centres on y 436, 80 pixels apart from x 314).
    const int turns[] = {3, 1, 4, 1, 5, 2};
    int frame = 200;
    for (int wheel = 0; wheel < 6; ++wheel)
    {
        input += std::to_string(frame) + " move " + std::to_string(314 + 80 * wheel) + " 436\n";
        for (int i = 0; i < turns[wheel]; ++i, frame += 2)
            input += std::to_string(frame) + " down left\n" + std::to_string(frame + 1) + " up left\n";
        ++frame;
    }
    const fs::path file = m_root / "outside_input.txt";
    {
        std::ofstream out(file);
        out << input;
    }
    EXPECT_EQ(Run("--minigame bag --frames 450 --fixed-step 0.015625 --input '" + file.string() +
                  "' --screenshot '" + (m_root / "last.png").string() + "'"),
              0)
        << m_err;
    // Two closes without a result (outside, then the close button), then the win.
    EXPECT_EQ(m_out, "(no result)\n(no result)\nwin\n") << m_err;
    const std::string log = Log();
    EXPECT_NE(log.find("Location 'minigame_stand_in' shows"), std::string::npos) << log;
    EXPECT_EQ(log.find("error"), std::string::npos) << log;

    // Opened again by the script, the puzzle is drawn as it was at first.
    const sImage early = demo_room::LoadPicture(m_root / "early.png");
    const sImage reopened = demo_room::LoadPicture(m_root / "reopened.png");
    ASSERT_FALSE(early.IsEmpty());
    ASSERT_FALSE(reopened.IsEmpty());
    EXPECT_GT(demo_room::MatchingShare(early, reopened), 0.97);
    // The frame's top bar, brown, over the stand-in's black floor.
    const u8* bar = early.At(500, 70);
    EXPECT_GT(int(bar[0]), 100);
    EXPECT_GT(int(bar[0]), int(bar[2]) + 30);
    // Nothing of the title scenes shows through the puzzle: inside the frame, above the bag, where
    // the widget gallery's labels "Hoist" and "Locked" would be, the frame is black.
    for (int y = 118; y < 140; ++y)
        for (int x = 270; x < 530; ++x)
        {
            const u8* pixel = early.At(x, y);
            ASSERT_LT(int(pixel[0]) + int(pixel[1]) + int(pixel[2]), 60) << "at " << x << ", " << y;
        }
}
