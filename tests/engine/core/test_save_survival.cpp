#include "engine/core/Singletone.h"
#include "engine/core/cConfig.h"
#include "engine/core/cXmlDocument.h"
#include "engine/core/cXmlNode.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Each saved version carries its generation and a padding whose length and letter follow from
// it, so that a file cut short or mixed from two versions cannot pass for a whole one.
std::string PaddingFor(long generation)
{
    return std::string(size_t(generation % 40 + 1) * 150, char('a' + generation % 26));
}

void SaveGeneration(cConfig& config, long generation)
{
    config.SetValue("generation", true, std::to_string(generation));
    config.SetValue("padding", true, PaddingFor(generation));
    config.Save();
}

// The generation of the file on disk, or -1 (with the reason) when it is not one whole version.
long ReadGeneration(const fs::path& file, std::string* problem)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    cXmlDocument document;
    if (!document.Parse(text.str(), "survival"))
    {
        *problem = "not XML: " + text.str().substr(0, 200);
        return -1;
    }
    const cXmlNode* items = document.GetRoot().FindChild("config");
    std::string generation, padding;
    for (const cXmlNode* item = items ? items->GetFirstChild() : nullptr; item; item = item->GetNext())
    {
        const cXmlNode* id = item->FindAttribute("id");
        const cXmlNode* value = item->FindAttribute("value");
        if (id && value && id->GetValue() == "generation")
            generation = value->GetValue();
        if (id && value && id->GetValue() == "padding")
            padding = value->GetValue();
    }
    const long number = generation.empty() ? -1 : std::stol(generation);
    if (number < 0 || padding != PaddingFor(number))
    {
        *problem = "generation \"" + generation + "\" with a padding of " + std::to_string(padding.size()) +
                   " characters";
        return -1;
    }
    return number;
}

// One lane: kills a saving child rounds times and checks the file after each kill. Returns
// an empty text when every file was whole, else what was wrong; *changes counts the kills after
// which a newer version than before was on disk.
std::string RunLane(const fs::path& home, int lane, int rounds, int maxDelayMicroseconds, int* changes)
{
    const fs::path file = home / "Corlin's games" / "kv2" / "kv2.xml";
    std::mt19937 random(2015 + unsigned(lane));
    std::uniform_int_distribution<int> delay(0, maxDelayMicroseconds);
    // Made once: every child saves through its copy of this configuration.
    cConfig config;
    config.SetValue("short_name", "kv2");
    config.Load();
    std::string problem;
    long seen = ReadGeneration(file, &problem);
    if (seen < 0)
        return "the first file is broken: " + problem;
    for (int round = 0; round < rounds; ++round)
    {
        int started[2];
        if (pipe(started) != 0)
            return "no pipe";
        const pid_t child = fork();
        if (child < 0)
            return "no fork";
        if (child == 0)
        {
            // Saves one generation after another until it is killed; the kill is timed from
            // the end of the first save, when the child runs at its steady pace.
            SaveGeneration(config, seen + 1);
            const char ready = 1;
            if (write(started[1], &ready, 1) != 1)
                _exit(1);
            for (long generation = seen + 2;; ++generation)
                SaveGeneration(config, generation);
        }
        // The kill falls at a random moment of the saving that follows.
        close(started[1]);
        char ready = 0;
        const bool childStarted = read(started[0], &ready, 1) == 1;
        close(started[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        const std::string where = "lane " + std::to_string(lane) + " round " + std::to_string(round) + ": ";
        if (!childStarted || !WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL)
            return where + "the child did not run until the kill";
        const long generation = ReadGeneration(file, &problem);
        if (generation < seen)
            return where + problem;
        *changes += generation > seen;
        seen = generation;
    }
    return {};
}

TEST(SaveSurvival, ConfigurationKilledWhileSavingIsAlwaysTheOldOrTheNewFileWhole)
{
    // 200 kills in four lanes that run side by side, each with its own per-user folder.
    constexpr int kLanes = 4;
    constexpr int kRounds = 50;
    cTestHome home("kv2_survival_");
    SingletoneBase::DestroyAll();
    // The kills spread over a few saves: their length is measured here, with the first one.
    std::vector<fs::path> homes;
    int slowestSave = 0;
    for (int lane = 0; lane < kLanes; ++lane)
    {
        homes.push_back(home.Root() / ("lane" + std::to_string(lane)));
        fs::create_directories(homes.back());
        setenv("XDG_DATA_HOME", homes.back().c_str(), 1);
        cConfig config;
        config.SetValue("short_name", "kv2");
        config.Load();
        const auto begin = std::chrono::steady_clock::now();
        SaveGeneration(config, 0);
        const auto took = std::chrono::steady_clock::now() - begin;
        slowestSave =
            std::max(slowestSave, int(std::chrono::duration_cast<std::chrono::microseconds>(took).count()));
    }
    const int maxDelay = std::min(3 * slowestSave + 1000, 30000);

    std::vector<pid_t> lanes;
    std::vector<int> reports;
    for (int lane = 0; lane < kLanes; ++lane)
    {
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        std::fflush(nullptr);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0)
        {
            close(report[0]);
            setenv("XDG_DATA_HOME", homes[size_t(lane)].c_str(), 1);
            int changes = 0;
            const std::string problem = RunLane(homes[size_t(lane)], lane, kRounds, maxDelay, &changes);
            // A save cut short leaves its temporary file behind, beside the whole one.
            int interrupted = 0;
            for (const auto& entry : fs::directory_iterator(homes[size_t(lane)] / "Corlin's games" / "kv2"))
                interrupted += entry.path().filename().string().rfind(".kv2.xml.tmp-", 0) == 0;
            const std::string text = problem.empty()
                                         ? "ok " + std::to_string(changes) + " " + std::to_string(interrupted)
                                         : problem;
            if (write(report[1], text.data(), text.size()) < 0)
                _exit(2);
            _exit(problem.empty() ? 0 : 1);
        }
        close(report[1]);
        lanes.push_back(pid);
        reports.push_back(report[0]);
    }
    int changes = 0;
    int interrupted = 0;
    for (int lane = 0; lane < kLanes; ++lane)
    {
        std::string text;
        char buffer[512];
        for (ssize_t n; (n = read(reports[size_t(lane)], buffer, sizeof(buffer))) > 0;)
            text.append(buffer, size_t(n));
        close(reports[size_t(lane)]);
        int status = 0;
        waitpid(lanes[size_t(lane)], &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
        ASSERT_EQ(text.rfind("ok ", 0), 0u) << text;
        std::istringstream counts(text.substr(3));
        int laneChanges = 0, laneInterrupted = 0;
        counts >> laneChanges >> laneInterrupted;
        changes += laneChanges;
        interrupted += laneInterrupted;
    }
    // Kills fell in the middle of a save, and saves finished between kills: both the old and
    // the new file were met whole.
    EXPECT_GT(interrupted, 0);
    EXPECT_GT(changes, 0);
}
} // namespace
