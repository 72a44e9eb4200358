// Runs the real program on a copy of the demo, headless, as a player or CI would.
#include "engine/core/cMemoryStream.h"
#include "engine/graphics/cTextureResource.h"
#include "engine/models/ModelResourceTypes.h"
#include "engine/resources/cResource.h"
#include "engine/resources/cResourceGroup.h"
#include "engine/resources/cResourceManager.h"
#include "engine/resources/cTextManager.h"
#include "engine/scene/cSceneManager.h"
#include "engine/text/cFontResource.h"
#include "engine/widgets/WidgetTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class Kv2Process : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = fs::temp_directory_path() /
                 ("kv2_process_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        fs::create_directories(m_root / "home");
        fs::copy(fs::path(KV2_SOURCE_DIR) / "demo", m_root / "game", fs::copy_options::recursive);
        // What an earlier run of the game in the source tree left there is not part of the demo.
        for (const char* output : {"kv2.txt", "my_data", "my_localization"})
            fs::remove(m_root / "game" / output);
    }
    void TearDown() override { fs::remove_all(m_root); }

    fs::path ConfigFile() const { return m_root / "home" / "share" / "Corlin's games" / "kv2" / "kv2.xml"; }

    // Each run has its own HOME, XDG folders and lock folder, so tests run side by side.
    // The video driver is the offscreen one unless another is named.
    std::string Command(const std::string& arguments, const std::string& videoDriver = "offscreen") const
    {
        const std::string home = (m_root / "home").string();
        return "cd '" + (m_root / "game").string() + "' && HOME='" + home + "' XDG_DATA_HOME='" + home +
               "/share' XDG_RUNTIME_DIR='" + home + "' SDL_VIDEODRIVER=" + videoDriver +
               " SDL_AUDIODRIVER=dummy " +
               "ASAN_OPTIONS=detect_leaks=0 sh -c 'echo $$ > \"$0\"; exec \"$@\"' '" +
               (m_root / "pid").string() + "' '" + KV2_BINARY + "' " + arguments;
    }

    int Run(const std::string& arguments, const std::string& videoDriver = "offscreen") const
    {
        int status = std::system((Command(arguments, videoDriver) + " >/dev/null 2>&1").c_str());
        return WEXITSTATUS(status);
    }

    fs::path m_root;
};

const char* const kSavedConfig =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>\n\t<config>\n\t\t<item "
    "id=\"video.width\" value=\"800\"/>\n\t</config>\n</config>";

void WriteConfig(const fs::path& path)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << kSavedConfig;
}

void DeleteManagers()
{
    delete cTextManager::PeekInstance();
    delete cSceneManager::PeekInstance();
    delete cResourceManager::PeekInstance();
}

// A resource manager knowing every type the game registers before it mounts; the scene
// manager also gives templates their node types.
void FreshManagersWithTheGameTypes()
{
    DeleteManagers();
    RegisterTextureResourceTypes();
    RegisterModelResourceTypes();
    cFontResource::RegisterResourceType();
    cSceneManager::GetInstance();
    RegisterWidgetTypes();
    cTextManager::GetInstance();
}

// "name/type=bytes" of every resource of a mounted group, in group order. A folder's
// resource gives what a pack stores for it (its file, or its compiled form), a pack's
// entry what it holds.
std::vector<std::string> GroupContents(const std::string& group, bool fromPack)
{
    std::vector<std::string> out;
    const cResourceGroup* mounted = cResourceManager::GetInstance()->FindGroup(group);
    EXPECT_NE(mounted, nullptr) << group;
    if (!mounted)
        return out;
    EXPECT_EQ(mounted->IsPack(), fromPack) << group;
    for (cResource* resource : mounted->GetResources())
    {
        cMemoryStream bytes;
        if (fromPack)
            resource->GetSource().ReadAll(&bytes);
        else
            resource->WriteData(&bytes);
        out.push_back(resource->GetName() + "/" + resource->GetTypeName() + "=" +
                      std::string(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetSize()));
    }
    return out;
}
} // namespace

TEST_F(Kv2Process, RunsAFixedNumberOfFramesAndEndsWithTheLogFooter)
{
    ASSERT_EQ(Run("--frames 5"), 0);
    const std::string log = ReadFile(m_root / "game" / "kv2.txt");
    EXPECT_EQ(log.rfind("======== kv2 Log: ", 0), 0u) << log;
    EXPECT_NE(log.find("\n======== kv2 Log end: "), std::string::npos) << log;
}

TEST_F(Kv2Process, PackWritesBothPacksAndLeavesTheConfigurationAlone)
{
    WriteConfig(ConfigFile());
    ASSERT_EQ(Run("-pack"), 0);
    for (const char* name : {"my_data", "my_localization"})
    {
        const std::string pack = ReadFile(m_root / "game" / name);
        ASSERT_GE(pack.size(), 4u) << name;
        EXPECT_EQ(pack.substr(0, 4), "RDFZ") << name;
    }
    EXPECT_EQ(ReadFile(ConfigFile()), kSavedConfig);
}

// A pack that cannot be written leaves the one from an earlier run as it was; the other
// group is still packed, and no temporary file is left behind.
TEST_F(Kv2Process, PackThatCannotBeWrittenKeepsTheEarlierPack)
{
    const fs::path game = m_root / "game";
    std::ofstream(game / "my_data", std::ios::binary) << "earlier pack";
    fs::create_directory(game / "my_data.tmp"); // the temporary file cannot be made
    ASSERT_EQ(Run("-pack"), 0);
    EXPECT_EQ(ReadFile(game / "my_data"), "earlier pack");
    EXPECT_EQ(ReadFile(game / "my_localization").substr(0, 4), "RDFZ");
    EXPECT_FALSE(fs::exists(game / "my_localization.tmp"));
    const std::string log = ReadFile(game / "kv2.txt");
    EXPECT_NE(log.find("Packing the resource group data into my_data failed"), std::string::npos) << log;
}

// The packs "-pack" writes from the demo, mounted in a new run, give the same resources in
// the same order, with the same types and bytes, as the folders they were made from.
TEST_F(Kv2Process, PacksOfTheDemoMountBackAsTheFolders)
{
    ASSERT_EQ(Run("-pack"), 0);
    const fs::path previous = fs::current_path();
    fs::current_path(m_root / "game");

    FreshManagersWithTheGameTypes();
    cResourceManager::GetInstance()->MountGroup("data");
    cResourceManager::GetInstance()->MountGroup("localization");
    const std::vector<std::string> data = GroupContents("data", false);
    const std::vector<std::string> localization = GroupContents("localization", false);

    FreshManagersWithTheGameTypes();
    cResourceManager::GetInstance()->MountGroup("my_data");
    cResourceManager::GetInstance()->MountGroup("my_localization");
    const std::vector<std::string> packedData = GroupContents("my_data", true);
    const std::vector<std::string> packedLocalization = GroupContents("my_localization", true);

    DeleteManagers();
    fs::current_path(previous);

    // The demo holds every kind the game mounts: textures, models, motions, scene templates,
    // text tables, XML and plain data.
    EXPECT_GT(data.size(), 50u);
    for (const char* type : {"/texture=", "/alpha_texture=", "/model=", "/motion_resource=",
                             "/scene_resource=", "/text_resource=", "/xml=", "/data="})
    {
        EXPECT_TRUE(std::any_of(data.begin(), data.end(),
                                [type](const std::string& entry)
                                { return entry.find(type) != std::string::npos; }))
            << type;
    }
    ASSERT_EQ(packedData.size(), data.size());
    for (size_t i = 0; i < data.size(); ++i)
        EXPECT_TRUE(packedData[i] == data[i])
            << "entry " << i << ": " << data[i].substr(0, data[i].find('='));
    EXPECT_EQ(packedLocalization, localization);
    EXPECT_FALSE(localization.empty());

    // Motion files are packed as they are.
    const std::string motionType = "/motion_resource=";
    int motions = 0;
    for (const std::string& entry : packedData)
    {
        const size_t type = entry.find(motionType);
        if (type == std::string::npos)
            continue;
        const std::string name = entry.substr(0, type);
        const fs::path file = fs::path(KV2_SOURCE_DIR) / "demo" / "data" / "motions" / (name + ".motion");
        EXPECT_TRUE(entry.compare(type + motionType.size(), std::string::npos, ReadFile(file)) == 0) << name;
        ++motions;
    }
    EXPECT_GT(motions, 0);
}

// Without a window the game does not start, and the configuration it would save then holds
// nothing of the player's: it is left as it was.
TEST_F(Kv2Process, FailedWindowLeavesTheConfigurationAlone)
{
    WriteConfig(ConfigFile());
    EXPECT_EQ(Run("--frames 2", "no_such_driver"), 0);
    const std::string log = ReadFile(m_root / "game" / "kv2.txt");
    EXPECT_NE(log.find("Class registering failed"), std::string::npos) << log;
    EXPECT_EQ(ReadFile(ConfigFile()), kSavedConfig);
}

TEST_F(Kv2Process, PackIsAWholeArgument)
{
    ASSERT_EQ(Run("-packed --frames 2"), 0);
    EXPECT_FALSE(fs::exists(m_root / "game" / "my_data"));
}

TEST_F(Kv2Process, SecondInstanceLeavesTheFirstOnesLogAndConfigurationAlone)
{
    WriteConfig(ConfigFile());
    // The first copy runs until it is asked to quit.
    ASSERT_EQ(std::system(("(" + Command("") + ") >/dev/null 2>&1 &").c_str()), 0);
    const fs::path log = m_root / "game" / "kv2.txt";
    // Wait until the first copy has finished starting: its log stops growing.
    std::string first;
    for (int i = 0, still = 0; i < 300 && still < 4; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const std::string now = ReadFile(log);
        still = (!now.empty() && now == first) ? still + 1 : 0;
        first = now;
    }
    ASSERT_FALSE(first.empty());

    const std::string firstPid = ReadFile(m_root / "pid");
    fs::remove(m_root / "pid");

    EXPECT_EQ(Run("--frames 2"), 0);
    // The first copy may still be adding start-up lines; a second copy that had opened
    // the log would have cut it and left its own footer.
    const std::string after = ReadFile(log);
    EXPECT_EQ(after.compare(0, first.size(), first), 0) << after << "\n----- first:\n" << first;
    EXPECT_EQ(after.find("Log end"), std::string::npos) << after;
    EXPECT_EQ(ReadFile(ConfigFile()), kSavedConfig);

    // A termination request is a quit like the close box: the first copy ends cleanly.
    std::system(("kill -TERM " + firstPid).c_str());
    std::string ended;
    for (int i = 0; i < 200 && ended.find("Log end") == std::string::npos; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        ended = ReadFile(log);
    }
    EXPECT_NE(ended.find("\n======== kv2 Log end: "), std::string::npos) << ended;
}
