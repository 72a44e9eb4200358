// "--minigame KEY": the real program opens one puzzle headless, on a copy of the demo, from a
// stand-in location whose script opens it through the "game" command.

#include "support/DemoRoomRun.h"
#include "support/GameProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <sys/wait.h>

namespace
{
namespace fs = std::filesystem;

class MinigameProcess : public game_process::cGameProcess
{
protected:
    void SetUp() override { CopyDemo("minigame"); }

    // Plays KEY for FRAMES frames of 1/64 s with the recorded INPUT; its screenshots land in the
    // game's folder.
    void Play(const std::string& key, int frames, const std::string& input)
    {
        const fs::path file = m_root / "input.txt";
        {
            std::ofstream out(file);
            out << input;
        }
        ASSERT_EQ(Run("--minigame " + key + " --frames " + std::to_string(frames) +
                      " --fixed-step 0.015625 --input '" + file.string() + "'"),
                  0)
            << m_err;
    }

    sImage Shot(const std::string& name) const { return demo_room::LoadPicture(Game() / (name + ".png")); }
};

// Clicks at (x, y) on frames from FIRST, one every STEP frames.
std::string Clicks(int x, int y, int first, int count, int step = 21)
{
    std::string input;
    for (int i = 0; i < count; ++i)
    {
        const std::string frame = std::to_string(first + i * step);
        input += frame + " move " + std::to_string(x) + " " + std::to_string(y) + "\n" + frame +
                 " down left\n" + std::to_string(first + i * step + 1) + " up left\n";
    }
    return input;
}

// The recorded INPUT's lines in the order of their frames (a line's own order kept within a frame),
// so that what a picture's line follows is what came before it.
std::string InFrameOrder(const std::string& input)
{
    std::vector<std::pair<long, std::string>> lines;
    std::istringstream in(input);
    for (std::string line; std::getline(in, line);)
        lines.emplace_back(std::atol(line.c_str()), line);
    std::stable_sort(lines.begin(), lines.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string sorted;
    for (const auto& line : lines)
        sorted += line.second + "\n";
    return sorted;
}

// The frame's skip button and the bar beside it, which fills with the time the puzzle has been open
// and lights the button once full.
const picture_match::sMask kSkipBar = {"the skip button and its bar", {130, 652, 478, 696}};

// The picture ACTUAL as the picture EXPECTED (files of the game's folder), pixel for pixel but for
// the skip button's bar and the MASKS (the pointer where each was taken): a piece in another place,
// or a wheel turned, is a few hundred pixels. Pictures that differ are kept in the working folder.
void ExpectAlike(const fs::path& actual, const fs::path& expected, std::vector<picture_match::sMask> masks)
{
    masks.push_back(kSkipBar);
    const picture_match::sComparison match =
        picture_match::Compare(demo_room::LoadPicture(actual), demo_room::LoadPicture(expected), {}, masks);
    EXPECT_TRUE(match.Matches()) << actual.filename() << " differs from " << expected.filename() << ": "
                                 << match.Describe();
    if (!match.Matches())
        for (const fs::path& picture : {actual, expected})
        {
            std::error_code ignored;
            fs::copy_file(picture, fs::current_path() / ("minigame_process_" + picture.filename().string()),
                          fs::copy_options::overwrite_existing, ignored);
        }
}

// The pixels of the box [x0, x1) x [y0, y1) of the picture that pass the test.
template <class Test> int CountPixels(const sImage& image, u32 x0, u32 y0, u32 x1, u32 y1, Test test)
{
    int count = 0;
    for (u32 y = y0; y < y1 && y < image.height; ++y)
        for (u32 x = x0; x < x1 && x < image.width; ++x)
        {
            const u8* p = image.At(x, y);
            count += test(int(p[0]), int(p[1]), int(p[2])) ? 1 : 0;
        }
    return count;
}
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
    EXPECT_NE(Log().find("Minigame 'bag' closed: \"win\""), std::string::npos) << Log();
}

// Closed unsolved, the log names the outcome as standard output does, not with an empty string.
TEST_F(MinigameProcess, AClosedPuzzlesLogLineSaysWhatStandardOutputSays)
{
    Play("bag", 82, "40 move 872 94\n40 down left\n41 up left\n");
    EXPECT_EQ(m_out, "(no result)\n") << m_err;
    const std::string log = Log();
    EXPECT_NE(log.find("Minigame 'bag' closed: \"(no result)\""), std::string::npos) << log;
    EXPECT_EQ(log.find("closed: \"\""), std::string::npos) << log;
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
    ExpectAlike(m_root / "early.png", m_root / "reopened.png",
                {demo_room::PointerMask(file, "early"), demo_room::PointerMask(file, "reopened")});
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

// A level designer plays a puzzle to its end and sees one result for it: after the win the puzzle
// opens again as it was at first, not solved, and waits for a new play. The picture puzzle keeps
// its pieces where they lie when it closes, so opened again after its win it was still solved and
// won again by itself, "win" after "win" for as long as the program ran.
TEST_F(MinigameProcess, AfterAWinThePuzzleOpensAgainUnsolvedAndTheResultShowsOnce)
{
    const fs::path recording = fs::path(KV2_SOURCE_DIR) / "tests/game/data/puzzles/picture_input.txt";
    // The recorded play (a wrong play, the close button, the winning swaps, the last at frame 388),
    // a picture of the first opening, and one long after the win.
    const fs::path file = m_root / "picture_input.txt";
    {
        std::ofstream out(file);
        out << InFrameOrder(game_process::ReadText(recording) + "29 screenshot first.png\n"
                                                                "1180 screenshot after_win.png\n");
    }
    EXPECT_EQ(Run("--minigame picture --frames 1200 --fixed-step 0.015625 --input '" + file.string() + "'"),
              0)
        << m_err;
    EXPECT_EQ(m_out, "(no result)\nwin\n") << m_err;
    const std::string log = Log();
    EXPECT_EQ(log.find("error"), std::string::npos) << log;

    // The new play starts from the template's pieces, shuffled as at the first opening.
    const sImage first = demo_room::LoadPicture(Game() / "first.png");
    const sImage again = demo_room::LoadPicture(Game() / "after_win.png");
    ASSERT_FALSE(first.IsEmpty());
    ASSERT_FALSE(again.IsEmpty());
    // The pointer stands at the screen's corner until the recording first moves it.
    ExpectAlike(Game() / "after_win.png", Game() / "first.png",
                {demo_room::PointerMask(file, "first.png"),
                 demo_room::PointerMask(file, "after_win.png"),
                 {"the pointer where it starts", {0, 0, 48, 64}}});
}

// Steered far up and right, the chart lies down and left of the sight, over the scope's lower rim:
// it shows only inside the rim, which stays brass. The cursor rests on the last arrow clicked,
// which shows its whole disc.
TEST_F(MinigameProcess, TheChartShowsOnlyInsideTheScopesRim)
{
    const std::string input =
        Clicks(820, 348, 40, 7) + Clicks(860, 388, 40 + 7 * 21, 5) + "320 screenshot far.png\n";
    Play("periscope", 330, input);
    const sImage far = Shot("far");
    ASSERT_FALSE(far.IsEmpty()) << m_err;
    const auto sea = [](int r, int, int b) { return b > 90 && b > r + 40; };
    // The chart: just inside the rim's lower edge, and not on the rim below it (right of the blue
    // skip button; the frame's own border starts at y 680).
    EXPECT_GT(CountPixels(far, 256, 640, 590, 660, sea), 2000);
    EXPECT_EQ(CountPixels(far, 256, 667, 590, 680, sea), 0);
    // The right arrow's brass disc, on both sides of its middle (the arrow is dark ink).
    const auto brass = [](int r, int g, int b) { return r > 150 && g > 100 && b < 110; };
    EXPECT_GT(CountPixels(far, 842, 370, 858, 406, brass), 150);
    EXPECT_GT(CountPixels(far, 862, 370, 878, 386, brass), 60);
}

// The loose wires lie in their tray above the frame's skip button and bar, clear of the strip a
// room's game panel covers (below y 656), and below the board's bottom row of sockets.
TEST_F(MinigameProcess, TheConnectorsTrayLiesAboveTheFramesButtons)
{
    Play("connectors", 62, "60 screenshot open.png\n");
    const sImage open = Shot("open");
    ASSERT_FALSE(open.IsEmpty()) << m_err;
    const auto copper = [](int r, int g, int b) { return r > 170 && g > 90 && g < 150 && b < 90; };
    EXPECT_GT(CountPixels(open, 200, 580, 800, 650, copper), 500);
    EXPECT_EQ(CountPixels(open, 120, 652, 900, 704, copper), 0);
}

// At the opening the ruler hangs clear of the description along the frame's top.
TEST_F(MinigameProcess, TheGlobesRulerLeavesTheDescriptionClear)
{
    Play("globe", 32, "30 screenshot open.png\n");
    const sImage open = Shot("open");
    ASSERT_FALSE(open.IsEmpty()) << m_err;
    // The ruler's paper is warm; the description's letters are white.
    const auto paper = [](int r, int g, int b) { return r > 200 && g > 180 && r - b > 30; };
    EXPECT_GT(CountPixels(open, 400, 150, 440, 250, paper), 500);
    // Below the frame's top bar, where the description's lower lines stand.
    EXPECT_EQ(CountPixels(open, 380, 90, 645, 140, paper), 0);
}

// The chart comes up to the frame's top bar: the description stands on the bar on one line, none
// of its letters below the bar on the chart's edge.
TEST_F(MinigameProcess, ThePeriscopesDescriptionStandsOnTheBarClearOfTheChart)
{
    Play("periscope", 42, "40 screenshot open.png\n");
    const sImage open = Shot("open");
    ASSERT_FALSE(open.IsEmpty()) << m_err;
    const auto letter = [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; };
    // The bar runs from y 64 to 101; the chart's top edge lies at y 104.
    EXPECT_GT(CountPixels(open, 360, 66, 670, 100, letter), 150);
    EXPECT_EQ(CountPixels(open, 380, 102, 650, 130, letter), 0);
}

// Closed by its close button and opened again by the location's script while the cursor rests on
// that button, the puzzle shows the button's whole disc (lit, as the cursor is over it) from the
// first frames it fades in (it has faded out by frame 64), and the skip button, disabled until its
// bar fills, whole and greyed.
TEST_F(MinigameProcess, OpenedAgainItsButtonsShowWholeFaces)
{
    std::string input = "40 move 872 94\n40 down left\n41 up left\n";
    for (int frame = 68; frame <= 80; frame += 4)
        input += std::to_string(frame) + " screenshot shot" + std::to_string(frame) + ".png\n";
    Play("bag", 82, input);
    EXPECT_EQ(m_out, "(no result)\n") << m_err;
    // Red against the black floor, whatever the fade has reached.
    const auto red = [](int r, int g, int b) { return r > g + 25 && r > b + 25; };
    const auto lit = [](int r, int g, int b) { return r + g + b > 30; };
    for (int frame = 68; frame <= 80; frame += 4)
    {
        SCOPED_TRACE(frame);
        const sImage shot = Shot("shot" + std::to_string(frame));
        ASSERT_FALSE(shot.IsEmpty()) << m_err;
        // The close button's disc (852..892 by 74..114) on both sides of its middle; the cursor's
        // arrow covers part of the right half.
        EXPECT_GT(CountPixels(shot, 853, 75, 870, 113, red), 150);
        EXPECT_GT(CountPixels(shot, 874, 75, 891, 92, red), 60);
        // The skip button (132..252 by 654..694) across its middle, where a face cut in two
        // would leave the black stand-in floor.
        EXPECT_GT(CountPixels(shot, 180, 664, 204, 686, lit), 300);
    }
}

// A machine part looks the same upright and half turned, as it fits its outline either way: the
// wide part carried over its outline, then turned by six right clicks.
TEST_F(MinigameProcess, AHalfTurnedDevicePartLooksAsItFits)
{
    // The start of the recorded play, up to the wide part taken (at frame 130, where the second
    // opening scattered it), then carried onto its outline and turned.
    const std::string recording =
        game_process::ReadText(fs::path(KV2_SOURCE_DIR) / "tests/game/data/puzzles/device_input.txt");
    std::string input = recording.substr(0, recording.find("132 move"));
    input += "132 move 420 424\n136 screenshot upright.png\n";
    for (int i = 0; i < 6; ++i)
        input += std::to_string(138 + 2 * i) + " down right\n" + std::to_string(139 + 2 * i) + " up right\n";
    input += "156 screenshot turned.png\n";
    Play("device", 158, input);
    const sImage upright = Shot("upright");
    const sImage turned = Shot("turned");
    ASSERT_FALSE(upright.IsEmpty()) << m_err;
    ASSERT_FALSE(turned.IsEmpty()) << m_err;
    // The part (120 x 80) around the cursor: the same pixels both ways, but for its rounded edges.
    int differing = 0;
    int shown = 0;
    for (u32 y = 380; y < 470; ++y)
        for (u32 x = 355; x < 485; ++x)
        {
            const u8* a = upright.At(x, y);
            const u8* b = turned.At(x, y);
            differing += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 40;
            shown += std::abs(int(a[0]) - 170) < 40 && std::abs(int(a[1]) - 120) < 40;
        }
    EXPECT_GT(shown, 3000);
    EXPECT_LT(differing, 150);
}
