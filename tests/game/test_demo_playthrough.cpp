// The demo played as a player plays it: the real program, headless with a fixed step, on a copy of
// the demo and a fresh HOME, driven by the recorded input that tools/make_input.py writes from the
// walkthrough's steps (tests/game/data/demo_steps.txt). Every "screenshot NAME" of the steps
// is compared with tests/game/data/playthrough/NAME.png, pictures reviewed by eye; nothing of the
// game is read but its log and, once it has ended, the player's profile file.
//
// Each test runs once on the demo's folders and once on the packs that "-pack" writes. The whole
// walk also runs in a real window on an X server of its own, windowed and full screen.
//
// To renew the pictures after an intended change, run the test: a picture that differs is kept
// beside the test program as playthrough_<NAME>_actual.png; look at it and copy it over the
// reference.
#include "engine/core/cMemoryStream.h"
#include "game/cGameProgress.h"
#include "support/DemoRoomRun.h"
#include "support/GameDeadline.h"
#include "support/GameLeakCheck.h"
#include "support/MakeInputCommand.h"
#include "support/PictureMatch.h"
#include "support/WindowModes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using demo_room::LoadPicture;
using demo_room::ReadText;

const fs::path kData = fs::path(KV2_SOURCE_DIR) / "tests" / "game" / "data";
// The whole walkthrough, played in one run from the main menu to the credits and back.
const char* const kWholeWalk = "demo_steps.txt";
// The cabin and the harbour, in the runs of the game that play them one after the other on the
// same HOME, for quitting in the middle.
const char* const kWalkthrough[] = {"playthrough_steps.txt", "playthrough_harbour_steps.txt"};
// Frames of 1/16 s, as the steps are written for.
const char* const kStep = "0.0625";

// The recorded input's lines, parsed only as far as the tests need: the screenshots by name with
// their frames, and the last frame that has an event.
struct sInput
{
    std::vector<std::pair<std::string, int>> screenshots;
    int lastFrame = 0;

    int FrameOf(const std::string& name) const
    {
        for (const auto& [shot, frame] : screenshots)
            if (shot == name)
                return frame;
        return -1;
    }
};

sInput ReadInput(const fs::path& path)
{
    sInput input;
    std::istringstream lines(ReadText(path));
    std::string line;
    while (std::getline(lines, line))
    {
        std::istringstream words(line);
        int frame = 0;
        std::string kind;
        if (line.empty() || line[0] == '#' || !(words >> frame >> kind))
            continue;
        input.lastFrame = std::max(input.lastFrame, frame);
        std::string name;
        if (kind == "screenshot" && words >> name)
            input.screenshots.emplace_back(name, frame);
    }
    return input;
}

class DemoPlaythroughRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::string safe;
        for (char c : name)
            safe += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        m_root = fs::temp_directory_path() /
                 ("kv2_playthrough_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                  "_" + safe);
        fs::remove_all(m_root);
        fs::create_directories(m_root / "home");
        fs::create_directories(m_root / "shots");
        fs::copy(fs::path(KV2_SOURCE_DIR) / "demo", m_root / "game", fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(m_root); }

    std::string Environment() const
    {
        const std::string home = (m_root / "home").string();
        return "HOME='" + home + "' XDG_DATA_HOME='" + home + "/share' XDG_RUNTIME_DIR='" + home +
               "' SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + GameLeakCheckEnvironment() +
               m_environment;
    }

    // "-pack" writes the two packs; a packed game has them in place of the folders.
    void Pack()
    {
        const fs::path game = m_root / "game";
        const std::string pack =
            "cd '" + game.string() + "' && " + Environment() + "'" + KV2_BINARY + "' -pack >/dev/null 2>&1";
        ASSERT_EQ(WEXITSTATUS(game_deadline::System(pack, {game / "kv2.txt"})), 0) << pack;
        for (const char* group : {"data", "localization"})
        {
            fs::remove_all(game / group);
            fs::rename(game / ("my_" + std::string(group)), game / group);
            ASSERT_TRUE(fs::is_regular_file(game / group));
        }
    }

    // The recorded input of a steps file of tests/game/data, written by the step tool from the
    // demo's own folders.
    fs::path Convert(const std::string& steps)
    {
        const fs::path out = m_root / (steps + ".input");
        const std::string convert = MakeInputCommand(kData / steps, out);
        EXPECT_EQ(WEXITSTATUS(std::system(convert.c_str())), 0) << convert;
        return out;
    }

    // Runs the game for that many frames with the recorded input; the log of the run.
    std::string Play(const fs::path& input, int frames)
    {
        fs::remove(m_root / "game" / "kv2.txt");
        const std::string command = "cd '" + (m_root / "game").string() + "' && " + Environment() + "'" +
                                    KV2_BINARY + "' --frames " + std::to_string(frames) + " --fixed-step " +
                                    kStep + " --input '" + input.string() + "' --screenshot '" +
                                    (m_root / "shots" / "last.png").string() + "' >/dev/null 2>&1";
        EXPECT_EQ(WEXITSTATUS(game_deadline::System(command, {m_root / "game" / "kv2.txt"})), 0) << command;
        const std::string log = ReadText(m_root / "game" / "kv2.txt");
        EXPECT_NE(log.find("kv2 Log end"), std::string::npos) << "the run did not end cleanly\n" << log;
        // The scripts name nothing their locations lack, and every location, dialogue and template
        // is found.
        for (const char* fault :
             {"error. Object", "not found!", "Template not found", "Script not found", "Aim '"})
            EXPECT_EQ(log.find(fault), std::string::npos) << fault << " in\n" << log;
        ExpectOnlyTheExpectedWarnings(log);
        return log;
    }

    // A plain run of the demo warns of nothing and misses nothing but what the README lists as
    // expected: the missing splash group, the found search items' sound, and in a headless run the
    // cursor images that the offscreen driver refuses.
    static void ExpectOnlyTheExpectedWarnings(const std::string& log)
    {
        const std::string expected[] = {
            "Warning: Resource group splash: no file or folder of that name in the current directory!",
            "sound[i_spy] not found",
            "Warning: Cursor image system_cursor was refused by the system; the arrow stands in!",
            "Warning: Cursor image system_dialog was refused by the system; the arrow stands in!",
            "Warning: Cursor image system_hours was refused by the system; the arrow stands in!",
            "Warning: Cursor image system_lens was refused by the system; the arrow stands in!",
        };
        std::istringstream lines(log);
        std::string line;
        while (std::getline(lines, line))
        {
            const bool notable = line.find("Warning: ") != std::string::npos ||
                                 line.find("Error: ") != std::string::npos ||
                                 line.find(" not found") != std::string::npos ||
                                 line.find(" not registered") != std::string::npos;
            if (!notable)
                continue;
            EXPECT_NE(std::find(std::begin(expected), std::end(expected), line), std::end(expected))
                << "an unexpected line in the log: " << line;
        }
    }

    // The picture saved as NAME against its reference; one that differs is kept for review.
    void ExpectLikeReference(const std::string& name)
    {
        SCOPED_TRACE(name);
        const sImage reference = LoadPicture(kData / "playthrough" / (name + ".png"));
        ASSERT_FALSE(reference.IsEmpty()) << "no reference picture " << name << ".png";
        const fs::path shot = m_root / "shots" / (name + ".png");
        const sImage picture = LoadPicture(shot);
        ASSERT_FALSE(picture.IsEmpty()) << "no picture " << shot;
        const bool scaled = m_mode && !m_mode->windowed;
        if (scaled)
        {
            EXPECT_GT(picture.width, reference.width) << "full screen, but not at the screen's size";
        }
        // The diary's compass needle stops where the loader thread's progress left it: a map's
        // picture is compared without it.
        std::vector<picture_match::sMask> masks;
        if (name.rfind("walk_map", 0) == 0)
            masks.push_back(picture_match::kCompassNeedle);
        // In full screen the game draws at the screen's size: its picture is scaled to the
        // reference's, its edges forgiven where they fall between the reference's colours.
        const picture_match::sComparison match =
            scaled ? window_modes::CompareScaled(picture, reference, picture_match::sRegion(), masks)
                   : picture_match::Compare(picture, reference, picture_match::sRegion(), masks);
        EXPECT_TRUE(match.Matches()) << name << ": " << match.Describe();
        if (!match.Matches())
        {
            std::error_code ignored;
            fs::copy_file(
                shot,
                fs::current_path() /
                    ("playthrough_" + (m_mode ? std::string(m_mode->name) + "_" : "") + name + "_actual.png"),
                fs::copy_options::overwrite_existing, ignored);
        }
    }

    // The one player's saved progress, as the game wrote it when it ended.
    cGameProgress ReadProfile()
    {
        cGameProgress progress;
        fs::path file;
        size_t files = 0;
        for (const auto& entry : fs::recursive_directory_iterator(m_root / "home"))
            if (entry.path().extension() == ".profile")
            {
                file = entry.path();
                ++files;
            }
        EXPECT_EQ(files, 1u) << "one keeper, one profile file";
        const std::string bytes = ReadText(file);
        EXPECT_FALSE(bytes.empty()) << "no saved progress in " << file;
        cMemoryStream stream;
        stream.Write(bytes.data(), u32(bytes.size()));
        stream.Seek(0, 0);
        progress.ReadBody(stream);
        return progress;
    }

    static i32 CountOf(const cGameProgress& progress, const std::string& item)
    {
        for (const auto& entry : progress.inventory)
            if (entry.item == item)
                return entry.count;
        return 0;
    }

    static i32 AimOf(const cGameProgress& progress, const std::string& aim)
    {
        const auto found = progress.stateMap.find(aim);
        return found == progress.stateMap.end() ? 0 : found->second;
    }

    void PlayTheWholeWalk();

    fs::path m_root;
    // Runs in a window: how it is opened, and the environment that names its X server.
    const window_modes::sWindowMode* m_mode = nullptr;
    std::string m_environment;
};

// Each test runs on the demo's folders and on the packs.
class DemoPlaythrough : public DemoPlaythroughRun, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        DemoPlaythroughRun::SetUp();
        if (GetParam())
            Pack();
    }
};

// The whole walk played in a real window on an X server of the test's own, through SDL's x11
// driver, windowed and full screen: its pictures are read as the player's window shows them.
class DemoPlaythroughInAWindow : public DemoPlaythroughRun,
                                 public ::testing::WithParamInterface<window_modes::sWindowMode>
{
protected:
    void SetUp() override
    {
        DemoPlaythroughRun::SetUp();
        m_mode = &GetParam();
        m_server = window_modes::StartServer(*m_mode);
        ASSERT_TRUE(m_server->Running());
        m_environment = m_server->Environment();
        window_modes::WriteModeConfig(m_root / "home" / "share", *m_mode);
    }

    std::unique_ptr<x_server::cXServer> m_server;
};
} // namespace

// From the main menu, where a new keeper is named, through every location of the story to the
// credits and back to the main menu, in one run: a picture at each location, in and after each
// puzzle and at the credits, and the profile that the game then leaves says the story is done.
void DemoPlaythroughRun::PlayTheWholeWalk()
{
    const fs::path input = Convert(kWholeWalk);
    const sInput recorded = ReadInput(input);
    ASSERT_FALSE(recorded.screenshots.empty());
    Play(input, recorded.lastFrame + 2);
    // The lamp tried before the room is done (dark, the keepers talking) is part of the walk.
    for (const char* name : {"walk_location1", "walk_location4", "walk_lamp_early", "walk_lamp_clock",
                             "walk_lit", "walk_credits", "walk_menu"})
        EXPECT_GE(recorded.FrameOf(name), 0) << "the walkthrough has no picture \"" << name << "\"";
    for (const auto& [name, frame] : recorded.screenshots)
        ExpectLikeReference(name);

    const cGameProgress progress = ReadProfile();
    // The lamp burnt: the last location ended in its last state, and the next start begins afresh.
    EXPECT_EQ(progress.currentLocation, "location4");
    ASSERT_TRUE(progress.locations.count("location4"));
    EXPECT_EQ(progress.locations.at("location4").stateName, "finished");
    EXPECT_TRUE(progress.restart) << "the game is not marked complete";
    EXPECT_EQ(progress.resetCount, 0);
    // The lamp room was played, not skipped: each of its aims was set and solved (2).
    for (const char* aim : {"clean_glass", "sound_horn", "wind_clock", "light_great_lamp"})
        EXPECT_EQ(AimOf(progress, aim), 2) << aim;
    // The cabin was left without its oil flask: the walk clicks it while the shards fly to the
    // strip, and that click is taken once they are there.
    ASSERT_TRUE(progress.locations.count("location1"));
    const std::vector<sProgressRecord::sObjectRecord>& cabin =
        progress.locations.at("location1").objects.children;
    const auto flask =
        std::find_if(cabin.begin(), cabin.end(),
                     [](const sProgressRecord::sObjectRecord& o) { return o.name == "oil_flask"; });
    ASSERT_NE(flask, cabin.end()) << "the cabin's saved objects have no flask";
    EXPECT_FALSE(flask->visible) << "the oil flask was left in the cabin";
}

TEST_P(DemoPlaythrough, FromTheMainMenuToTheCreditsAndBack)
{
    PlayTheWholeWalk();
}

TEST_P(DemoPlaythroughInAWindow, FromTheMainMenuToTheCreditsAndBack)
{
    PlayTheWholeWalk();
}

// Quit in the middle of the harbour and started again: the same location, its objects, the
// inventory, the aims and the place in the script come back, and the story goes on from there.
TEST_P(DemoPlaythrough, QuitInTheHarbourAndStartedAgainGoesOnWhereItStopped)
{
    const fs::path cabin = Convert(kWalkthrough[0]);
    Play(cabin, ReadInput(cabin).lastFrame + 2);
    const fs::path harbour = Convert(kWalkthrough[1]);
    const int quitFrame = ReadInput(harbour).FrameOf("harbour_calm");
    ASSERT_GT(quitFrame, 0) << "the walkthrough has no picture \"harbour_calm\"";
    // The game ends right after that picture, as when the window is closed.
    Play(harbour, quitFrame + 1);
    ExpectLikeReference("harbour_calm");
    {
        const cGameProgress progress = ReadProfile();
        EXPECT_EQ(progress.currentLocation, "location2");
        ASSERT_TRUE(progress.locations.count("location2"));
        EXPECT_EQ(progress.locations.at("location2").stateName, "calm");
        EXPECT_EQ(CountOf(progress, "gull_feather"), 3);
        EXPECT_EQ(CountOf(progress, "tarred_rope"), 1);
        EXPECT_EQ(CountOf(progress, "boat_hook"), 1);
        EXPECT_EQ(AimOf(progress, "light_beacon"), 1);
        EXPECT_EQ(AimOf(progress, "call_boats"), 1);
    }

    const fs::path resume = Convert("playthrough_resume_steps.txt");
    const sInput recorded = ReadInput(resume);
    Play(resume, recorded.lastFrame + 2);
    // The harbour as it was left: the gull gone, the net taken, the buoy out, the strip as full.
    ExpectLikeReference("harbour_resumed");
    // The script went on from "calm": the buoy lit the beacon and the hook freed the boat.
    for (const auto& [name, frame] : recorded.screenshots)
        if (name != "harbour_resumed")
            ExpectLikeReference(name);
    const cGameProgress progress = ReadProfile();
    ASSERT_TRUE(progress.locations.count("location2"));
    EXPECT_EQ(progress.locations.at("location2").stateName, "sailed");
    EXPECT_EQ(AimOf(progress, "light_beacon"), 2);
    EXPECT_EQ(AimOf(progress, "call_boats"), 2);
    EXPECT_EQ(progress.resetCount, 0) << "the progress was reset, not resumed";
}

// Back to the main menu from the cabin through the panel's menu and on again with "Set sail": the
// cabin is built again from the saved progress and shows with its panel, the strip and its buttons
// as they were before the trip.
TEST_P(DemoPlaythrough, TheCabinComesBackWithItsPanelFromTheMainMenu)
{
    const fs::path trip = Convert("playthrough_menu_trip_steps.txt");
    const std::string log = Play(trip, ReadInput(trip).lastFrame + 2);
    size_t shows = 0;
    for (size_t at = log.find("Location 'location1' shows"); at != std::string::npos;
         at = log.find("Location 'location1' shows", at + 1))
        ++shows;
    EXPECT_EQ(shows, 2u) << "the cabin was not left and shown again";
    ExpectLikeReference("trip_back");
    // The panel's strip, the bottom 100 rows of the screen, is as the trip left it.
    const sImage left = LoadPicture(m_root / "shots" / "trip_left.png");
    const sImage back = LoadPicture(m_root / "shots" / "trip_back.png");
    ASSERT_FALSE(left.IsEmpty());
    const picture_match::sComparison strip =
        picture_match::Compare(back, left, {0, left.height - 100, left.width, left.height});
    EXPECT_TRUE(strip.Matches()) << "the strip differs after the trip: " << strip.Describe();
}

INSTANTIATE_TEST_SUITE_P(TreesAndPacks, DemoPlaythrough, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return info.param ? "FromThePacks" : "FromTheFolders"; });

INSTANTIATE_TEST_SUITE_P(XWindow, DemoPlaythroughInAWindow, ::testing::ValuesIn(window_modes::kWindowModes),
                         window_modes::ModeName);
