// The step tool, tools/make_input.py: a walkthrough written as a player's steps becomes the recorded
// input of --input, the objects found by their names in the demo's templates, and the recording
// drives the real game like a player would.
#include "engine/graphics/ImageDecoding.h"
#include "support/GameDeadline.h"
#include "support/GameLeakCheck.h"
#include "support/MakeInputCommand.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
namespace fs = std::filesystem;

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class MakeInput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = fs::temp_directory_path() /
                 ("kv2_make_input_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        fs::create_directories(m_root);
    }
    void TearDown() override { fs::remove_all(m_root); }

    // Runs the tool on these steps against the demo's data; its status, output file and errors.
    int Convert(const std::string& steps, std::string* output, std::string* errors)
    {
        std::ofstream(m_root / "steps.txt", std::ios::binary) << steps;
        const fs::path out = m_root / "input.txt";
        fs::remove(out);
        const std::string command =
            MakeInputCommand(m_root / "steps.txt", out) + " 2>'" + (m_root / "errors.txt").string() + "'";
        const int status = std::system(command.c_str());
        *output = fs::exists(out) ? ReadText(out) : std::string();
        *errors = ReadText(m_root / "errors.txt");
        return WEXITSTATUS(status);
    }

    fs::path m_root;
};
} // namespace

// The places come from the templates: the logo's panel, the main menu's "Options" and the options'
// full-screen box land on the pixels the hand-recorded menu_input.txt clicks. Every step starts on
// the frame after the previous one ends.
TEST_F(MakeInput, TheStepsBecomeTheFramesAPlayerWouldRecord)
{
    const std::string steps = "# The menu, the way a player opens it.\n"
                              "wait 5\n"
                              "click brenok_logo:panel   # the first logo, cut short\n"
                              "wait 2\n"
                              "type Zoé\n"
                              "press Enter\n"
                              "click mainmenu:options\n"
                              "click fullscreen\n"
                              "drag 724 322 to 640 330\n"
                              "wait loading\n"
                              "move options:window_options/close\n"
                              "press F3\n"
                              "rightclick 100 200\n"
                              "rightclick mainmenu:options\n";
    std::string output;
    std::string errors;
    ASSERT_EQ(Convert(steps, &output, &errors), 0) << errors;
    const std::string expected = "# Made by tools/make_input.py from steps.txt: change the steps there and run it again.\n"
                                 "# wait 5\n"
                                 "# click brenok_logo:panel\n"
                                 "5 move 512 384\n"
                                 "6 down left\n"
                                 "7 up left\n"
                                 "# wait 2\n"
                                 "# type Zoé\n"
                                 "10 key_down 0x2C\n"
                                 "10 text Z\n"
                                 "11 key_up 0x2C\n"
                                 "12 key_down 0x18\n"
                                 "12 text o\n"
                                 "13 key_up 0x18\n"
                                 "14 key_down 0x1E\n"
                                 "14 text é\n"
                                 "15 key_up 0x1E\n"
                                 "# press Enter\n"
                                 "16 key_down 0x1C\n"
                                 "17 key_up 0x1C\n"
                                 "# click mainmenu:options\n"
                                 "18 move 512 428\n"
                                 "19 down left\n"
                                 "20 up left\n"
                                 "# click fullscreen\n"
                                 "21 move 306 380\n"
                                 "22 down left\n"
                                 "23 up left\n"
                                 "# drag 724 322 to 640 330\n"
                                 "24 move 724 322\n"
                                 "25 down left\n"
                                 "26 move 703 324\n"
                                 "27 move 682 326\n"
                                 "28 move 661 328\n"
                                 "29 move 640 330\n"
                                 "30 up left\n"
                                 "# wait loading\n"
                                 "31 wait_loading\n"
                                 "# move options:window_options/close\n"
                                 "32 move 512 584\n"
                                 "# press F3\n"
                                 "33 key_down 0x3D\n"
                                 "34 key_up 0x3D\n"
                                 "# rightclick 100 200\n"
                                 "35 move 100 200\n"
                                 "36 down right\n"
                                 "37 up right\n"
                                 "# rightclick mainmenu:options\n"
                                 "38 move 512 428\n"
                                 "39 down right\n"
                                 "40 up right\n";
    EXPECT_EQ(output, expected);
}

// A step that does not read stops the tool with the line that holds it, and nothing is written.
TEST_F(MakeInput, AStepThatDoesNotReadNamesItsLineAndWritesNothing)
{
    const struct
    {
        const char* step;
        const char* message;
    } cases[] = {
        {"click no_such_thing", "no object \"no_such_thing\""},
        {"click ok", "names 3 objects"},
        {"click mainmenu:ok", "no object \"mainmenu:ok\""},
        {"click brenok_logo:logo/line/extra", "no object"},
        {"click 12", "no object \"12\""},
        {"click 1 2 3", "two numbers"},
        {"rightclick no_such_thing", "no object \"no_such_thing\""},
        {"rightclick", "a target is"},
        {"press NoSuchKey", "no key named \"NoSuchKey\""},
        {"drag start options:close", "TARGET to TARGET"},
        {"wait location nowhere", "no location template \"nowhere\""},
        {"wait soon", "wait takes"},
        {"jump 3", "\"jump\" is not a step"},
        {"type", "type takes the text"},
        {"screenshot ../room", "without a folder"},
        {"screenshot", "one file name"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.step);
        std::string output;
        std::string errors;
        EXPECT_EQ(Convert(std::string("wait 1\n") + c.step + "\n", &output, &errors), 1);
        EXPECT_NE(errors.find("steps.txt, line 2: "), std::string::npos) << errors;
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
        EXPECT_TRUE(output.empty()) << output;
    }
}

// The converted steps played by the real game on a copy of the demo with a HOME of its own: the
// first keeper is named with an accent, a second one is made in the keepers' window, and the game
// is left through the quit question (which ends the run early). What the player did is in the
// keepers' files.
TEST_F(MakeInput, TheConvertedStepsPlayTheMenuLikeAPlayer)
{
    const std::string steps = "wait 5\n"
                              "click brenok_logo:panel\n"
                              "# The second logo and the loading bar, then the name question.\n"
                              "wait 146\n"
                              "type Inès\n"
                              "press Enter\n"
                              "wait 18\n"
                              "click mainmenu:text_profile_select\n"
                              "wait 18\n"
                              "click profile_menu:create\n"
                              "wait 18\n"
                              "type Mika\n"
                              "press Enter\n"
                              "wait 18\n"
                              "click profile_menu:ok\n"
                              "wait 18\n"
                              "click mainmenu:quit\n"
                              "wait 18\n"
                              "click mb_yn:yes\n";
    std::string input;
    std::string errors;
    ASSERT_EQ(Convert(steps, &input, &errors), 0) << errors;

    const fs::path game = m_root / "game";
    const fs::path home = m_root / "home";
    fs::create_directories(home);
    fs::copy(fs::path(KV2_SOURCE_DIR) / "demo", game, fs::copy_options::recursive);
    const std::string command = "cd '" + game.string() + "' && HOME='" + home.string() + "' XDG_DATA_HOME='" +
                                home.string() + "/share' XDG_RUNTIME_DIR='" + home.string() +
                                "' SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + GameLeakCheckEnvironment() + "'" +
                                KV2_BINARY + "' --frames 400 --fixed-step 0.03125 --input '" +
                                (m_root / "input.txt").string() + "' >/dev/null 2>&1";
    ASSERT_EQ(WEXITSTATUS(game_deadline::System(command, {game / "kv2.txt"})), 0) << command;

    fs::path folder;
    for (const auto& entry : fs::recursive_directory_iterator(home))
        if (entry.path().filename() == "profiles.data")
            folder = entry.path().parent_path();
    ASSERT_FALSE(folder.empty()) << "no profiles.data under the home folder";
    // Both keepers are in the list, the one made last current: the list ends with that name, four
    // UTF-16 units after their count. The first one has a file, named by the bytes of the name as
    // signed numbers ("è" is -61 -88).
    const std::string list = ReadText(folder / "profiles.data");
    const std::string ines("I\0n\0\xE8\0s\0", 8);
    const std::string mika("\x04\0\0\0M\0i\0k\0a\0", 12);
    EXPECT_NE(list.find(ines), std::string::npos);
    ASSERT_GE(list.size(), mika.size());
    EXPECT_EQ(list.substr(list.size() - mika.size()), mika);
    EXPECT_TRUE(fs::exists(folder / "73110-61-88115.profile")) << ReadText(game / "kv2.txt");
}

// One replay checks pictures at several points: each "screenshot" step saves the picture of its
// frame beside the --screenshot file, here the first logo and, later, the second one.
TEST_F(MakeInput, ScreenshotStepsSaveThePicturesOfTheirFrames)
{
    std::string input;
    std::string errors;
    ASSERT_EQ(Convert("wait 5\nscreenshot first\nwait 90\nscreenshot later.png\n", &input, &errors), 0) << errors;
    EXPECT_NE(input.find("\n5 screenshot first\n"), std::string::npos) << input;
    EXPECT_NE(input.find("\n96 screenshot later.png\n"), std::string::npos) << input;

    const fs::path game = m_root / "game";
    const fs::path home = m_root / "home";
    const fs::path shots = m_root / "shots";
    fs::create_directories(home);
    fs::create_directories(shots);
    fs::copy(fs::path(KV2_SOURCE_DIR) / "demo", game, fs::copy_options::recursive);
    const std::string command = "cd '" + game.string() + "' && HOME='" + home.string() + "' XDG_DATA_HOME='" +
                                home.string() + "/share' XDG_RUNTIME_DIR='" + home.string() +
                                "' SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + GameLeakCheckEnvironment() + "'" +
                                KV2_BINARY + "' --frames 100 --fixed-step 0.03125 --input '" +
                                (m_root / "input.txt").string() + "' --screenshot '" + (shots / "end.png").string() +
                                "' >/dev/null 2>&1";
    ASSERT_EQ(WEXITSTATUS(game_deadline::System(command, {game / "kv2.txt"})), 0) << command;

    sImage pictures[2];
    const char* const names[] = {"first.png", "later.png"};
    for (int i = 0; i < 2; ++i)
    {
        const std::string bytes = ReadText(shots / names[i]);
        ASSERT_FALSE(bytes.empty()) << names[i] << " was not saved\n" << ReadText(game / "kv2.txt");
        ASSERT_TRUE(DecodeImage(reinterpret_cast<const u8*>(bytes.data()), u32(bytes.size()), &pictures[i]));
        EXPECT_EQ(pictures[i].width, 1024u);
        EXPECT_EQ(pictures[i].height, 768u);
    }
    EXPECT_TRUE(fs::exists(shots / "end.png"));
    EXPECT_NE(pictures[0].pixels, pictures[1].pixels) << "the two frames show the same picture";
}
