/*
 * Checks how a player's progress becomes bytes and comes back, first in memory and then through
 * the profile manager and real files. Fill sets a known record and Golden spells out by hand the
 * bytes it must produce, so the two have to change together whenever the saved layout does. The
 * memory tests pass a body through Body and ReadBody; damaged bodies are recognised by what the
 * reader prints to stderr, which is captured around the read. The profile tests select, save and
 * reload players in a temporary home folder and compare the files with the same bodies.
 */
#include "ScriptTestSupport.h"

#include "engine/core/cConfig.h"
#include "engine/core/cMemoryStream.h"
#include "engine/profiles/cProfileManager.h"
#include "game/cGameProgress.h"
#include "support/FileSizeLimit.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace
{
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// Little-endian bytes written by hand, field by field, as the profile file lays them out.
struct cBytes
{
    // Public, so that a chain can end in .bytes; the string is copied out before the temporary
    // builder at the head of the chain is gone.
    std::string bytes;
    cBytes& U32(u32 v)
    {
        // Lowest byte first: 0x10000000 becomes 00 00 00 10.
        for (int i = 0; i < 4; ++i)
            bytes += char((v >> (8 * i)) & 0xFF);
        return *this;
    }
    cBytes& Bool(bool b)
    {
        bytes += char(b ? 1 : 0);
        return *this;
    }
    cBytes& Str(const std::string& s)
    {
        // The length goes first and no terminator follows, so an empty string is four zero bytes.
        U32(u32(s.size()));
        bytes += s;
        return *this;
    }
    cBytes& Wide(const std::u16string& s)
    {
        // The count is of UTF-16 units, not bytes: a text of 16 units writes 16 and then 32 bytes.
        U32(u32(s.size()));
        for (char16_t c : s)
            bytes += std::string{char(c & 0xFF), char(c >> 8)};
        return *this;
    }
    // Adds bytes with no length before them. Data holding a zero byte must come as a std::string
    // of explicit size, since a plain literal would end at the zero.
    cBytes& Raw(const std::string& s)
    {
        bytes += s;
        return *this;
    }
};

std::string Body(cGameProgress& progress)
{
    // Goes straight to WriteBody, so neither a file nor the profile manager takes part.
    cMemoryStream stream;
    progress.WriteBody(stream);
    return std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetSize());
}

void ReadBody(cGameProgress& progress, const std::string& bytes)
{
    cMemoryStream stream;
    stream.Write(bytes.data(), u32(bytes.size()));
    // Back to the first byte, as the write has just moved through the stream.
    stream.Seek(0, 0);
    progress.ReadBody(stream);
}

// Every field set; two locations so that the map's key order shows.
void Fill(cGameProgress& p)
{
    p.currentLocation = "hall";
    // The inventory is a list and keeps this order in the file, rope before key; the maps below
    // are filled out of order on purpose of comparison and are written sorted by key.
    p.inventory = {{"rope", 2}, {"key", 1}};
    auto& hall = p.locations["hall"];
    hall.stateName = "open";
    hall.commandTree.Write("\x01\x02\x03", 3);
    // The values are name, children, enabled, visible and two strings, the second being the
    // animation. Knob has unlike flags, and door and knob each set a different string, so swapping
    // either pair in the writer changes the bytes. push_back also means that a record still
    // holding a door gets a second one.
    hall.objects.children.push_back(
        {"door", {{"knob", {}, true, false, "", "turn"}}, true, true, "swing", ""});
    p.locations["attic"].stateName = "startup";
    p.mapMarks = {2, 2, 0};
    p.panelShown = true;
    // Found and target differ, 5 and 9, so that exchanging them would show.
    p.searchFoundCount = 5;
    p.searchTargetCount = 9;
    p.searchListOpen = true;
    p.searchMode = true;
    p.activeSearchItems = {"cup", "spoon"};
    p.currentSearchList = "kitchen";
    p.music = "track02";
    p.stateMap = {{"b_aim", 2}, {"a_aim", 1}};
    p.textMap = {{"a_aim", u"Find the \u00E9t\u00E9 key"}, {"b_aim", u""}};
    p.hintCharge = 0.75f;
    p.helpShown = {{"lens", true}, {"bag", false}};
    p.cursorObjects = {"hall.lamp"};
    p.resetCount = 4;
    p.restart = true;
    p.searchHelpShown = true;
    p.loopSounds = {"rain", "wind"};
    p.dialogueGroup = "hall";
    p.dialogueKey = "butler";
    p.dialoguePhrase = 3;
}

// The body as files were saved before the dialogue's place was kept: it ends with the loop sounds.
std::string GoldenWithoutDialogue()
{
    cBytes b;
    b.Str("hall").U32(2).Str("rope").U32(2).Str("key").U32(1);
    // Locations in key order: "attic" before "hall".
    b.U32(2);
    // A location is its state name, the size and bytes of its command tree, and a root object
    // record. The attic has an empty tree and a root with no name, children or flags set.
    b.Str("attic").Str("startup").U32(0).Str("").U32(0).Bool(false).Bool(false).Str("").Str("");
    b.Str("hall").Str("open").U32(3).Raw("\x01\x02\x03");
    // An object record puts its children between its child count and its own flags, so the records
    // close from the inside out: knob, then door, then the root.
    b.Str("").U32(1);     // the root record
    b.Str("door").U32(1); // door and its one child
    b.Str("knob").U32(0).Bool(true).Bool(false).Str("").Str("turn");
    b.Bool(true).Bool(true).Str("swing").Str("");     // door's own flags
    b.Bool(false).Bool(false).Str("").Str("");        // the root's flags
    b.U32(3).U32(2).U32(2).U32(0);                    // map marks
    b.Bool(true).U32(5).U32(9).Bool(true).Bool(true); // panel, found before target, list, search
    b.U32(2).Str("cup").Str("spoon").Str("kitchen").Str("track02");
    b.U32(2).Str("a_aim").U32(1).Str("b_aim").U32(2);
    b.U32(2).Str("a_aim").Wide(u"Find the \u00E9t\u00E9 key").Str("b_aim").U32(0);
    // 0.75f is 0x3F400000, stored lowest byte first. The explicit length of 4 is needed because
    // the literal starts with a zero byte.
    b.Raw(std::string("\x00\x00\x40\x3F", 4)); // 0.75f
    b.U32(2).Str("bag").Bool(false).Str("lens").Bool(true);
    // One cursor object, then the reset count, the restart flag and the flag for the search help.
    b.U32(1).Str("hall.lamp").U32(4).Bool(true).Bool(true);
    b.U32(2).Str("rain").Str("wind");
    return b.bytes;
}

std::string Golden()
{
    // The dialogue's place is a plain suffix of group, key and phrase, 22 bytes here, which is why
    // the older body is an exact prefix of this one.
    cBytes b;
    b.Raw(GoldenWithoutDialogue()).Str("hall").Str("butler").U32(3);
    return b.bytes;
}

TEST(GameProgress, BodyLayoutMatchesTheGoldenBytes)
{
    cGameProgress progress;
    Fill(progress);
    // Writing and reading are each held against the hand-made bytes. A round trip alone would pass
    // if both sides shared the same mistake.
    EXPECT_EQ(Body(progress), Golden());

    cGameProgress back;
    ReadBody(back, Golden());
    // The casts compare just the record part; the player's name is not in it.
    EXPECT_TRUE(static_cast<const sProgressRecord&>(back) == static_cast<const sProgressRecord&>(progress));
    // Read directly, so that these fields do not depend on the record's own comparison.
    EXPECT_EQ(back.textMap.at("a_aim"), u"Find the \u00E9t\u00E9 key");
    EXPECT_FLOAT_EQ(back.hintCharge, 0.75f);
    EXPECT_EQ(back.locations.at("hall").objects.children.at(0).children.at(0).animation, "turn");
    EXPECT_EQ(Body(back), Golden());

    // A new player's record writes the shortest body and reads back equal.
    cGameProgress fresh;
    cGameProgress freshBack;
    ReadBody(freshBack, Body(fresh));
    EXPECT_TRUE(static_cast<const sProgressRecord&>(freshBack) == sProgressRecord());
}

// A file saved before the dialogue's place was kept loads whole, with no dialogue under way; one
// saved now loads its place; bytes after the place are still refused.
TEST(GameProgress, TheDialoguePlaceIsReadOnlyWhenSaved)
{
    cGameProgress filled;
    Fill(filled);
    struct Case
    {
        const char* name;
        std::string bytes;
        // Whether the read must report damage; key and phrase are what the record must hold
        // afterwards either way.
        bool damaged;
        const char* key;
        i32 phrase;
    };
    // Cutting two bytes leaves half of the phrase number: group and key are already read, and the
    // phrase stays 0. With a spare byte at the end the whole place is read first, so the phrase is
    // 3 although damage is reported.
    const Case cases[] = {
        {"saved before", GoldenWithoutDialogue(), false, "", 0},
        {"saved now", Golden(), false, "butler", 3},
        {"cut in the place", Golden().substr(0, Golden().size() - 2), true, "butler", 0},
        {"a byte after the place", Golden() + std::string(1, '\0'), true, "butler", 3},
    };
    for (const Case& c : cases)
    {
        cGameProgress progress;
        CaptureStderr();
        ReadBody(progress, c.bytes);
        const std::string log = GetCapturedStderr();
        EXPECT_EQ(log.find("The saved progress is damaged") != std::string::npos, c.damaged) << c.name << ": " << log;
        // The same in every case, as the cuts and additions all lie behind the loop sounds.
        EXPECT_EQ(progress.loopSounds, filled.loopSounds) << c.name;
        EXPECT_EQ(progress.dialoguePhrase, c.phrase) << c.name;
        EXPECT_EQ(progress.dialogueKey, c.key) << c.name;
    }
}

TEST(GameProgress, AnEmptyFileKeepsTheRecord)
{
    cGameProgress progress;
    Fill(progress);
    // No bytes at all leaves a filled record untouched, unlike a body cut short, which replaces it
    // with what could be read.
    ReadBody(progress, "");
    cGameProgress filled;
    Fill(filled);
    EXPECT_TRUE(static_cast<const sProgressRecord&>(progress) == static_cast<const sProgressRecord&>(filled));
}

TEST(GameProgress, EveryTruncationReadsWhatFitsAndLogs)
{
    const std::string golden = Golden();
    // Starts at 1 because an empty body keeps the record, as the test above shows, and stops
    // before the full length, which is not damaged.
    for (size_t size = 1; size < golden.size(); ++size)
    {
        cGameProgress progress;
        // A marker that is in neither the golden body nor a default record, so finding it later
        // means an old value survived the read.
        progress.music = "before";
        CaptureStderr();
        ReadBody(progress, golden.substr(0, size));
        const std::string log = GetCapturedStderr();
        // A cut right after the loop sounds is a file saved before the dialogue's place was kept.
        if (size == GoldenWithoutDialogue().size())
        {
            EXPECT_EQ(log.find("The saved progress is damaged"), std::string::npos) << log;
            EXPECT_EQ(progress.loopSounds, (std::vector<std::string>{"rain", "wind"}));
            // The phrase is at its default because the body ends before it.
            EXPECT_EQ(progress.dialoguePhrase, 0);
            continue;
        }
        EXPECT_NE(log.find("The saved progress is damaged"), std::string::npos) << size;
        // The music comes after the locations: any cut before it leaves the default, not the old value.
        if (size < golden.size() - 4)
        {
            // Cuts behind the music give "track02" and cuts before it give the default; both
            // differ from the marker.
            EXPECT_NE(progress.music, "before") << size;
        }
    }
}

// Each body is well formed up to one count or length that claims far more than the bytes behind it
// can hold. The reader has to compare the claim with what is left before it reserves memory for
// it.
TEST(GameProgress, HugeCountsAreRefusedBeforeAllocating)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        // The words expected after "damaged at " in the log, which shows that the reader stopped
        // at the intended field and not at a later one.
        std::string damaged;
    };
    // The fields in front of the bad count are mostly empty strings and zero counts, just enough
    // to bring the reader there. Some counts would also slip past a check done by 32-bit
    // multiplication: 0x40000000 times 4 wraps to 0.
    const Case cases[] = {
        {"inventory", cBytes().Str("hall").U32(0xFFFFFFFF).bytes, "the inventory"},
        {"locations", cBytes().Str("hall").U32(0).U32(0x10000000).bytes, "the locations"},
        {"command tree",
         cBytes().Str("").U32(0).U32(1).Str("hall").Str("s").U32(0x7FFFFFFF).Raw(std::string(30, '\0')).bytes,
         "a location's command tree"},
        {"object children",
         cBytes()
             .Str("")
             .U32(0)
             .U32(1)
             .Str("hall")
             .Str("s")
             .U32(0)
             .Str("")
             .U32(0x40000000)
             .Raw(std::string(20, '\0'))
             .bytes,
         "an object's child count"},
        {"map marks", cBytes().Str("").U32(0).U32(0).U32(0xFFFFFFF0).bytes, "the map marks"},
        {"string length", cBytes().U32(0xFFFFFFFF).Raw("abc").bytes, "the current location"},
    };
    for (const Case& c : cases)
    {
        cGameProgress progress;
        CaptureStderr();
        ReadBody(progress, c.bytes);
        const std::string log = GetCapturedStderr();
        EXPECT_NE(log.find("damaged at " + c.damaged), std::string::npos) << c.name << ": " << log;
        // The refused count must leave no entries behind, not even default ones.
        EXPECT_TRUE(progress.inventory.empty()) << c.name;
        EXPECT_TRUE(progress.mapMarks.empty()) << c.name;
    }

    // Object records nested beyond any scene are refused, not followed down the stack.
    cBytes deep;
    // Stops after the empty command tree, so the first "o" of the loop is the location's root
    // record.
    deep.Str("").U32(0).U32(1).Str("hall").Str("s").U32(0);
    // Each level claims a single child and has bytes behind it, so its count is believable; it is
    // the depth that must stop the reader.
    for (int i = 0; i < 5000; ++i)
        deep.Str("o").U32(1);
    cGameProgress progress;
    CaptureStderr();
    ReadBody(progress, deep.bytes);
    EXPECT_NE(GetCapturedStderr().find("nested too deep"), std::string::npos);
    // The location whose objects were refused is dropped whole, not kept half read.
    EXPECT_TRUE(progress.locations.empty());
}

TEST(GameProgress, ResetKeepsTheNameAndCountsUp)
{
    cGameProgress progress;
    progress.SetName(u"Anna");
    // Fill does not touch the name, so the name set before it is still there for Reset to keep.
    Fill(progress);
    progress.Reset();
    EXPECT_EQ(progress.GetName(), u"Anna");
    // Fill sets 4, and the reset adds one.
    EXPECT_EQ(progress.resetCount, 5);
    EXPECT_FALSE(progress.restart);
    // Apart from the count, a reset record equals a new one, so a field that Reset forgot would
    // fail here.
    sProgressRecord expected;
    expected.resetCount = 5;
    EXPECT_TRUE(static_cast<const sProgressRecord&>(progress) == expected);
}

TEST(GameProgress, InventoryCountsNeverGoBelowZero)
{
    using Inventory = std::vector<sProgressRecord::sInventoryEntry>;
    struct Step
    {
        const char* item;
        i32 delta;
        // The whole inventory after the step, in order.
        Inventory after;
    };
    // The steps share one inventory, so every expected list builds on the one before: key goes 1,
    // 3, 0 and leaves, and rope goes 3, then -2 and leaves. New items join at the end, and the
    // last step shows that a name is stored as it is spelled.
    const Step steps[] = {
        {"key", 1, {{"key", 1}}},
        {"rope", 3, {{"key", 1}, {"rope", 3}}},
        {"key", 2, {{"key", 3}, {"rope", 3}}},
        {"key", -3, {{"rope", 3}}}, // reaching 0 removes the entry
        {"key", -1, {{"rope", 3}}}, // taking what is not held changes nothing
        {"coin", 0, {{"rope", 3}}}, // nor does adding nothing
        {"rope", -5, {}},           // below 0 is removed too
        {"Key", 1, {{"Key", 1}}},
    };
    cGameProgress progress;
    for (const Step& step : steps)
    {
        progress.AddInventory(step.item, step.delta);
        EXPECT_EQ(progress.inventory, step.after) << step.item << " " << step.delta;
    }
}

TEST(GameProgress, LocationsStoreStatesTreesAndObjects)
{
    cGameProgress progress;
    // A location without a record answers with an empty name.
    EXPECT_EQ(progress.GetLocationStateName("hall"), "");
    progress.SetLocationStateName("hall", "open");
    EXPECT_EQ(progress.GetLocationStateName("hall"), "open");

    // A waiting command stored, written to the file and read back resumes in a fresh copy.
    cFakeOwner owner;
    owner.Load(
        "<script><state name='startup'><t id='a' poll='1'><t id='wait' poll='0'/></t></state></script>");
    // Command a completes and wait does not, so the stored tree has to point at wait.
    owner.RunScript();
    progress.StoreCommandTree("hall", *owner.GetState(""));
    cGameProgress back;
    ReadBody(back, Body(progress));
    cFakeOwner restored;
    // The copy loads the same script text first; the stored tree is then applied to its commands.
    restored.Load(
        "<script><state name='startup'><t id='a' poll='1'><t id='wait' poll='0'/></t></state></script>");
    // Nothing was stored for the attic, so the restore reports failure.
    EXPECT_FALSE(back.RestoreCommandTree("attic", *restored.GetState("")));
    ASSERT_TRUE(back.RestoreCommandTree("hall", *restored.GetState("")));
    EXPECT_EQ(restored.GetResumeCommand(), restored.FindFake("wait"));
    // Restoring twice reads from the start each time.
    EXPECT_TRUE(back.RestoreCommandTree("hall", *restored.GetState("")));

    // Objects: flags applied by name at every level; a missing record fails the restore.
    auto& root = back.locations["hall"].objects;
    // Replaces the hall's objects with door and knob, both disabled and visible.
    root.children = {{"door", {{"knob", {}, false, true, "", ""}}, false, true, "", ""}};
    cSceneObject door("door", nullptr);
    // Not deleted here, as it hangs under door.
    cSceneObject* knob = new cSceneObject("knob", &door);
    // Hidden first, so that the restore really changes the door's visibility; the knob's own flag
    // stays visible throughout. This is what makes only the door fresh below.
    door.GetProperties().SetVisible(false);
    door.UpdateWorld(false, false); // the effective flags follow
    EXPECT_FALSE(back.RestoreObjects("attic", {&door}));
    ASSERT_TRUE(back.RestoreObjects("hall", {&door}));
    EXPECT_FALSE(door.GetProperties().IsEnabled());
    EXPECT_TRUE(door.GetProperties().IsVisible());
    EXPECT_TRUE(door.GetProperties().IsFresh()); // it came into view
    EXPECT_FALSE(knob->GetProperties().IsEnabled());
    EXPECT_FALSE(knob->GetProperties().IsFresh()); // it was visible already
    // The recorded objects still match, but one object without a record is enough to fail the
    // restore.
    new cSceneObject("added later", &door);
    EXPECT_FALSE(back.RestoreObjects("hall", {&door}));
}

class ProgressProfileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Singletons left by an earlier test would bring their settings and profiles along.
        SingletoneBase::DestroyAll();
        std::string folder = m_home.Root().string();
        std::replace(folder.begin(), folder.end(), '/', '\\');
        // Set before the manager starts; the profile files of these tests appear in this folder.
        cConfig::GetInstance()->SetValue("engine_directory", folder);
        // The factory makes the manager's profiles cGameProgress objects, which GetCurrent relies
        // on here.
        cProfileManager::GetInstance()->Init(&cGameProgress::Create, nullptr, cGameProgress::kProfileVersion);
    }
    void TearDown() override { SingletoneBase::DestroyAll(); }

    // A member, so it is still there when TearDown destroys the singletons.
    cTestHome m_home{"progress_test_"};
};

TEST_F(ProgressProfileTest, AProfileComesBackEqualAfterDeselectAndSelect)
{
    cProfileManager* manager = cProfileManager::GetInstance();
    ASSERT_TRUE(manager->CreateProfile(u"Anna"));
    ASSERT_TRUE(manager->CreateProfile(u"bob"));
    ASSERT_TRUE(manager->SelectProfile(u"Anna"));
    cGameProgress* anna = cGameProgress::GetCurrent();
    ASSERT_NE(anna, nullptr);
    EXPECT_EQ(anna->GetName(), u"Anna");
    Fill(*anna);
    // Taken before the switch, as the measure for both the reloaded record and the file.
    const std::string body = Body(*anna);

    ASSERT_TRUE(manager->SelectProfile(u"bob")); // Anna is saved
    EXPECT_EQ(cGameProgress::GetCurrent()->GetName(), u"bob");
    // The object outlives the deselection and is altered on purpose: selecting Anna again must
    // replace this with the file's content.
    Fill(*anna);
    anna->music = "changed in memory only";
    ASSERT_TRUE(manager->SelectProfile(u"Anna")); // and loaded again
    EXPECT_EQ(Body(*anna), body);
    EXPECT_EQ(anna->music, "track02");

    // The file holds the body alone.
    const fs::path file = m_home.Root() / (cProfile::EncodeName(u"Anna") + ".profile");
    std::ifstream in(file, std::ios::binary);
    std::string onDisk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // No name or header is stored; the player's name is found in the file name instead.
    EXPECT_EQ(onDisk, body);

    // Deleting the current player leaves no current progress.
    ASSERT_TRUE(manager->DeleteProfile(u"Anna"));
    EXPECT_EQ(cGameProgress::GetCurrent(), nullptr);
}

TEST_F(ProgressProfileTest, AFailedWriteLeavesTheOldFileWhole)
{
    cProfileManager* manager = cProfileManager::GetInstance();
    manager->CreateProfile(u"Anna");
    manager->SelectProfile(u"Anna");
    cGameProgress* anna = cGameProgress::GetCurrent();
    Fill(*anna);
    ASSERT_TRUE(anna->Save());
    const fs::path file = m_home.Root() / (cProfile::EncodeName(u"Anna") + ".profile");
    // The size of the good save, to be compared after the failed one.
    const auto size = fs::file_size(file);

    cFileSizeLimit limit(64);
    // Without a working limit the next save would succeed and the test would prove nothing.
    ASSERT_TRUE(limit.Holds());
    anna->music = "a much longer music name";
    const bool saved = anna->Save();
    // Lifted before the checks, so that the limit does not reach other writes such as test output.
    limit.Lift();

    EXPECT_FALSE(saved);
    EXPECT_EQ(fs::file_size(file), size);
    // A fresh object, so that the music can come from nowhere but the file.
    cGameProgress back;
    back.SetName(u"Anna");
    back.Load();
    EXPECT_EQ(back.music, "track02");
}
// A saved game that cannot be read, empty, cut short or of random bytes, is moved aside byte for
// byte when the player is selected, and the save that follows writes beside the copy.
TEST_F(ProgressProfileTest, AnUnreadableSavedGameIsKeptAsideWhole)
{
    cProfileManager* manager = cProfileManager::GetInstance();
    ASSERT_TRUE(manager->CreateProfile(u"Anna"));
    ASSERT_TRUE(manager->CreateProfile(u"bob"));
    cGameProgress filled;
    Fill(filled);
    const std::string whole = Body(filled);
    const fs::path file = m_home.Root() / (cProfile::EncodeName(u"Anna") + ".profile");
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"truncated", whole.substr(0, whole.size() / 2)},
        {"random bytes", std::string("\x5d\xf0\x93\x11\x8e\xa4\x00\xff\x3c\x71\xe2\x09\x56\xbb", 14)},
        // What a power cut leaves: zeros read as empty fields, with bytes to spare.
        {"zeros of the saved game's size", std::string(whole.size(), '\0')},
        {"a large file of zeros", std::string(4 << 20, '\0')},
        {"a whole game and zeros after it", whole + std::string(512, '\0')},
    };
    for (const Case& c : cases)
    {
        // Deselecting Anna saves her, so bob is selected before the bad file is written; the other
        // way round the save would overwrite it.
        ASSERT_TRUE(manager->SelectProfile(u"bob"));
        {
            // The inner scope closes the stream, so the bytes are in the file before Anna is
            // loaded.
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << c.bytes;
        }
        CaptureStderr();
        ASSERT_TRUE(manager->SelectProfile(u"Anna"));
        const std::string log = GetCapturedStderr();
        // Taking the copies also clears the list, which is why each case finds exactly one.
        const std::vector<std::string> kept = cProfile::TakeKeptCopies();
        ASSERT_EQ(kept.size(), 1u) << c.name;
        EXPECT_NE(log.find(kept[0]), std::string::npos) << c.name << ": " << log;
        // The file was moved and not copied, leaving the name free for the save below.
        EXPECT_FALSE(fs::exists(file)) << c.name;
        std::ifstream in(kept[0], std::ios::binary);
        const std::string copy((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(copy, c.bytes) << c.name;
        ASSERT_TRUE(cGameProgress::GetCurrent()->Save());
        EXPECT_TRUE(fs::exists(file)) << c.name;
        // Removed so that the next case starts with no copy in the folder.
        fs::remove(kept[0]);
    }
    // A whole saved game is read without a copy.
    ASSERT_TRUE(manager->SelectProfile(u"bob"));
    // The temporary stream closes at the end of the statement, before the file is read.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << whole;
    ASSERT_TRUE(manager->SelectProfile(u"Anna"));
    EXPECT_TRUE(cProfile::TakeKeptCopies().empty());
    EXPECT_EQ(Body(*cGameProgress::GetCurrent()), whole);
}
} // namespace
