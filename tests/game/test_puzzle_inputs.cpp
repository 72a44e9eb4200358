// Each puzzle of the demo played by a player's recorded input in the real program ("--minigame
// KEY"), at 1/64 s a frame: first a wrong play, which must not win, then the close button (the
// puzzle opens again at once), then the play that wins it. The places clicked are read from the
// pictures the puzzle shows (see each input file), so a puzzle whose picture does not show where
// its pieces go cannot be finished this way. One program run per puzzle, so that they go side by
// side.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>

namespace
{
namespace fs = std::filesystem;

struct sPuzzlePlay
{
    const char* key;
    // The frames the run lasts: enough for both plays and the victory.
    int frames;
};

void PrintTo(const sPuzzlePlay& play, std::ostream* out)
{
    *out << play.key;
}

std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class PuzzleInput : public ::testing::TestWithParam<sPuzzlePlay>
{
protected:
    void SetUp() override
    {
        m_root = fs::temp_directory_path() /
                 ("kv2_puzzle_input_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                  "_" + GetParam().key);
        fs::remove_all(m_root);
        fs::create_directories(m_root / "home");
        fs::copy(fs::path(KV2_SOURCE_DIR) / "demo", m_root / "game", fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(m_root); }

    // The exit status; standard output and error are kept.
    int Run(const std::string& arguments)
    {
        const std::string home = (m_root / "home").string();
        const std::string command = "cd '" + (m_root / "game").string() +
                                    "' && env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy HOME='" + home +
                                    "' XDG_DATA_HOME='" + home + "/share' XDG_RUNTIME_DIR='" + home +
                                    "' ASAN_OPTIONS=detect_leaks=0 '" + KV2_BINARY + "' " + arguments +
                                    " >'" + (m_root / "out.txt").string() + "' 2>'" +
                                    (m_root / "err.txt").string() + "'";
        const int status = std::system(command.c_str());
        m_out = Read(m_root / "out.txt");
        m_err = Read(m_root / "err.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path m_root;
    std::string m_out;
    std::string m_err;
};
} // namespace

TEST_P(PuzzleInput, AWrongPlayDoesNotWinAndThePlayThePicturesShowDoes)
{
    const sPuzzlePlay& play = GetParam();
    const std::string input =
        std::string(KV2_SOURCE_DIR) + "/tests/game/data/puzzles/" + play.key + "_input.txt";
    ASSERT_TRUE(fs::exists(input)) << input;
    EXPECT_EQ(Run(std::string("--minigame ") + play.key + " --frames " + std::to_string(play.frames) +
                  " --fixed-step 0.015625 --input '" + input + "'"),
              0)
        << m_err;
    // Closed unsolved after the wrong play, then won; a wrong play that won would show "win" first.
    EXPECT_EQ(m_out, "(no result)\nwin\n") << m_err;
}

// The device, tube and platens recordings were timed on a launcher that opened the puzzle straight
// away; since it opens through a stand-in location's script, they are to be recorded again.
INSTANTIATE_TEST_SUITE_P(Puzzles, PuzzleInput,
                         ::testing::Values(sPuzzlePlay{"periscope", 950}, sPuzzlePlay{"bag", 320},
                                           sPuzzlePlay{"code_enter1", 380}, sPuzzlePlay{"code_enter2", 380}),
                         [](const ::testing::TestParamInfo<sPuzzlePlay>& info) { return info.param.key; });
