// What a player meets off the recorded path of the walkthrough: the real program on a copy of the
// demo whose "Set sail" starts in the row's room, driven by the step tool's recordings of
// tests/game/data/resume_steps.txt (with resume_trip_steps.txt for a trip to the main menu and
// back), as tests/game/test_leave_and_resume.cpp drives it. A click that a button takes is not
// also a click on what lies under it (a dialogue, a puzzle), a dialogue taken up again after a
// trip shows what its phrase shows without one, a search list comes back without a stale strike,
// a volume slider's thumb moves as far as the pointer that holds it, the click after a drag is not
// the slider's, and a window that takes the input alone covers what lies under it from its first
// frame.
#include "support/DemoRoomRun.h"
#include "support/MakeInputCommand.h"
#include "support/PictureMatch.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using namespace demo_room;

namespace
{
// A box of the 1024 x 768 screen, y down, ends excluded.
struct sBox
{
    u32 left;
    u32 top;
    u32 right;
    u32 bottom;
};

double Share(const sImage& a, const sImage& b, const sBox& box)
{
    return picture_match::ShareAlike(a, b, {box.left, box.top, box.right, box.bottom});
}

// Keeps a picture that differs in the working folder for review.
void Keep(const fs::path& picture, const std::string& as)
{
    std::error_code ignored;
    fs::copy_file(picture, fs::current_path() / as, fs::copy_options::overwrite_existing, ignored);
}

class OffThePath : public cDemoRoomRun
{
protected:
    // Plays ROOM from "Set sail" through BEFORE (then the picture "left"), LEAVE and AFTER (then the
    // picture "end"), and ends the run two frames later, as a closed window does; gives the log.
    std::string PlayRoom(const std::string& room, const std::string& before, const std::string& leave,
                         const std::string& after)
    {
        CopyDemo(room);
        const fs::path input = m_root / "input.txt";
        return Play(input, RecordSteps("resume_steps.txt", room, before, leave, after, input) + 2);
    }

    // The trip of resume_trip_steps.txt to the main menu and back into ROOM (then the picture
    // "back").
    static std::string Trip(const std::string& room)
    {
        return Replace(ReadText(TestData() / "resume_trip_steps.txt"), "ROOM", room);
    }
};

// The cabin's talk of Jorund and Mira (Jorund, Mira, Jorund) left at each of its phrases by the
// panel's menu button. The click on the button opens the options and does not move the talk on (it
// used to, and a click on the last phrase ended it); the talk comes back at the phrase that was on
// screen, with both speakers, the cloud and the skip button as they were.
class DialogueTrip : public OffThePath, public ::testing::WithParamInterface<int>
{
};

TEST_P(DialogueTrip, ComesBackAtThePhraseOnScreenAsItWas)
{
    const int phrase = GetParam();
    std::string before = "click location1:door\nwait 24\n";
    for (int i = 1; i < phrase; ++i)
        before += "click 512 300\nwait 8\n";
    PlayRoom("location1", before, Trip("location1"), "");

    // The run ends with the talk on screen: the saved progress keeps the phrase shown.
    const cGameProgress progress = ReadProfile();
    EXPECT_EQ(progress.dialogueGroup, "location1");
    EXPECT_EQ(progress.dialogueKey, "keeper_talk");
    EXPECT_EQ(progress.dialoguePhrase, phrase) << "the talk was moved on by the trip";

    // Mira at the left edge, Jorund at the right, the cloud between them and the skip button:
    // what the room shows of the talk before the trip and after it, pixel for pixel (above the
    // cloud, the line of the room's aim rises for a while after a return, as it does after every
    // trip). Left out: the pointer where each picture was taken, and the door's sparkle, whose glow
    // pulses over Jorund's shoulder and above the skip button.
    const sImage left = LoadPicture(Shots() / "left.png");
    const sImage back = LoadPicture(Shots() / "back.png");
    ASSERT_FALSE(left.IsEmpty());
    const struct
    {
        const char* what;
        sBox box;
    } parts[] = {
        {"Mira", {0, 380, 250, 660}},
        {"Jorund", {800, 440, 895, 660}},
        {"the cloud", {330, 318, 780, 440}},
        {"the skip button", {860, 560, 1024, 660}},
    };
    const fs::path input = m_root / "input.txt";
    const std::vector<picture_match::sMask> masks = {PointerMask(input, "left"),
                                                     PointerMask(input, "back"),
                                                     {"the door's sparkle", {855, 525, 1000, 580}}};
    bool same = true;
    for (const auto& part : parts)
    {
        const picture_match::sComparison match = picture_match::Compare(
            back, left, {part.box.left, part.box.top, part.box.right, part.box.bottom}, masks);
        EXPECT_TRUE(match.Matches()) << part.what << " differs after the trip: " << match.Describe();
        same = same && match.Matches();
    }
    if (!same)
    {
        Keep(Shots() / "left.png", "off_the_path_dialogue_" + std::to_string(phrase) + "_left.png");
        Keep(Shots() / "back.png", "off_the_path_dialogue_" + std::to_string(phrase) + "_back.png");
    }
}

INSTANTIATE_TEST_SUITE_P(Cabin, DialogueTrip, ::testing::Values(1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return "phrase" + std::to_string(info.param); });

// The strongbox's safe open in the stair's close-up, the panel's menu button lit beside it: the
// button opens the options over the puzzle (it used to close the puzzle), their close button gives
// the puzzle back, and the puzzle goes on: its skip button, once full, wins the brass key.
TEST_F(OffThePath, PanelMenuButtonBesideAPuzzleOpensTheOptions)
{
    const std::string log = PlayRoom(
        "location3", "click location3:cupboard\nwait 24\nclick location3_closeup:strongbox\nwait 50\n",
        "click gamepanel:menu_button\nwait 16\nscreenshot options\nclick options:close\nwait 16\n",
        "click safe:skip\nwait 70\nclick location3_closeup:brass_key\nwait 20\n");
    // The options window came up: its "Help" and "Close" buttons stand where the puzzle was.
    const sImage puzzle = LoadPicture(Shots() / "left.png");
    const sImage options = LoadPicture(Shots() / "options.png");
    ASSERT_FALSE(puzzle.IsEmpty());
    EXPECT_LT(Share(puzzle, options, {296, 502, 448, 536}), 0.5) << "the options window did not open";
    EXPECT_LT(Share(puzzle, options, {436, 562, 588, 596}), 0.5) << "the options window did not open";
    const cGameProgress progress = ReadProfile();
    EXPECT_TRUE(std::any_of(progress.inventory.begin(), progress.inventory.end(),
                            [](const sProgressRecord::sInventoryEntry& e) { return e.item == "brass_key"; }))
        << "the puzzle was closed by the menu button:\n"
        << log;
}

// The cabin's search list after a trip to the main menu made just after a find (at once, or when
// the found name's line has faded): the two names left, neither struck, as on the reviewed picture
// of the same list (tests/game/data/stuck_search_list.png).
class StrikeAfterTrip : public OffThePath, public ::testing::WithParamInterface<int>
{
};

TEST_P(StrikeAfterTrip, TheNamesLeftAreNotStruck)
{
    PlayRoom("location1",
             "click location1:chest\nwait 22\nclick location1:starfish\nwait " + std::to_string(GetParam()) +
                 "\n",
             Trip("location1"), "");
    const sImage back = LoadPicture(Shots() / "back.png");
    const sImage reference = LoadPicture(TestData() / "stuck_search_list.png");
    // The list's lines, pixel for pixel: a strike over a name is a few dozen pixels.
    const picture_match::sComparison match =
        picture_match::Compare(back, reference, picture_match::kCabinListLines);
    EXPECT_TRUE(match.Matches()) << "a name of the list is struck after the trip: " << match.Describe();
    if (!match.Matches())
        Keep(Shots() / "back.png", "off_the_path_strike_" + std::to_string(GetParam()) + "_back.png");
}

INSTANTIATE_TEST_SUITE_P(Cabin, StrikeAfterTrip, ::testing::Values(1, 24),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return "wait" + std::to_string(info.param); });

// The main menu's options: the music thumb grabbed in its middle and let go where it was keeps the
// volume; the sound thumb grabbed in its middle and moved 100 pixels to the left moves by 100 of the
// track's 212 (it used to jump by half its width when grabbed).
TEST_F(OffThePath, AVolumeThumbMovesAsFarAsThePointer)
{
    CopyDemo("location1");
    // Both volumes start full: the thumbs stand at the right end of their tracks (x 736).
    const fs::path input = m_root / "input.txt";
    std::string steps = ReadText(TestData() / "resume_steps.txt");
    const size_t sail = steps.find("click mainmenu:start");
    ASSERT_NE(sail, std::string::npos);
    steps =
        steps.substr(0, sail) +
        "click mainmenu:options\nwait 16\ndrag 736 322 to 736 322\nwait 4\ndrag 736 272 to 636 272\nwait 4\n"
        "screenshot end\n";
    Play(input, RecordStepsText(steps, input) + 2);

    const std::string config = ReadText(m_root / "home" / "share" / "Corlin's games" / "kv2" / "kv2.xml");
    std::smatch music;
    std::smatch sound;
    ASSERT_TRUE(std::regex_search(config, music, std::regex("id=\"music_volume\" value=\"([0-9.]+)\"")))
        << config;
    ASSERT_TRUE(std::regex_search(config, sound, std::regex("id=\"sound_volume\" value=\"([0-9.]+)\"")))
        << config;
    EXPECT_EQ(music[1].str(), "1.000000") << "the music thumb moved when grabbed";
    // 100 - 100 x 100 / 212 = 52.8.
    EXPECT_EQ(sound[1].str(), "0.530000") << "the sound thumb did not follow the pointer";
}

// The main menu's options: the music thumb dragged from full to 53 and let go there, then the pointer
// goes to a button and clicks it within one frame (the move, the press and the release come before
// the same frame). The button takes the click and the volume stays where the drag left it (the slider
// used to keep the pointer resting on its thumb as a drag: the thumb jumped to the click, 0 was
// saved, and the button did nothing).
struct sClickAfterDrag
{
    const char* name;
    const char* button;
};

// Tests are listed by the row's name, not its bytes.
void PrintTo(const sClickAfterDrag& row, std::ostream* out)
{
    *out << row.name;
}

class ClickAfterDrag : public OffThePath, public ::testing::WithParamInterface<sClickAfterDrag>
{
};

TEST_P(ClickAfterDrag, TheButtonTakesTheClickAndTheVolumeStays)
{
    CopyDemo("location1");
    const fs::path input = m_root / "input.txt";
    std::string steps = ReadText(TestData() / "resume_steps.txt");
    const size_t sail = steps.find("click mainmenu:start");
    ASSERT_NE(sail, std::string::npos);
    // The button's place on the screen, as the step tool finds it.
    const fs::path place = m_root / "place.txt";
    RecordStepsText(std::string("move options:") + GetParam().button + "\n", place);
    int x = 0;
    int y = 0;
    std::istringstream placeLines(ReadText(place));
    for (std::string line; std::getline(placeLines, line);)
        if (std::sscanf(line.c_str(), "0 move %d %d", &x, &y) == 2)
            break;
    ASSERT_GT(x, 0) << ReadText(place);
    steps = steps.substr(0, sail) +
            "click mainmenu:options\nwait 16\ndrag 736 322 to 636 322\nwait 4\nscreenshot open\n";
    const int last = RecordStepsText(steps, input);
    const int click = last + 1;
    std::ofstream(input, std::ios::binary | std::ios::app)
        << click << " move " << x << " " << y << "\n"
        << click << " down left\n"
        << click << " up left\n"
        << click + 16 << " screenshot end\n";
    Play(input, click + 18);

    const std::string config = ReadText(m_root / "home" / "share" / "Corlin's games" / "kv2" / "kv2.xml");
    std::smatch music;
    ASSERT_TRUE(std::regex_search(config, music, std::regex("id=\"music_volume\" value=\"([0-9.]+)\"")))
        << config;
    // 100 - 100 x 100 / 212 = 52.8.
    EXPECT_EQ(music[1].str(), "0.530000") << "the slider took the click";
    if (std::string(GetParam().name) == "Close")
    {
        // The options' panel, wider than the menu's, is gone from left of the menu: the window closed.
        const sImage open = LoadPicture(Shots() / "open.png");
        const sImage end = LoadPicture(Shots() / "end.png");
        ASSERT_FALSE(open.IsEmpty());
        const double share = Share(open, end, {270, 200, 326, 600});
        EXPECT_LT(share, 0.5) << "the options did not close";
        if (share >= 0.5)
            Keep(Shots() / "end.png", "off_the_path_click_after_drag_end.png");
    }
    else
    {
        // "Low quality" ticked: the display is set to 800 x 600.
        EXPECT_NE(config.find("id=\"video.width\" value=\"800\""), std::string::npos)
            << "\"Low quality\" was not ticked:\n"
            << config;
    }
}

INSTANTIATE_TEST_SUITE_P(Options, ClickAfterDrag,
                         ::testing::Values(sClickAfterDrag{"Close", "close"},
                                           sClickAfterDrag{"LowQuality", "window_options/low_quality"}),
                         [](const ::testing::TestParamInfo<sClickAfterDrag>& info)
                         { return std::string(info.param.name); });

// A window that takes the input alone, opened over something that would show through it, covers it
// from its first frame: inside the window, each picture of its coming in (as it moves into place)
// is the one the same window shows over something else at the same moment of its opening. The
// windows used to fade in: the speech bubble showed through the options over the Music slider and
// through the question's corner, the help's popup through the question, the talk through the
// logbook and its shade, and the room through a puzzle's frame.
struct sMoment
{
    // The room "Set sail" starts in.
    const char* room;
    // The steps from its first frame that lead to the moment and open the window.
    const char* steps;
};

struct sOpening
{
    const char* name;
    // The window opened over the thing that would show through it, and over something else.
    sMoment over;
    sMoment other;
    // The inside of the window on the screen, through its coming in.
    sBox inside;
};

void PrintTo(const sOpening& row, std::ostream* out)
{
    *out << row.name;
}

class ModalOverTheTalk : public OffThePath, public ::testing::WithParamInterface<sOpening>
{
};

TEST_P(ModalOverTheTalk, ItsPanelHidesTheTalkFromItsFirstFrame)
{
    constexpr int kShots = 4;
    std::string shots;
    for (int i = 1; i <= kShots; ++i)
        shots += "screenshot appear" + std::to_string(i) + "\n";
    std::vector<sImage> over;
    // The pointer, where each run's last click left it.
    std::vector<picture_match::sMask> overPointer;
    for (const sMoment* moment : {&GetParam().over, &GetParam().other})
    {
        PlayRoom(moment->room, moment->steps + shots, "", "");
        for (int i = 1; i <= kShots; ++i)
        {
            const std::string name = "appear" + std::to_string(i);
            const sImage picture = LoadPicture(Shots() / (name + ".png"));
            ASSERT_EQ(picture.width, 1024u) << "no picture " << name;
            const picture_match::sMask pointer = PointerMask(m_root / "input.txt", name);
            if (moment == &GetParam().over)
            {
                over.push_back(picture);
                overPointer.push_back(pointer);
                continue;
            }
            SCOPED_TRACE(name);
            const sBox& box = GetParam().inside;
            const picture_match::sComparison match =
                picture_match::Compare(over[i - 1], picture, {box.left, box.top, box.right, box.bottom},
                                       {overPointer[i - 1], pointer});
            EXPECT_TRUE(match.Matches())
                << "what lies under the window shows through it: " << match.Describe();
            if (!match.Matches())
                Keep(Shots() / (name + ".png"),
                     std::string("off_the_path_modal_") + GetParam().name + "_" + name + ".png");
        }
    }
}

// The cabin's talk (the door starts it), and the cabin as it is on the same frame without it.
#define KV2_TALK "click location1:door\nwait 24\n"
#define KV2_NO_TALK "wait 27\n"
// The cabin's search to its end: the help's "Click here" then waits at the door; and the cabin on the
// same frame without the search.
#define KV2_HELP                                                                                             \
    "click location1:chest\nwait 22\nclick location1:starfish\nwait 12\nclick location1:bottle\nwait 12\n"   \
    "click location1:anchor\nwait 48\n"
#define KV2_NO_HELP "wait 106\n"

INSTANTIATE_TEST_SUITE_P(
    Cabin, ModalOverTheTalk,
    ::testing::Values(sOpening{"Options",
                               {"location1", KV2_TALK "click gamepanel:menu_button\n"},
                               {"location1", KV2_NO_TALK "click gamepanel:menu_button\n"},
                               {270, 190, 754, 610}},
                      sOpening{"QuitQuestion",
                               {"location1", KV2_TALK "close\n"},
                               {"location1", KV2_NO_TALK "close\n"},
                               {320, 304, 704, 496}},
                      // The book, above the compass, whose needle stands where the map's loading left it.
                      sOpening{"Logbook",
                               {"location1", KV2_TALK "click gamepanel:room_button\n"},
                               {"location1", KV2_NO_TALK "click gamepanel:room_button\n"},
                               {100, 150, 924, 590}},
                      // The whole question, whose right side lies over the help's popup.
                      sOpening{"QuitQuestionOverTheHelp",
                               {"location1", KV2_HELP "close\n"},
                               {"location1", KV2_NO_HELP "close\n"},
                               {312, 298, 712, 519}},
                      // The platens' puzzle over the lamp room and over the room of puzzles: the left side of
                      // its frame (inside the frame the room shows around the puzzle's board by design).
                      sOpening{"Puzzle",
                               {"location4", "click location4:horn\n"},
                               {"puzzle_room", "click puzzle_room:platens\n"},
                               {114, 90, 134, 650}}),
    [](const ::testing::TestParamInfo<sOpening>& info) { return std::string(info.param.name); });
} // namespace
