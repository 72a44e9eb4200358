// Runs the real program on a copy of the demo, headless, as a player or CI would.
#include "engine/core/TextUtils.h"
#include "engine/core/cMemoryStream.h"
#include "engine/graphics/cTextureResource.h"
#include "engine/models/ModelResourceTypes.h"
#include "engine/resources/cResource.h"
#include "engine/resources/cResourceGroup.h"
#include "engine/resources/cResourceManager.h"
#include "engine/resources/cTextManager.h"
#include "engine/scene/cSceneManager.h"
#include "engine/sound/cSoundResource.h"
#include "engine/text/cFontResource.h"
#include "engine/widgets/WidgetTypes.h"
#include "game/cGameProgress.h"
#include "game/panel/cInventory.h"
#include "game/story/StoryTypes.h"
#include "support/GameDeadline.h"
#include "support/GameLeakCheck.h"
#include "support/LogWait.h"
#include "support/MakeInputCommand.h"
#include "support/UnopenableFile.h"
#include "support/XKeyboard.h"
#include "support/XServer.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// How long a started copy may take to reach a line the test waits for, and to end once asked (its
// loader threads finish their step first, the leak check runs at its exit): generous, for the
// sanitized build on a machine loaded several times over, and only ever waited out by a failure.
// The copy's own deadline, within the test's time, comes later (support/GameDeadline.h).
constexpr std::chrono::seconds kStartDeadline{300};
constexpr std::chrono::seconds kEndDeadline{300};

// The footer a clean end writes.
const char* const kLogEnd = "======== kv2 Log end: ";

// A test's name as one folder name: a parameterized test's holds "/".
std::string FolderName(std::string name)
{
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
}

class Kv2Process : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = fs::temp_directory_path() /
                 ("kv2_process_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                  FolderName(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(m_root);
        fs::create_directories(m_root / "home");
        fs::copy(fs::path(KV2_SOURCE_DIR) / "demo", m_root / "game", fs::copy_options::recursive);
        // What an earlier run of the game in the source tree left there is not part of the demo.
        for (const char* output : {"kv2.txt", "my_data", "my_localization"})
            fs::remove_all(m_root / "game" / output);
        m_workingDirectory = m_root / "game";
    }
    void TearDown() override
    {
        // A copy in the background that a failed assertion left running ends with the test.
        m_watches.clear();
        fs::remove_all(m_root);
    }

    fs::path ConfigFile() const { return m_root / "home" / "share" / "Corlin's games" / "kv2" / "kv2.xml"; }

    fs::path UserFolder() const { return m_root / "home" / "share" / "Corlin's games" / "kv2"; }

    // Each run has its own HOME, XDG folders and lock folder, so tests run side by side.
    // The video driver is the offscreen one unless another is named; with none, no display
    // is named either, as on a machine without a desktop session.
    std::string Command(const std::string& arguments, const std::string& videoDriver = "offscreen") const
    {
        const std::string home = (m_root / m_home).string();
        const std::string display = videoDriver.empty() ? "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER"
                                                        : "SDL_VIDEODRIVER=" + videoDriver;
        return "cd '" + m_workingDirectory.string() + "' && env " + display + " HOME='" + home +
               "' XDG_DATA_HOME='" + home + "/share' XDG_RUNTIME_DIR='" + home + "' SDL_AUDIODRIVER=dummy " +
               GameLeakCheckEnvironment() + "sh -c 'echo $$ > \"$0\"; exec \"$@\"' '" +
               (m_root / "pid").string() + "' '" + KV2_BINARY + "' " + arguments;
    }

    // The exit status; what the program wrote on stderr is kept in m_said, on stdout in m_printed.
    int Run(const std::string& arguments, const std::string& videoDriver = "offscreen")
    {
        const fs::path said = m_root / "stderr.txt";
        const fs::path printed = m_root / "stdout.txt";
        int status = game_deadline::System(Command(arguments, videoDriver) + " >'" + printed.string() +
                                               "' 2>'" + said.string() + "'",
                                           {m_workingDirectory / "kv2.txt", said});
        m_said = ReadFile(said);
        m_printed = ReadFile(printed);
        return WEXITSTATUS(status);
    }

    std::string Log() const { return ReadFile(m_workingDirectory / "kv2.txt"); }

    void EndsAsOnAQuitWhenTheXServerGoesAway();
    // Runs SHELL (a Command(...) with its redirections) in the background and gives std::system's
    // status; the copy it starts has its deadline and ends with the test.
    int Background(const std::string& shell)
    {
        fs::remove(m_root / "pid");
        const int status = std::system(("(" + shell + ") &").c_str());
        m_watches.push_back(std::make_unique<game_deadline::cGameWatch>(
            m_root / "pid", std::vector<fs::path>{m_workingDirectory / "kv2.txt"}));
        return status;
    }


    fs::path m_root;
    // The HOME of the runs, under m_root: a second player's copy has its own.
    std::string m_home = "home";
    fs::path m_workingDirectory;
    std::string m_said;
    std::string m_printed;
    std::vector<std::unique_ptr<game_deadline::cGameWatch>> m_watches;
};

const char* const kSavedConfig =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>\n\t<config>\n\t\t<item "
    "id=\"video.width\" value=\"800\"/>\n\t</config>\n</config>";

void WriteConfig(const fs::path& path)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << kSavedConfig;
}

void DeleteManagers()
{
    delete cTextManager::PeekInstance();
    delete cSceneManager::PeekInstance();
    delete cResourceManager::PeekInstance();
}

// A resource manager knowing every type the game registers before it mounts; the scene
// manager also gives templates their node types.
void FreshManagersWithTheGameTypes()
{
    DeleteManagers();
    RegisterTextureResourceTypes();
    RegisterModelResourceTypes();
    cFontResource::RegisterResourceType();
    cSoundResource::RegisterResourceType();
    cSceneManager::GetInstance();
    RegisterWidgetTypes();
    // As the game does: a template's node compiles by the type its tag names ("light").
    cSceneManager::GetInstance()->GetTypeRegistry().Register("inventory", &cInventory::Create);
    RegisterStoryTypes();
    cTextManager::GetInstance();
}

// "name/type=bytes" of every resource of a mounted group, in group order. A folder's
// resource gives what a pack stores for it (its file, or its compiled form), a pack's
// entry what it holds.
std::vector<std::string> GroupContents(const std::string& group, bool fromPack)
{
    std::vector<std::string> out;
    const cResourceGroup* mounted = cResourceManager::GetInstance()->FindGroup(group);
    EXPECT_NE(mounted, nullptr) << group;
    if (!mounted)
        return out;
    EXPECT_EQ(mounted->IsPack(), fromPack) << group;
    for (cResource* resource : mounted->GetResources())
    {
        cMemoryStream bytes;
        if (fromPack)
            resource->GetSource().ReadAll(&bytes);
        else
            resource->WriteData(&bytes);
        out.push_back(resource->GetName() + "/" + resource->GetTypeName() + "=" +
                      std::string(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetSize()));
    }
    return out;
}
} // namespace

TEST_F(Kv2Process, RunsAFixedNumberOfFramesAndEndsWithTheLogFooter)
{
    ASSERT_EQ(Run("--frames 5"), 0);
    const std::string log = ReadFile(m_root / "game" / "kv2.txt");
    EXPECT_EQ(log.rfind("======== kv2 Log: ", 0), 0u) << log;
    EXPECT_NE(log.find("\n======== kv2 Log end: "), std::string::npos) << log;
    // The frame times, in the form tools/measure_demo.py reads: every frame is counted once, in
    // or outside loading, and each present after the first is timed from the one before.
    std::smatch cpu;
    ASSERT_TRUE(std::regex_search(log, cpu,
                                  std::regex(R"(Frame CPU time: (\d+) frames, average [\d.]+ ms, median [\d.]+ ms, )"
                                             R"(worst [\d.]+ ms \(frame \d+\); (\d+) frames while loading, worst [\d.]+ ms)")))
        << log;
    EXPECT_EQ(std::stoi(cpu[1]) + std::stoi(cpu[2]), 5) << cpu[0];
    const std::string part = R"((\d+) frames, median ([\d.]+) ms, 99th percentile ([\d.]+) ms, worst ([\d.]+) ms )"
                             R"(\(frame (\d+)\), (\d+) over 33 ms)";
    std::smatch presents;
    ASSERT_TRUE(std::regex_search(
        log, presents, std::regex("Frame time between presents: outside loading " + part + "; with loading " + part)))
        << log;
    // The first frame loads (the logos' pictures), so the frames outside loading are those of the CPU line.
    EXPECT_EQ(presents[1], cpu[1]) << presents[0];
    EXPECT_EQ(std::stoi(presents[7]), 4) << presents[0];
    for (int at : {1, 7})
    {
        const double median = std::stod(presents[at + 1]);
        const double p99 = std::stod(presents[at + 2]);
        const double worst = std::stod(presents[at + 3]);
        if (std::stoi(presents[at]) > 0)
            EXPECT_GT(median, 0.0) << presents[0];
        EXPECT_LE(median, p99) << presents[0];
        EXPECT_LE(p99, worst) << presents[0];
        EXPECT_LE(std::stoi(presents[at + 5]), std::stoi(presents[at])) << presents[0];
    }
}

// The log tells when the first frame was presented and when the main menu first showed, once each,
// on the monotonic clock: tools/measure_start.py times the start from them. A run that ends before
// the menu has only the first.
TEST_F(Kv2Process, LogTellsWhenTheFirstFrameAndTheMainMenuShowed)
{
    const std::regex first(R"(First frame presented ([0-9.]+) s after the start, ([0-9.]+) s of CPU )"
                           R"(\(monotonic clock ([0-9.]+) s\))");
    const std::regex menu(
        R"(Main menu shown ([0-9.]+) s after the first frame \(monotonic clock ([0-9.]+) s\))");
    auto count = [](const std::string& log, const std::regex& line)
    { return std::distance(std::sregex_iterator(log.begin(), log.end(), line), std::sregex_iterator()); };

    ASSERT_EQ(Run("--frames 5"), 0) << m_said;
    std::string log = Log();
    EXPECT_EQ(count(log, first), 1) << log;
    EXPECT_EQ(count(log, menu), 0) << log;

    // The first logo cut short by a click, so that the menu comes within the run.
    std::ofstream(m_root / "logo_click.txt", std::ios::binary) << "2 move 512 384\n6 down left\n7 up left\n";
    ASSERT_EQ(Run("--frames 90 --fixed-step 0.0625 --input ../logo_click.txt"), 0) << m_said;
    log = Log();
    std::smatch firstLine;
    std::smatch menuLine;
    ASSERT_TRUE(std::regex_search(log, firstLine, first)) << log;
    ASSERT_TRUE(std::regex_search(log, menuLine, menu)) << log;
    EXPECT_EQ(count(log, first), 1) << log;
    EXPECT_EQ(count(log, menu), 1) << log;
    EXPECT_LT(firstLine.position(), menuLine.position());
    // The signal handlers are in before the first frame, and said once.
    const std::regex handlers("\nSignal handlers installed\n");
    std::smatch handlersLine;
    ASSERT_TRUE(std::regex_search(log, handlersLine, handlers)) << log;
    EXPECT_EQ(count(log, handlers), 1) << log;
    EXPECT_LT(handlersLine.position(), firstLine.position());
    EXPECT_GT(std::stod(firstLine[1]), 0.0);
    EXPECT_GT(std::stod(firstLine[2]), 0.0);
    // The menu's clock and its time after the first frame agree with the first frame's clock.
    const double firstClock = std::stod(firstLine[3]);
    const double menuClock = std::stod(menuLine[2]);
    EXPECT_GT(menuClock, firstClock);
    EXPECT_NEAR(std::stod(menuLine[1]), menuClock - firstClock, 0.002);
}

// "-pack" says what it wrote, where and how big, on the console and in the log.
TEST_F(Kv2Process, PackWritesBothPacksAndLeavesTheConfigurationAlone)
{
    WriteConfig(ConfigFile());
    ASSERT_EQ(Run("-pack"), 0);
    for (const char* name : {"my_data", "my_localization"})
    {
        const std::string pack = ReadFile(m_root / "game" / name);
        ASSERT_GE(pack.size(), 4u) << name;
        EXPECT_EQ(pack.substr(0, 4), "RDFZ") << name;
        std::string size = std::to_string(pack.size());
        for (int i = int(size.size()) - 3; i > 0; i -= 3)
            size.insert(size_t(i), ",");
        const std::string line = (m_root / "game" / name).string() + ": " + size + " bytes\n";
        EXPECT_NE(m_said.find(line), std::string::npos) << line << m_said;
        EXPECT_NE(Log().find(line), std::string::npos) << line;
    }
    EXPECT_EQ(ReadFile(ConfigFile()), kSavedConfig);
}

// Packing opens no window: without a display, and with "-pack" inside a longer word, it writes
// the same packs as a run with a display.
TEST_F(Kv2Process, PackNeedsNoDisplayAndIsFoundInsideAWord)
{
    const fs::path game = m_root / "game";
    fs::remove(ConfigFile());
    ASSERT_EQ(Run("-pack"), 0) << m_said;
    const std::string data = ReadFile(game / "my_data");
    const std::string localization = ReadFile(game / "my_localization");
    fs::remove(game / "my_data");
    fs::remove(game / "my_localization");
    ASSERT_EQ(Run("--x-packs", ""), 0) << m_said;
    EXPECT_EQ(m_said.find("no display"), std::string::npos) << m_said;
    EXPECT_TRUE(ReadFile(game / "my_data") == data) << "the data pack differs";
    EXPECT_TRUE(ReadFile(game / "my_localization") == localization) << "the localization pack differs";
    // A packing run writes no configuration.
    EXPECT_FALSE(fs::exists(ConfigFile()));
}

// A pack that cannot be written leaves the one from an earlier run as it was; the other
// group is still packed, and no temporary file is left behind.
TEST_F(Kv2Process, PackThatCannotBeWrittenKeepsTheEarlierPack)
{
    const fs::path game = m_root / "game";
    std::ofstream(game / "my_data", std::ios::binary) << "earlier pack";
    fs::create_directory(game / "my_data.tmp"); // the temporary file cannot be made
    ASSERT_EQ(Run("-pack"), 1) << "a pack not written is a failed run";
    EXPECT_NE(m_said.find("Packing the resource group data into my_data failed"), std::string::npos)
        << m_said;
    EXPECT_EQ(ReadFile(game / "my_data"), "earlier pack");
    EXPECT_EQ(ReadFile(game / "my_localization").substr(0, 4), "RDFZ");
    EXPECT_FALSE(fs::exists(game / "my_localization.tmp"));
    const std::string log = ReadFile(game / "kv2.txt");
    EXPECT_NE(log.find("Packing the resource group data into my_data failed"), std::string::npos) << log;
}

// The packs "-pack" writes from the demo, mounted in a new run, give the same resources in
// the same order, with the same types and bytes, as the folders they were made from.
TEST_F(Kv2Process, PacksOfTheDemoMountBackAsTheFolders)
{
    ASSERT_EQ(Run("-pack"), 0);
    const fs::path previous = fs::current_path();
    fs::current_path(m_root / "game");

    FreshManagersWithTheGameTypes();
    cResourceManager::GetInstance()->MountGroup("data");
    cResourceManager::GetInstance()->MountGroup("localization");
    const std::vector<std::string> data = GroupContents("data", false);
    const std::vector<std::string> localization = GroupContents("localization", false);

    FreshManagersWithTheGameTypes();
    cResourceManager::GetInstance()->MountGroup("my_data");
    cResourceManager::GetInstance()->MountGroup("my_localization");
    const std::vector<std::string> packedData = GroupContents("my_data", true);
    const std::vector<std::string> packedLocalization = GroupContents("my_localization", true);

    DeleteManagers();
    fs::current_path(previous);

    // The demo holds every kind the game mounts: textures, models, motions, scene templates,
    // text tables, XML and plain data.
    EXPECT_GT(data.size(), 50u);
    for (const char* type : {"/texture=", "/alpha_texture=", "/model=", "/motion_resource=",
                             "/scene_resource=", "/text_resource=", "/xml=", "/data="})
    {
        EXPECT_TRUE(std::any_of(data.begin(), data.end(),
                                [type](const std::string& entry)
                                { return entry.find(type) != std::string::npos; }))
            << type;
    }
    ASSERT_EQ(packedData.size(), data.size());
    for (size_t i = 0; i < data.size(); ++i)
        EXPECT_TRUE(packedData[i] == data[i])
            << "entry " << i << ": " << data[i].substr(0, data[i].find('='));
    EXPECT_EQ(packedLocalization, localization);
    EXPECT_FALSE(localization.empty());

    // Motion files are packed as they are.
    const std::string motionType = "/motion_resource=";
    int motions = 0;
    for (const std::string& entry : packedData)
    {
        const size_t type = entry.find(motionType);
        if (type == std::string::npos)
            continue;
        const std::string name = entry.substr(0, type);
        const fs::path file = fs::path(KV2_SOURCE_DIR) / "demo" / "data" / "motions" / (name + ".motion");
        EXPECT_TRUE(entry.compare(type + motionType.size(), std::string::npos, ReadFile(file)) == 0) << name;
        ++motions;
    }
    EXPECT_GT(motions, 0);
}

// Without a window the game does not start (and says so with its exit code), but the run still
// ends as every run does: the configuration is saved, with the player's values kept. The file is
// written in another layout first, so that the save shows.
TEST_F(Kv2Process, FailedWindowStillSavesTheConfiguration)
{
    fs::create_directories(ConfigFile().parent_path());
    std::ofstream(ConfigFile(), std::ios::binary)
        << "<config><config><item id=\"video.width\" value=\"800\"/></config></config>\n";
    EXPECT_EQ(Run("--frames 2", "no_such_driver"), 1);
    EXPECT_NE(m_said.find("the game window could not be opened: "), std::string::npos) << m_said;
    const std::string log = ReadFile(m_root / "game" / "kv2.txt");
    EXPECT_NE(log.find("Class registering failed"), std::string::npos) << log;
    EXPECT_EQ(ReadFile(ConfigFile()), kSavedConfig);
}

// "-pack" in capitals packs nothing, and inside the value of a switch it starts the game as usual.
TEST_F(Kv2Process, PackInCapitalsOrInASwitchValuePacksNothing)
{
    // Capitals are another word, which the game does not know.
    ASSERT_EQ(Run("-PACK --frames 2"), 1);
    EXPECT_EQ(m_said, "kv2: unknown argument '-PACK' (--help lists them)\n");
    ASSERT_EQ(Run("--frames 2 --screenshot shot-pack.png"), 0) << m_said;
    EXPECT_TRUE(fs::exists(m_root / "game" / "shot-pack.png"));
    EXPECT_FALSE(fs::exists(m_root / "game" / "my_data"));
}

TEST_F(Kv2Process, SecondInstanceLeavesTheFirstOnesLogAndConfigurationAlone)
{
    WriteConfig(ConfigFile());
    // The first copy runs until it is asked to quit.
    ASSERT_EQ(Background(Command("") + " >/dev/null 2>&1"), 0);
    const fs::path log = m_root / "game" / "kv2.txt";
    // The first copy holds the lock before its log opens, and takes a termination request as a
    // quit once it says its signal handlers are in.
    std::string first;
    ASSERT_TRUE(WaitForLogLine(log, "Signal handlers installed", kStartDeadline, &first)) << first;

    const std::string firstPid = ReadFile(m_root / "pid");
    fs::remove(m_root / "pid");

    // "-pack" while the game runs would write packs from under it: refused the same way.
    EXPECT_EQ(Run("-pack"), 1);
    EXPECT_EQ(m_said, "kv2 is already running\n");
    EXPECT_FALSE(fs::exists(m_root / "game" / "my_data"));
    EXPECT_EQ(Run("--frames 2"), 1);
    EXPECT_EQ(m_said, "kv2 is already running\n");
    // The first copy may still be adding start-up lines; a second copy that had opened
    // the log would have cut it and left its own footer.
    const std::string after = ReadFile(log);
    EXPECT_EQ(after.compare(0, first.size(), first), 0) << after << "\n----- first:\n" << first;
    EXPECT_EQ(after.find("Log end"), std::string::npos) << after;
    EXPECT_EQ(ReadFile(ConfigFile()), kSavedConfig);

    // A termination request is a quit like the close box: the first copy ends cleanly.
    std::system(("kill -TERM " + firstPid).c_str());
    std::string ended;
    EXPECT_TRUE(WaitForLogLine(log, kLogEnd, kEndDeadline, &ended)) << ended;
}

// A game that makes no more progress (held by SIGSTOP here, as a deadlock holds it) is described at
// its deadline, each thread with its state and stack and the log's last lines, as a failure of the
// test, and ended: not left for CTest to kill with nothing said.
TEST_F(Kv2Process, AGameHeldPastItsDeadlineIsDescribedAndEnded)
{
    const fs::path status = m_root / "status";
    ASSERT_EQ(Background(Command("") + " >/dev/null 2>&1; echo $? > '" + status.string() + "'"), 0);
    const fs::path log = m_root / "game" / "kv2.txt";
    std::string text;
    ASSERT_TRUE(WaitForLogLine(log, "Signal handlers installed", kStartDeadline, &text,
                               [&] { return fs::exists(status); }))
        << text;
    ASSERT_EQ(kill(pid_t(std::stol(ReadFile(m_root / "pid"))), SIGSTOP), 0);
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &failures);
        // Held, the game goes no further however long it is given: a second is as good as any.
        game_deadline::cGameWatch watch(m_root / "pid", {log}, 1);
        text = log_wait::WaitForExitStatus(status, kEndDeadline);
    }
    EXPECT_EQ(text, "137\n") << "not ended by SIGKILL";
    ASSERT_EQ(failures.size(), 1);
    const std::string said = failures.GetTestPartResult(0).message();
    EXPECT_NE(said.find("the game was still running at its deadline"), std::string::npos) << said;
    EXPECT_NE(said.find("(kv2)"), std::string::npos) << said;
    EXPECT_NE(said.find("\" state T, waiting in "), std::string::npos) << said;
    EXPECT_TRUE(said.find("stacks (gdb):\nThread 1 (") != std::string::npos ||
                said.find("stacks (kernel):") != std::string::npos)
        << said;
    EXPECT_NE(said.find("Signal handlers installed"), std::string::npos) << said;
}

// A run that blocks for good (opening its settings, a pipe that nothing writes) is described at its
// deadline and ended with the shell that started it: the test goes on with a failed run.
TEST_F(Kv2Process, ARunBlockedPastItsDeadlineIsDescribedAndEnded)
{
    fs::create_directories(UserFolder());
    ASSERT_EQ(mkfifo(ConfigFile().c_str(), 0600), 0);
    ::testing::TestPartResultArray failures;
    int status = 0;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &failures);
        status = game_deadline::System(Command("--frames 2") + " >/dev/null 2>&1",
                                       {m_root / "game" / "kv2.txt"}, 1);
    }
    EXPECT_EQ(status, game_deadline::kKilledStatus);
    ASSERT_EQ(failures.size(), 1);
    const std::string said = failures.GetTestPartResult(0).message();
    EXPECT_NE(said.find("the game was still running at its deadline"), std::string::npos) << said;
    EXPECT_NE(said.find("(kv2)"), std::string::npos) << said;
    EXPECT_NE(said.find("----- the end of " + (m_root / "game" / "kv2.txt").string()), std::string::npos)
        << said;
    // The game went with the shell.
    const pid_t game = pid_t(std::stol(ReadFile(m_root / "pid")));
    EXPECT_TRUE(log_wait::WaitUntil([&] { return !game_deadline::IsRunningGame(game); }, kEndDeadline));
}

// The kernel raises SIGPIPE at a write on a connection whose other end has gone: the X server's
// socket when the server ends while a frame is sent. The game takes it as the failed write it
// is, sees the loss as any other, and ends as on a quit, not killed with nothing saved.
TEST_F(Kv2Process, ASignalOfABrokenConnectionLeavesTheGameRunning)
{
    WriteConfig(ConfigFile());
    const fs::path status = m_root / "status";
    ASSERT_EQ(Background(Command("") + " >/dev/null 2>&1; echo $? > '" + status.string() + "'"), 0);
    const fs::path log = m_root / "game" / "kv2.txt";
    const auto ended = [&] { return fs::exists(status); };
    std::string text;
    ASSERT_TRUE(WaitForLogLine(log, "Signal handlers installed", kStartDeadline, &text, ended)) << text;
    const std::string pid = ReadFile(m_root / "pid");
    std::system(("kill -PIPE " + pid).c_str());
    // Still running once its menu is up, and a quit then ends it as always.
    ASSERT_TRUE(WaitForLogLine(log, "Main menu shown", kStartDeadline, &text, ended))
        << "status " << ReadFile(status) << text;
    std::system(("kill -TERM " + pid).c_str());
    EXPECT_TRUE(WaitForLogLine(log, kLogEnd, kEndDeadline, &text, ended)) << text;
    const std::string code = log_wait::WaitForExitStatus(status, kEndDeadline);
    EXPECT_EQ(code, "0\n") << "141: ended by SIGPIPE\n" << text;
}

namespace
{
// When the X server goes away under the running game (a desktop session that ends, a display server
// that crashes), the game ends by itself within seconds, as on a quit: the configuration saved, the
// log closed with the reason in it.
void Kv2Process::EndsAsOnAQuitWhenTheXServerGoesAway()
{
    auto server = std::make_unique<x_server::cXServer>("1280x960x24");
    ASSERT_TRUE(server->Running()) << server->Error();
    // No configuration: full screen, as a new player starts.
    const fs::path status = m_root / "status";
    const std::string run = Command("--skip-menu", "x11 DISPLAY=" + server->Display()) +
                            " >/dev/null 2>&1; echo $? > '" + status.string() + "'";
    ASSERT_EQ(Background(run), 0);
    const fs::path log = m_root / "game" / "kv2.txt";
    // Running once its first frame is presented: the main loop has begun, on the display set up.
    std::string started;
    ASSERT_TRUE(WaitForLogLine(log, "First frame presented", kStartDeadline, &started,
                               [&] { return fs::exists(status); }))
        << started;
    ASSERT_NE(started.find("fullscreen"), std::string::npos) << started;
    ASSERT_FALSE(fs::exists(status)) << started;
    const std::string pid = ReadFile(m_root / "pid");

    server.reset();
    // A loaded machine gets a generous bound; the game used to spin for ever.
    if (!log_wait::WaitUntil([&] { return fs::exists(status); }, kEndDeadline))
    {
        std::system(("kill -KILL " + pid).c_str());
        FAIL() << "the game still runs " << kEndDeadline.count() << " s after its X server ended\n"
               << ReadFile(log);
    }
    const std::string code = log_wait::WaitForExitStatus(status, kEndDeadline);
    EXPECT_EQ(code, "0\n");
    const std::string ended = ReadFile(log);
    EXPECT_NE(ended.find("The display was lost"), std::string::npos) << ended;
    EXPECT_NE(ended.find("\n======== kv2 Log end: "), std::string::npos) << ended;
    // The configuration a quit writes.
    EXPECT_NE(ReadFile(ConfigFile()).find("id=\"video.window\""), std::string::npos)
        << ReadFile(ConfigFile());
}

} // namespace

TEST_F(Kv2Process, TheGameEndsAsOnAQuitWhenItsXServerGoesAway)
{
    EndsAsOnAQuitWhenTheXServerGoesAway();
}

// A new keeper's name typed on the keyboard of a real X server at a player's pace, a key at a time,
// into the name question of the main menu in a window: every letter arrives, the capital, the space
// and the accented one too, which the layout has on no key. It is put on a spare key for the run,
// which SDL knows no scancode for: its letter comes as text without a key event, as an input
// method's does. On a loaded machine the game's frames are long, and keys, Enter among them, go
// down and up between two frames.
TEST_F(Kv2Process, ANameTypedInAWindowArrivesWhole)
{
    x_server::cXServer server("1280x1024x24");
    ASSERT_TRUE(server.Running()) << server.Error();
    x_keyboard::cXKeyboard keyboard(server.Display());
    ASSERT_TRUE(keyboard.Ready()) << keyboard.Error();
    fs::create_directories(UserFolder());
    std::ofstream(ConfigFile(), std::ios::binary)
        << "<config><config><item id=\"video.window\" value=\"true\"/></config></config>";
    const fs::path status = m_root / "status";
    const std::string run = Command("", "x11 DISPLAY=" + server.Display()) + " >/dev/null 2>&1; echo $? > '" +
                            status.string() + "'";
    ASSERT_EQ(Background(run), 0);
    const fs::path log = m_root / "game" / "kv2.txt";
    // The keys go to the window under the pointer, there being no window manager: the middle of
    // the screen, where the window is centred.
    keyboard.MovePointer(640, 512);
    // The logos play out, the menu comes and asks for the name: typing starts once the name box
    // takes keys.
    std::string shown;
    const bool asked = WaitForLogLine(log, "Name box takes keys", kStartDeadline, &shown,
                                      [&] { return fs::exists(status); });
    const std::string pid = ReadFile(m_root / "pid");
    auto stop = [&]
    {
        std::system(("kill -TERM " + pid + " 2>/dev/null").c_str());
        log_wait::WaitUntil([&] { return fs::exists(status); }, kEndDeadline);
    };
    if (!asked)
    {
        stop();
        FAIL() << "the name box did not come\n" << shown;
    }

    const std::u16string name = u"In\u00e8s Kai";
    const bool typed = keyboard.Type(name, std::chrono::milliseconds(150), std::chrono::milliseconds(60)) &&
                       keyboard.Tap(x_keyboard::cXKeyboard::kReturn, std::chrono::milliseconds(60));
    // The list is written once the name is taken.
    const fs::path list = UserFolder() / "profiles.data";
    if (typed)
        log_wait::WaitUntil([&] { return fs::exists(list); }, kEndDeadline);
    stop();
    ASSERT_TRUE(typed) << keyboard.Error();
    ASSERT_TRUE(fs::exists(status)) << "the game did not end on a termination request\n" << ReadFile(log);

    // The list's first player: "PRFL", version, count, then the name's length and its UTF-16 units.
    const std::string bytes = ReadFile(list);
    ASSERT_GE(bytes.size(), 16u) << "no player was made\n" << ReadFile(log);
    u32 length = 0;
    std::memcpy(&length, bytes.data() + 12, 4);
    ASSERT_LE(16 + size_t(length) * 2, bytes.size());
    std::u16string arrived;
    for (u32 k = 0; k < length; ++k)
        arrived += char16_t(u8(bytes[16 + k * 2]) | (u8(bytes[17 + k * 2]) << 8));
    EXPECT_EQ(ToUtf8(arrived), ToUtf8(name));
}

// Without a display the game would run unseen for ever: it refuses, unless the run is headless
// by a frame count or a driver was named.
TEST_F(Kv2Process, NoDisplayRefusesToStartUnlessTheRunIsHeadless)
{
    const std::string message = "no display found: run it in a desktop session, or set "
                                "SDL_VIDEODRIVER=offscreen for a headless run\n";
    EXPECT_EQ(Run("", ""), 1);
    EXPECT_EQ(m_said, message);
    EXPECT_NE(Log().find("Error: " + message.substr(0, message.size() - 1) + "!"), std::string::npos)
        << Log();
    EXPECT_EQ(Log().find("Loading"), std::string::npos);

    EXPECT_EQ(Run("--frames 2", "offscreen"), 0);
    EXPECT_EQ(m_said.find("no display"), std::string::npos) << m_said;
}

// Started from a folder without the game's data, the game names the folder and the remedy.
TEST_F(Kv2Process, NothingToRunSaysWhichFolderWasSearched)
{
    m_workingDirectory = m_root / "elsewhere";
    fs::create_directories(m_workingDirectory / "unrelated");
    EXPECT_EQ(Run("--frames 2"), 1);
    const std::string message =
        "nothing to run in " + m_workingDirectory.string() +
        ": it has no \"data\" or \"localization\" folder or pack; start the game from "
        "its data folder (./play does this)";
    EXPECT_NE(m_said.find(message + "\n"), std::string::npos) << m_said;
    EXPECT_NE(Log().find("Error: " + message + "!"), std::string::npos) << Log();
    // An empty "data" folder is nothing to run either.
    fs::create_directories(m_workingDirectory / "data");
    EXPECT_EQ(Run("-pack"), 1);
    EXPECT_NE(m_said.find(message), std::string::npos) << m_said;
    EXPECT_FALSE(fs::exists(m_workingDirectory / "my_data"));
}

// Sizes and a depth that are no usable numbers are each ignored with a line naming them and the
// file; the game starts with the defaults, and the file keeps the player's other settings.
TEST_F(Kv2Process, UnusableVideoSettingsAreIgnoredAndTheGameStarts)
{
    struct Item
    {
        const char* key;
        const char* value;
        const char* used;
    };
    const Item bad[] = {
        {"video.width", "0", "1024"}, {"video.height", "abc", "768"}, {"video.bpp", "24", "32"}};
    fs::create_directories(UserFolder());
    {
        std::ofstream config(ConfigFile(), std::ios::binary);
        config
            << "<config><config><item id=\"video.x\" value=\"7\"/><item id=\"video.window\" value=\"true\"/>";
        for (const Item& item : bad)
            config << "<item id=\"" << item.key << "\" value=\"" << item.value << "\"/>";
        config << "</config></config>";
    }
    ASSERT_EQ(Run("--frames 2"), 0);
    const std::string log = Log();
    const std::string saved = ReadFile(ConfigFile());
    for (const Item& item : bad)
    {
        SCOPED_TRACE(item.key);
        const std::string line = std::string("The setting ") + item.key + " \"" + item.value + "\" in " +
                                 ConfigFile().string() + " is not ";
        EXPECT_NE(m_said.find(line), std::string::npos) << m_said;
        EXPECT_NE(log.find("Warning: " + line), std::string::npos) << log;
        EXPECT_NE(saved.find(std::string("\"") + item.key + "\" value=\"" + item.used + "\""),
                  std::string::npos)
            << saved;
    }
    EXPECT_NE(m_said.find("it is ignored and 1024 is used\n"), std::string::npos) << m_said;
    EXPECT_NE(saved.find("\"video.x\" value=\"7\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"video.window\" value=\"true\""), std::string::npos) << saved;
    // The next start is a clean one.
    ASSERT_EQ(Run("--frames 2"), 0);
    EXPECT_EQ(m_said.find("The setting"), std::string::npos) << m_said;
}

// A broken image and an empty model file are named: the resource, its type, its group and its
// file, and the object that is not drawn for want of its model. Both belong to the title scene,
// which is built when the game starts on it.
TEST_F(Kv2Process, BrokenDataIsNamedInTheLog)
{
    const fs::path models = m_root / "game" / "data" / "models";
    std::ofstream(models / "room_lamp.model", std::ios::binary | std::ios::trunc).flush();
    const fs::path table = m_root / "game" / "data" / "room" / "lamp_room_table.png";
    std::ofstream(table, std::ios::binary | std::ios::trunc) << "\x89PNG broken";
    ASSERT_EQ(Run("--frames 2 --skip-menu"), 0);
    const std::string log = Log();
    EXPECT_NE(
        log.find("Error: The texture resource lamp_room_table of the group data could not be loaded from " +
                 table.string() + "!"),
        std::string::npos)
        << log;
    EXPECT_NE(log.find("Error: The model resource room_lamp of the group data could not be loaded from " +
                       (models / "room_lamp.model").string() + "!"),
              std::string::npos)
        << log;
    EXPECT_NE(
        log.find("Warning: Object lantern: its model \"room_lamp\" could not be loaded, so the object is "
                 "not drawn!"),
        std::string::npos)
        << log;
    EXPECT_NE(m_said.find("The model resource room_lamp of the group data"), std::string::npos) << m_said;
}

// A working directory that cannot take the log is no error: the log goes to the per-user folder
// and its first line says so; the console stays quiet.
TEST_F(Kv2Process, AWorkingDirectoryWithoutRoomForTheLogMovesItQuietly)
{
    fs::create_directory(m_root / "game" / "kv2.txt"); // what a read-only folder does, for root too
    ASSERT_EQ(Run("--frames 2"), 0);
    EXPECT_EQ(m_said.find("kv2.txt"), std::string::npos) << m_said;
    const std::string log = ReadFile(UserFolder() / "kv2.txt");
    EXPECT_NE(log.find("\nThe working directory cannot take the log; it is written to " +
                       (UserFolder() / "kv2.txt").string() + "\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Log end"), std::string::npos) << log;
}

// Nothing where the lock files go takes one: the program refuses to run unguarded.
TEST_F(Kv2Process, WithoutAnySingleInstanceLockTheProgramDoesNotStart)
{
    WriteConfig(ConfigFile());
    // Folders stand where the lock files would go, in the runtime folder and then the user folder.
    const fs::path userLock = ConfigFile().parent_path() / "Sample_2my_project.lock";
    fs::create_directories(m_root / "home" / "Sample_2my_project.lock");
    fs::create_directories(userLock);
    EXPECT_EQ(Run("--frames 2"), 1);
    EXPECT_NE(m_said.find("No single-instance lock could be had"), std::string::npos) << m_said;
    EXPECT_NE(ReadFile(m_root / "game" / "kv2.txt").find("No single-instance lock could be had"),
              std::string::npos);
    EXPECT_EQ(ReadFile(ConfigFile()), kSavedConfig);

    // With the user folder free, the lock lands there and the game runs.
    fs::remove(userLock);
    EXPECT_EQ(Run("--frames 2"), 0);
    EXPECT_TRUE(fs::is_regular_file(userLock));
}

// A symbolic link where the lock file goes, pointing out of the player folder at nothing: the open
// does not follow it (which would make a file where it points), and the program says why it does
// not start.
TEST_F(Kv2Process, ALinkWhereTheLockFileGoesIsNotFollowed)
{
    WriteConfig(ConfigFile());
    const fs::path userLock = UserFolder() / "Sample_2my_project.lock";
    const fs::path target = m_root / "elsewhere.lock";
    fs::create_symlink(target, userLock);
    EXPECT_EQ(Run("--frames 2"), 1);
    EXPECT_NE(m_said.find("No single-instance lock could be had at " + userLock.string() +
                          " (a symbolic link stands at its name and is not followed)"),
              std::string::npos)
        << m_said;
    EXPECT_FALSE(fs::exists(fs::symlink_status(target)));
    EXPECT_TRUE(fs::is_symlink(userLock));
    EXPECT_EQ(ReadFile(ConfigFile()), kSavedConfig);
}

// Each argument reaches the program whole: a screenshot path may hold spaces.
TEST_F(Kv2Process, ScreenshotPathWithSpacesIsOneArgument)
{
    fs::create_directories(m_root / "game" / "my shots");
    ASSERT_EQ(Run("--frames 2 --fixed-step 0.015625 --screenshot 'my shots/frame two.png'"), 0);
    const fs::path shot = m_root / "game" / "my shots" / "frame two.png";
    ASSERT_TRUE(fs::is_regular_file(shot));
    EXPECT_EQ(ReadFile(shot).substr(1, 3), "PNG");
}

// A normal run keeps the player's settings: the volumes, bound by the sound manager, are written
// back with the same values in its "%f" form.
TEST_F(Kv2Process, NormalRunKeepsTheKeysNothingBinds)
{
    fs::create_directories(ConfigFile().parent_path());
    std::ofstream(ConfigFile(), std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>\n\t<config>\n"
           "\t\t<item id=\"music_volume\" value=\"0.25\"/>\n"
           "\t\t<item id=\"sound_volume\" value=\"0.5\"/>\n"
           "\t\t<item id=\"video.width\" value=\"1024\"/>\n"
           "\t</config>\n</config>";
    ASSERT_EQ(Run("--frames 2"), 0);
    const std::string saved = ReadFile(ConfigFile());
    EXPECT_NE(saved.find("<item id=\"music_volume\" value=\"0.250000\"/>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<item id=\"sound_volume\" value=\"0.500000\"/>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<item id=\"video.height\""), std::string::npos) << saved;
}

// The command line is checked before anything starts, and a run whose input or screenshot fails
// says so in its status.
TEST_F(Kv2Process, CommandLineFaultsEndWithAStatus)
{
    struct Case
    {
        const char* arguments;
        const char* said;
    };
    const Case cases[] = {
        {"--bogus", "kv2: unknown argument '--bogus' (--help lists them)\n"},
        {"--frames abc", "kv2: --frames takes a whole number, not 'abc'\n"},
        {"--frames 2 --input missing.txt", "The recorded input \"missing.txt\" could not be opened"},
        {"--frames 2 --screenshot no/such/folder/shot.png",
         "The screenshot \"no/such/folder/shot.png\" could not be saved: No such file or directory"},
        {"--frames 2 --fixed-step -1",
         "kv2: --fixed-step takes a positive, finite number of seconds, not '-1'\n"},
        {"--frames 2 --fixed-step nan",
         "kv2: --fixed-step takes a positive, finite number of seconds, not 'nan'\n"},
        {"--frames 2 --fixed-step inf",
         "kv2: --fixed-step takes a positive, finite number of seconds, not 'inf'\n"},
        {"--minigame --frames 5", "kv2: --minigame needs a key (--help lists them)\n"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Run(c.arguments), 1) << c.arguments;
        EXPECT_NE(m_said.find(c.said), std::string::npos) << c.arguments << ": " << m_said;
    }
    fs::remove(m_root / "game" / "kv2.txt");
    EXPECT_EQ(Run("--help"), 0);
    EXPECT_EQ(m_printed.rfind("usage: kv2", 0), 0u) << m_printed;
    EXPECT_NE(m_printed.find("--minigame KEY"), std::string::npos) << m_printed;
    EXPECT_EQ(m_said, "");
    // Neither the usage nor a refused line starts the game: no log is written.
    EXPECT_EQ(Run("--bogus"), 1);
    EXPECT_FALSE(fs::exists(m_root / "game" / "kv2.txt"));
}

namespace
{
std::string U32Bytes(u32 v)
{
    return std::string{char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
}

// The list file naming one player, Anna, as the current one.
std::string ListOfAnna()
{
    const std::string anna = U32Bytes(4) + std::string("A\0n\0n\0a\0", 8);
    return "PRFL" + U32Bytes(18) + U32Bytes(1) + anna + anna;
}

// The body of a saved game as the game writes it.
std::string SavedGameBytes(const cGameProgress& progress)
{
    cMemoryStream body;
    const_cast<cGameProgress&>(progress).WriteBody(body);
    return std::string(reinterpret_cast<const char*>(body.GetData()), body.GetSize());
}

const std::string kGameNotReadable = "The saved game could not be read. A copy was kept as ";
const std::string kListNotReadable = "The player list could not be read. A copy was kept as ";

// A saved file damaged as a player's machine may damage it, and the start of the message box.
struct sDamagedFileCase
{
    const char* name;
    const char* file;
    std::string bytes;
    std::string told;
    // A file the open refuses instead of the bytes.
    bool refused = false;
};

void PrintTo(const sDamagedFileCase& c, std::ostream* out)
{
    *out << c.name;
}

class Kv2ProcessDamagedFile : public Kv2Process, public ::testing::WithParamInterface<sDamagedFileCase>
{
protected:
    // The game run with the file damaged: a copy holds the old bytes whole, the player is told
    // in one message box what it was and where the copy is.
    void ExpectKeptAsideAndTold(const sDamagedFileCase& c)
    {
        SCOPED_TRACE(c.name);
        // The first logo cut short by a click, as a player does, so that the menu comes early.
        std::ofstream(m_root / "logo_click.txt", std::ios::binary) << "2 move 512 384\n6 down left\n7 up left\n";
        fs::remove_all(m_root / "home");
        fs::create_directories(UserFolder());
        std::ofstream(UserFolder() / "profiles.data", std::ios::binary) << ListOfAnna();
        fs::remove(UserFolder() / c.file);
        if (c.refused)
            MakeSocket(UserFolder() / c.file);
        else
            std::ofstream(UserFolder() / c.file, std::ios::binary | std::ios::trunc) << c.bytes;
        const std::string shot = std::string("../kept_") + (c.file[0] == 'p' ? "list" : "progress") + ".png";
        ASSERT_EQ(Run("--frames 90 --fixed-step 0.0625 --input ../logo_click.txt --screenshot " + shot), 0)
            << m_said;
        fs::path copy;
        for (const auto& entry : fs::directory_iterator(UserFolder()))
            if (entry.path().filename().string().rfind(std::string(c.file) + ".unreadable-", 0) == 0)
                copy = entry.path();
        ASSERT_FALSE(copy.empty()) << "no copy of " << c.file << " was kept";
        if (c.refused)
            EXPECT_TRUE(fs::is_socket(copy)) << copy;
        else
            EXPECT_EQ(ReadFile(copy), c.bytes);
        const std::string log = Log();
        // The home folder is written "~", so that the text stays inside its box.
        const std::string told =
            "Told the player: " + c.told + copy.filename().string() + " in ~/share/Corlin's games/kv2.";
        EXPECT_NE(log.find(told), std::string::npos) << log;
        // One box, once.
        EXPECT_EQ(log.find("Told the player", log.find(told) + 1), std::string::npos) << log;
    }
};
} // namespace

// A saved game or player list that cannot be read is moved aside whole, and the player is told in
// one message box what it was and where the copy is: each damage a run of its own.
TEST_P(Kv2ProcessDamagedFile, IsKeptAsideWholeAndThePlayerIsTold)
{
    ExpectKeptAsideAndTold(GetParam());
}

const std::string kRandomBytes("\x9c\x04\xf1\x7e\x00\x13\xd2\x88\x41\xee\x07\x5a\xc3\x10\x66", 15);

INSTANTIATE_TEST_SUITE_P(
    Saves, Kv2ProcessDamagedFile,
    ::testing::Values(
        sDamagedFileCase{"empty progress", "6511011097.profile", "", kGameNotReadable},
        // Cut inside the first field, the location name's length.
        sDamagedFileCase{"truncated progress", "6511011097.profile", std::string("\x00\x00", 2), kGameNotReadable},
        sDamagedFileCase{"random progress", "6511011097.profile", kRandomBytes, kGameNotReadable},
        sDamagedFileCase{"empty list", "profiles.data", "", kListNotReadable},
        sDamagedFileCase{"truncated list", "profiles.data", ListOfAnna().substr(0, 14), kListNotReadable},
        sDamagedFileCase{"random list", "profiles.data", kRandomBytes, kListNotReadable},
        // What a power cut leaves, the size of a saved game at the harbour's map.
        sDamagedFileCase{"progress of zeros", "6511011097.profile", std::string(1897, '\0'), kGameNotReadable},
        sDamagedFileCase{"progress the open refuses", "6511011097.profile", "", kGameNotReadable, true},
        sDamagedFileCase{"list the open refuses", "profiles.data", "", kListNotReadable, true},
        sDamagedFileCase{"list of another version", "profiles.data", "PRFL" + U32Bytes(17) + ListOfAnna().substr(8),
                         "Saved files of another version of the game were kept aside as "}),
    [](const ::testing::TestParamInfo<sDamagedFileCase>& info)
    {
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

// The player list is damaged, and the player types the same name again: the saved game of that
// name is taken up, whole, never written over by a fresh one. The message comes first, alone, and
// the name question after it takes the first name typed.
TEST_F(Kv2Process, ADamagedListThenTheSameNameTakesUpTheSavedGame)
{
    fs::create_directories(UserFolder());
    std::ofstream(UserFolder() / "profiles.data", std::ios::binary) << "\x9c\x04\xf1\x7e damaged";
    cGameProgress planted;
    planted.resetCount = 7;
    planted.inventory.push_back({"shell", 3});
    planted.hintCharge = 0.5f;
    const fs::path kai = UserFolder() / "7597105.profile";
    std::ofstream(kai, std::ios::binary) << SavedGameBytes(planted);
    // The logo cut short, the message closed with Enter, then the name typed once.
    std::ofstream(m_root / "name.txt", std::ios::binary)
        << "2 move 512 384\n6 down left\n7 up left\n80 key_down 0x1C\n81 key_up 0x1C\n"
           "100 key_down 0x2C\n100 text Kai\n101 key_up 0x2C\n103 key_down 0x1C\n104 key_up 0x1C\n";
    ASSERT_EQ(Run("--frames 120 --fixed-step 0.0625 --input ../name.txt"), 0) << m_said;
    const std::string log = Log();
    EXPECT_NE(log.find("Told the player: The player list could not be read. A copy was kept as profiles.data.unreadable-"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("The profile file " + kai.string() + " of the new player Kai is taken up"), std::string::npos)
        << log;
    // The list names the keeper; the saved game holds what it held.
    EXPECT_NE(ReadFile(UserFolder() / "profiles.data").find(std::string("K\0a\0i\0", 6)), std::string::npos);
    cGameProgress saved;
    cMemoryStream body;
    const std::string bytes = ReadFile(kai);
    body.Write(bytes.data(), u32(bytes.size()));
    body.Seek(0, 0);
    saved.ReadBody(body);
    EXPECT_EQ(saved.resetCount, 7);
    EXPECT_EQ(saved.inventory, planted.inventory);
}

// A save that fails while the game runs is said in words, in the terminal and to the player, who
// may try again; the run then ends with a failed status.
TEST_F(Kv2Process, AFailedSaveIsSaidAndEndsWithAFailedStatus)
{
    // A folder where the list file goes: its save fails, for root too.
    fs::create_directories(UserFolder() / "profiles.data" / "x");
    // The message about the folder is closed, then a new keeper writes a name once the menu asks.
    std::ofstream(m_root / "name.txt", std::ios::binary)
        << "2 move 512 384\n6 down left\n7 up left\n80 key_down 0x1C\n81 key_up 0x1C\n"
           "100 key_down 0x2C\n100 text Kai\n101 key_up 0x2C\n103 key_down 0x1C\n104 key_up 0x1C\n";
    EXPECT_EQ(Run("--frames 120 --fixed-step 0.0625 --input ../name.txt --screenshot ../failed.png"), 1);
    const std::string reason = (UserFolder() / "profiles.data").string() + ": Is a directory";
    EXPECT_NE(Log().find("Told the player: The player list cannot be saved: ~/share/Corlin's games/kv2/"
                         "profiles.data is a folder."),
              std::string::npos)
        << Log();
    EXPECT_NE(m_said.find("Could not save file " + reason + "\n"), std::string::npos) << m_said;
    EXPECT_EQ(m_said.find("error: "), std::string::npos) << m_said;
    EXPECT_NE(m_said.find("the player's progress could not be saved (" + reason + ")"), std::string::npos)
        << m_said;
    EXPECT_NE(Log().find("Told the player: The game could not be saved: " + reason + ". Try again?"),
              std::string::npos)
        << Log();
}

// The temporary files that saves killed before their rename left are removed at the next start.
TEST_F(Kv2Process, TemporaryFilesOfInterruptedSavesAreRemovedAtStart)
{
    WriteConfig(ConfigFile());
    for (const char* name : {".kv2.xml.tmp-Ab12Cd", ".profiles.data.tmp-000001"})
        std::ofstream(UserFolder() / name) << "partial";
    ASSERT_EQ(Run("--frames 2"), 0);
    EXPECT_FALSE(fs::exists(UserFolder() / ".kv2.xml.tmp-Ab12Cd"));
    EXPECT_FALSE(fs::exists(UserFolder() / ".profiles.data.tmp-000001"));
}

namespace
{
// Whether the folder entry NAME is a temporary file of a save of TARGET ("profiles.data", or
// "*.profile" for any saved game).
bool IsTemporaryFileOf(const std::string& name, const std::string& target)
{
    const std::string suffix = target.rfind('*', 0) == 0 ? target.substr(1) + ".tmp-" : "";
    if (!suffix.empty())
        return name.rfind('.', 0) == 0 && name.find(suffix) != std::string::npos;
    return name.rfind("." + target + ".tmp-", 0) == 0;
}
} // namespace

namespace
{
// A save a player makes, by the recorded input that reaches it (a steps file of
// tools/make_input.py when its name ends in "_steps.txt") and which write of the file it is; room
// names the location "Set sail" starts in (startup.txt), or is null for the demo's own.
struct sSaveKillCase
{
    const char* name;
    const char* input;
    const char* step;
    const char* target;
    int save;
    int frames;
    const char* room = nullptr;
};

// The bytes of every saved game in folder, by file name.
std::map<std::string, std::string> SavedGames(const fs::path& folder)
{
    std::map<std::string, std::string> games;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".profile")
            games[entry.path().filename().string()] = ReadFile(entry.path());
    return games;
}

void PrintTo(const sSaveKillCase& c, std::ostream* out)
{
    *out << c.name;
}

class Kv2ProcessKill : public Kv2Process, public ::testing::WithParamInterface<sSaveKillCase>
{
};
} // namespace

// The game killed while it writes a saved file, at the saves a player makes: the player list's
// rewrites (a new keeper, a rename, a delete) and the saved game's (leaving a room; the room's
// save after a puzzle was opened and closed, which itself writes nothing).
// The kill falls as the temporary file appears, in the middle of the save; the next start reads
// every file without a complaint, keeps nothing aside and leaves no temporary file.
TEST_P(Kv2ProcessKill, WhileSavingLeavesFilesTheNextStartReads)
{
    const fs::path data = fs::path(KV2_SOURCE_DIR) / "tests" / "game" / "data";
    const sSaveKillCase& c = GetParam();
    SCOPED_TRACE(c.name);
    fs::remove_all(m_root / "home");
    fs::create_directories(UserFolder());
    // For a saved game's write, the keeper Kai of both inputs has played before: the save replaces
    // a file, which the kill must leave whole. The new keeper of that name takes it up.
    const bool savedGame = c.target == std::string("*.profile");
    cGameProgress planted;
    planted.resetCount = 7;
    if (savedGame)
        std::ofstream(UserFolder() / "7597105.profile", std::ios::binary) << SavedGameBytes(planted);
    const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, UserFolder().c_str(), IN_CREATE), 0);
    fs::remove(m_root / "pid");
    fs::path input = data / c.input;
    if (input.filename().string().find("_steps.txt") != std::string::npos)
    {
        input = m_root / "input.txt";
        const std::string convert = MakeInputCommand(data / c.input, input);
        ASSERT_EQ(WEXITSTATUS(std::system(convert.c_str())), 0) << convert;
    }
    if (c.room)
        // No line break: the loading form takes the file's text up to its end as the name.
        std::ofstream(m_root / "game" / "startup.txt", std::ios::binary) << c.room;
    const std::string command = Command("--frames " + std::to_string(c.frames) + " --fixed-step " + c.step +
                                        " --input '" + input.string() + "'") +
                                " >'" + (m_root / "stdout.txt").string() + "' 2>'" +
                                (m_root / "stderr.txt").string() + "'";
    std::fflush(nullptr);
    const pid_t shell = fork();
    ASSERT_GE(shell, 0);
    if (shell == 0)
    {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int seen = 0;
    std::string temporaries;
    std::string temporary;
    std::map<std::string, std::string> before;
    bool killed = false;
    int status = 0;
    while (!killed && waitpid(shell, &status, WNOHANG) == 0)
    {
        pollfd ready{watch, POLLIN, 0};
        poll(&ready, 1, 50);
        alignas(inotify_event) char events[4096];
        const ssize_t got = read(watch, events, sizeof(events));
        for (ssize_t at = 0; !killed && got > 0 && at < got;)
        {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            at += ssize_t(sizeof(inotify_event) + event->len);
            if (event->len == 0 || !IsTemporaryFileOf(event->name, c.target))
                continue;
            temporaries += std::string(" ") + event->name;
            if (++seen != c.save)
                continue;
            // The saved games as they stand while the new one is being written: a rename has not
            // happened before its temporary file has been filled.
            temporary = event->name;
            before = SavedGames(UserFolder());
            std::ifstream pidFile(m_root / "pid");
            pid_t game = 0;
            pidFile >> game;
            killed = game > 0 && kill(game, SIGKILL) == 0;
        }
    }
    close(watch);
    if (killed)
        waitpid(shell, &status, 0);
    ASSERT_TRUE(killed) << "the run ended after the saves" << temporaries << ": "
                        << ReadFile(m_root / "stderr.txt");
    // Each saved game is the old file whole, or, once the temporary file is gone by its rename,
    // the new one whole; never a mix of the two.
    const std::map<std::string, std::string> after = SavedGames(UserFolder());
    const bool renamed = !fs::exists(UserFolder() / temporary);
    for (const auto& [name, bytes] : after)
    {
        SCOPED_TRACE(name);
        const auto old = before.find(name);
        if (!renamed || !savedGame || temporary.find(name) == std::string::npos)
        {
            ASSERT_NE(old, before.end()) << "a saved game that was not there before the kill";
            EXPECT_EQ(bytes, old->second) << "the saved game changed though its save was cut";
            continue;
        }
        cGameProgress saved;
        cMemoryStream body;
        body.Write(bytes.data(), u32(bytes.size()));
        body.Seek(0, 0);
        saved.ReadBody(body);
        // Written again it gives the same bytes: a file cut short would come back longer.
        EXPECT_EQ(SavedGameBytes(saved), bytes);
        EXPECT_FALSE(saved.currentLocation.empty());
        if (c.room)
            EXPECT_EQ(saved.currentLocation, c.room);
        // The progress of the earlier play goes on in the new file.
        EXPECT_EQ(saved.resetCount, planted.resetCount);
    }
    if (savedGame)
        EXPECT_EQ(after.count("7597105.profile"), 1u) << "the earlier saved game is gone";

    ASSERT_EQ(Run("--frames 2"), 0) << m_said;
    const std::string log = Log();
    EXPECT_EQ(log.find("could not be read"), std::string::npos) << log;
    EXPECT_EQ(log.find("Told the player"), std::string::npos) << log;
    for (const auto& entry : fs::directory_iterator(UserFolder()))
    {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(name.find(".unreadable-"), std::string::npos) << name;
        EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
    }
    // The keeper of the run is still there for the next start, with the progress of the earlier play.
    EXPECT_TRUE(fs::exists(UserFolder() / "profiles.data"));
    if (savedGame)
    {
        cGameProgress saved;
        cMemoryStream body;
        const std::string bytes = ReadFile(UserFolder() / "7597105.profile");
        body.Write(bytes.data(), u32(bytes.size()));
        body.Seek(0, 0);
        saved.ReadBody(body);
        EXPECT_EQ(saved.resetCount, planted.resetCount);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Saves, Kv2ProcessKill,
    ::testing::Values(
        // The list's rewrites of menu_input.txt: the first keeper, the second one made, renamed
        // (then selected), deleted.
        sSaveKillCase{"a_new_keeper", "menu_input.txt", "0.03125", "profiles.data", 2, 450},
        sSaveKillCase{"a_rename", "menu_input.txt", "0.03125", "profiles.data", 3, 450},
        sSaveKillCase{"a_delete", "menu_input.txt", "0.03125", "profiles.data", 5, 450},
        // The first saved game's write of location_input.txt: the cabin left for the harbour.
        sSaveKillCase{"leaving_a_room", "location_input.txt", "0.0625", "*.profile", 1, 400},
        // A puzzle closed writes nothing: the room's saved game is next written as the run ends.
        sSaveKillCase{"after_a_puzzle", "puzzle_close_steps.txt", "0.0625", "*.profile", 1, 230, "puzzle_room"}),
    [](const ::testing::TestParamInfo<sSaveKillCase>& info) { return std::string(info.param.name); });

namespace
{
// The copies of a file that the game kept aside in folder, by the name it had.
std::vector<fs::path> KeptCopies(const fs::path& folder, const std::string& name)
{
    std::vector<fs::path> copies;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind(name + ".unreadable-", 0) == 0)
            copies.push_back(entry.path());
    return copies;
}
} // namespace

// A settings file that cannot be read is said in the log (its faults are found before the log
// opens), kept aside byte for byte before the defaults are saved in its place; one that cannot be
// replaced ends the run with a failed status.
TEST_F(Kv2Process, ADamagedSettingsFileIsLoggedAndKeptAside)
{
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>\n\t<config>\n\t\t";
    struct sCase
    {
        const char* what;
        std::string bytes;
        const char* said;
    };
    const sCase cases[] = {
        {"cut in an attribute's name", head + "<item id=\"video.window\" val", "is not valid XML"},
        {"cut after '='", head + "<item id=\"video.width\" value=", "is not valid XML"},
        {"garbage", std::string("\x9c\x04\xf1<\x7e\x00\x13", 7), "is not valid XML"},
        {"no config element", "<settings><item id=\"video.width\" value=\"800\"/></settings>",
         "has no config element"},
    };
    const std::string shown = ConfigFile().string();
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        fs::remove_all(m_root / "home");
        fs::create_directories(UserFolder());
        std::ofstream(ConfigFile(), std::ios::binary) << c.bytes;
        ASSERT_EQ(Run("--frames 2"), 0) << m_said;
        const std::string log = Log();
        EXPECT_NE(log.find("Error: Configuration file \"" + shown + "\" " + c.said + "; the defaults stand!"),
                  std::string::npos)
            << log;
        const std::vector<fs::path> copies = KeptCopies(UserFolder(), "kv2.xml");
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(ReadFile(copies[0]), c.bytes);
        EXPECT_NE(log.find("The file " + shown + " could not be read; it was kept as " + copies[0].string()),
                  std::string::npos)
            << log;
        // The defaults in its place, read back whole by the next run (once is enough to see).
        EXPECT_NE(ReadFile(ConfigFile()).find("<item id=\"video.width\""), std::string::npos);
        if (&c != &cases[0])
            continue;
        ASSERT_EQ(Run("--frames 2"), 0) << m_said;
        EXPECT_EQ(Log().find("Configuration file"), std::string::npos) << Log();
        EXPECT_EQ(KeptCopies(UserFolder(), "kv2.xml").size(), 1u);
    }

    // A folder where the file goes is no file to keep aside: the save fails, and says so.
    fs::remove_all(m_root / "home");
    fs::create_directories(ConfigFile() / "inside");
    EXPECT_EQ(Run("--frames 2"), 1);
    EXPECT_NE(m_said.find("the settings could not be saved (" + shown + ": Is a directory)"),
              std::string::npos)
        << m_said;
    EXPECT_NE(Log().find("Error: Configuration file \"" + shown + "\" is a folder; the defaults stand!"),
              std::string::npos)
        << Log();
    EXPECT_TRUE(fs::is_directory(ConfigFile() / "inside"));
    EXPECT_TRUE(KeptCopies(UserFolder(), "kv2.xml").empty());
}

// Two players' copies run side by side: the game folder's log belongs to the first; the second
// writes its log, and any crash report, in its own player folder and says where. Neither cuts or
// writes the other's log.
TEST_F(Kv2Process, EachRunningCopyKeepsALogOfItsOwn)
{
    const fs::path log = m_root / "game" / "kv2.txt";
    ASSERT_EQ(Background(Command("") + " >/dev/null 2>&1"), 0);
    // The first copy holds the lock and the log, and will take a termination request.
    std::string first;
    ASSERT_TRUE(WaitForLogLine(log, "Signal handlers installed", kStartDeadline, &first)) << first;
    const std::string firstPid = ReadFile(m_root / "pid");

    // The second player's copy, with a HOME of its own.
    m_home = "home2";
    const fs::path secondFolder = m_root / "home2" / "share" / "Corlin's games" / "kv2";
    const fs::path secondLog = secondFolder / "kv2.txt";
    const std::string note =
        "Another running copy writes the log kv2.txt in the working directory; this copy's "
        "log is written to " +
        secondLog.string();
    fs::create_directories(m_root / "home2");
    ASSERT_EQ(Run("--frames 2"), 0) << m_said;
    EXPECT_NE(m_said.find(note + "\n"), std::string::npos) << m_said;
    const std::string second = ReadFile(secondLog);
    EXPECT_EQ(second.rfind("======== kv2 Log: ", 0), 0u) << second;
    EXPECT_NE(second.find(note), std::string::npos) << second;
    EXPECT_NE(second.find("Log end"), std::string::npos) << second;
    std::string now = ReadFile(log);
    EXPECT_EQ(now.compare(0, first.size(), first), 0) << now << "\n----- first:\n" << first;
    EXPECT_EQ(now.find("Log end"), std::string::npos) << now;

    // A crash of the second copy is reported in its own log.
    fs::remove(m_root / "pid");
    fs::remove(secondLog);
    ASSERT_EQ(Background(Command("") + " >/dev/null 2>&1"), 0);
    std::string started;
    ASSERT_TRUE(WaitForLogLine(secondLog, "Signal handlers installed", kStartDeadline, &started)) << started;
    std::system(("kill -SEGV " + ReadFile(m_root / "pid")).c_str());
    // The source lines come last, from a program of their own.
    std::string crashed;
    EXPECT_TRUE(WaitForLogLine(secondLog, "Source lines:", kEndDeadline, &crashed)) << crashed;
    EXPECT_NE(crashed.find("==========CRASH=========="), std::string::npos) << crashed;
    now = ReadFile(log);
    EXPECT_EQ(now.find("CRASH"), std::string::npos) << now;
    EXPECT_EQ(now.compare(0, first.size(), first), 0) << now;

    std::system(("kill -TERM " + firstPid).c_str());
    EXPECT_TRUE(WaitForLogLine(log, kLogEnd, kEndDeadline, &now)) << now;
}
