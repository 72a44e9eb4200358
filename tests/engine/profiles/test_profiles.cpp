#include "engine/core/StreamHelpers.h"
#include "engine/core/cConfig.h"
#include "engine/core/cFileWriter.h"
#include "engine/core/cMemoryStream.h"
#include "engine/profiles/cProfile.h"
#include "engine/profiles/cProfileListener.h"
#include "engine/profiles/cProfileManager.h"
#include "support/FileLease.h"
#include "support/FileSizeLimit.h"
#include "support/ImmutableFile.h"
#include "support/TestHome.h"
#include "support/UnopenableFile.h"
#include "support/WriterGate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <cstring>
#include <sched.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// What the test profiles did, in order: "load Anna:<body>", "save bob".
std::vector<std::string> g_events;

// A profile whose body is one string.
class cTestProfile : public cProfile
{
public:
    static cProfile* Create() { return new cTestProfile; }

    void WriteBody(cStream& stream) override
    {
        g_events.push_back("save " + Name());
        WriteString(stream, body);
    }
    void ReadBody(cStream& stream) override
    {
        std::string text;
        if (!ReadString(stream, text))
            ReportDamagedBody();
        body = text;
        g_events.push_back("load " + Name() + ":" + text);
    }
    std::string Name() const
    {
        std::string name;
        for (char16_t c : GetName())
            name += char(c);
        return name;
    }

    std::string body;
};

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string U32(u32 v)
{
    return std::string{char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
}

std::string Wide(const std::u16string& text)
{
    std::string out = U32(u32(text.size()));
    for (char16_t c : text)
        out += std::string{char(c & 0xFF), char(c >> 8)};
    return out;
}

std::string Name8(const std::u16string& name)
{
    std::string out;
    for (char16_t c : name)
        out += char(c);
    return out;
}

// A test profile's file holding text.
std::string Body(const std::string& text)
{
    return U32(u32(text.size())) + text;
}

// A list file as the manager writes it.
std::string ListFile(u32 version, const std::vector<std::u16string>& names, const std::u16string& current)
{
    std::string out = "PRFL" + U32(version) + U32(u32(names.size()));
    for (const auto& name : names)
        out += Wide(name);
    return out + Wide(current);
}

// Names of one player more than a list may hold: "p10000", "p10001"...
std::vector<std::u16string> OneMoreThanTheCap()
{
    std::vector<std::u16string> names;
    for (u32 i = 0; i <= cProfileManager::kMaxProfiles; ++i)
    {
        std::u16string name = u"p";
        for (char c : std::to_string(10000 + i))
            name += char16_t(c);
        names.push_back(name);
    }
    return names;
}

class ProfileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SingletoneBase::DestroyAll();
        g_events.clear();
        std::string folder = m_home.Root().string();
        std::replace(folder.begin(), folder.end(), '/', '\\');
        cConfig::GetInstance()->SetValue("engine_directory", folder);
    }
    void TearDown() override { SingletoneBase::DestroyAll(); }

    cProfileManager* Manager() { return cProfileManager::GetInstance(); }
    void Init(u32 version = 18) { Manager()->Init(&cTestProfile::Create, nullptr, version); }
    cTestProfile* Find(const std::u16string& name)
    {
        return static_cast<cTestProfile*>(Manager()->FindProfile(name));
    }
    fs::path Folder() const { return m_home.Root(); }
    // A case of a table on a folder of its own again: no manager, no files.
    void StartAfresh()
    {
        SingletoneBase::DestroyAll();
        fs::remove_all(Folder());
        fs::create_directories(Folder());
        UseFolder(Folder());
    }
    // The manager's files go to folder.
    static void UseFolder(const fs::path& folder)
    {
        std::string path = folder.string();
        std::replace(path.begin(), path.end(), '/', '\\');
        cConfig::GetInstance()->SetValue("engine_directory", path);
    }
    fs::path ProfileFile(const std::u16string& name) const
    {
        return Folder() / (cProfile::EncodeName(name) + ".profile");
    }
    std::vector<std::u16string> Names()
    {
        std::vector<std::u16string> names;
        Manager()->GetProfileNames(names);
        return names;
    }

    cTestHome m_home{"profile_test_"};
};

TEST(ProfileNames, EncodedAsSignedUtf8Bytes)
{
    struct Case
    {
        std::u16string name;
        std::string encoded;
    };
    const Case cases[] = {
        {u"abc", "979899"},
        {u"\u0414", "-48-108"},                // D0 94
        {u"\u00E9t\u00E9", "-61-87116-61-87"}, // C3 A9 't' C3 A9
        {u"A1", "6549"},
        {u"", ""},
        // A lone surrogate as its own three bytes, not as U+FFFD (EF BF BD), which any would share.
        {std::u16string{u'a', char16_t(0xD800)}, "97-19-96-128"},
        {std::u16string{char16_t(0xDFFF), u'b'}, "-19-65-6598"},
        {std::u16string{char16_t(0xD83D), char16_t(0xDE00)}, "-16-97-104-128"}, // a pair: F0 9F 98 80
        {u"\uFFFD", "-17-65-67"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cProfile::EncodeName(c.name), c.encoded);
}

TEST_F(ProfileTest, ListChangesRewriteTheListFile)
{
    Init();
    std::vector<std::u16string> names{u"stale"};
    EXPECT_FALSE(Manager()->GetProfileNames(names));
    EXPECT_TRUE(names.empty());

    EXPECT_TRUE(Manager()->CreateProfile(u"a"));
    EXPECT_TRUE(Manager()->CreateProfile(u"Z"));
    EXPECT_FALSE(Manager()->CreateProfile(u"a"));
    EXPECT_FALSE(Manager()->CreateProfile(u""));
    // Code-unit order: upper case before lower case.
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Z", u"a"}));
    // A created profile is not made current.
    EXPECT_EQ(Manager()->GetCurrentProfileName(), u"");
    EXPECT_EQ(ReadFile(Folder() / "profiles.data"), ListFile(18, {u"Z", u"a"}, u""));

    EXPECT_TRUE(Manager()->SelectProfile(u"a"));
    EXPECT_FALSE(Manager()->SelectProfile(u"b"));
    EXPECT_EQ(Manager()->GetCurrentProfileName(), u"a");
    EXPECT_EQ(ReadFile(Folder() / "profiles.data"), ListFile(18, {u"Z", u"a"}, u"a"));

    EXPECT_FALSE(Manager()->RenameProfile(u"a", u"a"));
    EXPECT_FALSE(Manager()->RenameProfile(u"a", u"Z"));
    EXPECT_FALSE(Manager()->RenameProfile(u"a", u""));
    EXPECT_FALSE(Manager()->RenameProfile(u"nobody", u"x"));
    EXPECT_TRUE(Manager()->RenameProfile(u"a", u"b"));
    EXPECT_EQ(Manager()->GetCurrentProfileName(), u"b");
    EXPECT_EQ(ReadFile(Folder() / "profiles.data"), ListFile(18, {u"Z", u"b"}, u"b"));

    // Deleting the current profile does not save it and leaves no current profile.
    Find(u"b")->Save();
    ASSERT_TRUE(fs::exists(ProfileFile(u"b")));
    g_events.clear();
    EXPECT_TRUE(Manager()->DeleteProfile(u"b"));
    EXPECT_FALSE(Manager()->DeleteProfile(u"b"));
    EXPECT_TRUE(g_events.empty());
    EXPECT_FALSE(fs::exists(ProfileFile(u"b")));
    EXPECT_EQ(cProfile::GetCurrent(), nullptr);
    EXPECT_EQ(ReadFile(Folder() / "profiles.data"), ListFile(18, {u"Z"}, u""));
}

// Names a crafted list holds that no player types (lone surrogates here) are left out: their files,
// each of its own, stay as they are, and the list is kept aside. Names whose files would be one
// (the signed bytes run together) are read once: the first stays, the list is kept aside.
TEST_F(ProfileTest, NamesThatWouldShareAFileKeepTheirSavesApart)
{
    const std::u16string first{u'a', char16_t(0xD800)};
    const std::u16string second{u'a', char16_t(0xD801)};
    EXPECT_NE(ProfileFile(first), ProfileFile(second));
    cTestHome::WriteFile(ProfileFile(first), Body("first's progress"));
    cTestHome::WriteFile(ProfileFile(second), Body("second's progress"));
    cTestHome::WriteFile(Folder() / "profiles.data", ListFile(18, {first, second, u"a"}, u""));
    Init();
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"a"}));
    EXPECT_EQ(cProfile::TakeKeptCopies().size(), 1u);
    EXPECT_TRUE(Manager()->DeleteProfile(u"a"));
    EXPECT_EQ(ReadFile(ProfileFile(first)), Body("first's progress"));
    EXPECT_EQ(ReadFile(ProfileFile(second)), Body("second's progress"));

    // Bytes 1 and 23 run together as byte 123 does ("{").
    SingletoneBase::DestroyAll();
    std::string folder = Folder().string();
    std::replace(folder.begin(), folder.end(), '/', '\\');
    cConfig::GetInstance()->SetValue("engine_directory", folder);
    const std::u16string control{char16_t(1), char16_t(23)};
    ASSERT_EQ(cProfile::EncodeName(control), cProfile::EncodeName(u"{"));
    const std::string list = ListFile(18, {u"{", control, u"z"}, control);
    cTestHome::WriteFile(Folder() / "profiles.data", list);
    CaptureStderr();
    Init();
    const std::string log = GetCapturedStderr();
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"z", u"{"}));
    EXPECT_EQ(Manager()->GetCurrentProfileName(), u"");
    EXPECT_NE(log.find("whose file another player of the list has; it is left out"), std::string::npos)
        << log;
    const std::vector<std::string> kept = cProfile::TakeKeptCopies();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadFile(kept[0]), list);
}

// A name with a unit the name box does not take (a control character, a surrogate half) may have
// the file of another name, as U+0006 U+0006 "ob" has Bob's ("6611198"): wherever such a name is
// read, from the list, from a journal or as typed, it is refused and said, and Bob's progress stays.
TEST_F(ProfileTest, NamesNoPlayerCouldTypeAreRefusedWhereverTheyAreRead)
{
    enum eSource
    {
        kList,          // listed before Anna and Bob, as the list's code-unit order puts it
        kJournalDelete, // the journal of a delete of the name
        kJournalRename, // the journal of a rename of the name to Anna, who has no file
        kCreate,
        kRename, // Anna renamed to it
    };
    struct sSource
    {
        eSource source;
        const char* name;
        const char* said;
    };
    const sSource sources[] = {
        {kList, "list", "which no player can type; it is left out"},
        {kJournalDelete, "journal of a delete",
         "which no player can type; it is removed and changes nothing"},
        {kJournalRename, "journal of a rename",
         "which no player can type; it is removed and changes nothing"},
        {kCreate, "typed for a new player", "is refused: it holds what no player can type"},
        {kRename, "typed for a rename", "is refused: it holds what no player can type"},
    };
    const std::u16string crafted[] = {
        {char16_t(6), char16_t(6), u'o', u'b'},  // 6 6 111 98
        {u'B', char16_t(11), char16_t(1), u'b'}, // 66 11 1 98
        {u'B', u'o', u'b', char16_t(0x7F)},
        {u'a', char16_t(0xD800)},
    };
    ASSERT_EQ(cProfile::EncodeName(crafted[0]), cProfile::EncodeName(u"Bob"));
    ASSERT_EQ(cProfile::EncodeName(crafted[1]), cProfile::EncodeName(u"Bob"));
    for (const sSource& source : sources)
        for (const std::u16string& name : crafted)
        {
            SCOPED_TRACE(std::string(source.name) + ", " + cProfile::EncodeName(name));
            SingletoneBase::DestroyAll();
            fs::remove_all(Folder());
            fs::create_directories(Folder());
            UseFolder(Folder());
            std::vector<std::u16string> listed{u"Anna", u"Bob"};
            if (source.source == kList)
                listed.insert(listed.begin(), name);
            cTestHome::WriteFile(Folder() / "profiles.data", ListFile(18, listed, u"Bob"));
            cTestHome::WriteFile(ProfileFile(u"Bob"), Body("Bob's progress"));
            if (source.source == kJournalDelete || source.source == kJournalRename)
                cTestHome::WriteFile(Folder() / "profiles.journal",
                                     "PRFJ" + Wide(name) +
                                         Wide(source.source == kJournalRename ? u"Anna" : u""));
            CaptureStderr();
            Init();
            if (source.source == kCreate)
                EXPECT_FALSE(Manager()->CreateProfile(name));
            if (source.source == kRename)
                EXPECT_FALSE(Manager()->RenameProfile(u"Anna", name));
            const std::string log = GetCapturedStderr();
            EXPECT_NE(log.find(source.said), std::string::npos) << log;
            EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Anna", u"Bob"}));
            EXPECT_EQ(Manager()->GetCurrentProfileName(), u"Bob");
            EXPECT_EQ(Find(u"Bob") ? Find(u"Bob")->body : "no Bob", "Bob's progress");
            EXPECT_EQ(ReadFile(ProfileFile(u"Bob")), Body("Bob's progress"));
            EXPECT_FALSE(fs::exists(ProfileFile(u"Anna")));
            EXPECT_FALSE(fs::exists(Folder() / "profiles.journal"));
            cProfile::TakeKeptCopies();
        }
}

// A list kept aside for what it held besides its players (too many of them, a name no player types,
// two names of one file) is written back at once with the players read: the next start finds them,
// and the current one, and keeps nothing more aside.
TEST_F(ProfileTest, AListKeptAsideIsWrittenBackWithThePlayersRead)
{
    const std::vector<std::u16string> many = OneMoreThanTheCap();
    struct sCase
    {
        const char* name;
        std::vector<std::u16string> listed;
        std::u16string current;
        std::vector<std::u16string> read;
    };
    const sCase cases[] = {
        {"more players than the cap", many, many[5],
         std::vector<std::u16string>(many.begin(), many.begin() + cProfileManager::kMaxProfiles)},
        {"a name no player types",
         {{char16_t(6), char16_t(6), u'o', u'b'}, u"Anna", u"Bob"},
         u"Bob",
         {u"Anna", u"Bob"}},
        {"two names of one file", {u"{", {char16_t(1), char16_t(23)}, u"z"}, u"z", {u"z", u"{"}},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        StartAfresh();
        const std::string list = ListFile(18, c.listed, c.current);
        cTestHome::WriteFile(Folder() / "profiles.data", list);
        Init();
        const std::vector<std::string> kept = cProfile::TakeKeptCopies();
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(ReadFile(kept[0]), list);
        EXPECT_EQ(Names(), c.read);

        SingletoneBase::DestroyAll();
        UseFolder(Folder());
        Init();
        EXPECT_EQ(Names(), c.read);
        EXPECT_EQ(Manager()->GetCurrentProfileName(), c.current);
        EXPECT_TRUE(cProfile::TakeKeptCopies().empty());
        EXPECT_EQ(ReadFile(kept[0]), list);
    }
}

// A list of more players than any menu shows reads its first ones, and the current player among
// them, at once; the list is kept aside whole before it is written again.
TEST_F(ProfileTest, AListOfTooManyPlayersReadsTheFirstAndIsKeptAside)
{
    const std::vector<std::u16string> names = OneMoreThanTheCap();
    const std::string list = ListFile(18, names, names[5]);
    cTestHome::WriteFile(Folder() / "profiles.data", list);
    CaptureStderr();
    Init();
    const std::string log = GetCapturedStderr();
    const std::vector<std::u16string> read = Names();
    ASSERT_EQ(read.size(), cProfileManager::kMaxProfiles);
    EXPECT_EQ(read.front(), names.front());
    EXPECT_EQ(read.back(), names[cProfileManager::kMaxProfiles - 1]);
    EXPECT_EQ(Manager()->GetCurrentProfileName(), names[5]);
    EXPECT_NE(log.find("holds more than 1000 players; the rest are left out"), std::string::npos) << log;
    const std::vector<std::string> kept = cProfile::TakeKeptCopies();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadFile(kept[0]), list);
    // No list is written that the next start would not read whole.
    EXPECT_FALSE(Manager()->CreateProfile(u"new"));
    EXPECT_TRUE(Manager()->DeleteProfile(names[0]));
    EXPECT_TRUE(Manager()->CreateProfile(u"new"));
    EXPECT_EQ(ReadFile(kept[0]), list);
    SingletoneBase::DestroyAll();
    std::string folder = Folder().string();
    std::replace(folder.begin(), folder.end(), '/', '\\');
    cConfig::GetInstance()->SetValue("engine_directory", folder);
    Init();
    EXPECT_EQ(Names().size(), cProfileManager::kMaxProfiles);
    EXPECT_TRUE(cProfile::TakeKeptCopies().empty());
}

TEST_F(ProfileTest, AFileThatCannotMoveKeepsTheOldNameEverywhere)
{
    Init();
    Manager()->CreateProfile(u"Anna");
    Manager()->SelectProfile(u"Anna");
    Find(u"Anna")->body = "saved";
    ASSERT_TRUE(Find(u"Anna")->Save());
    const std::string list = ReadFile(Folder() / "profiles.data");
    const std::string profile = ReadFile(ProfileFile(u"Anna"));
    // A folder in the way of the new file: the rename of the file fails.
    fs::create_directories(ProfileFile(u"Bob") / "inside");

    CaptureStderr();
    EXPECT_FALSE(Manager()->RenameProfile(u"Anna", u"Bob"));
    const std::string log = GetCapturedStderr();
    EXPECT_NE(log.find("could not be renamed"), std::string::npos) << log;
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Anna"}));
    EXPECT_EQ(Manager()->GetCurrentProfileName(), u"Anna");
    EXPECT_EQ(Find(u"Anna")->GetName(), u"Anna");
    EXPECT_EQ(Find(u"Bob"), nullptr);
    EXPECT_EQ(ReadFile(Folder() / "profiles.data"), list);
    EXPECT_EQ(ReadFile(ProfileFile(u"Anna")), profile);
    // The profile still saves to and loads from its own file.
    Find(u"Anna")->body = "again";
    ASSERT_TRUE(Find(u"Anna")->Save());
    EXPECT_TRUE(fs::is_regular_file(ProfileFile(u"Anna")));
    EXPECT_TRUE(fs::is_directory(ProfileFile(u"Bob")));
    // With the way clear the rename goes through.
    fs::remove_all(ProfileFile(u"Bob"));
    EXPECT_TRUE(Manager()->RenameProfile(u"Anna", u"Bob"));
    EXPECT_FALSE(fs::exists(ProfileFile(u"Anna")));
    EXPECT_TRUE(fs::is_regular_file(ProfileFile(u"Bob")));
    EXPECT_EQ(Manager()->GetCurrentProfileName(), u"Bob");
}

TEST_F(ProfileTest, SelectSavesTheOldProfileThenLoadsTheNewOne)
{
    Init();
    Manager()->CreateProfile(u"Anna");
    Manager()->CreateProfile(u"bob");
    // bob has no file yet: selecting it reads nothing.
    Manager()->SelectProfile(u"bob");
    EXPECT_TRUE(g_events.empty());
    Find(u"bob")->body = "bob's progress";

    Find(u"Anna")->body = "stale";
    Find(u"Anna")->Save();
    Find(u"Anna")->body = "Anna's progress";
    Find(u"Anna")->Save();
    g_events.clear();
    Manager()->SelectProfile(u"Anna");
    EXPECT_EQ(g_events, (std::vector<std::string>{"save bob", "load Anna:Anna's progress"}));
    // Selecting the current profile again changes nothing.
    g_events.clear();
    Manager()->SelectProfile(u"Anna");
    EXPECT_TRUE(g_events.empty());

    // A new manager finds the list, selects Anna and loads her file.
    SingletoneBase::DestroyAll();
    g_events.clear();
    std::string folder = Folder().string();
    std::replace(folder.begin(), folder.end(), '/', '\\');
    cConfig::GetInstance()->SetValue("engine_directory", folder);
    Init();
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Anna", u"bob"}));
    EXPECT_EQ(Manager()->GetCurrentProfileName(), u"Anna");
    EXPECT_EQ(g_events, (std::vector<std::string>{"load Anna:Anna's progress"}));
}

// Counts the list's writes: each writes the listener's block once.
class cCountingListener : public cProfileListener
{
public:
    void WriteBlock(cStream&) override { ++writes; }
    bool ReadBlock(cStream&) override { return true; }
    void OnCreated(cProfile*) override {}
    void OnRenamed(cProfile*, const std::u16string&) override {}
    void OnDeleted(cProfile*) override {}

    int writes = 0;
};

TEST_F(ProfileTest, ANewProfileMadeCurrentWritesTheListOnce)
{
    // Each write of the list is flushed to disk: a name typed in must not cost two.
    cCountingListener listener;
    Manager()->Init(&cTestProfile::Create, &listener, 18);
    Manager()->CreateProfile(u"Anna", true);
    EXPECT_EQ(listener.writes, 1);
    EXPECT_EQ(Manager()->GetCurrentProfileName(), u"Anna");
    const std::string listWithAnna = ReadFile(Folder() / "profiles.data");

    // The old current profile is saved as by a select; a name that exists is refused and
    // changes nothing.
    Find(u"Anna")->body = "Anna's progress";
    g_events.clear();
    listener.writes = 0;
    EXPECT_TRUE(Manager()->CreateProfile(u"bob", true));
    EXPECT_EQ(g_events, (std::vector<std::string>{"save Anna"}));
    EXPECT_EQ(listener.writes, 1);
    EXPECT_EQ(Manager()->GetCurrentProfileName(), u"bob");
    EXPECT_FALSE(Manager()->CreateProfile(u"Anna", true));
    EXPECT_EQ(listener.writes, 1);
    EXPECT_EQ(Manager()->GetCurrentProfileName(), u"bob");
    EXPECT_NE(ReadFile(Folder() / "profiles.data"), listWithAnna);

    // A new manager finds bob current.
    SingletoneBase::DestroyAll();
    std::string folder = Folder().string();
    std::replace(folder.begin(), folder.end(), '/', '\\');
    cConfig::GetInstance()->SetValue("engine_directory", folder);
    Manager()->Init(&cTestProfile::Create, &listener, 18);
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Anna", u"bob"}));
    EXPECT_EQ(Manager()->GetCurrentProfileName(), u"bob");
}

// A file of the name typed is a player the list lost (a damaged list was set aside): the new
// profile takes it up, and no save replaces it unread.
TEST_F(ProfileTest, CreatingTakesUpTheFileOfTheSameName)
{
    cTestHome::WriteFile(ProfileFile(u"Anna"), std::string("\x03\0\0\0old", 7));
    Init();
    Manager()->CreateProfile(u"Anna");
    EXPECT_EQ(ReadFile(ProfileFile(u"Anna")), std::string("\x03\0\0\0old", 7));
    Manager()->SelectProfile(u"Anna");
    EXPECT_EQ(g_events, (std::vector<std::string>{"load Anna:old"}));
    EXPECT_EQ(Find(u"Anna")->body, "old");
    // Made current at once, as the menu does with a name typed.
    cTestHome::WriteFile(ProfileFile(u"bob"), std::string("\x04\0\0\0kept", 8));
    g_events.clear();
    Manager()->CreateProfile(u"bob", true);
    EXPECT_EQ(g_events, (std::vector<std::string>{"save Anna", "load bob:kept"}));
    EXPECT_EQ(ReadFile(ProfileFile(u"bob")), std::string("\x04\0\0\0kept", 8));
}

// The files of another version are moved aside whole, each named for the player; nothing is
// deleted and other files stay.
TEST_F(ProfileTest, ListFilesOfAnotherVersionAreKeptAsideWithEveryProfile)
{
    const std::string list = ListFile(17, {u"Anna", u"bob"}, u"bob");
    cTestHome::WriteFile(Folder() / "profiles.data", list);
    cTestHome::WriteFile(ProfileFile(u"Anna"), "x");
    cTestHome::WriteFile(ProfileFile(u"bob"), "y");
    cTestHome::WriteFile(Folder() / "kv2.xml", "<config/>");
    Init();
    EXPECT_TRUE(Names().empty());
    EXPECT_FALSE(fs::exists(Folder() / "profiles.data"));
    EXPECT_FALSE(fs::exists(ProfileFile(u"Anna")));
    EXPECT_FALSE(fs::exists(ProfileFile(u"bob")));
    EXPECT_TRUE(fs::exists(Folder() / "kv2.xml"));
    const std::vector<cProfile::sUnreadableFile> kept = cProfile::TakeUnreadableFiles();
    ASSERT_EQ(kept.size(), 3u);
    const std::pair<fs::path, std::string> expected[] = {
        {Folder() / "profiles.data", list}, {ProfileFile(u"Anna"), "x"}, {ProfileFile(u"bob"), "y"}};
    for (size_t i = 0; i < kept.size(); ++i)
    {
        EXPECT_EQ(kept[i].kind, cProfile::sUnreadableFile::kOtherVersion) << i;
        EXPECT_EQ(kept[i].path, expected[i].first.string());
        EXPECT_EQ(kept[i].copy.rfind(expected[i].first.string() + ".unreadable-", 0), 0u) << kept[i].copy;
        EXPECT_EQ(ReadFile(kept[i].copy), expected[i].second) << kept[i].copy;
    }
    // A new player's list is written beside the copies.
    EXPECT_TRUE(Manager()->CreateProfile(u"carl"));
    EXPECT_EQ(ReadFile(kept[0].copy), list);
}

// A file the open refuses (what a file without read permission gives; a socket is refused for
// root too) is never taken for an empty one: it is moved aside before a save can replace it. A
// folder in a file's place is said and left: no save can replace it.
TEST_F(ProfileTest, SavedFilesThatCannotBeOpenedAreKeptAsideAndFoldersAreSaid)
{
    using eKind = cProfile::sUnreadableFile::eKind;
    struct Case
    {
        const char* name;
        bool list;
        bool folder;
        eKind kind;
    };
    const Case cases[] = {
        {"list refused by the open", true, false, eKind::kDamaged},
        {"profile refused by the open", false, false, eKind::kDamaged},
        {"list that is a folder", true, true, eKind::kFolder},
        {"profile that is a folder", false, true, eKind::kFolder},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SingletoneBase::DestroyAll();
        fs::remove_all(Folder());
        fs::create_directories(Folder());
        std::string folder = Folder().string();
        std::replace(folder.begin(), folder.end(), '/', '\\');
        cConfig::GetInstance()->SetValue("engine_directory", folder);
        const fs::path target = c.list ? Folder() / "profiles.data" : ProfileFile(u"Anna");
        if (!c.list)
            cTestHome::WriteFile(Folder() / "profiles.data", ListFile(18, {u"Anna"}, u"Anna"));
        if (c.folder)
            fs::create_directories(target / "inside");
        else
            MakeSocket(target);
        CaptureStderr();
        Init();
        const std::string log = GetCapturedStderr();
        EXPECT_NE(log.find(target.string()), std::string::npos) << log;
        const std::vector<cProfile::sUnreadableFile> told = cProfile::TakeUnreadableFiles();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].kind, c.kind);
        EXPECT_EQ(told[0].path, target.string());
        if (c.folder)
        {
            EXPECT_EQ(told[0].copy, "");
            EXPECT_TRUE(fs::is_directory(target / "inside"));
        }
        else
        {
            EXPECT_TRUE(fs::is_socket(told[0].copy)) << told[0].copy;
            EXPECT_FALSE(fs::exists(fs::symlink_status(target)));
        }
        // The next saves: a new file where the old one was moved away; a folder is never replaced.
        const bool saved = c.list ? Manager()->CreateProfile(u"bob") && !cProfile::LastSaveFailed()
                                  : Find(u"Anna")->Save();
        EXPECT_EQ(saved, !c.folder);
        if (c.folder)
            EXPECT_TRUE(fs::is_directory(target / "inside"));
        else
            EXPECT_TRUE(fs::is_regular_file(target));
    }
}

// A damaged file that cannot be moved aside either (here: the copy's name would be too long for
// the file system) is never written over: its saves fail and say why.
TEST_F(ProfileTest, AnUnreadableFileThatCannotMoveIsNotWrittenOver)
{
    // 114 letters encode to 228 digits: with ".profile" the name fits, with the copy's suffix not.
    const std::u16string name(114, u'a');
    const std::string damaged("\xfe\xff\xff\x7f\x01", 5);
    cTestHome::WriteFile(Folder() / "profiles.data", ListFile(18, {name}, u""));
    cTestHome::WriteFile(ProfileFile(name), damaged);
    Init();
    CaptureStderr();
    Manager()->SelectProfile(name);
    const std::string log = GetCapturedStderr();
    EXPECT_NE(log.find("could not be read, nor moved aside"), std::string::npos) << log;
    const std::vector<cProfile::sUnreadableFile> told = cProfile::TakeUnreadableFiles();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].copy, "");
    EXPECT_FALSE(Find(name)->Save());
    EXPECT_NE(cProfile::GetLastSaveError().find("could not be read and is not written over"), std::string::npos)
        << cProfile::GetLastSaveError();
    EXPECT_EQ(ReadFile(ProfileFile(name)), damaged);
    // Deselecting saves too: still nothing written over it.
    Manager()->CreateProfile(u"bob", true);
    EXPECT_EQ(ReadFile(ProfileFile(name)), damaged);
}

// An unreadable list is moved aside whole before any later save can write over it; profile files
// are never touched.
TEST_F(ProfileTest, ForeignAndDamagedListsAreKeptAsideAndDeleteNothing)
{
    const std::string good = ListFile(18, {u"Anna", u"bob", u"carl"}, u"bob");
    struct Case
    {
        const char* name;
        std::string bytes;
        std::vector<std::u16string> names;
        bool logged;
    };
    const Case cases[] = {
        {"empty file", "", {}, true},
        {"short magic", "PRF", {}, true},
        {"bad magic", "PRFX" + good.substr(4), {}, true},
        {"random bytes", std::string("\x9c\x04\xf1\x7e\x00\x13\xd2\x88\x41\xee\x07\x5a\xc3", 13), {}, true},
        {"cut in the version", good.substr(0, 6), {}, true},
        {"huge count", "PRFL" + U32(18) + U32(0xFFFFFFF0) + Wide(u"Anna"), {}, true},
        {"huge name length",
         "PRFL" + U32(18) + U32(2) + Wide(u"Anna") + U32(0x7FFFFFFF) + "ab",
         {u"Anna"},
         true},
        {"cut in the second name", good.substr(0, 8 + 4 + 12 + 6), {u"Anna"}, true},
        {"no current name", good.substr(0, good.size() - 10), {u"Anna", u"bob", u"carl"}, true},
    };
    for (const Case& c : cases)
    {
        SingletoneBase::DestroyAll();
        g_events.clear();
        std::string folder = Folder().string();
        std::replace(folder.begin(), folder.end(), '/', '\\');
        cConfig::GetInstance()->SetValue("engine_directory", folder);
        cTestHome::WriteFile(Folder() / "profiles.data", c.bytes);
        cTestHome::WriteFile(ProfileFile(u"bob"), "y");
        CaptureStderr();
        Init();
        const std::string log = GetCapturedStderr();
        EXPECT_EQ(Names(), c.names) << c.name;
        EXPECT_EQ(Manager()->GetCurrentProfileName(), u"") << c.name;
        EXPECT_EQ(log.find("Error") != std::string::npos, c.logged) << c.name << ": " << log;
        EXPECT_EQ(log.find('\\'), std::string::npos) << c.name << ": " << log;
        const std::vector<std::string> kept = cProfile::TakeKeptCopies();
        ASSERT_EQ(kept.size(), 1u) << c.name;
        EXPECT_EQ(fs::path(kept[0]).parent_path(), Folder()) << kept[0];
        EXPECT_EQ(fs::path(kept[0]).filename().string().rfind("profiles.data.unreadable-", 0), 0u) << kept[0];
        EXPECT_NE(log.find(kept[0]), std::string::npos) << c.name << ": " << log;
        EXPECT_EQ(ReadFile(kept[0]), c.bytes) << c.name;
        EXPECT_FALSE(fs::exists(Folder() / "profiles.data")) << c.name;
        EXPECT_TRUE(fs::exists(ProfileFile(u"bob"))) << c.name;
        // What the player does next writes a new list beside the copy, never over it.
        EXPECT_TRUE(Manager()->CreateProfile(u"new keeper"));
        EXPECT_EQ(ReadFile(kept[0]), c.bytes) << c.name;
        fs::remove(kept[0]);
    }
}

// A profile file its reader cannot read is kept aside byte for byte; the next save writes a new
// file in its place. Two damaged files within one second keep apart.
TEST_F(ProfileTest, UnreadableProfileFilesAreKeptAsideBeforeTheNextSave)
{
    const std::string body("\x0b\0\0\0saved state", 15);
    const std::string cases[] = {"", body.substr(0, 9), std::string("\xfe\xff\xff\x7f\x01\x02", 6)};
    cTestHome::WriteFile(Folder() / "profiles.data", ListFile(18, {u"Anna"}, u""));
    Init();
    std::vector<std::string> copies;
    for (const std::string& bytes : cases)
    {
        cTestHome::WriteFile(ProfileFile(u"Anna"), bytes);
        Find(u"Anna")->Load();
        const std::vector<std::string> kept = cProfile::TakeKeptCopies();
        ASSERT_EQ(kept.size(), 1u) << bytes.size();
        EXPECT_EQ(fs::path(kept[0]).filename().string().rfind(
                      ProfileFile(u"Anna").filename().string() + ".unreadable-", 0),
                  0u)
            << kept[0];
        EXPECT_FALSE(fs::exists(ProfileFile(u"Anna")));
        ASSERT_TRUE(Find(u"Anna")->Save());
        EXPECT_EQ(ReadFile(kept[0]), bytes);
        copies.push_back(kept[0]);
    }
    std::sort(copies.begin(), copies.end());
    EXPECT_EQ(std::unique(copies.begin(), copies.end()), copies.end());
    // A whole file is no news.
    cTestHome::WriteFile(ProfileFile(u"Anna"), body);
    Find(u"Anna")->Load();
    EXPECT_EQ(Find(u"Anna")->body, "saved state");
    EXPECT_TRUE(cProfile::TakeKeptCopies().empty());
}

// A save killed between its write and its rename leaves a hidden temporary file: the next start
// removes those of its own files, and nothing else.
TEST_F(ProfileTest, StartRemovesTheTemporaryFilesOfInterruptedSaves)
{
    cConfig::GetInstance()->SetValue("short_name", "kv2");
    // Only the exact form the safe write makes: its own ".tmp-", six letters or digits, and the name
    // of a file the game writes (in another case only when a file of that name is there).
    const char* stale[] = {".profiles.data.tmp-a1B2c3",    ".979899.profile.tmp-XyZ012",
                           ".kv2.xml.tmp-000000",          ".-48-108.profile.tmp-aaaaaa",
                           ".profiles.journal.tmp-ZZZZZZ", ".KV2.xml.tmp-Q1w2E3"};
    const char* kept[] = {".other.xml.tmp-abcdef",
                          "notes.tmp-123456",
                          ".profiles.data.tmp-1234567",
                          "979899.profile",
                          ".My Notes.profile.tmp-123456",
                          ".PROFILES.DATA.TMP-ABCDEF",
                          ".profiles.data.TMP-abcdef",
                          ".Profiles.Data.tmp-abc123",
                          ".979899.PROFILE.tmp-abcdef",
                          ".profiles.data.tmp-ab_de!",
                          "..profile.tmp-123456",
                          ".kv2.XML.tmp-000000",
                          "KV2.xml"};
    for (const char* name : stale)
        cTestHome::WriteFile(Folder() / name, "partial");
    for (const char* name : kept)
        cTestHome::WriteFile(Folder() / name, "mine");
    Init();
    for (const char* name : stale)
        EXPECT_FALSE(fs::exists(Folder() / name)) << name;
    for (const char* name : kept)
        EXPECT_EQ(ReadFile(Folder() / name), "mine") << name;
}

// Without a per-user folder the start has no journal to finish or remove: the path built from the
// empty folder would be the root's "/profiles.journal". The start runs in a child process whose root
// is the test's folder, where a journal of that name shows whether it was touched.
TEST_F(ProfileTest, WithoutAPerUserFolderTheStartLeavesTheRootAlone)
{
    const std::string journal = "PRFJ" + Wide(u"Anna") + Wide(u"");
    cTestHome::WriteFile(Folder() / "profiles.journal", journal);
    cTestHome::WriteFile(Folder() / ".profiles.journal.tmp-abcdef", "partial");
    const std::string root = Folder().string();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // The superuser moves its root; anyone else does in a user namespace of its own.
        if (chroot(root.c_str()) != 0 && (unshare(CLONE_NEWUSER) != 0 || chroot(root.c_str()) != 0))
            _exit(77);
        if (chdir("/") != 0)
            _exit(78);
        UseFolder("");
        Init();
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no root of its own could be given to the start";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadFile(Folder() / "profiles.journal"), journal);
    EXPECT_EQ(ReadFile(Folder() / ".profiles.journal.tmp-abcdef"), "partial");
}

// A file of the new name on disk is a player the list lost (a damaged list set aside): a rename
// onto that name is refused and says why, and the file stays whole whether the renamed player had
// a file of its own or not. A new player of that name takes the file up.
TEST_F(ProfileTest, RenamingOntoTheFileOfAPlayerTheListLostIsRefused)
{
    const std::string kai = Body("Kai's progress");
    for (const bool bobSaved : {false, true})
    {
        SCOPED_TRACE(bobSaved ? "Bob saved before" : "Bob never saved");
        StartAfresh();
        cTestHome::WriteFile(ProfileFile(u"Kai"), kai);
        Init();
        ASSERT_TRUE(Manager()->CreateProfile(u"Bob", true));
        Find(u"Bob")->body = "Bob's progress";
        if (bobSaved)
            ASSERT_TRUE(Find(u"Bob")->Save());
        const std::string list = ReadFile(Folder() / "profiles.data");

        CaptureStderr();
        EXPECT_FALSE(Manager()->RenameProfile(u"Bob", u"Kai"));
        const std::string log = GetCapturedStderr();
        EXPECT_NE(log.find("a saved game of that name is there"), std::string::npos) << log;
        EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Bob"}));
        EXPECT_EQ(Manager()->GetCurrentProfileName(), u"Bob");
        EXPECT_EQ(ReadFile(Folder() / "profiles.data"), list);
        // Bob's progress still goes to Bob's file, and Kai's file is never written.
        ASSERT_TRUE(Find(u"Bob")->Save());
        EXPECT_EQ(ReadFile(ProfileFile(u"Kai")), kai);
        EXPECT_EQ(ReadFile(ProfileFile(u"Bob")), Body("Bob's progress"));
        EXPECT_FALSE(fs::exists(Manager()->GetJournalPath()));

        g_events.clear();
        ASSERT_TRUE(Manager()->CreateProfile(u"Kai", true));
        EXPECT_EQ(Find(u"Kai")->body, "Kai's progress");
    }
}

// "Try again?" saves what failed: the list when it was the list, though a saved game written
// since worked; a run whose failed save was never made good still says so.
TEST_F(ProfileTest, ARetrySavesWhatFailed)
{
    struct sCase
    {
        const char* name;
        bool listFails;
    };
    for (const sCase& c : {sCase{"the list", true}, sCase{"the saved game", false}})
    {
        SCOPED_TRACE(c.name);
        StartAfresh();
        Init();
        Manager()->CreateProfile(u"Anna", true);
        Find(u"Anna")->body = "saved";
        ASSERT_TRUE(Find(u"Anna")->Save());
        const std::u16string longName(40, u'x');
        {
            cFileSizeLimit limit(40);
            ASSERT_TRUE(limit.Holds());
            if (c.listFails)
                Manager()->CreateProfile(longName);
            else
            {
                Find(u"Anna")->body = std::string(100, 'n');
                Find(u"Anna")->Save();
            }
        }
        ASSERT_TRUE(cProfile::LastSaveFailed());
        // Space again. A save of the other file works, and makes nothing good.
        if (c.listFails)
            EXPECT_TRUE(Find(u"Anna")->Save());
        else
            EXPECT_TRUE(Manager()->Save());
        EXPECT_TRUE(cProfile::LastSaveFailed());
        const std::string failed = (c.listFails ? Folder() / "profiles.data" : ProfileFile(u"Anna")).string();
        EXPECT_EQ(cProfile::GetLastSaveError(), failed + ": File too large");

        Manager()->RetryFailedSaves();
        EXPECT_FALSE(cProfile::LastSaveFailed()) << cProfile::GetLastSaveError();
        if (c.listFails)
            EXPECT_EQ(ReadFile(Folder() / "profiles.data"), ListFile(18, {u"Anna", longName}, u"Anna"));
        else
            EXPECT_EQ(ReadFile(ProfileFile(u"Anna")), Body(std::string(100, 'n')));
    }
}

// A kill may fall between any two steps of a rename or a delete: at each, the files on disk as
// they stand are copied, and a start on each copy finds every player's progress, a current
// player, and no file of a player the list does not name.
TEST_F(ProfileTest, AKillAtAnyStepOfARenameOrDeleteLeavesProgressTheNextStartFinds)
{
    struct sCase
    {
        const char* name;
        std::function<void()> change;
        // The names the list may hold after a start, before and after the change took effect.
        std::vector<std::u16string> before;
        std::vector<std::u16string> after;
        std::u16string currentAfter;
    };
    const sCase cases[] = {
        {"rename of the current player",
         [this] { EXPECT_TRUE(Manager()->RenameProfile(u"Anna", u"Dora")); },
         {u"Anna", u"bob"},
         {u"Dora", u"bob"},
         u"Dora"},
        {"rename of another player",
         [this] { EXPECT_TRUE(Manager()->RenameProfile(u"bob", u"carl")); },
         {u"Anna", u"bob"},
         {u"Anna", u"carl"},
         u"Anna"},
        {"delete of the current player, the next one made current",
         [this] { EXPECT_TRUE(Manager()->DeleteProfile(u"Anna", u"bob")); },
         {u"Anna", u"bob"},
         {u"bob"},
         u"bob"},
        {"delete of another player",
         [this] { EXPECT_TRUE(Manager()->DeleteProfile(u"bob")); },
         {u"Anna", u"bob"},
         {u"Anna"},
         u"Anna"},
    };
    const std::map<std::u16string, std::string> progress = {{u"Anna", "Anna's progress"},
                                                            {u"bob", "bob's progress"}};
    const fs::path players = Folder() / "players";
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SingletoneBase::DestroyAll();
        fs::remove_all(Folder());
        fs::create_directories(players);
        UseFolder(players);
        Init();
        for (const auto& [name, body] : progress)
        {
            Manager()->CreateProfile(name, true);
            Find(name)->body = body;
            ASSERT_TRUE(Find(name)->Save());
        }
        Manager()->SelectProfile(u"Anna");
        std::vector<std::string> steps;
        cProfileManager::SetStepObserver(
            [&](const char* step)
            {
                steps.push_back(step);
                fs::copy(players, Folder() / ("kill_" + std::to_string(steps.size())),
                         fs::copy_options::recursive);
            });
        c.change();
        cProfileManager::SetStepObserver(nullptr);
        EXPECT_EQ(steps, (std::vector<std::string>{"journal", "list", "file"}));

        for (size_t i = 1; i <= steps.size(); ++i)
        {
            SCOPED_TRACE("killed after the step " + steps[i - 1]);
            const fs::path killed = Folder() / ("kill_" + std::to_string(i));
            SingletoneBase::DestroyAll();
            UseFolder(killed);
            g_events.clear();
            Init();
            const std::vector<std::u16string> names = Names();
            EXPECT_TRUE(names == c.before || names == c.after);
            const std::u16string& current = Manager()->GetCurrentProfileName();
            EXPECT_EQ(current, names == c.after ? c.currentAfter : u"Anna");
            // Each player has the progress of the player it was, or of itself.
            for (const std::u16string& name : names)
            {
                const std::u16string was = progress.count(name) ? name : name == u"Dora" ? u"Anna" : u"bob";
                Manager()->SelectProfile(name);
                EXPECT_EQ(Find(name)->body, progress.at(was));
            }
            // Nothing but the players' files and the list.
            std::set<std::string> files;
            for (const auto& entry : fs::directory_iterator(killed))
                files.insert(entry.path().filename().string());
            std::set<std::string> expected{"profiles.data"};
            for (const std::u16string& name : names)
                expected.insert(cProfile::EncodeName(name) + ".profile");
            EXPECT_EQ(files, expected);
        }
    }
}

// A journal that is not one the game writes holds nothing of a player's: it is said and removed,
// and the start goes on with the list as it is.
TEST_F(ProfileTest, ADamagedJournalIsSaidAndRemoved)
{
    const std::string journals[] = {"", "PRFJ", "PRFJ" + U32(3) + "A", "XXXX" + Wide(u"Anna") + Wide(u"Dora"),
                                    "PRFJ" + Wide(u"") + Wide(u"Dora")};
    for (const std::string& journal : journals)
    {
        SCOPED_TRACE(journal.size());
        SingletoneBase::DestroyAll();
        UseFolder(Folder());
        cTestHome::WriteFile(Folder() / "profiles.data", ListFile(18, {u"Anna"}, u"Anna"));
        cTestHome::WriteFile(ProfileFile(u"Anna"), Body("Anna's progress"));
        cTestHome::WriteFile(Folder() / "profiles.journal", journal);
        CaptureStderr();
        Init();
        const std::string log = GetCapturedStderr();
        EXPECT_NE(log.find("The profile journal " + (Folder() / "profiles.journal").string() +
                           " is damaged; it is removed"),
                  std::string::npos)
            << log;
        EXPECT_FALSE(fs::exists(Folder() / "profiles.journal"));
        EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Anna"}));
        EXPECT_EQ(Find(u"Anna")->body, "Anna's progress");
        EXPECT_EQ(ReadFile(ProfileFile(u"Anna")), Body("Anna's progress"));
    }
}

// How a saved game is kept from being deleted, for the tests of deletes that cannot remove it: a
// folder in its place, or an immutable file (where the machine can make one).
struct sUndeletableCase
{
    const char* name;
    bool immutable;
    const char* why;
};
const sUndeletableCase kUndeletable[] = {{"a folder in the saved game's place", false, "Is a directory"},
                                         {"an immutable saved game", true, "Operation not permitted"}};

// Makes the saved game at path undeletable as the case says; false when the machine cannot.
bool MakeUndeletable(const sUndeletableCase& c, const fs::path& path, std::unique_ptr<cImmutableFile>& held)
{
    if (!c.immutable)
    {
        fs::remove(path);
        fs::create_directories(path / "notes");
        return true;
    }
    held = std::make_unique<cImmutableFile>(path);
    return held->Holds();
}

// A delete that cannot remove the saved game: the player stays listed (and current) with it, the
// list on disk says so, no journal is left, and why is kept for the player and the run's status.
// Once the file can go, the delete goes through and the run has nothing left to say.
TEST_F(ProfileTest, ADeleteThatCannotRemoveTheSavedGameKeepsThePlayer)
{
    for (const sUndeletableCase& c : kUndeletable)
    {
        SCOPED_TRACE(c.name);
        StartAfresh();
        Init();
        for (const std::u16string name : {u"bob", u"Anna"})
        {
            Manager()->CreateProfile(name, true);
            Find(name)->body = Name8(name) + "'s progress";
            ASSERT_TRUE(Find(name)->Save());
        }
        std::unique_ptr<cImmutableFile> held;
        if (!MakeUndeletable(c, ProfileFile(u"Anna"), held))
        {
            std::cout << "This machine cannot make an immutable file: the case is left out\n";
            continue;
        }
        const std::string saved = c.immutable ? ReadFile(ProfileFile(u"Anna")) : "";

        CaptureStderr();
        EXPECT_FALSE(Manager()->DeleteProfile(u"Anna", u"bob"));
        const std::string log = GetCapturedStderr();
        const std::string why = ProfileFile(u"Anna").string() + ": " + c.why;
        EXPECT_EQ(Manager()->GetLastChangeError(), why);
        EXPECT_EQ(cProfileManager::GetFailedDeleteError(), why);
        EXPECT_NE(log.find("The profile Anna could not be deleted (" + why + "); it is listed again"),
                  std::string::npos)
            << log;
        EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Anna", u"bob"}));
        EXPECT_EQ(Manager()->GetCurrentProfileName(), u"Anna");
        EXPECT_EQ(ReadFile(Folder() / "profiles.data"), ListFile(18, {u"Anna", u"bob"}, u"Anna"));
        EXPECT_FALSE(fs::exists(Manager()->GetJournalPath()));
        if (c.immutable)
        {
            ASSERT_NE(Find(u"Anna"), nullptr);
            EXPECT_EQ(Find(u"Anna")->body, "Anna's progress");
            EXPECT_EQ(ReadFile(ProfileFile(u"Anna")), saved);
        }

        held.reset();
        if (!c.immutable)
            fs::remove_all(ProfileFile(u"Anna"));
        EXPECT_TRUE(Manager()->DeleteProfile(u"Anna", u"bob"));
        EXPECT_EQ(Manager()->GetLastChangeError(), "");
        EXPECT_EQ(cProfileManager::GetFailedDeleteError(), "");
        EXPECT_EQ(Names(), (std::vector<std::u16string>{u"bob"}));
        EXPECT_FALSE(fs::exists(ProfileFile(u"Anna")));
    }
}

// A delete cut short by a kill, whose saved game the next start cannot delete either: the player is
// listed again with it, not left unlisted to come back when the name is typed again.
TEST_F(ProfileTest, ACutShortDeleteWhoseSavedGameCannotGoListsThePlayerAgain)
{
    for (const sUndeletableCase& c : kUndeletable)
    {
        SCOPED_TRACE(c.name);
        StartAfresh();
        cTestHome::WriteFile(Folder() / "profiles.data", ListFile(18, {u"bob"}, u"bob"));
        cTestHome::WriteFile(ProfileFile(u"bob"), Body("bob's progress"));
        cTestHome::WriteFile(ProfileFile(u"Anna"), Body("Anna's progress"));
        cTestHome::WriteFile(Folder() / "profiles.journal", "PRFJ" + Wide(u"Anna") + Wide(u""));
        std::unique_ptr<cImmutableFile> held;
        if (!MakeUndeletable(c, ProfileFile(u"Anna"), held))
        {
            std::cout << "This machine cannot make an immutable file: the case is left out\n";
            continue;
        }
        CaptureStderr();
        Init();
        const std::string log = GetCapturedStderr();
        EXPECT_NE(log.find("The profile file of the deleted player Anna could not be deleted (" +
                           ProfileFile(u"Anna").string() + ": " + c.why + "); the player is listed again"),
                  std::string::npos)
            << log;
        EXPECT_EQ(log.find("is deleted, as its delete was cut short"), std::string::npos) << log;
        EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Anna", u"bob"}));
        EXPECT_EQ(Manager()->GetCurrentProfileName(), u"bob");
        EXPECT_EQ(ReadFile(Folder() / "profiles.data"), ListFile(18, {u"Anna", u"bob"}, u"bob"));
        EXPECT_FALSE(fs::exists(Manager()->GetJournalPath()));
        if (c.immutable)
        {
            ASSERT_TRUE(Manager()->SelectProfile(u"Anna"));
            EXPECT_EQ(Find(u"Anna")->body, "Anna's progress");
        }
    }
}

// A folder at the journal's name: no journal can be written over it, so every rename and delete
// would fail on it. It is said and kept aside whole, as a damaged file is, whether the start finds
// it or a change does, and the changes go through.
TEST_F(ProfileTest, AFolderAtTheJournalIsKeptAsideAndChangesGoOn)
{
    for (const bool atStart : {true, false})
    {
        SCOPED_TRACE(atStart ? "found by the start" : "found by a change");
        StartAfresh();
        cTestHome::WriteFile(Folder() / "profiles.data", ListFile(18, {u"Anna", u"bob"}, u"Anna"));
        cTestHome::WriteFile(ProfileFile(u"Anna"), Body("Anna's progress"));
        cTestHome::WriteFile(ProfileFile(u"bob"), Body("bob's progress"));
        const fs::path journal = Folder() / "profiles.journal";
        auto makeFolder = [&]
        {
            fs::create_directories(journal);
            cTestHome::WriteFile(journal / "note", "not the game's");
        };
        if (atStart)
            makeFolder();
        CaptureStderr();
        Init();
        if (!atStart)
            makeFolder();
        EXPECT_TRUE(Manager()->RenameProfile(u"Anna", u"Dora"));
        EXPECT_TRUE(Manager()->DeleteProfile(u"bob"));
        const std::string log = GetCapturedStderr();
        EXPECT_NE(log.find("The profile journal " + journal.string() + " is a folder; it is kept aside"),
                  std::string::npos)
            << log;
        EXPECT_EQ(log.find("is removed"), std::string::npos) << log;
        EXPECT_FALSE(fs::exists(journal));
        const std::vector<std::string> copies = cProfile::TakeKeptCopies();
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(copies[0].rfind(journal.string() + ".unreadable-", 0), 0u) << copies[0];
        EXPECT_EQ(ReadFile(fs::path(copies[0]) / "note"), "not the game's");
        ASSERT_EQ(Names(), (std::vector<std::u16string>{u"Dora"}));
        EXPECT_EQ(Find(u"Dora")->body, "Anna's progress");
        EXPECT_EQ(ReadFile(ProfileFile(u"Dora")), Body("Anna's progress"));
        EXPECT_FALSE(fs::exists(ProfileFile(u"bob")));
    }
}

// Another process holds a lease on a saved file (a file server on the player's folder): the open
// waits for the lease to be given up, as any open of a file does, and the file is read, not kept
// aside as one that could not be opened.
TEST_F(ProfileTest, ASavedFileUnderAnotherProcesssLeaseIsWaitedForAndRead)
{
    for (const char* leased : {"profiles.data", "6511011097.profile"})
    {
        SCOPED_TRACE(leased);
        StartAfresh();
        cTestHome::WriteFile(Folder() / "profiles.data", ListFile(18, {u"Anna"}, u"Anna"));
        ASSERT_EQ(ProfileFile(u"Anna").filename(), "6511011097.profile");
        cTestHome::WriteFile(ProfileFile(u"Anna"), Body("Anna's progress"));
        cFileLease lease(Folder() / leased);
        if (!lease.Holds())
            GTEST_SKIP() << "no lease can be taken here (leases off in /proc/sys/fs/leases-enable)";
        g_events.clear();
        Init();
        EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Anna"}));
        EXPECT_EQ(Manager()->GetCurrentProfileName(), u"Anna");
        EXPECT_EQ(g_events, (std::vector<std::string>{"load Anna:Anna's progress"}));
        EXPECT_TRUE(cProfile::TakeKeptCopies().empty());
        EXPECT_EQ(ReadFile(Folder() / leased), leased == std::string("profiles.data")
                                                   ? ListFile(18, {u"Anna"}, u"Anna")
                                                   : Body("Anna's progress"));
    }
}

TEST_F(ProfileTest, AFailedWriteKeepsTheOldFiles)
{
    Init();
    Manager()->CreateProfile(u"Anna");
    Manager()->SelectProfile(u"Anna");
    Find(u"Anna")->body = "saved";
    ASSERT_TRUE(Find(u"Anna")->Save());
    const std::string list = ReadFile(Folder() / "profiles.data");
    const std::string profile = ReadFile(ProfileFile(u"Anna"));

    // Files may not grow beyond 16 bytes while the limit holds: every longer write fails.
    cFileSizeLimit limit(16);
    ASSERT_TRUE(limit.Holds());
    Find(u"Anna")->body = std::string(100, 'n');
    // (The failures are logged, but a captured stderr would be a file under the same limit.)
    const bool profileSaved = Find(u"Anna")->Save();
    const bool created = Manager()->CreateProfile(u"a much longer name than fits");
    limit.Lift();

    EXPECT_FALSE(profileSaved);
    EXPECT_TRUE(created); // the list in memory changed; only its file could not follow
    // The reason in words, with the file, for the log and the player.
    EXPECT_TRUE(cProfile::LastSaveFailed());
    EXPECT_EQ(cProfile::GetLastSaveError(), (Folder() / "profiles.data").string() + ": File too large");
    EXPECT_EQ(ReadFile(ProfileFile(u"Anna")), profile);
    EXPECT_EQ(ReadFile(Folder() / "profiles.data"), list);
    // No temporary file is left behind.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(Folder()))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 2);

    // A later save of the same file that works is its last word; one of another file does not
    // make up for the list's. Failures are counted, successes are not.
    const u32 failures = cProfile::GetSaveFailureCount();
    EXPECT_TRUE(Find(u"Anna")->Save());
    EXPECT_TRUE(cProfile::LastSaveFailed());
    EXPECT_EQ(cProfile::GetLastSaveError(), (Folder() / "profiles.data").string() + ": File too large");
    EXPECT_TRUE(Manager()->Save());
    EXPECT_FALSE(cProfile::LastSaveFailed());
    EXPECT_EQ(cProfile::GetSaveFailureCount(), failures);
}

// As the game runs them: the bytes are made at once, written and synced by the file writer's
// thread. The writer is held behind a write of its own, so every save of the test is still queued
// when the step that must see it comes.
class BackgroundSaveTest : public ProfileTest
{
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        cProfile::SetSavesInBackground(true);
    }
    void TearDown() override
    {
        cProfile::SetSavesInBackground(false);
        ProfileTest::TearDown();
    }
    // Holds the writer until the gate opens.
    void Hold(cGate& gate)
    {
        std::string path = (Folder() / "gate").string();
        std::replace(path.begin(), path.end(), '/', '\\');
        cFileWriter::GetInstance()->Write(path, {}, gate.Hold());
        gate.WaitHeld();
    }
    bool Queued(const fs::path& file)
    {
        std::string path = file.string();
        std::replace(path.begin(), path.end(), '/', '\\');
        return cFileWriter::GetInstance()->IsPending(path);
    }
};

// Whatever reads, moves or deletes a saved file waits for the saves queued for it: a profile loaded
// again, the list read by the next start, a rename, a delete and a re-created player see the newest
// bytes and leave no file behind that a queued write would bring back.
TEST_F(BackgroundSaveTest, ReadsMovesAndDeletesWaitForTheQueuedSaves)
{
    struct Case
    {
        const char* name;
        // After Anna's body "newest" was saved (queued behind "older"), with the writer held.
        std::function<void()> step;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"loaded again", [this] { Find(u"Anna")->Load(); },
         [this]
         {
             EXPECT_EQ(Find(u"Anna")->body, "newest");
             EXPECT_EQ(g_events.back(), "load Anna:newest");
         }},
        {"selected after another player",
         [this]
         {
             Manager()->SelectProfile(u"bob");
             Find(u"Anna")->body = "in memory only";
             Manager()->SelectProfile(u"Anna");
         },
         [this] { EXPECT_EQ(Find(u"Anna")->body, "newest"); }},
        {"the list read by the next start",
         [this]
         {
             Manager()->CreateProfile(u"carl");
             SingletoneBase::DestroyAll();
             std::string folder = Folder().string();
             std::replace(folder.begin(), folder.end(), '/', '\\');
             cConfig::GetInstance()->SetValue("engine_directory", folder);
             Init();
         },
         [this]
         {
             EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Anna", u"bob", u"carl"}));
             EXPECT_EQ(Manager()->GetCurrentProfileName(), u"Anna");
             EXPECT_EQ(Find(u"Anna")->body, "newest");
         }},
        {"renamed", [this] { EXPECT_TRUE(Manager()->RenameProfile(u"Anna", u"Dora")); },
         [this]
         {
             cProfile::WaitForSaves();
             EXPECT_FALSE(fs::exists(ProfileFile(u"Anna")));
             EXPECT_EQ(ReadFile(ProfileFile(u"Dora")), std::string("\x06\0\0\0newest", 10));
         }},
        {"deleted", [this] { EXPECT_TRUE(Manager()->DeleteProfile(u"Anna")); },
         [this]
         {
             cProfile::WaitForSaves();
             EXPECT_FALSE(fs::exists(ProfileFile(u"Anna")));
         }},
        {"deleted and made again",
         [this]
         {
             EXPECT_TRUE(Manager()->DeleteProfile(u"Anna"));
             EXPECT_TRUE(Manager()->CreateProfile(u"Anna", true));
         },
         [this]
         {
             // A new player: nothing of the deleted one's progress is read or comes back.
             EXPECT_EQ(Find(u"Anna")->body, "");
             cProfile::WaitForSaves();
             EXPECT_FALSE(fs::exists(ProfileFile(u"Anna")));
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SingletoneBase::DestroyAll();
        fs::remove_all(Folder());
        fs::create_directories(Folder());
        g_events.clear();
        std::string folder = Folder().string();
        std::replace(folder.begin(), folder.end(), '/', '\\');
        cConfig::GetInstance()->SetValue("engine_directory", folder);
        Init();
        Manager()->CreateProfile(u"bob");
        Manager()->CreateProfile(u"Anna", true);
        cProfile::WaitForSaves();
        cGate gate;
        Hold(gate);
        Find(u"Anna")->body = "older";
        EXPECT_TRUE(Find(u"Anna")->Save());
        Find(u"Anna")->body = "newest";
        EXPECT_TRUE(Find(u"Anna")->Save());
        // Still queued: the file is not there ye
        EXPECT_TRUE(Queued(ProfileFile(u"Anna")));
        EXPECT_FALSE(fs::exists(ProfileFile(u"Anna")));
        {
            cLateOpener opener(gate);
            c.step();
        }
        c.check();
        cProfile::WaitForSaves();
        EXPECT_FALSE(cProfile::LastSaveFailed()) << cProfile::GetLastSaveError();
    }
}

// A write that fails on the writer's thread is logged, counted and said with its reason once it
// is made, as one made at once is; the old files stay whole, and a later save that works is the
// last word. A refusal said at once is not undone by a write asked for before it that ends later.
TEST_F(BackgroundSaveTest, AFailedWriteIsReportedWhenItIsMade)
{
    Init();
    Manager()->CreateProfile(u"Anna", true);
    Find(u"Anna")->body = "saved";
    ASSERT_TRUE(Find(u"Anna")->Save());
    cProfile::WaitForSaves();
    const std::string list = ReadFile(Folder() / "profiles.data");
    const std::string profile = ReadFile(ProfileFile(u"Anna"));
    const u32 failures = cProfile::GetSaveFailureCount();

    cFileSizeLimit limit(16);
    ASSERT_TRUE(limit.Holds());
    Find(u"Anna")->body = std::string(100, 'n');
    const bool queued = Find(u"Anna")->Save();
    const bool created = Manager()->CreateProfile(u"a much longer name than fits");
    cProfile::WaitForSaves();
    limit.Lift();

    EXPECT_TRUE(queued);
    EXPECT_TRUE(created);
    EXPECT_EQ(cProfile::GetSaveFailureCount(), failures + 2);
    EXPECT_EQ(cProfile::GetLastSaveError(), (Folder() / "profiles.data").string() + ": File too large");
    EXPECT_EQ(ReadFile(ProfileFile(u"Anna")), profile);
    EXPECT_EQ(ReadFile(Folder() / "profiles.data"), list);

    EXPECT_TRUE(Find(u"Anna")->Save());
    cProfile::WaitForSaves();
    EXPECT_TRUE(cProfile::LastSaveFailed());
    EXPECT_TRUE(Manager()->Save());
    cProfile::WaitForSaves();
    EXPECT_FALSE(cProfile::LastSaveFailed());
    EXPECT_EQ(cProfile::GetSaveFailureCount(), failures + 2);

    // A damaged file that cannot be moved aside (its copy's name would be too long) refuses its
    // save at once, while Anna's save and the list's, asked for before it, are still queued: their
    // ending well later leaves the refusal the last word.
    const std::u16string name(114, u'a');
    const std::string damaged("\xfe\xff\xff\x7f\x01", 5);
    Manager()->CreateProfile(name);
    cProfile::WaitForSaves();
    cTestHome::WriteFile(ProfileFile(name), damaged);
    cGate gate;
    Hold(gate);
    CaptureStderr();
    EXPECT_TRUE(Manager()->SelectProfile(name)); // Anna and the list queued
    EXPECT_FALSE(Find(name)->Save());
    GetCapturedStderr();
    cProfile::TakeUnreadableFiles();
    EXPECT_TRUE(Queued(ProfileFile(u"Anna")));
    gate.Open();
    cProfile::WaitForSaves();
    EXPECT_TRUE(cProfile::LastSaveFailed());
    EXPECT_NE(cProfile::GetLastSaveError().find("could not be read and is not written over"),
              std::string::npos)
        << cProfile::GetLastSaveError();
    EXPECT_EQ(cProfile::GetSaveFailureCount(), failures + 3);
    EXPECT_EQ(ReadFile(ProfileFile(name)), damaged);
}

} // namespace
