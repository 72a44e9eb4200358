// The demo's first picture: the real program runs headless on a copy of the demo for a fixed
// number of frames of a fixed length, saves its back buffer and the picture is compared with the
// reference kept in data/ beside this file.
//
// The reference is reviewed by eye whenever it changes. To renew it after an intended change of
// the scene, run the program the way Run below does, in a copy of demo/ (it writes its log
// there), with these arguments and --screenshot pointing at the reference.
//
// The pictures compared with references are also drawn in a real window on an X server of the
// test's own (DemoPictureInAWindow), windowed and full screen.
#include "engine/graphics/ImageDecoding.h"
#include "engine/models/cSkeletalAnimator.h"
#include "support/GameDeadline.h"
#include "support/GameLeakCheck.h"
#include "support/PictureMatch.h"
#include "support/WindowModes.h"
#include "tools/modeltool/DemoModels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using namespace picture_match;

// 42 steps of 1/64 s end at 0.65625 s: the note's "appear" (0.5 s) is over and the flame's
// "idle" (eight cells a second) shows cell 5, well inside it. Both numbers are exact in binary,
// so every run adds up to the same time.
const char* const kRunArguments = "--frames 42 --fixed-step 0.015625";

std::vector<u8> ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<u8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool LoadPicture(const fs::path& path, sImage* out)
{
    const std::vector<u8> bytes = ReadBytes(path);
    return !bytes.empty() && DecodeImage(bytes.data(), u32(bytes.size()), out);
}

class DemoPicture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = fs::temp_directory_path() /
                 ("kv2_picture_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        fs::create_directories(m_root / "home");
        fs::copy(fs::path(KV2_SOURCE_DIR) / "demo", m_root / "game", fs::copy_options::recursive);
        ASSERT_TRUE(LoadPicture(kReference, &m_reference)) << "cannot read " << kReference;
    }
    void TearDown() override { fs::remove_all(m_root); }

    // Runs the program on the copy of the demo, headless, with its own HOME; the picture it saved,
    // or an empty one.
    sImage Run(const std::string& arguments) { return RunIn(m_root, arguments); }

    // The same in another folder holding "game" and "home"; several may run side by side. In a
    // window test the run's configuration chooses the window.
    sImage RunIn(const fs::path& root, const std::string& arguments) const
    {
        const fs::path shot = root / "shot.png";
        fs::remove(shot);
        const std::string home = (root / "home").string();
        if (m_mode)
            window_modes::WriteModeConfig(root / "home" / "share", *m_mode);
        const std::string command = "cd '" + (root / "game").string() + "' && HOME='" + home +
                                    "' XDG_DATA_HOME='" + home + "/share' XDG_RUNTIME_DIR='" + home +
                                    "' SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
                                    GameLeakCheckEnvironment() + m_environment + "'" + KV2_BINARY + "' " +
                                    (m_menu ? "" : "--skip-menu ") + arguments + " --screenshot '" +
                                    shot.string() + "' >/dev/null 2>&1";
        const int status = game_deadline::System(command, {root / "game" / "kv2.txt"});
        EXPECT_EQ(WEXITSTATUS(status), 0) << command;
        sImage picture;
        EXPECT_TRUE(LoadPicture(shot, &picture)) << "no screenshot at " << shot;
        return picture;
    }

    // PICTURE against REFERENCE as the run's mode draws it, leaving out the MASKS: in full screen the
    // game draws at the screen's size, so its picture is scaled to the reference's, its edges
    // forgiven where they fall between the reference's colours.
    sComparison CompareShown(const sImage& picture, const sImage& reference,
                             const std::vector<sMask>& masks = {}) const
    {
        if (!m_mode || m_mode->windowed)
            return Compare(picture, reference, sRegion(), masks);
        EXPECT_GT(picture.width, reference.width) << "full screen, but not at the screen's size";
        return window_modes::CompareScaled(picture, reference, sRegion(), masks);
    }

    // A failed comparison leaves the picture beside the test program, to be looked at.
    // A test comparing with several references names the one that differed.
    void KeepForReview(const fs::path& shot, const std::string& reference = "") const
    {
        const fs::path kept =
            fs::current_path() / ("demo_picture_actual" + (m_mode ? "_" + std::string(m_mode->name) : "") +
                                  (reference.empty() ? "" : "_" + reference) + ".png");
        std::error_code ignored;
        fs::copy_file(shot, kept, fs::copy_options::overwrite_existing, ignored);
        ADD_FAILURE() << "the picture differs from the reference; it is kept at " << kept;
    }

    // Removes the template node of that name from the copy of the demo.
    void RemoveNode(const std::string& name)
    {
        const fs::path path = m_root / "game" / "data" / "scenes" / "lantern_room.resource";
        std::string text;
        {
            std::ifstream in(path);
            std::stringstream s;
            s << in.rdbuf();
            text = s.str();
        }
        const size_t at = text.find("<geometry name=\"" + name + "\"");
        ASSERT_NE(at, std::string::npos);
        text.erase(at, text.find("/>", at) + 2 - at);
        std::ofstream(path, std::ios::trunc) << text;
    }

    const fs::path kReference = fs::path(KV2_SOURCE_DIR) / "tests" / "game" / "data" / "demo_reference.png";
    fs::path m_root;
    sImage m_reference;
    // The scene pictures start on the title scene; the menu runs go through logos and menus.
    bool m_menu = false;
    // Runs in a window: how it is opened, and the environment that names its X server.
    const window_modes::sWindowMode* m_mode = nullptr;
    std::string m_environment;

    void ExpectTheDemoScene();
    void ExpectTheGallery();
    void ExpectTheMenuAndItsQuestion();
    void ExpectTheLocations();
    void ExpectTheDiary();
};

// The pictures compared with references, run in a real window on an X server of the test's own
// through SDL's x11 driver, windowed and full screen: frames are read as a player's window shows
// them.
class DemoPictureInAWindow : public DemoPicture,
                             public ::testing::WithParamInterface<window_modes::sWindowMode>
{
protected:
    void SetUp() override
    {
        DemoPicture::SetUp();
        m_mode = &GetParam();
        m_server = window_modes::StartServer(*m_mode);
        ASSERT_TRUE(m_server->Running());
        m_environment = m_server->Environment();
    }

    std::unique_ptr<x_server::cXServer> m_server;
};
} // namespace

void DemoPicture::ExpectTheDemoScene()
{
    m_menu = false;
    const sImage picture = Run(kRunArguments);
    ASSERT_FALSE(picture.IsEmpty());
    if (!m_mode || m_mode->windowed)
    {
        EXPECT_EQ(picture.width, 1024u);
        EXPECT_EQ(picture.height, 768u);
    }
    const sComparison comparison = CompareShown(picture, m_reference);
    EXPECT_TRUE(comparison.Matches()) << comparison.Describe();
    if (!comparison.Matches())
        KeepForReview(m_root / "shot.png");
}

TEST_F(DemoPicture, TheDemoSceneLooksLikeTheReference)
{
    ExpectTheDemoScene();
}

// The comparison is only worth something if it refuses pictures that are wrong.
TEST_F(DemoPicture, ABlankScreenDoesNotMatch)
{
    sImage blank = m_reference;
    for (u32 y = 0; y < blank.height; ++y)
        for (u32 x = 0; x < blank.width; ++x)
            std::copy_n(m_reference.At(0, blank.height - 1), 4, blank.At(x, y));
    const sComparison comparison = Compare(blank, m_reference);
    EXPECT_FALSE(comparison.Matches()) << comparison.Describe();
    EXPECT_LT(comparison.matchingShare, 0.5);
}

// The smallest object of the room left out of the scene is found, though nearly all of the
// picture still matches.
TEST_F(DemoPicture, AMissingObjectDoesNotMatch)
{
    RemoveNode("key");
    const sImage picture = Run(kRunArguments);
    ASSERT_FALSE(picture.IsEmpty());
    const sComparison comparison = Compare(picture, m_reference);
    EXPECT_FALSE(comparison.Matches()) << comparison.Describe();
    // The key lies on the floor at x 300 to 364, rows 708 to 740.
    EXPECT_GE(comparison.worstTileX, 288u);
    EXPECT_LT(comparison.worstTileX, 364u);
    EXPECT_GE(comparison.worstTileY, 672u);
}

// A full screen picture, drawn at the screen's size, is compared at the reference's: the reference
// drawn larger matches, and still does not once the smallest object of the room is taken out.
TEST_F(DemoPicture, AFullScreenPictureIsComparedAtTheReferencesSize)
{
    sImage large = window_modes::ScaleTo(m_reference, 1280, 960);
    ASSERT_EQ(large.width, 1280u);
    const sComparison whole = window_modes::CompareScaled(large, m_reference);
    EXPECT_TRUE(whole.Matches()) << whole.Describe();
    // The key (x 300 to 364, rows 708 to 740) covered by the floor left of it.
    const u8* floor = large.At(352, 904);
    const std::vector<u8> colour(floor, floor + 4);
    for (u32 y = 880; y < 931; ++y)
        for (u32 x = 372; x < 460; ++x)
            std::copy(colour.begin(), colour.end(), large.At(x, y));
    const sComparison missing = window_modes::CompareScaled(large, m_reference);
    EXPECT_FALSE(missing.Matches()) << missing.Describe();
    EXPECT_GE(missing.worstTileX, 288u);
    EXPECT_LT(missing.worstTileX, 364u);
    EXPECT_GE(missing.worstTileY, 672u);
}

// Stopped at another time, the flame shows another cell of its sprite sheet. The particles move
// elsewhere in the picture too, so only the flame's part of it is compared.
TEST_F(DemoPicture, AnotherSpriteFrameDoesNotMatch)
{
    const sImage picture = Run("--frames 13 --fixed-step 0.0625"); // 0.8125 s: cell 6
    ASSERT_FALSE(picture.IsEmpty());
    // The flame burns at x 788 to 836, rows 368 to 432.
    const sComparison comparison = Compare(picture, m_reference, {788, 368, 836, 432});
    EXPECT_FALSE(comparison.Matches()) << comparison.Describe();
    EXPECT_GE(comparison.worstTileX, 768u);
    EXPECT_LT(comparison.worstTileX, 836u);
    EXPECT_GE(comparison.worstTileY, 352u);
    EXPECT_LT(comparison.worstTileY, 432u);
}

// The skinned arm on the left wall is drawn where its pose puts it: the pose of its "idle" clip at
// the picture's time (with the scene's 4 s a pass), worked out here by an animator of its own, moves
// the red hand up from where the unbent arm has it.
TEST_F(DemoPicture, TheArmsHandIsWhereItsPosePutsIt)
{
    const sModelData arm = demo_models::SkinnedArm();
    cSkeletalAnimator animator(nullptr, nullptr);
    animator.Setup(arm.skin, arm.skeletalClips, arm.channels);
    animator.SetClipDuration("idle", 4.0f);
    sAnimPlayParams idle;
    idle.clipName = "idle";
    animator.Play(0, idle);
    animator.Update(0.65625f);
    // The middle of the hand (the last eighth of the forearm), and the arm's place in the room.
    const cVector3d handAtRest(120, 0, 0);
    const cVector3d place(40, 370, 0);
    cVector3d hand;
    TransformPoint(&hand, handAtRest, *animator.GetBoneMatrix("forearm"));
    hand = hand + place;
    const cVector3d unbent = handAtRest + place;
    ASSERT_GT(hand.y - unbent.y, 12.0f) << "the pose does not lift the hand clear of where it rests";

    const sImage picture = Run(kRunArguments);
    ASSERT_FALSE(picture.IsEmpty());
    // y grows upward in the room and downward in the picture.
    auto isHandRed = [&](const cVector3d& p)
    {
        const u8* pixel = picture.At(u32(p.x + 0.5f), u32(picture.height - p.y + 0.5f));
        return pixel[0] > 180 && pixel[1] < 80 && pixel[2] < 80;
    };
    EXPECT_TRUE(isHandRed(hand)) << "no hand at " << hand.x << ", " << hand.y;
    EXPECT_FALSE(isHandRed(unbent));
}

// "-pack" writes the data and localization packs; mounted in place of the folders, they give the
// same scene.
TEST_F(DemoPicture, TheSceneReadFromThePacksLooksTheSame)
{
    const fs::path game = m_root / "game";
    const std::string home = (m_root / "home").string();
    const std::string pack = "cd '" + game.string() + "' && HOME='" + home + "' XDG_DATA_HOME='" + home +
                             "/share' XDG_RUNTIME_DIR='" + home +
                             "' SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
                             GameLeakCheckEnvironment() + "'" + KV2_BINARY + "' -pack >/dev/null 2>&1";
    ASSERT_EQ(WEXITSTATUS(game_deadline::System(pack, {game / "kv2.txt"})), 0);
    // A file of the group's name is mounted as a pack.
    for (const char* group : {"data", "localization"})
    {
        fs::remove_all(game / group);
        fs::rename(game / ("my_" + std::string(group)), game / group);
    }
    const sImage picture = Run(kRunArguments);
    ASSERT_FALSE(picture.IsEmpty());
    const sComparison comparison = Compare(picture, m_reference);
    EXPECT_TRUE(comparison.Matches()) << comparison.Describe();
}

// A game_config that names a template nobody declared: a clear log line, and the program runs
// on with an empty scene.
TEST_F(DemoPicture, AnUnknownSceneIsLoggedAndLeavesTheScreenEmpty)
{
    const fs::path config = m_root / "game" / "data" / "game_config.xml";
    std::string text;
    {
        std::ifstream in(config);
        std::stringstream s;
        s << in.rdbuf();
        text = s.str();
    }
    const size_t at = text.find("<scene name=\"lantern_room\"");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, std::string("<scene name=\"lantern_room\"").size(), "<scene name=\"nowhere\"");
    std::ofstream(config, std::ios::trunc) << text;

    const sImage picture = Run(kRunArguments);
    ASSERT_FALSE(picture.IsEmpty());
    EXPECT_FALSE(Compare(picture, m_reference).Matches());
    std::ifstream in(m_root / "game" / "kv2.txt");
    std::stringstream log;
    log << in.rdbuf();
    EXPECT_NE(log.str().find("The scene \"nowhere\" named in game_config has no template"), std::string::npos)
        << log.str();
}

// The widget gallery driven by recorded input: a check box and a radio clicked, a button pressed, a
// menu item chosen, both sliders dragged, "Salé!" typed and the pointer resting on a text button.
// Its reference shows all of that, the texts and their accents legible.
void DemoPicture::ExpectTheGallery()
{
    m_menu = false;
    const fs::path data = fs::path(KV2_SOURCE_DIR) / "tests" / "game" / "data";
    sImage reference;
    ASSERT_TRUE(LoadPicture(data / "gallery_reference.png", &reference));
    const sImage picture =
        Run("--frames 64 --fixed-step 0.015625 --input '" + (data / "gallery_input.txt").string() + "'");
    ASSERT_FALSE(picture.IsEmpty());
    const sComparison comparison = CompareShown(picture, reference);
    EXPECT_TRUE(comparison.Matches()) << comparison.Describe();
    if (!comparison.Matches())
        KeepForReview(m_root / "shot.png");
}

TEST_F(DemoPicture, TheGalleryDrivenByRecordedInputLooksLikeItsReference)
{
    ExpectTheGallery();
    // Without the input the same frames look different: the input reached the widgets.
    sImage reference;
    ASSERT_TRUE(LoadPicture(fs::path(KV2_SOURCE_DIR) / "tests" / "game" / "data" / "gallery_reference.png",
                            &reference));
    EXPECT_FALSE(Compare(Run("--frames 64 --fixed-step 0.015625"), reference).Matches());
}

// The game as it opens, driven by recorded input (menu_input.txt, frames of 1/32 s): the first logo
// is cut short, the loading bar fills, then the main menu asks a new keeper's name. The open
// question, the menu that greets the keeper and the quit question, whose title wraps onto a second
// line above its text, look like their references.
void DemoPicture::ExpectTheMenuAndItsQuestion()
{
    m_menu = true;
    const fs::path data = fs::path(KV2_SOURCE_DIR) / "tests" / "game" / "data";
    const std::string input = " --fixed-step 0.03125 --input '" + (data / "menu_input.txt").string() + "'";
    for (const auto& [frames, name] : {std::pair<int, const char*>{151, "menu_dialog_reference.png"},
                                       std::pair<int, const char*>{169, "menu_reference.png"},
                                       std::pair<int, const char*>{432, "menu_quit_reference.png"}})
    {
        SCOPED_TRACE(name);
        sImage reference;
        ASSERT_TRUE(LoadPicture(data / name, &reference));
        const sImage picture = Run("--frames " + std::to_string(frames) + input);
        ASSERT_FALSE(picture.IsEmpty());
        const sComparison comparison = CompareShown(picture, reference);
        EXPECT_TRUE(comparison.Matches()) << comparison.Describe();
        if (!comparison.Matches())
            KeepForReview(m_root / "shot.png", fs::path(name).stem().string());
    }
}

TEST_F(DemoPicture, TheMenuAndItsNameQuestionLookLikeTheirReferences)
{
    ExpectTheMenuAndItsQuestion();
}

// The whole recorded run: name, options (music slider, full screen off and on), a second keeper
// created, renamed and deleted, then the quit question answered yes before the last frame. The
// configuration and the keepers' files are what the player left.
TEST_F(DemoPicture, TheMenuRunLeavesTheConfigurationAndTheKeeper)
{
    m_menu = true;
    const fs::path data = fs::path(KV2_SOURCE_DIR) / "tests" / "game" / "data";
    const sImage last =
        Run("--frames 600 --fixed-step 0.03125 --input '" + (data / "menu_input.txt").string() + "'");
    // The yes ended the run in the next frame, the question still fading over the menu; had it not,
    // the menu alone would greet the keeper by the last frame.
    sImage menu;
    ASSERT_TRUE(LoadPicture(data / "menu_reference.png", &menu));
    ASSERT_FALSE(last.IsEmpty());
    EXPECT_FALSE(Compare(last, menu).Matches());

    fs::path folder;
    for (const auto& entry : fs::recursive_directory_iterator(m_root / "home"))
        if (entry.path().filename() == "profiles.data")
            folder = entry.path().parent_path();
    ASSERT_FALSE(folder.empty()) << "no profiles.data under the home folder";
    std::ifstream configFile(folder / "kv2.xml");
    std::stringstream config;
    config << configFile.rdbuf();
    // Dragged from full volume to about half, written with six decimals.
    const std::string music = "<item id=\"music_volume\" value=\"";
    const size_t at = config.str().find(music);
    ASSERT_NE(at, std::string::npos) << config.str();
    const std::string value = config.str().substr(at + music.size(), 8);
    EXPECT_EQ(value.size(), 8u);
    EXPECT_EQ(value.substr(0, 2), "0.") << value;
    EXPECT_NE(config.str().find("<item id=\"video.window\" value=\"false\"/>"), std::string::npos)
        << config.str();
    // The keeper "Zoé" has a file (Z, o, then the two bytes of é as signed numbers) and is current:
    // the list ends with her name, three UTF-16 units.
    EXPECT_TRUE(fs::exists(folder / "90111-61-87.profile"));
    const std::vector<u8> list = ReadBytes(folder / "profiles.data");
    const std::vector<u8> current = {3, 0, 0, 0, 'Z', 0, 'o', 0, 0xE9, 0};
    ASSERT_GE(list.size(), current.size());
    EXPECT_TRUE(std::equal(current.begin(), current.end(), list.end() - current.size()));
    // Only she is left: the second keeper was deleted with its file.
    size_t profiles = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        profiles += entry.path().extension() == ".profile";
    EXPECT_EQ(profiles, 1u);
}

// The demo played from the main menu into its locations under the game panel (location_input.txt,
// frames of 1/16 s), pictured at five points: in the keeper's cabin a shard of the lens flies into
// the strip while the keeper and the new keeper talk; the other shards fly while the aims window
// lists the cabin's three aims in their order; the desk's close-up is open (shut by its close
// button, opened again and shut by a click outside: the search list that follows would not look
// like its reference under it); the sea chest's search list crosses out the starfish; the door, shown by the
// help arrow, opens the map between the cabin and the harbour. Started again, the game comes back through the
// map to the harbour, where the gull's feathers, counted in one slot, the rope and the hook fly into the
// strip.
void DemoPicture::ExpectTheLocations()
{
    m_menu = true;
    const fs::path data = fs::path(KV2_SOURCE_DIR) / "tests" / "game" / "data";
    const std::string step = " --fixed-step 0.0625 --input '";
    auto expectLike = [&](const sImage& picture, const fs::path& root, const char* name,
                          const std::vector<sMask>& masks, const char* shot = "shot.png")
    {
        SCOPED_TRACE(name);
        sImage reference;
        ASSERT_TRUE(LoadPicture(data / name, &reference));
        ASSERT_FALSE(picture.IsEmpty());
        const sComparison comparison = CompareShown(picture, reference, masks);
        EXPECT_TRUE(comparison.Matches()) << comparison.Describe();
        if (!comparison.Matches())
            KeepForReview(root / shot, fs::path(name).stem().string());
        // The scripts name no object, aim or dialogue their locations lack, and every location
        // was found.
        std::ifstream logFile(root / "game" / "kv2.txt");
        std::stringstream log;
        log << logFile.rdbuf();
        EXPECT_NE(log.str().find("kv2 Log end"), std::string::npos);
        for (const char* fault :
             {"error. Object", "not found!", "Template not found", "Script not found", "Aim '"})
            EXPECT_EQ(log.str().find(fault), std::string::npos) << fault << " in\n" << log.str();
    };
    const int frames[] = {170, 238, 318, 480};
    const char* names[] = {"location_talk_reference.png", "location_aims_reference.png",
                           "location_search_reference.png", "location_map_reference.png"};
    // The map's compass turns until the harbour is loaded, so where its needle stops depends on
    // the loader thread: the map is compared without it.
    auto masks = [&](size_t i)
    { return i + 1 == std::size(frames) ? std::vector<sMask>{kCompassNeedle} : std::vector<sMask>{}; };
    std::vector<fs::path> roots;
    if (m_mode)
    {
        // In a window, one walk to the last picture, the others saved on its way by the recorded
        // input's screenshot lines: a line of frame N saves the frame that --frames N + 1 ends on.
        const std::vector<u8> bytes = ReadBytes(data / "location_input.txt");
        std::string input(bytes.begin(), bytes.end());
        if (!input.empty() && input.back() != '\n')
            input += '\n';
        for (size_t i = 0; i + 1 < std::size(frames); ++i)
            input += std::to_string(frames[i] - 1) + " screenshot walk" + std::to_string(frames[i]) + "\n";
        std::ofstream(m_root / "location_input.txt") << input;
        const sImage last = Run("--frames " + std::to_string(frames[3]) + step +
                                (m_root / "location_input.txt").string() + "'");
        roots.assign(std::size(frames), m_root);
        for (size_t i = 0; i + 1 < std::size(frames); ++i)
        {
            const std::string shot = "walk" + std::to_string(frames[i]) + ".png";
            sImage picture;
            EXPECT_TRUE(LoadPicture(m_root / shot, &picture)) << "no picture " << shot;
            expectLike(picture, m_root, names[i], masks(i), shot.c_str());
        }
        expectLike(last, m_root, names[3], {kCompassNeedle});
    }
    else
    {
        // One copy of the demo and one new keeper for each picture of the walk, run side by side.
        std::vector<std::future<sImage>> walks;
        for (int frame : frames)
        {
            roots.push_back(m_root / ("walk" + std::to_string(frame)));
            fs::create_directories(roots.back() / "home");
            fs::copy(m_root / "game", roots.back() / "game", fs::copy_options::recursive);
            const std::string arguments =
                "--frames " + std::to_string(frame) + step + (data / "location_input.txt").string() + "'";
            walks.push_back(std::async(std::launch::async, [this, root = roots.back(), arguments]
                                       { return RunIn(root, arguments); }));
        }
        for (size_t i = 0; i < walks.size(); ++i)
            expectLike(walks[i].get(), roots[i], names[i], masks(i));
    }
    // The walk to the search list saved the open close-up on its way.
    sImage closeUp;
    EXPECT_TRUE(LoadPicture(roots[2] / "closeup.png", &closeUp));
    expectLike(closeUp, roots[2], "location_closeup_reference.png", {}, "closeup.png");
    // The keeper who left through the map starts again.
    expectLike(
        RunIn(roots.back(), "--frames 190" + step + (data / "location_restart_input.txt").string() + "'"),
        roots.back(), "location_restart_reference.png", {});
}

TEST_F(DemoPicture, TheLocationsPlayFromTheMenuAndComeBackAfterARestart)
{
    ExpectTheLocations();
}

// The map shown a second time during play: a new keeper reaches the cabin through the map, whose
// page then turns away, and opens the diary from the panel's room button (location_diary_input.txt,
// frames of 1/16 s). The diary covers the cabin at its own size, on its first page, under the
// panel's buttons.
void DemoPicture::ExpectTheDiary()
{
    m_menu = true;
    const fs::path data = fs::path(KV2_SOURCE_DIR) / "tests" / "game" / "data";
    const sImage picture = Run("--frames 190 --fixed-step 0.0625 --input '" +
                               (data / "location_diary_input.txt").string() + "'");
    sImage reference;
    ASSERT_TRUE(LoadPicture(data / "location_diary_reference.png", &reference));
    ASSERT_FALSE(picture.IsEmpty());
    // The compass needle stays where the map's loading left it, which depends on the loader
    // thread: the diary is compared without it.
    const sComparison comparison = CompareShown(picture, reference, {kCompassNeedle});
    EXPECT_TRUE(comparison.Matches()) << comparison.Describe();
    if (!comparison.Matches())
        KeepForReview(m_root / "shot.png");
    // The cabin's pictures reached the GPU while it loaded behind the map, not in its first frame.
    std::ifstream logFile(m_root / "game" / "kv2.txt");
    std::stringstream log;
    log << logFile.rdbuf();
    EXPECT_NE(log.str().find("Location 'location1' shows with 0 pictures still to send to the GPU"),
              std::string::npos)
        << log.str();
}

TEST_F(DemoPicture, TheDiaryOpenedFromThePanelAfterTheMapLooksLikeItsReference)
{
    ExpectTheDiary();
}

// Each picture compared with a reference above, drawn in the window as a player sees it.
TEST_P(DemoPictureInAWindow, TheReferencePicturesAreWhatThePlayerSees)
{
    // Each part starts with a new player, as its own test does.
    auto freshHome = [this]
    {
        fs::remove_all(m_root / "home");
        fs::create_directories(m_root / "home");
    };
    {
        SCOPED_TRACE("the demo scene");
        ExpectTheDemoScene();
    }
    {
        SCOPED_TRACE("the gallery");
        freshHome();
        ExpectTheGallery();
    }
    {
        SCOPED_TRACE("the menu");
        freshHome();
        ExpectTheMenuAndItsQuestion();
    }
    {
        SCOPED_TRACE("the locations");
        freshHome();
        ExpectTheLocations();
    }
    {
        SCOPED_TRACE("the diary");
        freshHome();
        ExpectTheDiary();
    }
}

INSTANTIATE_TEST_SUITE_P(XWindow, DemoPictureInAWindow, ::testing::ValuesIn(window_modes::kWindowModes),
                         window_modes::ModeName);

// Full screen on a screen that is not 4:3 (kScreenShapes), with no 4:3 mode to switch to.
class DemoPictureOnAnotherScreen : public DemoPictureInAWindow
{
};

// The picture keeps 4:3 between black bars, as large as the screen allows, and the gallery's
// recorded clicks land on the widgets drawn there: its reference, clicked box, radio, slider
// and all, matches the game's part of the screen.
TEST_P(DemoPictureOnAnotherScreen, FullScreenKeepsFourThirdsBetweenBarsAndClicksLandOnTheWidgets)
{
    m_menu = false;
    const fs::path data = fs::path(KV2_SOURCE_DIR) / "tests" / "game" / "data";
    sImage reference;
    ASSERT_TRUE(LoadPicture(data / "gallery_reference.png", &reference));
    const sImage picture =
        Run("--frames 64 --fixed-step 0.015625 --input '" + (data / "gallery_input.txt").string() + "'");
    ASSERT_FALSE(picture.IsEmpty());
    // Drawn at the screen's size.
    const std::string size = std::to_string(picture.width) + "x" + std::to_string(picture.height) + "x";
    ASSERT_EQ(std::string(m_mode->screen).rfind(size, 0), 0u) << size << " on " << m_mode->screen;
    const window_modes::sBox box = window_modes::FourThirdsBox(picture.width, picture.height);
    EXPECT_EQ(window_modes::LitPixelsOutside(picture, box), 0u) << "the bars are not black";
    const sImage part = window_modes::Crop(picture, box);
    const sComparison comparison = window_modes::CompareScaled(part, reference);
    EXPECT_TRUE(comparison.Matches()) << comparison.Describe();
    if (!comparison.Matches())
        KeepForReview(m_root / "shot.png");
}

INSTANTIATE_TEST_SUITE_P(XScreen, DemoPictureOnAnotherScreen,
                         ::testing::ValuesIn(window_modes::kScreenShapes), window_modes::ModeName);
