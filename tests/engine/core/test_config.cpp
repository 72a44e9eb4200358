/*
 * Runs the configuration through whole sessions: write a settings file, load it, bind members to
 * keys, change values, save, and compare the bytes on disk. The fixture points the environment at
 * a private folder and destroys the singletons, so each new cConfig starts from its defaults and
 * finds the user folder below that root. Values pass from the file to the configuration at Load,
 * to members when they are bound, and back to the file at Save. The later tests cover files that
 * are broken, cut short or out of reach, where what Load found decides whether Save may replace
 * the file.
 */
#include "engine/core/cConfig.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
// Warnings reach stderr too, where the tests read them; set before the log exists.
const bool kLogToStderr = setenv("KV2_LOG_STDERR", "1", 1) == 0;

// Binary mode keeps the bytes as they are, which the exact comparisons after a save rely on. A
// file that cannot be opened gives an empty string.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The configuration holds its folders with backslashes, so "/tmp/t/data" is compared as
// "\tmp\t\data". Disk access in the tests keeps using the fs::path itself.
std::string ToEnginePath(const fs::path& path)
{
    std::string text = path.string();
    std::replace(text.begin(), text.end(), '/', '\\');
    return text;
}

// A configuration under a private HOME and XDG_DATA_HOME, created afresh per test.
class ConfigTest : public ::testing::Test
{
protected:
    // The variables are set before the singletons go, so the cConfig that the test builds next
    // sees the private folders. The user folder is only computed here, not created: one test
    // checks that Load makes it.
    void SetUp() override
    {
        fs::create_directories(m_home.Root() / "home");
        fs::create_directories(m_home.Root() / "data");
        m_home.SetVariable("HOME", (m_home.Root() / "home").string());
        m_home.SetVariable("XDG_DATA_HOME", (m_home.Root() / "data").string());
        SingletoneBase::DestroyAll();
        m_userFolder = m_home.Root() / "data" / "Corlin's games" / "kv2";
    }

    void TearDown() override { SingletoneBase::DestroyAll(); }

    // Gives the current cConfig, a new one after DestroyAll, with its short name set. The name has
    // to be there before Load because it forms both the last folder and the file name: "kv2" leads
    // to kv2/kv2.xml. Calling this again within a run returns the same object with its values
    // kept.
    cConfig* Config()
    {
        cConfig* config = cConfig::GetInstance();
        config->SetValue("short_name", "kv2");
        return config;
    }

    // Makes the folder itself because the file has to be in place before Load, which would
    // otherwise be the one to create it.
    void WriteConfigFile(const std::string& text)
    {
        fs::create_directories(m_userFolder);
        cTestHome::WriteFile(m_userFolder / "kv2.xml", text);
    }

    cTestHome m_home{"config_test_"};
    // Put together from the test's own root and not asked from cConfig, so the checks against it
    // are independent.
    fs::path m_userFolder;
};

// The graphics device and the sound manager, as far as the configuration sees them.
struct sOwners
{
    // The value passes through a pointer in both directions, as the float delegates given to
    // BindFloat need.
    void GetVolume(float* value) { *value = volume; }
    void SetVolume(float* value) { volume = *value; }

    // Marks every key persistent and ties it to a member. Binding copies a value the configuration
    // already holds into the member and leaves the member alone if there is none; from then on
    // Save takes the text from the member. The order of the calls matters to the tests, since the
    // saved items follow it.
    void Bind(cConfig* config)
    {
        PropertyMap& map = config->GetProperties();
        const char* videoKeys[] = {"video.x", "video.y", "video.width", "video.height", "video.bpp"};
        int* videoMembers[] = {&x, &y, &width, &height, &bpp};
        // The two arrays run in parallel, so a new key needs its member at the same index and a
        // higher bound here.
        for (int i = 0; i < 5; ++i)
        {
            config->AddPersistentKey(videoKeys[i]);
            map.BindInt(videoKeys[i], videoMembers[i]);
        }
        config->AddPersistentKey("video.window");
        map.BindBool("video.window", &window);
        config->AddPersistentKey("music_volume");
        // The volume is reached through a getter and a setter instead of a pointer, which covers
        // the other way of binding.
        map.BindFloat("music_volume", MakeMemberDelegate(this, &sOwners::GetVolume),
                      MakeMemberDelegate(this, &sOwners::SetVolume));
    }

    // These starting values differ from the ones in the test files, so a check can tell a loaded
    // value from an untouched member.
    int x = 0, y = 0, width = 1024, height = 768, bpp = 32;
    bool window = false;
    float volume = 1.0f;
};
} // namespace

TEST_F(ConfigTest, DefaultsAndLoadWithoutFile)
{
    cConfig* config = Config();
    EXPECT_EQ(config->GetValue("company name"), "Corlin's games");
    EXPECT_EQ(config->GetValue("music_volume"), "1.0");
    EXPECT_EQ(config->GetValue("sound_volume"), "1.0");
    EXPECT_EQ(config->GetValue("pack_files_directory"), "Data");
    EXPECT_EQ(config->GetValue("log"), "true");
    EXPECT_EQ(config->GetValue("hard_log"), "true");
    EXPECT_EQ(config->GetValue("application_name"), "");
    // Until Load runs, both the user and the log folder are the bare data home. Load then moves
    // the engine and log folders down to the game's own folder, as checked below.
    EXPECT_EQ(config->GetValue("user_directory"), ToEnginePath(m_home.Root() / "data"));
    EXPECT_EQ(config->GetValue("log_directory"), ToEnginePath(m_home.Root() / "data"));
    // The folder of the executable depends on where the tests are built, so only its presence can
    // be checked.
    EXPECT_FALSE(config->GetValue("exe_directory").empty());
    EXPECT_EQ(config->GetValue("engine_directory"), config->GetValue("exe_directory"));
    EXPECT_EQ(config->GetValue("never set"), "");

    // A missing file is an ordinary first run: Load succeeds, creates the user folder and leaves
    // the other defaults as they were.
    EXPECT_TRUE(config->Load());
    EXPECT_TRUE(fs::is_directory(m_userFolder));
    EXPECT_EQ(config->GetUserFolder(), ToEnginePath(m_userFolder));
    EXPECT_EQ(config->GetValue("engine_directory"), ToEnginePath(m_userFolder));
    EXPECT_EQ(config->GetValue("log_directory"), ToEnginePath(m_userFolder));
    EXPECT_EQ(config->GetValue("log"), "true");
}

TEST_F(ConfigTest, FileValuesReachMembersBoundLaterAndSaveWritesTheMembers)
{
    // The root is called settings although Save writes config, and its items load all the same.
    // The list also holds a duplicate key, an item without an id, one without a value, and an
    // entry element that is not an item.
    WriteConfigFile("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<settings>\n"
                    "\t<config>\n"
                    "\t\t<item id=\"video.width\" value=\"800\"/>\n"
                    "\t\t<item id=\"video.height\" value=\"480\"/>\n"
                    "\t\t<item id=\"video.height\" value=\"600\"/>\n"
                    "\t\t<item id=\"video.window\" value=\"true\"/>\n"
                    "\t\t<item id=\"music_volume\" value=\"0.5\"/>\n"
                    "\t\t<item id=\"custom_key\" value=\"kept in memory\"/>\n"
                    "\t\t<item value=\"no id\"/>\n"
                    "\t\t<item id=\"log\"/>\n"
                    "\t\t<entry id=\"log_directory\" value=\"C:\\logs\"/>\n"
                    "\t</config>\n"
                    "</settings>");
    cConfig* config = Config();
    ASSERT_TRUE(config->Load());
    EXPECT_EQ(config->GetValue("custom_key"), "kept in memory");
    EXPECT_EQ(config->GetValue(""), "") << "an item without id sets nothing";
    EXPECT_EQ(config->GetValue("log"), "true") << "an item without value keeps the key";
    // The folders are the game's own, whatever the file says.
    EXPECT_EQ(config->GetValue("log_directory"), ToEnginePath(m_userFolder));

    // The owners are made after Load, as in a start-up where the devices come later. The values
    // wait in the configuration until Bind hands them over.
    sOwners owners;
    owners.Bind(config);
    EXPECT_EQ(owners.width, 800);
    EXPECT_EQ(owners.height, 600) << "the later duplicate wins";
    EXPECT_EQ(owners.x, 0);
    EXPECT_EQ(owners.bpp, 32) << "a key without a value leaves the member alone";
    EXPECT_TRUE(owners.window);
    EXPECT_EQ(owners.volume, 0.5f);

    // The options window changes values; a key marked twice is saved once.
    config->SetValue("video.width", "1280");
    // Changed on the member only, without telling the configuration. Save has to ask the getter,
    // and so writes 0.250000 and not the 0.5 from the file.
    owners.volume = 0.25f;
    config->AddPersistentKey("video.width");
    // The form with the flag marks the key persistent as well as setting it, and a bound member
    // gets the new value at once.
    config->SetValue("video.x", true, "7");
    EXPECT_EQ(owners.x, 7);
    ASSERT_TRUE(config->Save());

    // Marked keys come first, in the order they were marked, with the members' current values:
    // video.y and video.bpp appear although the file never had them. The item that nobody claimed,
    // custom_key, follows them.
    EXPECT_EQ(ReadFile(m_userFolder / "kv2.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                                  "<config>\n"
                                                  "\t<config>\n"
                                                  "\t\t<item id=\"video.x\" value=\"7\"/>\n"
                                                  "\t\t<item id=\"video.y\" value=\"0\"/>\n"
                                                  "\t\t<item id=\"video.width\" value=\"1280\"/>\n"
                                                  "\t\t<item id=\"video.height\" value=\"600\"/>\n"
                                                  "\t\t<item id=\"video.bpp\" value=\"32\"/>\n"
                                                  "\t\t<item id=\"video.window\" value=\"true\"/>\n"
                                                  "\t\t<item id=\"music_volume\" value=\"0.250000\"/>\n"
                                                  "\t\t<item id=\"custom_key\" value=\"kept in memory\"/>\n"
                                                  "\t</config>\n"
                                                  "</config>");
}

TEST_F(ConfigTest, KeysNothingBindsAreWrittenBackAsRead)
{
    // A normal run binds the video keys only; the player's volumes must survive it.
    WriteConfigFile("<config><config>"
                    "<item id=\"music_volume\" value=\"0.3\"/>"
                    "<item id=\"video.width\" value=\"800\"/>"
                    "<item id=\"sound_volume\" value=\"0.7\"/>"
                    "<item id=\"sound_volume\" value=\"0.6\"/>"
                    "</config></config>");
    cConfig* config = Config();
    ASSERT_TRUE(config->Load());
    // Starts at 0 so that the 800 can only have come from the binding.
    int width = 0;
    config->AddPersistentKey("video.width");
    config->GetProperties().BindInt("video.width", &width);
    EXPECT_EQ(width, 800);
    // Only the member changes, and 1024 is what the file must hold after the save.
    width = 1024;
    // A value set without marking the key persistent is not the player's setting.
    config->SetValue("music_volume", "0.9");
    ASSERT_TRUE(config->Save());
    // The bound key leads and the unclaimed items follow in file order. The volume keeps the 0.3
    // that was read, not the 0.9 set in memory, and the two sound_volume items shrink to one with
    // the later value, 0.6.
    EXPECT_EQ(ReadFile(m_userFolder / "kv2.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                                  "<config>\n"
                                                  "\t<config>\n"
                                                  "\t\t<item id=\"video.width\" value=\"1024\"/>\n"
                                                  "\t\t<item id=\"music_volume\" value=\"0.3\"/>\n"
                                                  "\t\t<item id=\"sound_volume\" value=\"0.6\"/>\n"
                                                  "\t</config>\n"
                                                  "</config>");

    // The next run reads them back.
    SingletoneBase::DestroyAll();
    // The old pointer died with the singletons, so the configuration has to be fetched again
    // before use.
    config = Config();
    ASSERT_TRUE(config->Load());
    EXPECT_EQ(config->GetValue("music_volume"), "0.3");
    EXPECT_EQ(config->GetValue("sound_volume"), "0.6");
    EXPECT_EQ(config->GetValue("video.width"), "1024");
}

TEST_F(ConfigTest, SavedFileLoadsBackIntoTheNextRun)
{
    {
        // The inner block ends this pointer's scope before DestroyAll deletes the object behind
        // it.
        cConfig* config = Config();
        ASSERT_TRUE(config->Load());
        config->SetValue("video.window", true, "false");
        // A raw quote or ampersand would break the XML attribute, and a parser turns a raw line
        // break in one into a space. The name therefore comes back unchanged only if all three are
        // escaped on the way out.
        config->SetValue("profile_name", true, "A \"quoted\" & odd\nname");
        ASSERT_TRUE(config->Save());
    }
    SingletoneBase::DestroyAll();
    cConfig* config = Config();
    ASSERT_TRUE(config->Load());
    EXPECT_EQ(config->GetValue("video.window"), "false");
    EXPECT_EQ(config->GetValue("profile_name"), "A \"quoted\" & odd\nname");
}

TEST_F(ConfigTest, BrokenFilesKeepTheDefaultsAndStayOnDisk)
{
    // These are a wrong closing tag, a tag opened inside another, a closing tag too many, a root
    // without the inner config element, plain garbage, an empty file and three cuts. The garbage
    // begins with a zero byte, so its length of 14 is given explicitly; without it the string
    // would end before its first character.
    const std::string broken[] = {
        "<config><config><item id=\"video.width\" value=\"800\"/></wrong></config>",
        "<config <config><item id=\"video.width\" value=\"800\"/></config></config>",
        "<config><config><item id=\"video.width\" value=\"800\"/></config></config></config>",
        "<config><flat id=\"video.width\" value=\"800\"/></config>",
        std::string("\x00\xFF\xFE garbage <<", 14),
        "",
        // Cut inside a tag or an attribute: the rest of the file is unknown.
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>\n\t<config>\n\t\t<item id=\"video.window\" val",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>\n\t<config>\n\t\t<item id=\"video.width\" "
        "value=",
        "<config><config><item id=\"video.width\" value=\"800\"/></config></conf",
    };
    for (const std::string& text : broken)
    {
        // Every turn needs a configuration that has loaded nothing yet, or values and the
        // unreadable mark would carry over from the file before.
        SingletoneBase::DestroyAll();
        WriteConfigFile(text);
        cConfig* config = Config();
        // Capturing starts before Load because the warning is written during the call.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(config->Load()) << text;
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("the defaults stand"), std::string::npos) << text << log;
        // Some of these files hold a complete item with 800 ahead of the damage. Nothing of it may
        // stay behind: a file that fails to parse is dropped as a whole.
        EXPECT_EQ(config->GetValue("video.width"), "") << text;
        EXPECT_EQ(config->GetValue("log"), "true") << text;
        // The folders still point at the user folder, so the log can open.
        EXPECT_EQ(config->GetValue("log_directory"), ToEnginePath(m_userFolder));
        EXPECT_EQ(ReadFile(m_userFolder / "kv2.xml"), text);
        // This mark is what makes Save refuse to replace the file, as the next test shows.
        EXPECT_TRUE(config->IsFileUnreadable()) << text;
    }
}

// A file that could not be read is never saved over: Save fails and leaves its bytes until the
// caller has kept it aside. A folder in the file's place is no file to keep: its save fails with
// the reason.
TEST_F(ConfigTest, AFileThatCouldNotBeReadIsNotSavedOver)
{
    const std::string cut = "<config>\n\t<config>\n\t\t<item id=\"video.window\" value=";
    WriteConfigFile(cut);
    cConfig* config = Config();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(config->Load());
    // Gives Save something to write, so that its refusal comes from the unreadable file and not
    // from an empty set of keys.
    config->SetValue("video.width", true, "800");
    EXPECT_FALSE(config->Save());
    const std::string log = testing::internal::GetCapturedStderr();
    // Messages show the path in the host's form with slashes, unlike the values from GetValue.
    const std::string shown = (m_userFolder / "kv2.xml").string();
    EXPECT_NE(log.find(shown + ": line 3: XML document ends inside a tag; it was cut short"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Configuration file \"" + shown + "\" could not be read and is left as it is"),
              std::string::npos)
        << log;
    EXPECT_EQ(ReadFile(m_userFolder / "kv2.xml"), cut);
    EXPECT_TRUE(config->LastSaveFailed());
    EXPECT_EQ(config->GetLastSaveError(), shown + ": could not be read, so it was left as it is");

    // Kept aside by the caller: the next save writes the settings.
    fs::rename(m_userFolder / "kv2.xml", m_userFolder / "kept.xml");
    config->FileKeptAside();
    EXPECT_TRUE(config->Save());
    EXPECT_FALSE(config->LastSaveFailed());
    EXPECT_NE(ReadFile(m_userFolder / "kv2.xml").find("<item id=\"video.width\" value=\"800\"/>"),
              std::string::npos);

    SingletoneBase::DestroyAll();
    fs::remove(m_userFolder / "kv2.xml");
    // Now a folder stands where the file should be, with a child inside so that it cannot be
    // removed like an empty one.
    fs::create_directories(m_userFolder / "kv2.xml" / "inside");
    config = Config();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(config->Load());
    // Load failed, yet there are no settings to protect. Save is therefore not held back; it tries
    // to write and reports the system's own reason.
    EXPECT_FALSE(config->IsFileUnreadable());
    config->SetValue("video.width", true, "800");
    EXPECT_FALSE(config->Save());
    // The text is not needed, but the capture has to be ended before another can begin.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(config->GetLastSaveError(), shown + ": Is a directory");
}

TEST_F(ConfigTest, UnreadableFileKeepsTheDefaults)
{
    const fs::path file = m_userFolder / "kv2.xml";
    for (const bool folder : {true, false})
    {
        SCOPED_TRACE(folder ? "a folder in its place" : "no read permission");
        SingletoneBase::DestroyAll();
        // The turn before may have left a folder with something in it, which a plain remove would
        // refuse to delete.
        fs::remove_all(file);
        if (folder)
        {
            fs::create_directories(file / "inside");
        }
        else
        {
            WriteConfigFile("<config><config><item id=\"video.width\" value=\"800\"/></config></config>");
            fs::permissions(file, fs::perms::none);
            // Permissions do not stop the superuser, so the case is tried out first and skipped
            // where the file still opens.
            if (std::ifstream(file).good())
                continue; // root reads it anyway
        }
        cConfig* config = Config();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(config->Load());
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("the defaults stand"), std::string::npos) << log;
        EXPECT_EQ(config->GetValue("video.width"), "");
        EXPECT_EQ(config->GetValue("log_directory"), ToEnginePath(m_userFolder));
        fs::permissions(file, fs::perms::owner_all);
    }
}

TEST_F(ConfigTest, SaveWithoutPersistentKeysKeepsTheFile)
{
    const std::string saved = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>\n\t<config>\n"
                              "\t\t<item id=\"video.width\" value=\"800\"/>\n\t</config>\n</config>";
    WriteConfigFile(saved);
    cConfig* config = Config();
    // The item is read but no key is marked persistent, so 640 stays in memory and Save returns
    // true: having nothing to write is not an error.
    ASSERT_TRUE(config->Load());
    // A start-up that ended before any owner marked its keys.
    config->SetValue("video.width", "640");
    EXPECT_TRUE(config->Save());
    EXPECT_EQ(ReadFile(m_userFolder / "kv2.xml"), saved);
}

TEST_F(ConfigTest, FailedSaveIsReportedAndLeavesTheTargetAlone)
{
    cConfig* config = Config();
    // Load runs while there is no file yet, so the failures below come from writing and not from
    // the guard on unreadable files.
    ASSERT_TRUE(config->Load());
    config->SetValue("video.width", true, "800");

    // Something that cannot be replaced stands where the file goes.
    fs::create_directories(m_userFolder / "kv2.xml" / "occupied");
    EXPECT_FALSE(config->Save());
    // The child still being there shows that the failed save did not clear the way for itself.
    EXPECT_TRUE(fs::is_directory(m_userFolder / "kv2.xml" / "occupied"));

    // A folder that does not exist.
    config->SetValue("engine_directory", ToEnginePath(m_home.Root() / "missing" / "folder"));
    EXPECT_FALSE(config->Save());
    EXPECT_FALSE(fs::exists(m_home.Root() / "missing"));
}

// A per-user folder that cannot be made is named as such, not as unknown, with the level that
// stopped it and what that means for the run: below a file, where even the superuser cannot create
// it, either as the data folder itself or below it.
TEST_F(ConfigTest, AFolderThatCannotBeMadeIsNamedAsNotWritable)
{
    cTestHome::WriteFile(m_home.Root() / "file", "not a folder");
    fs::create_directories(m_home.Root() / "blocked");
    cTestHome::WriteFile(m_home.Root() / "blocked" / "Corlin's games", "not a folder");
    struct Case
    {
        // What XDG_DATA_HOME is set to for the case.
        fs::path dataHome;
        // The whole per-user folder that the message has to name, even though creation stopped
        // further up.
        fs::path named;
        // The level that is a plain file and so blocks everything below it.
        fs::path stopped;
    };
    // In the first case the data home lies below a plain file, so creation stops at "file". In the
    // second the data home is a real folder and the company folder inside it is the plain file.
    const Case cases[] = {
        {m_home.Root() / "file" / "data", m_home.Root() / "file" / "data" / "Corlin's games" / "kv2",
         m_home.Root() / "file"},
        {m_home.Root() / "blocked", m_home.Root() / "blocked" / "Corlin's games" / "kv2",
         m_home.Root() / "blocked" / "Corlin's games"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.dataHome);
        SingletoneBase::DestroyAll();
        // Changed while no cConfig exists, so the one built by the next Config() call picks it up.
        m_home.SetVariable("XDG_DATA_HOME", c.dataHome.string());
        testing::internal::CaptureStderr();
        Config()->Load();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("the per-user folder " + c.named.string() + " cannot be created (" +
                            c.stopped.string() +
                            ": File exists); the default settings stand, and neither "
                            "they nor the players' progress can be saved in this run"),
                  std::string::npos)
            << said;
        // Nothing is saved anywhere else, and the save says so.
        EXPECT_EQ(Config()->GetValue("engine_directory"), ToEnginePath(c.named));
        Config()->SetValue("music_volume", true, "0.5");
        EXPECT_FALSE(Config()->Save());
        // The reason differs from the one above: making a folder where a file stands gives "File
        // exists", while opening a path that runs through a file gives "Not a directory".
        EXPECT_EQ(Config()->GetLastSaveError(), (c.named / "kv2.xml").string() + ": Not a directory");
        EXPECT_EQ(said.find("unknown"), std::string::npos) << said;
    }
}

// The folders of the saves and of the log, the names they are made of and whether there is a log
// are the game's: the file can neither move them nor turn the log off. The file's other items
// still apply, and the save writes the file where the game looks for it, without the ignored items.
TEST_F(ConfigTest, TheFileNeitherMovesTheFoldersNorTheLog)
{
    // The folder really exists, so a setting that did take effect could write there, and the check
    // that it is empty would notice.
    const std::string elsewhere = ToEnginePath(m_home.Root() / "elsewhere");
    fs::create_directories(m_home.Root() / "elsewhere");
    struct Case
    {
        const char* key;
        std::string value;
    };
    // The short name is part of a path: from data/Corlin's games, the value ..\..\elsewhere would
    // climb two levels to the test's root and end in the elsewhere folder.
    const Case cases[] = {
        {"engine_directory", ""},
        {"engine_directory", elsewhere},
        {"log_directory", elsewhere},
        {"user_directory", elsewhere},
        {"short_name", "..\\..\\elsewhere"},
        {"log", "false"},
        {"hard_log", "false"},
        {"company name", "Other games"},
        {"exe_directory", elsewhere},
        {"resource_directory", elsewhere},
        {"pack_files_directory", elsewhere},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        SingletoneBase::DestroyAll();
        fs::remove_all(m_userFolder);
        cConfig* config = Config();
        // Taken after the short name is set and before Load, as the value the key must still have
        // afterwards.
        const std::string before = config->GetValue(c.key);
        // A harmless item goes first, so the test also shows that ignoring one item does not
        // discard the rest.
        WriteConfigFile(std::string("<config><config><item id=\"video.width\" value=\"800\"/><item id=\"") +
                        c.key + "\" value=\"" + c.value + "\"/></config></config>");
        testing::internal::CaptureStderr();
        EXPECT_TRUE(config->Load());
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find(std::string("the item \"") + c.key + "\" is ignored; the game sets it itself"),
                  std::string::npos)
            << log;
        EXPECT_EQ(config->GetValue("video.width"), "800");
        EXPECT_EQ(config->GetValue("engine_directory"), ToEnginePath(m_userFolder));
        EXPECT_EQ(config->GetValue("log_directory"), ToEnginePath(m_userFolder));
        EXPECT_EQ(config->GetValue("short_name"), "kv2");
        // These two are left out because Load itself moves them from the data home to the user
        // folder; their final values are checked above.
        if (std::string(c.key) != "engine_directory" && std::string(c.key) != "log_directory")
            EXPECT_EQ(config->GetValue(c.key), before);
        // Asserted: a save to another place would write outside the test's folder.
        ASSERT_EQ(config->GetFilePath(), ToEnginePath(m_userFolder / "kv2.xml"));

        config->SetValue("video.width", true, "640");
        ASSERT_TRUE(config->Save());
        const std::string saved = ReadFile(m_userFolder / "kv2.xml");
        EXPECT_NE(saved.find("<item id=\"video.width\" value=\"640\"/>"), std::string::npos) << saved;
        // The search covers the whole text. Only video.width is saved here, so even the short key
        // "log" cannot turn up by chance.
        EXPECT_EQ(saved.find(c.key), std::string::npos) << saved;
        EXPECT_TRUE(fs::is_empty(m_home.Root() / "elsewhere"));
    }
}

// A file that does not read whole (cut after an item left open, or anywhere between tags, or far
// longer than any settings file) gives what it holds, items swallowed by an open one included, but
// is never saved over before the caller kept it aside.
TEST_F(ConfigTest, AFileThatDoesNotReadWholeGivesWhatItHoldsAndIsNotSavedOver)
{
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>\n\t<config>\n";
    const std::string item = "\t\t<item id=\"music_volume\" value=\"0.25\"/>\n";
    // The two items that the owners check come first, well within the limit of 1000. With the 1100
    // that follow, the file holds 1102.
    std::string manyItems = head + "\t\t<item id=\"video.window\" value=\"true\"/>\n" + item;
    for (int i = 0; i < 1100; ++i)
        manyItems += "\t\t<item id=\"key" + std::to_string(i) + "\" value=\"x\"/>\n";
    manyItems += "\t</config>\n</config>";
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* said;
    };
    // In the first case the open item swallows the next one, whose volume must still be read. In
    // the third every element is closed and only a trailing comment is cut, which counts as cut
    // short all the same.
    const Case cases[] = {
        {"cut after an item left open", head + "\t\t<item id=\"video.window\" value=\"true\">\n" + item,
         "ends before its elements close, it was cut short; the items read from it stand"},
        {"cut before the closing tags", head + "\t\t<item id=\"video.window\" value=\"true\"/>\n" + item,
         "ends before its elements close, it was cut short; the items read from it stand"},
        {"cut inside a comment after the root",
         head + "\t\t<item id=\"video.window\" value=\"true\"/>\n" + item + "\t</config>\n</config>\n<!-- no",
         "ends before its elements close, it was cut short; the items read from it stand"},
        {"over a thousand items", manyItems, "holds more than 1000 items; the rest are not read"},
    };
    const std::string shown = (m_userFolder / "kv2.xml").string();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SingletoneBase::DestroyAll();
        WriteConfigFile(c.bytes);
        cConfig* config = Config();
        testing::internal::CaptureStderr();
        // Here false does not mean that the defaults stand: the items read so far apply, and the
        // result says only that the file was not read whole.
        EXPECT_FALSE(config->Load());
        sOwners owners;
        owners.Bind(config);
        // An untouched owner has no window and a volume of 1, so both values must have come from
        // the damaged file.
        EXPECT_TRUE(owners.window);
        EXPECT_EQ(owners.volume, 0.25f);
        EXPECT_TRUE(config->IsFileUnreadable());
        // Saving now would replace the file with only the part that was read, so it is refused and
        // the bytes stay as they were.
        EXPECT_FALSE(config->Save());
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("Configuration file \"" + shown + "\" " + c.said), std::string::npos) << log;
        EXPECT_EQ(ReadFile(m_userFolder / "kv2.xml"), c.bytes);

        // Kept aside by the caller: the settings read are saved whole.
        fs::rename(m_userFolder / "kv2.xml", m_userFolder / "kept.xml");
        config->FileKeptAside();
        ASSERT_TRUE(config->Save());
        const std::string saved = ReadFile(m_userFolder / "kv2.xml");
        EXPECT_NE(saved.find("\t\t<item id=\"video.window\" value=\"true\"/>\n"), std::string::npos) << saved;
        // The text comes from the bound float, hence 0.250000 where the damaged file had 0.25.
        EXPECT_NE(saved.find("\t\t<item id=\"music_volume\" value=\"0.250000\"/>\n"), std::string::npos)
            << saved;
        // The copy kept aside still has its original bytes, including whatever Load did not take
        // from it.
        EXPECT_EQ(ReadFile(m_userFolder / "kept.xml"), c.bytes);
        fs::remove(m_userFolder / "kept.xml");

        // What the game wrote reads whole.
        SingletoneBase::DestroyAll();
        // A new configuration reads the file just saved. The 0.250000 below confirms that it is
        // the rewritten one, and the mark that blocked saving is gone.
        config = Config();
        testing::internal::CaptureStderr();
        EXPECT_TRUE(config->Load());
        testing::internal::GetCapturedStderr();
        EXPECT_FALSE(config->IsFileUnreadable());
        EXPECT_EQ(config->GetValue("music_volume"), "0.250000");
    }
}
