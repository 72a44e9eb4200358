// The bundled demo game's own data, mounted as the game mounts it: "data", then
// "localization", from the demo folder as the working directory.

#include "engine/core/XmlAttributes.h"
#include "engine/core/cFileStream.h"
#include "engine/core/cXmlNode.h"
#include "engine/resources/cDataResource.h"
#include "engine/resources/cResourceGroup.h"
#include "engine/resources/cResourceHandle.h"
#include "engine/resources/cResourceManager.h"
#include "engine/resources/cTextManager.h"
#include "engine/resources/cTextResource.h"
#include "engine/resources/cXmlResource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

namespace
{
namespace fs = std::filesystem;

// Must be spelled as fs::current_path() reports it, absolute and with links resolved, because path
// comparison is lexical and the first test compares the two directly.
const fs::path kDemoDirectory = fs::path(KV2_SOURCE_DIR) / "demo";

// The managers and the working directory are shared by the whole process, and groups are mounted
// by relative name. Each test therefore starts in the demo folder and deletes both managers when
// it ends. The packing test goes through that cycle twice, once for the folders and once for the
// packs made from them.
class DemoTextsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previousDirectory = fs::current_path();
        fs::current_path(kDemoDirectory);
    }

    void TearDown() override
    {
        // The packing test ends with its packs mounted and the pack folder as working directory,
        // so the managers go first, then the directory changes back, and only then is the folder
        // removed.
        DeleteManagers();
        fs::current_path(m_previousDirectory);
        // Empty unless the packing test set it. The error code keeps a failed removal from
        // throwing.
        if (!m_packDirectory.empty())
        {
            std::error_code ignored;
            fs::remove_all(m_packDirectory, ignored);
        }
    }

    static void DeleteManagers()
    {
        delete cTextManager::PeekInstance();
        delete cResourceManager::PeekInstance();
    }

    // Mounts the groups in the current directory and loads the texts the game configuration
    // lists, in its order, as the game does at start-up.
    static void MountAndLoadTexts(const std::string& data, const std::string& localization)
    {
        cTextManager* texts = cTextManager::GetInstance();
        cResourceManager* manager = cResourceManager::GetInstance();
        manager->MountGroup(data);
        manager->MountGroup(localization);

        cResourceHandle<cXmlResource> config("game_config");
        // A fatal assertion leaves only this helper, so the calling test still runs its own
        // checks.
        ASSERT_TRUE(config);
        int listed = 0;
        for (const cXmlNode* list = config->GetRoot().GetFirstChild(); list; list = list->GetNext())
        {
            if (list->GetName() != "texts")
                continue;
            for (const cXmlNode* text = list->GetFirstChild(); text; text = text->GetNext())
            {
                if (text->GetName() != "text")
                    continue;
                ++listed;
                // A missing name attribute becomes an empty resource name, and the entry still
                // counts.
                texts->LoadTexts(cResourceHandle<cXmlResource>(GetXmlAttribute(text, "name", "")));
            }
        }
        // Without this count, a config with no matching elements would pass through the loops
        // unnoticed. It counts entries listed, not successful loads, and must change along with
        // the demo's list.
        EXPECT_EQ(listed, 6);
    }

    static void ExpectDemoTexts()
    {
        const cTextManager* texts = cTextManager::GetInstance();
        // A path names the enclosing groups from the outside in and ends with the text's own name.
        // The last case differs from the first only in capitals and expects an empty string, so
        // lookup is case-sensitive and a miss yields no text.
        const struct
        {
            const char* path;
            std::u16string text;
        } cases[] = {
            {"game_title", u"Saltmere: The Lantern Keeper"},
            // Changed by the localization's copy of texts_main.
            {"exit_title", u"Leave Saltmere for now?"},
            {"quit_game", u"The tide will wait for you.\nDo you want to quit the game?"},
            {"loading", u"def"},
            {"menu\\main\\start", u"Set sail"},
            // From a group nested in the subgroup.
            {"locations\\harbour\\compass", u"Brass compass"},
            {"locations\\harbour\\intro",
             u"Grandmother In\u00e8s left the lantern lit, but the keeper's log is gone."},
            // From the second document.
            {"locations\\lighthouse\\intro",
             u"Forty-two steps up to the lamp room.\nThe wind sings through every one."},
            {"characters\\names\\grandmother", u"In\u00e8s V\u00e5rdal"},
            {"characters\\names\\ferryman", u"Old J\u00f6rund"},
            {"locations\\harbour\\search_list\\net", u""},
            // The puzzles' document.
            {"minigame\\parol_word1", u"ANCHOR"},
            // The panel's and the story's document.
            {"inventory\\oil_flask", u"Flask of lamp oil"},
            {"Game_Title", u""},
        };
        for (const auto& c : cases)
            EXPECT_EQ(texts->GetText(c.path), c.text) << c.path;
    }

    // Searches the registry without taking a reference, which lets the packing test see the table
    // before anything has loaded it. Returns null when the name is not registered.
    static const cTextResource* FindStoryNotes()
    {
        tResourceRegistry& registry = cResourceManager::GetInstance()->GetRegistry<cTextResource>();
        const auto found = registry.find("story_notes");
        return found != registry.end() ? static_cast<const cTextResource*>(found->second) : nullptr;
    }

    fs::path m_previousDirectory;
    fs::path m_packDirectory;
};

TEST_F(DemoTextsTest, LocalizationHidesDataAndTextsResolve)
{
    MountAndLoadTexts("data", "localization");
    ExpectDemoTexts();

    // The document the game reads is the localization's copy.
    cResourceHandle<cXmlResource> main("texts_main");
    ASSERT_TRUE(main);
    EXPECT_NE(main->GetSource().GetPath().find("localization"), std::string::npos)
        << main->GetSource().GetPath();
    // Mounting and loading must leave the working directory alone.
    EXPECT_EQ(fs::current_path(), kDemoDirectory);
}

TEST_F(DemoTextsTest, DataTreeShapesMountUnderTheirNames)
{
    // The result is dropped: the call only makes the text manager exist before the first mount,
    // the same order as in MountAndLoadTexts.
    cTextManager::GetInstance();
    cResourceManager* manager = cResourceManager::GetInstance();
    manager->MountGroup("data");

    // Until the graphics types exist, images are plain data resources.
    const struct
    {
        const char* name;
        const char* pathEnd;
    } cases[] = {
        {"back", "data\\back.png"}, // hides menu\back.png
        {"button", "Sprites\\Button.PNG"}, {"map.old", "map.old.png"},
        {"readme", "data\\readme"},        {"notes", "notes.resource"}, // a list that declares nothing
    };
    tResourceRegistry& data = manager->GetRegistry<cDataResource>();
    for (const auto& c : cases)
    {
        const auto found = data.find(c.name);
        ASSERT_NE(found, data.end()) << c.name;
        const std::string& path = found->second->GetSource().GetPath();
        // Names are lower case and lose only their last extension, so map.old.png becomes
        // "map.old", while the path keeps its capitals, as in Sprites\Button.PNG.
        EXPECT_TRUE(path.ends_with(c.pathEnd)) << c.name << ": " << path;
    }
    EXPECT_EQ(data.count("Button"), 0u);
    EXPECT_EQ(data.count("story"), 0u);

    const cTextResource* notes = FindStoryNotes();
    ASSERT_NE(notes, nullptr);
    ASSERT_EQ(notes->GetTable().size(), 2u);
    // Each at() goes one level down, and a missing key throws, which fails the test.
    EXPECT_EQ(notes->GetTable().at("prologue").at("letter").at("opening"),
              u"Dear Mira,\nthe lamp must never go dark.");
    EXPECT_EQ(notes->GetTable().at("harbour").at("ferryman").at("greeting"), u"J\u00f6rund tips his cap.");
}

TEST_F(DemoTextsTest, PackedDemoGivesTheSameTexts)
{
    std::random_device random;
    // Stored in the member before the folder is created, so TearDown removes it even if a later
    // assertion ends the test.
    m_packDirectory = fs::temp_directory_path() /
                      ("kv2_demo_packs_" + std::to_string(random()) + "_" + std::to_string(random()));
    fs::create_directories(m_packDirectory);

    cTextManager::GetInstance();
    cResourceManager* manager = cResourceManager::GetInstance();
    manager->MountGroup("data");
    manager->MountGroup("localization");
    for (const char* group : {"data", "localization"})
    {
        cFileStream pack((m_packDirectory / (std::string("my_") + group)).string(), cFileStream::kOpenAlways,
                         cFileStream::kAccessReadWrite, cFileStream::kShareRead);
        ASSERT_TRUE(pack.IsOpen());
        ASSERT_TRUE(manager->PackGroup(group, &pack, 0)) << group;
    }
    // A copy, because DeleteManagers destroys the resource that owns the table.
    const cTextResource::tChapterTable declared = FindStoryNotes()->GetTable();
    DeleteManagers();

    // Only the packs are here, under names of their own, so the demo's loose folders cannot
    // satisfy these mounts.
    fs::current_path(m_packDirectory);
    MountAndLoadTexts("my_data", "my_localization");
    ASSERT_NE(cResourceManager::GetInstance()->FindGroup("my_data"), nullptr);
    // Proves that the texts checked next come from a pack.
    EXPECT_TRUE(cResourceManager::GetInstance()->FindGroup("my_data")->IsPack());
    ExpectDemoTexts();

    // The declared table comes back from its compiled form on its first reference.
    cTextResource* notes = const_cast<cTextResource*>(FindStoryNotes());
    ASSERT_NE(notes, nullptr);
    EXPECT_TRUE(notes->GetTable().empty());
    // The first reference triggers the load, so the comparison is made before Release gives that
    // reference back.
    notes->AddRef();
    EXPECT_EQ(notes->GetTable(), declared);
    notes->Release();
}
} // namespace
