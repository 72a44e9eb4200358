// The real program run on a copy of the demo, as a player starts it: a folder of its own for each
// test (its own HOME, XDG folders and lock folder, so tests run side by side), headless drivers
// unless others are named, and the leak check on. Each run has its deadline (support/GameDeadline.h).
#pragma once

#include "support/GameDeadline.h"
#include "support/GameLeakCheck.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace game_process
{
namespace fs = std::filesystem;

inline std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class cGameProcess : public ::testing::Test
{
protected:
    // A copy of the demo in a folder named after TAG and the running test.
    void CopyDemo(const std::string& tag)
    {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "_" + test->name();
        for (char& c : name)
            if (c == '/')
                c = '_';
        m_root = fs::temp_directory_path() /
                 ("kv2_" + tag + "_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                  "_" + name);
        fs::remove_all(m_root);
        fs::create_directories(m_root / "home");
        fs::copy(fs::path(KV2_SOURCE_DIR) / "demo", Game(), fs::copy_options::recursive);
        // What an earlier run of the game in the source tree left there is not part of the demo.
        for (const char* output : {"kv2.txt", "my_data", "my_localization"})
            fs::remove_all(Game() / output);
    }
    void TearDown() override
    {
        // A game in the background that a failed assertion left running ends with the test.
        m_watches.clear();
        if (!m_root.empty())
            fs::remove_all(m_root);
    }

    // The game's working directory.
    fs::path Game() const { return m_root / "game"; }

    // Runs the program with ARGUMENTS in the copy, the ENVIRONMENT words (for example other SDL
    // drivers) after the headless ones; gives the exit status (-1 if it did not exit), standard
    // output in m_out and standard error in m_err. A program still running at its deadline (after
    // DEADLINE seconds, when given, and within the test's time) is described and killed, and the
    // status is kKilledAtDeadline: a run that hangs fails its test, saying where it stood.
    static constexpr int kKilledAtDeadline = 128 + 9;
    int Run(const std::string& arguments, const std::string& environment = "", int deadline = 0)
    {
        const std::string home = (m_root / "home").string();
        const std::string command = "cd '" + Game().string() + "' && " +
                                    "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy HOME='" + home +
                                    "' XDG_DATA_HOME='" + home + "/share' XDG_RUNTIME_DIR='" + home + "' " +
                                    environment + " " + GameLeakCheckEnvironment() + "'" + KV2_BINARY + "' " +
                                    arguments + " >'" + (m_root / "out.txt").string() + "' 2>'" +
                                    (m_root / "err.txt").string() + "'";
        const int status = game_deadline::System(command, {Game() / "kv2.txt", m_root / "err.txt"}, deadline);
        m_out = ReadText(m_root / "out.txt");
        m_err = ReadText(m_root / "err.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Starts the program with ARGUMENTS in the copy in the background, in an X window on DISPLAY,
    // without waiting for it: its process id lands in PidFile(), its exit status in StatusFile(),
    // what it writes on standard error in err.txt. The ENVIRONMENT words come after the game's own
    // (another audio driver, say). It has its deadline, and ends with the test.
    void StartOnDisplay(const std::string& display, const std::string& arguments = "",
                        const std::string& environment = "")
    {
        const std::string home = (m_root / "home").string();
        const std::string run = "cd '" + Game().string() + "' && env SDL_VIDEODRIVER=x11 DISPLAY='" +
                                display + "' SDL_AUDIODRIVER=dummy HOME='" + home + "' XDG_DATA_HOME='" +
                                home + "/share' XDG_RUNTIME_DIR='" + home + "' " + environment + " " +
                                GameLeakCheckEnvironment() + "sh -c 'echo $$ > \"$0\"; exec \"$@\"' '" +
                                PidFile().string() + "' '" + KV2_BINARY + "' " + arguments +
                                " >/dev/null 2>'" + (m_root / "err.txt").string() + "'; echo $? > '" +
                                StatusFile().string() + "'";
        fs::remove(PidFile());
        ASSERT_EQ(std::system(("(" + run + ") &").c_str()), 0);
        m_watches.push_back(std::make_unique<game_deadline::cGameWatch>(
            PidFile(), std::vector<fs::path>{Game() / "kv2.txt", m_root / "err.txt"}));
    }
    fs::path PidFile() const { return m_root / "pid"; }
    fs::path StatusFile() const { return m_root / "status"; }

    // The game's log of the last run.
    std::string Log() const { return ReadText(Game() / "kv2.txt"); }

    fs::path m_root;
    std::string m_out;
    std::string m_err;
    std::vector<std::unique_ptr<game_deadline::cGameWatch>> m_watches;
};
} // namespace game_process
