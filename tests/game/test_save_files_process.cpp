// The real program with something other than a file where its saves, settings or log belong, and
// with no per-user folder at all: it starts, ends, says what happened and saves nothing where it
// should not.
#include "support/DemoRoomRun.h"
#include "support/GameProcess.h"
#include "support/PictureMatch.h"
#include "support/SavedFiles.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <sys/stat.h>

namespace
{
namespace fs = std::filesystem;
using game_process::ReadText;

// Long enough for a start under the sanitizers on a busy machine; a run that waits for ever on a
// pipe is killed then.
constexpr int kDeadline = 100;

class SaveFilesProcess : public game_process::cGameProcess
{
protected:
    void SetUp() override { CopyDemo("save_files"); }

    fs::path UserFolder() const { return m_root / "home" / "share" / "Corlin's games" / "kv2"; }

    // The log of the last run: in the game's folder, or in the player folder when the game's folder
    // could not take it.
    std::string AnyLog() const
    {
        return fs::is_regular_file(fs::symlink_status(Game() / "kv2.txt"))
                   ? Log()
                   : ReadText(UserFolder() / "kv2.txt");
    }
};

// The first entry of folder whose name starts with prefix; empty when there is none.
fs::path FindStartingWith(const fs::path& folder, const std::string& prefix)
{
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            return entry.path();
    return {};
}

// Something that is not a regular file, in the player folder or the game's folder.
struct sSpecialFileCase
{
    const char* name;
    bool inGameFolder;
    const char* file;
    bool link; // a symbolic link to a file of the player's; otherwise a pipe
    // Kept aside under "<file>.unreadable-..." (as a file that cannot be read is), or left where it
    // is when empty.
    bool keptAside;
    const char* logged;
};

void PrintTo(const sSpecialFileCase& c, std::ostream* out)
{
    *out << c.name;
}

class SpecialFileProcess : public SaveFilesProcess, public ::testing::WithParamInterface<sSpecialFileCase>
{
};

const std::string kNotAFile = "error: Not a regular file (a pipe, a socket or a device)";

const char* const kPlayersBytes = "the player's own notes, not a log\n";

// The game reaches its first frame and ends by itself, the special file is neither waited on nor
// written through, and the log says what became of it.
TEST_P(SpecialFileProcess, StartsEndsAndLeavesItAlone)
{
    const sSpecialFileCase& c = GetParam();
    fs::create_directories(UserFolder());
    // Anna is the current player, so her saved game is read at the start.
    std::ofstream(UserFolder() / "profiles.data", std::ios::binary) << saved_files::ListOfAnna();
    const fs::path folder = c.inGameFolder ? Game() : UserFolder();
    const fs::path special = folder / c.file;
    fs::remove(special);
    const fs::path target = m_root / "notes.txt";
    if (c.link)
    {
        std::ofstream(target, std::ios::binary) << kPlayersBytes;
        fs::create_symlink(target, special);
    }
    else
        ASSERT_EQ(::mkfifo(special.c_str(), 0600), 0);

    const int status = Run("--frames 5", "", kDeadline);
    ASSERT_NE(status, kKilledAtDeadline) << "the game did not end within " << kDeadline << " s";
    EXPECT_EQ(status, 0) << m_err;
    const std::string log = AnyLog();
    EXPECT_NE(log.find("First frame presented"), std::string::npos) << log;
    EXPECT_NE(log.find("Log end"), std::string::npos) << log;
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    // The saves' opens say why in words; the log's own open, which has a place to go, says nothing.
    if (!c.inGameFolder)
        EXPECT_NE(log.find("Could not open file: " + special.string() + " " + kNotAFile), std::string::npos)
            << log;

    const fs::path kept = FindStartingWith(folder, std::string(c.file) + ".unreadable-");
    const fs::path left = c.keptAside ? kept : special;
    ASSERT_FALSE(left.empty()) << "nothing of " << c.file << " was kept aside";
    if (!c.keptAside)
        EXPECT_TRUE(kept.empty()) << kept;
    const fs::file_status what = fs::symlink_status(left);
    EXPECT_TRUE(c.link ? fs::is_symlink(what) : fs::is_fifo(what)) << left;
    if (c.link)
        EXPECT_EQ(ReadText(target), kPlayersBytes);
}

INSTANTIATE_TEST_SUITE_P(
    Saves, SpecialFileProcess,
    ::testing::Values(sSpecialFileCase{"pipe at the player list", false, "profiles.data", false, true,
                                       "could not be opened"},
                      sSpecialFileCase{"pipe at the saved game", false, "6511011097.profile", false, true,
                                       "could not be opened"},
                      sSpecialFileCase{"pipe at the settings", false, "kv2.xml", false, true,
                                       "cannot be opened; the defaults stand"},
                      sSpecialFileCase{"pipe at the log", true, "kv2.txt", false, false,
                                       "The working directory cannot take the log; it is written to "},
                      sSpecialFileCase{"link at the log", true, "kv2.txt", true, false,
                                       "The working directory cannot take the log; it is written to "}),
    [](const ::testing::TestParamInfo<sSpecialFileCase>& info)
    {
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

// The saves the program may make, by file name.
std::set<std::string> SavesIn(const fs::path& folder)
{
    std::set<std::string> saves;
    for (const auto& entry : fs::directory_iterator(folder))
    {
        const std::string name = entry.path().filename().string();
        if (name == "kv2.xml" || name == "profiles.data" || entry.path().extension() == ".profile")
            saves.insert(name);
    }
    return saves;
}

// A per-user folder that cannot be made (a file stands where a folder above it must go, which
// stops the superuser too, as a read-only home stops a player): the program says so and what it
// means, saves nothing elsewhere (not beside the program, not in the game's folder), tells the
// player of the failed save as of any, and ends with a failed status.
TEST_F(SaveFilesProcess, WithoutAPerUserFolderNothingIsSavedElsewhere)
{
    std::ofstream(m_root / "blocker") << "a file, not a folder";
    const fs::path wanted = m_root / "blocker" / "share" / "Corlin's games" / "kv2";
    const fs::path programFolder = fs::path(KV2_BINARY).parent_path();
    const std::set<std::string> besideTheProgram = SavesIn(programFolder);
    // The logo cut short, then a keeper's name typed once the menu asks: the list is saved.
    std::ofstream(m_root / "name.txt", std::ios::binary)
        << "2 move 512 384\n6 down left\n7 up left\n100 key_down 0x2C\n100 text Kai\n101 key_up 0x2C\n"
           "103 key_down 0x1C\n104 key_up 0x1C\n";

    const int status = Run("--frames 120 --fixed-step 0.0625 --input ../name.txt",
                           "XDG_DATA_HOME='" + (m_root / "blocker" / "share").string() + "'", kDeadline);
    EXPECT_EQ(status, 1) << m_err;
    EXPECT_NE(m_err.find("the per-user folder " + wanted.string() + " cannot be created (" +
                         (m_root / "blocker").string() +
                         ": File exists); the default settings stand, and neither they nor the players' "
                         "progress can be saved in this run, which ends with status 1 when it tries"),
              std::string::npos)
        << m_err;
    const std::string reason = (wanted / "profiles.data").string() + ": Not a directory";
    EXPECT_NE(m_err.find("the player's progress could not be saved (" + reason + ")"), std::string::npos)
        << m_err;
    EXPECT_NE(Log().find("Told the player: The game could not be saved: " + reason + ". Try again?"),
              std::string::npos)
        << Log();

    const std::set<std::string> after = SavesIn(programFolder);
    EXPECT_EQ(after, besideTheProgram) << "saved beside the program, in " << programFolder;
    // What a run before the mend left there would meet the next one.
    for (const std::string& name : after)
        if (!besideTheProgram.count(name))
            fs::remove(programFolder / name);
    EXPECT_TRUE(SavesIn(Game()).empty());
    EXPECT_FALSE(fs::exists(m_root / "home" / "share"));
}

// The longest message a start gives: a player list of another version kept aside with five saved
// games, in a data folder outside the home folder. The box is whole on the screen: the sentence,
// three names on lines of their own, "and 3 more", the folder once, shortened at its start, and all
// of it above the OK button. The names hold the time of the run, so their lines are compared as
// lines of text, the rest of the picture with the reference.
TEST_F(SaveFilesProcess, TheLongestMessageBoxIsWholeOnTheScreen)
{
    // Its last levels fill the box's line, so the test's own folder before them never shows.
    const fs::path dataHome = m_root / "the saves of a player of the game";
    const fs::path folder = dataHome / "Corlin's games" / "kv2";
    fs::create_directories(folder);
    const std::string names[] = {"Anna", "Bert", "Cleo", "Dirk", "Emma"};
    std::string list = "PRFL" + saved_files::U32Bytes(17) + saved_files::U32Bytes(5);
    for (const std::string& name : names)
    {
        list += saved_files::U32Bytes(u32(name.size()));
        for (char c : name)
            list += std::string{c, '\0'};
        std::string encoded;
        for (char c : name)
            encoded += std::to_string(int(c));
        std::ofstream(folder / (encoded + ".profile"), std::ios::binary) << "a saved game";
    }
    list += list.substr(12, 12);
    std::ofstream(folder / "profiles.data", std::ios::binary) << list;
    std::ofstream(m_root / "logo_click.txt", std::ios::binary) << "2 move 512 384\n6 down left\n7 up left\n";

    const int status =
        Run("--frames 90 --fixed-step 0.0625 --input ../logo_click.txt --screenshot ../box.png",
            "XDG_DATA_HOME='" + dataHome.string() + "'", kDeadline);
    ASSERT_EQ(status, 0) << m_err;
    EXPECT_NE(Log().find("Told the player: Saved files of another version of the game were kept aside as "
                         "profiles.data.unreadable-"),
              std::string::npos)
        << Log();

    sImage shot = demo_room::LoadPicture(m_root / "box.png");
    const sImage reference = demo_room::LoadPicture(demo_room::TestData() / "kept_aside_box_reference.png");
    ASSERT_FALSE(shot.IsEmpty());
    // Kept for a look when it does not match: the test's folder goes with the test.
    const fs::path kept = fs::current_path() / "kept_aside_box_actual.png";
    fs::copy_file(m_root / "box.png", kept, fs::copy_options::overwrite_existing);
    ASSERT_TRUE(shot.width == reference.width && shot.height == reference.height)
        << "no reference of this size; the picture is kept at " << kept;
    // The three names' lines, y down: each holds a line of text, which the reference's time cannot
    // match; they take the reference's pixels before the pictures are compared.
    const u32 namesTop = 327;
    const u32 lineHeight = 19;
    for (u32 line = 0; line < 3; ++line)
    {
        int glyphs = 0;
        for (u32 y = namesTop + line * lineHeight; y < namesTop + (line + 1) * lineHeight; ++y)
            for (u32 x = 272; x < 752; ++x)
                glyphs += shot.At(x, y)[0] > 160 ? 1 : 0;
        EXPECT_GT(glyphs, 400) << "no name on line " << line + 1;
    }
    for (u32 y = namesTop; y < namesTop + 3 * lineHeight; ++y)
        for (u32 x = 272; x < 752; ++x)
            std::copy(reference.At(x, y), reference.At(x, y) + 4, shot.At(x, y));
    const picture_match::sComparison comparison = picture_match::Compare(shot, reference);
    EXPECT_TRUE(comparison.Matches()) << comparison.Describe() << "; the picture is kept at " << kept;
    if (comparison.Matches())
        fs::remove(kept);
}
// A delete the player confirms and the files cannot follow (the saved game cannot be removed: a
// folder stands in its place) is said in the keepers' menu with the file and why, the player stays
// listed, and the run ends with status 1, as a run whose save failed does.
TEST_F(SaveFilesProcess, ADeleteNotDoneIsSaidAndEndsTheRunWithAFailedStatus)
{
    fs::create_directories(UserFolder());
    std::ofstream(UserFolder() / "profiles.data", std::ios::binary) << saved_files::ListOfAnna();
    const fs::path saved = UserFolder() / "6511011097.profile";
    fs::create_directories(saved / "notes");
    // Frames of 1/32 s: the first logo cut short; the start's notice of the folder closed; the
    // keepers' menu; delete, answered yes; the box that says why, closed.
    const char* const input = "5 move 512 384\n12 down left\n13 up left\n"
                              "173 key_down 0x1C\n174 key_up 0x1C\n"
                              "193 move 512 378\n194 down left\n195 up left\n"
                              "213 move 422 559\n214 down left\n215 up left\n"
                              "233 key_down 0x1C\n234 key_up 0x1C\n"
                              "273 key_down 0x1C\n274 key_up 0x1C\n";
    std::ofstream(m_root / "delete.txt", std::ios::binary) << input;

    const int status = Run("--frames 290 --fixed-step 0.03125 --input ../delete.txt", "", kDeadline);
    ASSERT_NE(status, kKilledAtDeadline) << "the game did not end within " << kDeadline << " s";
    EXPECT_EQ(status, 1) << m_err;
    const std::string why = saved.string() + ": Is a directory";
    EXPECT_NE(m_err.find("a player could not be deleted (" + why + ")"), std::string::npos) << m_err;
    EXPECT_NE(Log().find("Told the player: «Anna» could not be deleted: " + why + "."), std::string::npos)
        << Log();
    EXPECT_EQ(ReadText(UserFolder() / "profiles.data"), saved_files::ListOfAnna());
    EXPECT_TRUE(fs::is_directory(saved / "notes"));
    EXPECT_FALSE(fs::exists(UserFolder() / "profiles.journal"));
}
} // namespace
