// Each puzzle of the demo played by a player's recorded input in the real program ("--minigame
// KEY"), at 1/64 s a frame: first a wrong play, which must not win, then the close button (the
// puzzle opens again at once), then the play that wins it. The places clicked are read from the
// pictures the puzzle shows (see each input file), so a puzzle whose picture does not show where
// its pieces go cannot be finished this way. The recordings are the files KEY_input.txt of
// tests/game/data/puzzles, each with a line "# frames N" giving how long its run lasts; one program
// run per puzzle, so that they go side by side.

#include "support/GameProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

fs::path Recordings()
{
    return fs::path(KV2_SOURCE_DIR) / "tests" / "game" / "data" / "puzzles";
}

// The puzzles that have a recording, by key.
std::vector<std::string> RecordedKeys()
{
    std::vector<std::string> keys;
    const std::string suffix = "_input.txt";
    for (const fs::directory_entry& entry : fs::directory_iterator(Recordings()))
    {
        const std::string name = entry.path().filename().string();
        if (name.size() > suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            keys.push_back(name.substr(0, name.size() - suffix.size()));
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

// The "# frames N" line of a recording; 0 without one.
int FramesOf(const std::string& recording)
{
    std::istringstream lines(recording);
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind("# frames ", 0) == 0)
            return std::atoi(line.c_str() + 9);
    return 0;
}

class PuzzleInput : public game_process::cGameProcess, public ::testing::WithParamInterface<std::string>
{
protected:
    void SetUp() override { CopyDemo("puzzle_input"); }
};
} // namespace

TEST_P(PuzzleInput, AWrongPlayDoesNotWinAndThePlayThePicturesShowDoes)
{
    const fs::path input = Recordings() / (GetParam() + "_input.txt");
    const int frames = FramesOf(game_process::ReadText(input));
    ASSERT_GT(frames, 0) << input << " has no \"# frames N\" line";
    EXPECT_EQ(Run("--minigame " + GetParam() + " --frames " + std::to_string(frames) +
                  " --fixed-step 0.015625 --input '" + input.string() + "'"),
              0)
        << m_err;
    // Closed unsolved after the wrong play, then won; a wrong play that won would show "win" first.
    EXPECT_EQ(m_out, "(no result)\nwin\n") << m_err;
}

INSTANTIATE_TEST_SUITE_P(Puzzles, PuzzleInput, ::testing::ValuesIn(RecordedKeys()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// Every puzzle the program knows has its recording: the keys it lists for an unknown one.
class PuzzleRecordings : public game_process::cGameProcess
{
protected:
    void SetUp() override { CopyDemo("puzzle_recordings"); }
};

TEST_F(PuzzleRecordings, EveryPuzzleOfTheDemoHasOne)
{
    EXPECT_EQ(Run("--minigame none --frames 5"), 1);
    const std::string intro = "the keys are: ";
    const size_t start = m_err.find(intro);
    ASSERT_NE(start, std::string::npos) << m_err;
    std::istringstream list(
        m_err.substr(start + intro.size(), m_err.find('\n', start) - start - intro.size()));
    std::vector<std::string> keys;
    for (std::string key; std::getline(list, key, ',');)
        keys.push_back(key.substr(key.find_first_not_of(' ')));
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys.size(), 28u);
    EXPECT_EQ(keys, RecordedKeys());
}
