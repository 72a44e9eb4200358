// The settings file kv2.xml as the game meets it at start and leaves it at the end of a run.
#include "support/GameProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using game_process::ReadText;

class SettingsFile : public game_process::cGameProcess
{
protected:
    void SetUp() override
    {
        CopyDemo("settings");
        fs::create_directories(UserFolder());
    }

    fs::path UserFolder() const { return m_root / "home" / "share" / "Corlin's games" / "kv2"; }
    fs::path ConfigFile() const { return UserFolder() / "kv2.xml"; }
    void WriteConfig(const std::string& bytes) const
    {
        std::ofstream(ConfigFile(), std::ios::binary) << bytes;
    }

    // The copies of the settings file the game kept aside.
    std::vector<fs::path> KeptCopies() const
    {
        std::vector<fs::path> copies;
        for (const auto& entry : fs::directory_iterator(UserFolder()))
            if (entry.path().filename().string().rfind("kv2.xml.unreadable-", 0) == 0)
                copies.push_back(entry.path());
        return copies;
    }
};

const char* const kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>\n\t<config>\n";
} // namespace

// A file cut after an item left open: the items after it (read as its children) still stand, the
// file is said and kept aside byte for byte, and the settings saved in its place hold them all.
TEST_F(SettingsFile, AFileCutAfterAnItemLeftOpenIsKeptAsideAndItsItemsStand)
{
    const std::string cut = std::string(kHead) + "\t\t<item id=\"video.window\" value=\"true\">\n" +
                            "\t\t<item id=\"music_volume\" value=\"0.25\"/>";
    WriteConfig(cut);
    ASSERT_EQ(Run("--frames 2"), 0) << m_err;
    const std::string log = Log();
    const std::string shown = ConfigFile().string();
    EXPECT_NE(log.find("Error: Configuration file \"" + shown +
                       "\" ends before its elements close, it was cut short; the items read from it stand"),
              std::string::npos)
        << log;
    const std::vector<fs::path> copies = KeptCopies();
    ASSERT_EQ(copies.size(), 1u) << log;
    EXPECT_EQ(ReadText(copies[0]), cut);
    EXPECT_NE(log.find("The file " + shown + " could not be read; it was kept as " + copies[0].string()),
              std::string::npos)
        << log;
    const std::string saved = ReadText(ConfigFile());
    EXPECT_NE(saved.find("<item id=\"video.window\" value=\"true\"/>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<item id=\"music_volume\" value=\"0.250000\"/>"), std::string::npos) << saved;

    // What the game wrote reads whole: nothing more is kept aside.
    ASSERT_EQ(Run("--frames 2"), 0) << m_err;
    EXPECT_EQ(Log().find("Configuration file"), std::string::npos) << Log();
    EXPECT_EQ(KeptCopies().size(), 1u);
}

// Items naming the folders, the names they are made of or the log are the game's to set: from the
// file they would move where saves are looked for and where the settings and the log are written.
TEST_F(SettingsFile, FolderItemsInTheFileMoveNeitherTheSavesNorTheLog)
{
    const fs::path elsewhere = m_root / "elsewhere";
    fs::create_directories(elsewhere);
    std::string file = kHead;
    for (const char* key : {"engine_directory", "log_directory", "user_directory"})
        file += std::string("\t\t<item id=\"") + key + "\" value=\"" + elsewhere.string() + "\"/>\n";
    file += "\t\t<item id=\"short_name\" value=\"other\"/>\n"
            "\t\t<item id=\"log\" value=\"false\"/>\n"
            "\t\t<item id=\"music_volume\" value=\"0.5\"/>\n"
            "\t</config>\n</config>";
    WriteConfig(file);
    ASSERT_EQ(Run("--frames 2"), 0) << m_err;
    const std::string log = Log();
    for (const char* key : {"engine_directory", "log_directory", "user_directory", "short_name", "log"})
        EXPECT_NE(log.find(std::string("the item \"") + key + "\" is ignored; the game sets it itself"),
                  std::string::npos)
            << key << "\n"
            << log;
    EXPECT_TRUE(fs::is_empty(elsewhere));
    EXPECT_FALSE(fs::exists(Game() / "other.txt"));
    EXPECT_TRUE(KeptCopies().empty());
    const std::string saved = ReadText(ConfigFile());
    EXPECT_NE(saved.find("<item id=\"music_volume\" value=\"0.500000\"/>"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("_directory"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("short_name"), std::string::npos) << saved;
}
