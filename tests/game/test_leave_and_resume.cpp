// A player who leaves at any moment and comes back can still finish the room: the real program on a
// copy of the demo whose "Set sail" starts in the row's room, driven by the step tool's recordings
// of tests/game/data/resume_steps.txt. The keeper plays until the row's moment (a search under way,
// a close-up open, a dialogue on screen, a help arrow waiting, an item flying to the strip or held
// on the cursor, a puzzle open, the map open), then either goes to the main menu and sets sail
// again in the same run, or quits there and starts the game again (resume_restart_steps.txt);
// then the row's steps play the room on to its end, which the log and the saved progress show.
#include "engine/core/cMemoryStream.h"
#include "game/cGameProgress.h"
#include "support/DemoRoomRun.h"
#include "support/MakeInputCommand.h"

#include <algorithm>
#include <ostream>
#include <sstream>
#include <tuple>
#include <vector>

using namespace demo_room;

namespace
{
// An item hanging on the cursor in the picture taken at the moment of leaving: a colour of its
// picture that the room has nowhere near, and the screen box (y down) around the cursor.
struct sHeldItem
{
    u8 colour[3];
    u32 left;
    u32 top;
    u32 right;
    u32 bottom;
};

// The mended lens's glass, held over the cabin's lamp.
const sHeldItem kLensOverLamp = {{176, 218, 232}, 300, 180, 480, 360};

// One moment a player can leave at, and how the room goes on from it.
struct sMoment
{
    const char* name;
    const char* room;
    // Steps from the room's first frame to the moment of leaving.
    const char* before;
    // Steps after the return that finish what was under way and lead on.
    const char* after;
    // A line the last run's log must hold once the room has gone on (null: none).
    const char* logLine;
    // A location (the room or one of its close-ups) and its state in the saved progress at the end.
    const char* endLocation;
    const char* endState;
    // An item the strip must hold at the end (null: none).
    const char* endItem;
    // The panel at the return shows what it showed when the keeper left (its strip, buttons and,
    // during a search, the list).
    bool samePanel;
    // Whether the main menu can be reached then: the map covers the panel's menu button.
    bool byTrip = true;
    // An aim the saved progress must hold solved at the end (null: none).
    const char* solvedAim = nullptr;
    // What hangs on the cursor when the keeper leaves (null: nothing to check).
    const sHeldItem* held = nullptr;
};

enum class eLeave
{
    kTrip,
    kRestart,
};

using tCase = std::tuple<sMoment, eLeave>;

// The cabin's search from the sea chest to its end, and the door that then leads to the harbour.
#define KV2_OPEN_CHEST "click location1:chest\nwait 22\n"
// The harbour loads behind the map, on a loaded machine for longer than the map takes to come up:
// a wait on each of its first frames blocks until it is loaded.
#define KV2_WAIT_HARBOUR_FRAME "wait location location2\n"
#define KV2_WAIT_HARBOUR_4 KV2_WAIT_HARBOUR_FRAME KV2_WAIT_HARBOUR_FRAME KV2_WAIT_HARBOUR_FRAME KV2_WAIT_HARBOUR_FRAME
#define KV2_TO_HARBOUR \
    "click location1:door\n" KV2_WAIT_HARBOUR_4 KV2_WAIT_HARBOUR_4 KV2_WAIT_HARBOUR_4 KV2_WAIT_HARBOUR_4 \
    "click diary:close\nwait 20\n"

const sMoment kMoments[] = {
    {"cabin_search_started", "location1", KV2_OPEN_CHEST,
     "click location1:starfish\nwait 12\nclick location1:bottle\nwait 12\nclick location1:anchor\nwait 48\n" KV2_TO_HARBOUR,
     "Location 'location2' shows", "location1", "searched", nullptr, true},
    {"cabin_search_one_found", "location1", KV2_OPEN_CHEST "click location1:starfish\nwait 12\n",
     "click location1:bottle\nwait 12\nclick location1:anchor\nwait 48\n" KV2_TO_HARBOUR, "Location 'location2' shows",
     "location1", "searched", nullptr, true},
    {"cabin_search_two_found", "location1",
     KV2_OPEN_CHEST "click location1:starfish\nwait 12\nclick location1:bottle\nwait 12\n",
     "click location1:anchor\nwait 48\n" KV2_TO_HARBOUR, "Location 'location2' shows", "location1", "searched", nullptr,
     true},
    // The stair's search asks for three of the basket's five at random: all five are clicked.
    {"stair_search", "location3", "click location3:basket\nwait 24\n",
     "click location3:bell\nwait 10\nclick location3:spoon\nwait 10\nclick location3:candle\nwait 10\n"
     "click location3:cup\nwait 10\nclick location3:spyglass\nwait 48\nclick location3:flint\nwait 40\n",
     nullptr, "location3", "main", "flint", true},
    // The door's arrow waits once the search is done.
    {"help_arrow", "location1",
     KV2_OPEN_CHEST "click location1:starfish\nwait 12\nclick location1:bottle\nwait 12\nclick location1:anchor\nwait 48\n",
     KV2_TO_HARBOUR, "Location 'location2' shows", "location1", "searched", nullptr, true},
    // The first shard is still on its way to the strip.
    {"item_flying", "location1", "click location1:lens_shard1\n",
     "click location1:lens_shard2\nwait 3\nclick location1:lens_shard3\nwait 3\nclick location1:oil_flask\nwait 40\n",
     nullptr, "location1", "main", "brass_lens", false},
    // The mended lens hangs on the cursor over the lamp, the flask beside it in the strip. Leaving
    // puts it back in the strip, where a click takes it again (one still held would be dropped by
    // that click instead) and the lamp lights. Back in the cabin, the line of the lamp's aim rises
    // over the lamp for its 4 s and takes the clicks there: the keeper waits for it first.
    {"item_held", "location1",
     "click location1:lens_shard1\nwait 3\nclick location1:lens_shard2\nwait 3\n"
     "click location1:lens_shard3\nwait 40\nclick location1:oil_flask\nwait 20\n"
     "click gamepanel:inventory_0\nmove location1:lamp\nwait 2\n",
     "wait 64\nclick gamepanel:inventory_0\nmove location1:lamp\nwait 2\nclick location1:lamp\nwait 30\n",
     nullptr, "location1", "main", "oil_flask", true, true, "light_lamp", &kLensOverLamp},
    // The keeper's first phrase is on screen; the phrases left take a click each, then the shard
    // is picked up.
    {"dialogue", "location1", "click location1:door\nwait 24\n",
     "click 512 300\nwait 8\nclick 512 300\nwait 8\nclick 512 300\nwait 8\nclick 512 300\nwait 10\n"
     "click location1:lens_shard2\nwait 20\n",
     nullptr, "location1", "main", "lens_shard2", false},
    // The keeper's second phrase is on screen: the last one takes a click, the end another.
    {"dialogue_second_phrase", "location1", "click location1:door\nwait 24\nclick 512 300\nwait 8\n",
     "click 512 300\nwait 8\nclick 512 300\nwait 10\nclick location1:lens_shard2\nwait 20\n", nullptr, "location1",
     "main", "lens_shard2", false},
    // The desk's close-up is open; its drawer shows the letter.
    {"close_up", "location1", "click location1:desk\nwait 24\n", "click location1_closeup:drawer\nwait 20\n", nullptr,
     "location1_closeup", "open", nullptr, false},
    // The strongbox's safe is open in the cupboard's close-up (the panel's menu button beside it
    // leads to the main menu as anywhere else); its skip button fills for two seconds once it is
    // back, and the safe skipped gives the brass key.
    {"puzzle", "location3", "click location3:cupboard\nwait 24\nclick location3_closeup:strongbox\nwait 50\n",
     "wait 50\nclick safe:skip\nwait 70\nclick location3_closeup:brass_key\nwait 20\n", nullptr, "location3_closeup",
     "empty", "brass_key", false},
    // The door opened the map to the harbour, which loads behind it (only a quit leaves it: the
    // map covers the panel): the game starts again in the harbour.
    {"map", "location1",
     KV2_OPEN_CHEST "click location1:starfish\nwait 12\nclick location1:bottle\nwait 12\nclick location1:anchor\nwait 48\n"
                    "click location1:door\nwait 16\n",
     "", "Location 'location2' shows", "location1", "searched", nullptr, false, false},
};

std::string Name(const tCase& c)
{
    return std::string(std::get<0>(c).name) + (std::get<1>(c) == eLeave::kTrip ? "_trip" : "_restart");
}

void PrintTo(const tCase& c, std::ostream* out)
{
    *out << Name(c);
}

class LeaveAndResume : public cDemoRoomRun, public ::testing::WithParamInterface<tCase>
{
protected:
    void SetUp() override { CopyDemo(std::get<0>(GetParam()).room); }

    const sMoment& Moment() const { return std::get<0>(GetParam()); }

    int Record(const std::string& name, const std::string& before, const std::string& leave,
               const std::string& after, const fs::path& input)
    {
        return RecordSteps(name, Moment().room, before, leave, after, input);
    }
};

// The panel's rows (its strip, buttons and the search list above them) of A against B's, without
// the pointer of either.
picture_match::sComparison ComparePanel(const sImage& a, const sImage& b,
                                        const std::vector<picture_match::sMask>& pointers)
{
    EXPECT_EQ(a.width, 1024u);
    return picture_match::Compare(a, b, picture_match::kPanel, pointers);
}

// The pixels of the box of HELD whose colour channels are all within 16 of its colour.
size_t HeldItemPixels(const sImage& image, const sHeldItem& held)
{
    if (image.IsEmpty() || held.right >= image.width || held.bottom >= image.height)
        return 0;
    size_t count = 0;
    for (u32 y = held.top; y <= held.bottom; ++y)
        for (u32 x = held.left; x <= held.right; ++x)
        {
            const u8* p = image.At(x, y);
            count += std::abs(p[0] - held.colour[0]) <= 16 && std::abs(p[1] - held.colour[1]) <= 16 &&
                     std::abs(p[2] - held.colour[2]) <= 16;
        }
    return count;
}

TEST_P(LeaveAndResume, TheRoomGoesOnAsWithoutLeaving)
{
    const sMoment& moment = Moment();
    std::string log;
    // The recorded inputs that took the pictures "left" and "back".
    fs::path leftInput = m_root / "trip.txt";
    fs::path backInput = leftInput;
    if (std::get<1>(GetParam()) == eLeave::kTrip)
    {
        const std::string trip = ReadText(TestData() / "resume_trip_steps.txt");
        ASSERT_FALSE(trip.empty());
        const fs::path input = m_root / "trip.txt";
        log = Play(input, Record("resume_steps.txt", moment.before, Replace(trip, "ROOM", moment.room),
                                 moment.after, input) +
                              2);
    }
    else
    {
        // The first run ends on the frame after the moment's picture, as when the window is closed.
        const fs::path first = m_root / "first.txt";
        const int quit = Record("resume_steps.txt", moment.before, "", "", first);
        Play(first, quit + 1);
        const fs::path again = m_root / "again.txt";
        log = Play(again, Record("resume_restart_steps.txt", "", "", moment.after, again) + 2);
        leftInput = first;
        backInput = again;
        const cGameProgress progress = ReadProfile();
        EXPECT_EQ(progress.resetCount, 0) << "the progress was reset, not resumed";
    }
    if (moment.held)
    {
        // The moment was reached: the item hangs on the cursor as the keeper leaves.
        EXPECT_GE(HeldItemPixels(LoadPicture(Shots() / "left.png"), *moment.held), 300u)
            << "nothing hangs on the cursor when the keeper leaves";
    }
    if (moment.logLine)
    {
        EXPECT_NE(log.find(moment.logLine), std::string::npos) << "the room did not go on:\n" << log;
    }
    const cGameProgress progress = ReadProfile();
    ASSERT_TRUE(progress.locations.count(moment.endLocation)) << moment.endLocation;
    EXPECT_EQ(progress.locations.at(moment.endLocation).stateName, moment.endState) << moment.endLocation;
    if (moment.endItem)
    {
        EXPECT_TRUE(std::any_of(progress.inventory.begin(), progress.inventory.end(),
                                [&](const sProgressRecord::sInventoryEntry& e) { return e.item == moment.endItem; }))
            << moment.endItem << " is not in the strip";
    }
    if (moment.solvedAim)
    {
        ASSERT_TRUE(progress.stateMap.count(moment.solvedAim)) << moment.solvedAim;
        EXPECT_EQ(progress.stateMap.at(moment.solvedAim), 2) << moment.solvedAim << " is not solved";
    }
    if (moment.samePanel)
    {
        const sImage left = LoadPicture(Shots() / "left.png");
        const sImage back = LoadPicture(Shots() / "back.png");
        ASSERT_FALSE(left.IsEmpty());
        std::vector<picture_match::sMask> masks = {PointerMask(backInput, "back"), PointerMask(leftInput, "left")};
        // Left 12 frames after a find, the search list is still striking that name out and fading
        // it; then the names after it slide up into its place. The return shows the list settled,
        // so its lines are left out here (the strip and the buttons are still compared); the
        // settled list after a trip is compared with its own picture in the strike tests.
        const std::string moment = Name(GetParam());
        if (moment.find("_found_") != std::string::npos)
            masks.push_back({"the search list's sliding lines", {205, 668, 840, 745}});
        const picture_match::sComparison panel = ComparePanel(back, left, masks);
        EXPECT_TRUE(panel.Matches()) << "the panel differs after coming back: " << panel.Describe();
        if (!panel.Matches())
        {
            std::error_code ignored;
            fs::copy_file(Shots() / "back.png", fs::current_path() / ("leave_and_resume_" + Name(GetParam()) + "_back.png"),
                          fs::copy_options::overwrite_existing, ignored);
            fs::copy_file(Shots() / "left.png", fs::current_path() / ("leave_and_resume_" + Name(GetParam()) + "_left.png"),
                          fs::copy_options::overwrite_existing, ignored);
        }
    }
}

// Each moment left both ways, where the player can.
std::vector<tCase> Cases()
{
    std::vector<tCase> cases;
    for (const sMoment& moment : kMoments)
    {
        if (moment.byTrip)
            cases.emplace_back(moment, eLeave::kTrip);
        cases.emplace_back(moment, eLeave::kRestart);
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Moments, LeaveAndResume, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<tCase>& info) { return Name(info.param); });
} // namespace

namespace
{
class StuckSearch : public LeaveAndResume
{
};

// A saved game that the game of before left stuck: the cabin's search under way after a trip to the
// main menu, its list gone and each item still to find listed twice (tests/game/data/stuck_search,
// the keeper Kai's player list and progress). Started again, the list is back on the panel, the two
// items end the search and the door leads to the harbour.
TEST_P(StuckSearch, ComesBackWithItsListAndEnds)
{
    const fs::path user = m_root / "home" / "share" / "Corlin's games" / "kv2";
    fs::create_directories(user);
    for (const auto& entry : fs::directory_iterator(TestData() / "stuck_search"))
        fs::copy_file(entry.path(), user / entry.path().filename());
    const fs::path again = m_root / "again.txt";
    const std::string log =
        Play(again, Record("resume_restart_steps.txt", "", "", Moment().after, again) + 2);
    EXPECT_NE(log.find(Moment().logLine), std::string::npos) << "the search did not end:\n" << log;
    const cGameProgress progress = ReadProfile();
    EXPECT_EQ(progress.resetCount, 0) << "the progress was reset, not resumed";
    ASSERT_TRUE(progress.locations.count("location1"));
    EXPECT_EQ(progress.locations.at("location1").stateName, "searched");
    // The list on the panel at the return: the two names left, over the strip.
    const sImage back = LoadPicture(Shots() / "back.png");
    const sImage reference = LoadPicture(TestData() / "stuck_search_list.png");
    const picture_match::sComparison panel = ComparePanel(back, reference, {PointerMask(again, "back")});
    EXPECT_TRUE(panel.Matches()) << "no search list on the panel: " << panel.Describe();
    if (!panel.Matches())
    {
        std::error_code ignored;
        fs::copy_file(Shots() / "back.png", fs::current_path() / "stuck_search_list_actual.png",
                      fs::copy_options::overwrite_existing, ignored);
    }
}

INSTANTIATE_TEST_SUITE_P(OlderSave, StuckSearch,
                         ::testing::Values(tCase(kMoments[1], eLeave::kRestart)),
                         [](const ::testing::TestParamInfo<tCase>&) { return std::string("cabin"); });
} // namespace
