// "--minigame KEY": the real program opens one puzzle headless, on a copy of the demo.

#include "support/GameLeakCheck.h"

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

class MinigameProcess : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = fs::temp_directory_path() /
                 ("kv2_minigame_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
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
                                    "' " + GameLeakCheckEnvironment() + "'" + KV2_BINARY + "' " + arguments +
                                    " >'" + (m_root / "out.txt").string() + "' 2>'" +
                                    (m_root / "err.txt").string() + "'";
        const int status = std::system(command.c_str());
        m_out = Read(m_root / "out.txt");
        m_err = Read(m_root / "err.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    static std::string Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path m_root;
    std::string m_out;
    std::string m_err;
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
                         ::testing::Values("fan", "fingers", "glass", "hammer", "key", "l10_terminal", "l6_box",
                                           "phone"));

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
