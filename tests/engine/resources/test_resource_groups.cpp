#include "ResourceFixture.h"

#include "engine/core/cFileStream.h"
#include "engine/resources/cDataResource.h"
#include "engine/resources/cResourceGroup.h"
#include "engine/resources/cXmlResource.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

class ResourceGroupTest : public cResourceFixture
{
protected:
    // "name/type" of every resource of the group, in the order the group added them.
    std::vector<std::string> Listing(const std::string& group)
    {
        std::vector<std::string> out;
        const cResourceGroup* found = Manager()->FindGroup(group);
        if (!found)
            return out;
        for (const cResource* resource : found->GetResources())
            out.push_back(resource->GetName() + "/" + resource->GetTypeName());
        return out;
    }

    // The bytes of the file the look-up finds, read through the resource's source.
    std::string FoundBytes(const std::string& name)
    {
        cCountedResource* resource = Manager()->GetResource<cCountedResource>(name);
        if (!resource)
            return "<not found>";
        cMemoryStream bytes;
        resource->GetSource().ReadAll(&bytes);
        resource->Release();
        return std::string(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetSize());
    }
};

TEST_F(ResourceGroupTest, ScannedFilesAreNamedAfterTheirFileNames)
{
    WriteFile("data/Sprites/Button.PNG", "button");
    WriteFile("data/a.b.png", "a.b");
    WriteFile("data/readme", "readme");
    WriteFile("data/Menu.XML", "<menu/>");
    Manager()->MountGroup("data");

    // Subfolders first, then the folder's own files; each listing in byte order.
    EXPECT_EQ(Listing("data"),
              (std::vector<std::string>{"button/counted", "menu/xml", "a.b/counted", "readme/data"}));
    EXPECT_EQ(FoundBytes("button"), "button");
    EXPECT_EQ(FoundBytes("a.b"), "a.b");

    // Sources are absolute: the current directory, a backslash and the file name.
    const cResource* readme = Manager()->FindGroup("data")->GetResources()[3];
    const std::string path = readme->GetSource().GetPath();
    EXPECT_EQ(path.substr(path.size() - 12), "\\data\\readme");
    EXPECT_EQ(path.find('/'), std::string::npos);
    EXPECT_EQ(path[0], '\\');
}

TEST_F(ResourceGroupTest, LaterAdditionsHideEarlierOnes)
{
    // A folder's own file hides the same name below it; of sibling folders, the later in
    // byte order wins ("B" sorts before "a"); a later group hides an earlier one.
    WriteFile("data/x.png", "outer");
    WriteFile("data/menu/x.png", "inner");
    WriteFile("data/B/y.png", "upper B");
    WriteFile("data/a/y.png", "lower a");
    WriteFile("data/z.png", "first group");
    WriteFile("extra/z.png", "second group");
    Manager()->MountGroup("data");
    Manager()->MountGroup("extra");

    EXPECT_EQ(FoundBytes("x"), "outer");
    EXPECT_EQ(FoundBytes("y"), "lower a");
    EXPECT_EQ(FoundBytes("z"), "second group");
    // Both stay owned by their groups.
    EXPECT_EQ(Listing("data").size(), 5u);
}

TEST_F(ResourceGroupTest, HiddenEntriesAreSkippedAtAnyDepth)
{
    WriteFile("data/.svn/top.png", "");
    WriteFile("data/deep/er/.svn/entries.png", "");
    WriteFile("data/deep/er/.svn/sub/more.png", "");
    WriteFile("data/.git/objects/pack.png", "");
    WriteFile("data/.gitignore", "*.tmp");
    WriteFile("data/deep/.kept.png.swp", "");
    WriteFile("data/deep/.png", "");
    WriteFile("data/deep/er/kept.png", "");
    Manager()->MountGroup("data");
    EXPECT_EQ(Listing("data"), (std::vector<std::string>{"kept/counted"}));
}

TEST_F(ResourceGroupTest, ResourceListsDeclareOrBecomeData)
{
    WriteFile("data/fonts.resource", R"(<resources>
  <resource name="Title" type="declared" size="24"/>
  <resource name="body" type="declared" size="12"/>
</resources>)");
    WriteFile("data/notes.resource", "");
    WriteFile("data/other.resource", "<resources><item/></resources>");
    Manager()->MountGroup("data");

    EXPECT_EQ(Listing("data"),
              (std::vector<std::string>{"Title/declared", "body/declared", "notes/data", "other/data"}));
    cDeclaredResource* title = Manager()->GetResource<cDeclaredResource>("Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->m_size, "24");
    title->Release();
    // The list file itself is the data resource's source.
    const cResource* notes = Manager()->FindGroup("data")->GetResources()[2];
    EXPECT_NE(notes->GetSource().GetPath().find("notes.resource"), std::string::npos);
}

// A list's faults name the list file as the system writes its path.
TEST_F(ResourceGroupTest, ResourceListFaultsNameTheFileAsTheSystemWritesIt)
{
    WriteFile("data/half.resource", "<resources><resource type=\"declared\"/></resources>");
    WriteFile("data/cut.resource", "<resources><resource name=\"x\" ty");
    testing::internal::CaptureStderr();
    Manager()->MountGroup("data");
    const std::string log = testing::internal::GetCapturedStderr();
    const std::string folder = (fs::current_path() / "data").string();
    EXPECT_NE(log.find("Resource list " + folder + "/half.resource: a \"resource\" element without \"name\""),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(folder + "/cut.resource: line 1: XML document ends inside a tag"), std::string::npos)
        << log;
}

TEST_F(ResourceGroupTest, MountingIsOnceAndLeavesTheCurrentDirectory)
{
    WriteFile("data/one.png", "");
    const fs::path before = fs::current_path();
    Manager()->MountGroup("data");
    EXPECT_EQ(fs::current_path(), before);

    WriteFile("data/two.png", "");
    Manager()->MountGroup("data");
    EXPECT_EQ(Listing("data"), (std::vector<std::string>{"one/counted"}));
}

TEST_F(ResourceGroupTest, MissingNameGivesAnEmptyGroupWithAWarning)
{
    // Files in the current directory and above it must not be mounted through a name that
    // matches nothing.
    WriteFile("here.png", "");
    WriteFile("sub/below.png", "");
    for (const char* name : {"nothing_here", "", ".", ".."})
    {
        CaptureStderr();
        Manager()->MountGroup(name);
        const std::string log = GetCapturedStderr();
        ASSERT_NE(Manager()->FindGroup(name), nullptr) << name;
        EXPECT_TRUE(Listing(name).empty()) << name;
        EXPECT_NE(log.find(std::string("Warning: Resource group ") + name + ":"), std::string::npos)
            << name << ": " << log;
    }
}

TEST_F(ResourceGroupTest, EmptyFolderGivesAnEmptyGroupSilently)
{
    fs::create_directories("data/empty");
    CaptureStderr();
    Manager()->MountGroup("data");
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_TRUE(Listing("data").empty());
}
} // namespace

namespace
{
// Refuses to load, as a broken file would.
class cBrokenResource : public cCountedResource
{
public:
    using cCountedResource::cCountedResource;
    static cResource* Create(const std::string& name, const cResourceSource& source)
    {
        return new cBrokenResource(name, source);
    }
    bool Load() override { return false; }
    const char* GetTypeName() const override { return "broken"; }
};
} // namespace

// A resource that fails to load is named with its type and its group or pack, and with its file
// in "/" form; one declared in a list has nothing to load and is not reported.
TEST_F(ResourceGroupTest, ALoadFailureNamesTheResourceAndItsGroupOrPack)
{
    Manager()->RegisterType("broken", &cBrokenResource::Create);
    Manager()->RegisterExtension("bad", "broken");
    WriteFile("data/images/Wall.bad", "damaged");
    WriteFile("data/list.resource", R"(<resources><resource name="declared" type="broken"/></resources>)");
    Manager()->MountGroup("data");
    {
        cFileStream out("packed", cFileStream::kOpenAlways, cFileStream::kAccessReadWrite,
                        cFileStream::kShareRead);
        ASSERT_TRUE(Manager()->PackGroup("data", &out, 0));
    }
    struct Case
    {
        const char* group;
        const char* expected;
    };
    const Case cases[] = {
        {"data", "Error: The broken resource wall of the group data could not be loaded from "},
        {"packed", "Error: The broken resource wall of the pack packed could not be loaded\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.group);
        delete cResourceManager::PeekInstance();
        Manager()->RegisterType("broken", &cBrokenResource::Create);
        Manager()->RegisterExtension("bad", "broken");
        Manager()->MountGroup(c.group);
        CaptureStderr();
        cResource* wall = Manager()->GetResource<cCountedResource>("wall");
        const std::string said = GetCapturedStderr();
        ASSERT_NE(wall, nullptr);
        wall->Release();
        EXPECT_NE(said.find(c.expected), std::string::npos) << said;
        if (std::string(c.group) != "data")
            continue;
        EXPECT_NE(said.find((m_root / "data" / "images" / "Wall.bad").string() + "\n"), std::string::npos)
            << said;
        CaptureStderr();
        cResource* declared = Manager()->GetResource<cCountedResource>("declared");
        EXPECT_EQ(GetCapturedStderr(), "");
        ASSERT_NE(declared, nullptr);
        declared->Release();
    }
}
