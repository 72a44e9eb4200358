// Closing the window, as a player does it at the moments a question could be lost or drawn over
// another: the real program on a copy of the demo, driven by the step tool's recording (its "close"
// step is the window's close button), headless with fixed-step frames. The question ("exit_title",
// "quit_game") is one dialog at a time, never dropped, and its "Yes" ends the game wherever it was
// asked.
#include "support/DemoRoomRun.h"
#include "support/MakeInputCommand.h"

#include <algorithm>
#include <sstream>

using namespace demo_room;

namespace
{
// The logos, the loading bar and the main menu's name question, with the menu's steps to the room
// that "Set sail" starts in (the demo's lamp room here).
const char* const kToTheLampRoom = R"(wait 5
click brenok_logo:panel
wait 69
type Kai
press Enter
wait 8
click mainmenu:start
)";

// The lamp room loads behind the logbook, whose close button then opens it.
std::string IntoTheLampRoom()
{
    std::string steps = kToTheLampRoom;
    // A wait on every frame blocks on the frame the loading starts, however fast the machine.
    for (int i = 0; i < 24; ++i)
        steps += "wait location location4\n";
    return steps + "wait 16\nclick diary:close\nwait 20\n";
}

class CloseQuestion : public cDemoRoomRun
{
protected:
    void SetUp() override { CopyDemo("location4"); }

    // Plays STEPS (one a line) with the run's other ARGUMENTS, for two frames past the recording's
    // last one, so that a run the question did not end takes the last picture of the steps. Gives
    // the log.
    std::string Play(const std::string& steps, const std::string& arguments = "")
    {
        const fs::path stepsFile = m_root / "steps.txt";
        const fs::path input = m_root / "input.txt";
        std::ofstream(stepsFile, std::ios::binary) << steps;
        const std::string convert = MakeInputCommand(stepsFile, input);
        EXPECT_EQ(WEXITSTATUS(std::system(convert.c_str())), 0) << convert;
        m_lastFrame = 0;
        std::istringstream lines(ReadText(input));
        for (std::string line; std::getline(lines, line);)
            if (!line.empty() && line[0] != '#')
                m_lastFrame = std::max(m_lastFrame, std::atoi(line.c_str()));
        EXPECT_GT(m_lastFrame, 0);
        EXPECT_EQ(Run(arguments + " --frames " + std::to_string(m_lastFrame + 2) +
                      " --fixed-step 0.0625 --input '" + input.string() + "' --screenshot '" +
                      (Shots() / "last.png").string() + "'"),
                  0)
            << m_err;
        return Log();
    }

    // The question's "Yes" ended the run: no picture after it, and the log closed.
    void ExpectEndedByYes(const std::string& log)
    {
        EXPECT_FALSE(fs::exists(Shots() / "after_yes.png")) << "the game went on after \"Yes\"\n" << log;
        EXPECT_NE(log.find("\n======== kv2 Log end: "), std::string::npos) << log;
    }

    // The steps from the lamp room's opening to its lit lamp, as the demo's walkthrough plays them.
    static std::string LampRoomToTheLitLamp()
    {
        const std::string walk = ReadText(TestData() / "demo_steps.txt");
        const size_t from = walk.find("# --- location4");
        const size_t to = walk.find("screenshot walk_lit", from);
        EXPECT_NE(from, std::string::npos);
        EXPECT_NE(to, std::string::npos);
        return from == std::string::npos || to == std::string::npos ? std::string()
                                                                    : walk.substr(from, to - from);
    }

    int m_lastFrame = 0;
};

// A close while the bar runs, once loading is done, is asked when the menu has come: the question
// alone over the menu, the name question after it, not "Loading..." mixed with it nor dropped when
// the menu shows.
TEST_F(CloseQuestion, DuringTheLoadingBarItIsAskedOnceTheMenuIsUp)
{
    const std::string log =
        Play("wait 5\nclick brenok_logo:panel\nwait 36\nclose\nwait 60\nscreenshot asked\n"
             "click mb_yn:window_profile_small/yes\nwait 5\nscreenshot after_yes\n");
    CompareWithReference("asked", "close_question_loading.png", "close_question_loading_actual.png");
    ExpectEndedByYes(log);
}

// A close while a new keeper's name is typed puts the name box aside for the question; after "No"
// it comes back with what was typed, and Enter takes the name.
TEST_F(CloseQuestion, WhileTheNameIsTypedTheNameBoxGivesWayAndComesBack)
{
    const std::string log = Play("wait 5\nclick brenok_logo:panel\nwait 69\ntype Ann\nclose\nwait 20\n"
                                 "screenshot asked\nclick mb_yn:window_profile_small/no\nwait 20\n"
                                 "screenshot name_back\npress Enter\nwait 10\n");
    CompareWithReference("asked", "close_question_name.png", "close_question_name_actual.png");
    CompareWithReference("name_back", "close_question_name_back.png", "close_question_name_back_actual.png");
    // The list's first player: "PRFL", version, count, then the name's length and its UTF-16 units.
    std::string list;
    for (const auto& entry : fs::recursive_directory_iterator(m_root / "home"))
        if (entry.path().filename() == "profiles.data")
            list = ReadText(entry.path());
    ASSERT_GE(list.size(), 22u) << "no player was made\n" << log;
    EXPECT_EQ(list.substr(12, 10), std::string("\x03\0\0\0A\0n\0n\0", 10)) << log;
}

// A close as the lamp is lit: the credits that come take the question down as they show, and it is
// asked again over them; its "Yes" ends the game rather than skip the credits.
TEST_F(CloseQuestion, AsTheCreditsComeYesEndsTheGame)
{
    const std::string log =
        Play(IntoTheLampRoom() + LampRoomToTheLitLamp() + "close\nwait 60\nscreenshot asked\n" +
             "click mb_yn:window_profile_small/yes\nwait 5\nscreenshot after_yes\n");
    EXPECT_TRUE(fs::exists(Shots() / "asked.png")) << log;
    EXPECT_NE(log.find("Location 'location4' shows"), std::string::npos) << log;
    ExpectEndedByYes(log);
}

// On the title scene (started past the menu) closing the window asks too.
TEST_F(CloseQuestion, OnTheTitleSceneItAsks)
{
    const std::string log = Play("wait 30\nclose\nwait 20\nscreenshot asked\n"
                                 "click mb_yn:window_profile_small/yes\nwait 5\nscreenshot after_yes\n",
                                 "--skip-menu");
    ASSERT_TRUE(fs::exists(Shots() / "asked.png")) << "the game ended without asking\n" << log;
    CompareWithReference("asked", "close_question_title.png", "close_question_title_actual.png");
    ExpectEndedByYes(log);
}
} // namespace
