// Back to the main menu and on again from each of the demo's rooms, as a player does it: a copy of
// the demo whose "Set sail" starts in the room (startup.txt), the real program driven by the step
// tool's recording of tests/game/data/menu_round_trip_steps.txt with the room's name and the row's
// play before the trip put in, then the panel's menu button, the in-game options' "Main menu" and
// "Set sail". The room is built again from the saved progress and must show with its game panel:
// the strip and its buttons at the bottom of "trip_back" as they were at the same moment of
// "trip_left" before the trip, and the buttons as on the cabin's reviewed picture of the
// play-through (tests/game/data/playthrough/trip_back.png).
#include "support/DemoRoomRun.h"
#include "support/MakeInputCommand.h"

#include <algorithm>
#include <ostream>
#include <sstream>
#include <utility>

using namespace demo_room;

namespace
{
// The panel's strip and buttons: rows of the 1024 x 768 screen between its upper edge and the last
// few rows, through both of which the room shows.
constexpr u32 kPanelTop = 768 - 90;
constexpr u32 kPanelBottom = 768 - 4;
// The panel's menu and hint buttons on the left, the map and aims buttons on the right; the slots
// between them hold what the room's strip holds.
constexpr u32 kButtonColumns = 200;

// The panel's rows of A, in the columns [from, to), against B's (see PictureMatch.h), without the
// pointer of either.
picture_match::sComparison ComparePanel(const sImage& a, const sImage& b, u32 from, u32 to,
                                        const std::vector<picture_match::sMask>& pointers)
{
    EXPECT_EQ(a.width, 1024u);
    return picture_match::Compare(a, b, {from, kPanelTop, to, kPanelBottom}, pointers);
}

// A room and what the keeper does there before the trip (steps, one a line).
struct sTrip
{
    const char* name;
    const char* room;
    const char* play;
};

// Named by the test's row in its messages.
void PrintTo(const sTrip& trip, std::ostream* out)
{
    *out << trip.name;
}

class MenuRoundTrip : public cDemoRoomRun, public ::testing::WithParamInterface<sTrip>
{
protected:
    void SetUp() override { CopyDemo(GetParam().room); }
};

TEST_P(MenuRoundTrip, TheRoomComesBackWithItsPanel)
{
    const std::string room = GetParam().room;
    // The steps with the room's name in place of ROOM and the row's play in place of PLAY, beside
    // the copy of the demo.
    std::string steps = ReadText(TestData() / "menu_round_trip_steps.txt");
    ASSERT_FALSE(steps.empty());
    for (size_t at = steps.find("ROOM"); at != std::string::npos; at = steps.find("ROOM", at + room.size()))
        steps.replace(at, 4, room);
    const size_t play = steps.find("\nPLAY\n");
    ASSERT_NE(play, std::string::npos);
    steps.replace(play + 1, 5, GetParam().play);
    const fs::path stepsFile = m_root / "steps.txt";
    std::ofstream(stepsFile, std::ios::binary) << steps;
    // The length of the run: the recording's last frame and two more, so its last picture is taken.
    const std::string convert = MakeInputCommand(stepsFile, m_root / "frames.txt");
    ASSERT_EQ(WEXITSTATUS(std::system(convert.c_str())), 0) << convert;
    int lastFrame = 0;
    std::istringstream lines(ReadText(m_root / "frames.txt"));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] != '#')
            lastFrame = std::max(lastFrame, std::atoi(line.c_str()));
    ASSERT_GT(lastFrame, 0);

    const std::string log =
        PlaySteps(stepsFile.string(), "--frames " + std::to_string(lastFrame + 2) + " --fixed-step 0.0625");
    const std::string shows = "Location '" + room + "' shows";
    size_t count = 0;
    for (size_t at = log.find(shows); at != std::string::npos; at = log.find(shows, at + 1))
        ++count;
    EXPECT_EQ(count, 2u) << "the room was not left and shown again:\n" << log;

    const sImage left = LoadPicture(Shots() / "trip_left.png");
    const sImage back = LoadPicture(Shots() / "trip_back.png");
    const sImage reference = LoadPicture(TestData() / "playthrough" / "trip_back.png");
    // Before the trip the panel shows its buttons; after it, its strip and buttons are as they were.
    // The reference's pointer is where the cabin's logbook was closed, above the panel.
    const picture_match::sMask leftPointer = PointerMask(m_root / "frames.txt", "trip_left");
    const picture_match::sMask backPointer = PointerMask(m_root / "frames.txt", "trip_back");
    for (const auto& [picture, pointer] :
         {std::pair<const sImage*, const picture_match::sMask*>{&left, &leftPointer},
          std::pair<const sImage*, const picture_match::sMask*>{&back, &backPointer}})
        for (const u32 from : {0u, 1024 - kButtonColumns})
        {
            const char* when = picture == &left ? "before the trip" : "after the trip";
            const picture_match::sComparison buttons =
                ComparePanel(*picture, reference, from, from + kButtonColumns, {*pointer});
            EXPECT_TRUE(buttons.Matches())
                << "the panel's buttons differ " << when << ": " << buttons.Describe();
        }
    const picture_match::sComparison strip = ComparePanel(back, left, 0, 1024, {leftPointer, backPointer});
    EXPECT_TRUE(strip.Matches()) << "the panel differs after the trip: " << strip.Describe();
    if (!strip.Matches())
    {
        std::error_code ignored;
        fs::copy_file(Shots() / "trip_back.png",
                      fs::current_path() /
                          ("menu_round_trip_" + std::string(GetParam().name) + "_actual.png"),
                      fs::copy_options::overwrite_existing, ignored);
    }
}

// The demo's four rooms as they open (the cabin, the harbour, the stair and the lamp room), and the
// cabin with two things taken into the strip, which must come back in their slots.
const sTrip kTrips[] = {
    {"location1", "location1", ""},
    {"location2", "location2", ""},
    {"location3", "location3", ""},
    {"location4", "location4", ""},
    {"location1_strip", "location1",
     "click location1:lens_shard1\nwait 20\nclick location1:oil_flask\nwait 40\n"},
};
INSTANTIATE_TEST_SUITE_P(DemoRooms, MenuRoundTrip, ::testing::ValuesIn(kTrips),
                         [](const ::testing::TestParamInfo<sTrip>& info)
                         { return std::string(info.param.name); });
} // namespace
