// The real program run on a copy of the demo, as a player starts it: a folder of its own for each
// test (its own HOME, XDG folders and lock folder, so tests run side by side), headless drivers
// unless others are named, and the leak check on.
#pragma once

#include "support/GameLeakCheck.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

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
        if (!m_root.empty())
            fs::remove_all(m_root);
    }

    // The game's working directory.
    fs::path Game() const { return m_root / "game"; }

    // Runs the program with ARGUMENTS in the copy, the ENVIRONMENT words (for example other SDL
    // drivers) after the headless ones; gives the exit status (-1 if it did not exit), standard
    // output in m_out and standard error in m_err. With a DEADLINE in seconds, a program still
    // running then is killed, and the status is kKilledAtDeadline: a run that hangs fails its test
    // instead of holding it.
    static constexpr int kKilledAtDeadline = 128 + 9;
    int Run(const std::string& arguments, const std::string& environment = "", int deadline = 0)
    {
        const std::string home = (m_root / "home").string();
        const std::string killer = deadline > 0 ? "timeout -s KILL " + std::to_string(deadline) + " " : "";
        const std::string command = "cd '" + Game().string() + "' && " + killer +
                                    "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy HOME='" + home +
                                    "' XDG_DATA_HOME='" + home + "/share' XDG_RUNTIME_DIR='" + home + "' " +
                                    environment + " " + GameLeakCheckEnvironment() + "'" + KV2_BINARY + "' " +
                                    arguments + " >'" + (m_root / "out.txt").string() + "' 2>'" +
                                    (m_root / "err.txt").string() + "'";
        const int status = std::system(command.c_str());
        m_out = ReadText(m_root / "out.txt");
        m_err = ReadText(m_root / "err.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Starts the program with ARGUMENTS in the copy in the background, in an X window on DISPLAY,
    // without waiting for it: its process id lands in PidFile(), its exit status in StatusFile(),
    // what it writes on standard error in err.txt.
    void StartOnDisplay(const std::string& display, const std::string& arguments = "")
    {
        const std::string home = (m_root / "home").string();
        const std::string run = "cd '" + Game().string() + "' && env SDL_VIDEODRIVER=x11 DISPLAY='" +
                                display + "' SDL_AUDIODRIVER=dummy HOME='" + home + "' XDG_DATA_HOME='" +
                                home + "/share' XDG_RUNTIME_DIR='" + home + "' " +
                                GameLeakCheckEnvironment() + "sh -c 'echo $$ > \"$0\"; exec \"$@\"' '" +
                                PidFile().string() + "' '" + KV2_BINARY + "' " + arguments +
                                " >/dev/null 2>'" + (m_root / "err.txt").string() + "'; echo $? > '" +
                                StatusFile().string() + "'";
        ASSERT_EQ(std::system(("(" + run + ") &").c_str()), 0);
    }
    fs::path PidFile() const { return m_root / "pid"; }
    fs::path StatusFile() const { return m_root / "status"; }

    // The game's log of the last run.
    std::string Log() const { return ReadText(Game() / "kv2.txt"); }

    fs::path m_root;
    std::string m_out;
    std::string m_err;
};
} // namespace game_process
