/*
 * Checks how resources are looked up, counted, created and given back, mostly through
 * cCountedResource, whose static counters record each load and unload. MountFolder puts files on
 * disk and mounts them; GetResource then takes a reference, the first reference loads, and the
 * last Release unloads while the resource stays registered. The tests compare the counters with
 * absolute numbers, so they need them at 0 when they start. Later tests cover handles, resource
 * lists, several threads at once and the container helpers.
 */
#include "ResourceFixture.h"

#include "engine/resources/ContainerHelpers.h"
#include "engine/resources/cDataResource.h"
#include "engine/resources/cResourceGroup.h"
#include "engine/resources/cResourceHandle.h"
#include "engine/resources/cXmlResource.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

class ResourceManagerTest : public cResourceFixture
{
protected:
    // A registered resource owned by a group mounted from a folder with these files.
    cResourceGroup* MountFolder(const std::string& name, const std::vector<std::string>& files)
    {
        // The content names the file, so a test can tell from the loaded bytes which file they
        // came from. All files are written before mounting, because a mounted group does not pick
        // up later ones.
        for (const std::string& file : files)
            WriteFile(fs::path(name) / file, "bytes of " + file);
        Manager()->MountGroup(name);
        return Manager()->FindGroup(name);
    }
};

TEST_F(ResourceManagerTest, LookUpIsExactAndEmptyNamesAreSilent)
{
    MountFolder("data", {"logo.png"});

    CaptureStderr();
    EXPECT_EQ(Manager()->GetResource<cCountedResource>(""), nullptr);
    EXPECT_EQ(GetCapturedStderr(), "");

    CaptureStderr();
    EXPECT_EQ(Manager()->GetResource<cCountedResource>("Logo"), nullptr);
    // The message carries the requested type and the name as it was asked for. Neither failed
    // look-up may load anything, which the load count of exactly 1 below confirms.
    EXPECT_NE(GetCapturedStderr().find("counted[Logo] not found"), std::string::npos);

    cCountedResource* logo = Manager()->GetResource<cCountedResource>("logo");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->GetReferenceCount(), 1);
    EXPECT_EQ(cCountedResource::s_loads, 1);
    EXPECT_EQ(logo->Release(), 0);
}

TEST_F(ResourceManagerTest, HasResourceTakesNoReferenceAndLogsNothing)
{
    MountFolder("data", {"splash.png"});

    CaptureStderr();
    EXPECT_TRUE(Manager()->HasResource<cCountedResource>("splash"));
    EXPECT_FALSE(Manager()->HasResource<cCountedResource>("Splash"));
    EXPECT_FALSE(Manager()->HasResource<cCountedResource>(""));
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_EQ(cCountedResource::s_loads, 0);

    // A count of 1 after this look-up shows that the earlier queries left no reference behind; one
    // kept by HasResource would make it 2.
    cCountedResource* splash = Manager()->GetResource<cCountedResource>("splash");
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->GetReferenceCount(), 1);
    EXPECT_EQ(splash->Release(), 0);
}

TEST_F(ResourceManagerTest, ReferencesLoadOnceAndUnloadOnce)
{
    MountFolder("data", {"logo.png"});
    cCountedResource* logo = Manager()->GetResource<cCountedResource>("logo");
    ASSERT_NE(logo, nullptr);
    // AddRef and Release return the new count. Only the steps from 0 to 1 and from 1 to 0 touch
    // the counters, so going to 2 and back leaves them alone.
    EXPECT_EQ(logo->AddRef(), 2);
    EXPECT_EQ(cCountedResource::s_loads, 1);
    EXPECT_EQ(logo->Release(), 1);
    EXPECT_EQ(cCountedResource::s_unloads, 0);
    EXPECT_EQ(logo->Release(), 0);
    EXPECT_EQ(cCountedResource::s_unloads, 1);

    // At 0 a release changes nothing and unloads nothing; the resource stays registered.
    EXPECT_EQ(logo->Release(), 0);
    EXPECT_EQ(cCountedResource::s_unloads, 1);
    EXPECT_EQ(Manager()->ReleaseResource(nullptr), -1);

    // The same object comes back and is loaded a second time, so pointers to an unloaded resource
    // stay usable while its group exists.
    EXPECT_EQ(Manager()->GetResource<cCountedResource>("logo"), logo);
    EXPECT_EQ(cCountedResource::s_loads, 2);
    EXPECT_EQ(logo->Release(), 0);
}

TEST_F(ResourceManagerTest, ReleaseDoesNothingWithoutRegisteredResources)
{
    // Nothing registered at all: the teardown guard answers.
    cCountedResource loose("loose", cResourceSource());
    EXPECT_EQ(loose.AddRef(), 1);
    EXPECT_EQ(loose.Release(), -1);
    // The count is still 1, so the guard answers before anything is decremented. AddRef has no
    // such guard and counted as usual.
    EXPECT_EQ(loose.GetReferenceCount(), 1);
    EXPECT_EQ(cCountedResource::s_unloads, 0);
}

TEST_F(ResourceManagerTest, AfterShutdownReleasesChangeNothing)
{
    MountFolder("data", {"logo.png"});
    cCountedResource* logo = Manager()->GetResource<cCountedResource>("logo");
    ASSERT_NE(logo, nullptr);
    Manager()->Shutdown();
    // Shutdown does not delete the resource: logo is still used here, and its count stays at 1
    // without an unload. Only the registration is gone, as the failed look-up below shows.
    EXPECT_EQ(logo->Release(), -1);
    EXPECT_EQ(logo->GetReferenceCount(), 1);
    EXPECT_EQ(cCountedResource::s_unloads, 0);
    EXPECT_EQ(Manager()->GetResource<cCountedResource>("logo"), nullptr);

    // Once the manager is gone, a release from a late destructor still does nothing.
    delete cResourceManager::PeekInstance();
    cCountedResource loose("loose", cResourceSource());
    EXPECT_EQ(loose.Release(), -1);
    // The release must not bring a new manager into being, which would otherwise outlive the
    // teardown it was called from.
    EXPECT_EQ(cResourceManager::PeekInstance(), nullptr);
}

TEST_F(ResourceManagerTest, CreationFallsBackToData)
{
    struct sCase
    {
        const char* extension;
        const char* type;
    };
    // Extensions are compared exactly, so "XML" falls back to data. A folder scan still finds the
    // type of a file such as Menu.XML because the lower-case form is what it looks up.
    const sCase cases[] = {
        {"xml", "xml"}, {"png", "counted"}, {"bin", "data"}, {"", "data"}, {"XML", "data"}};
    for (const sCase& c : cases)
    {
        // A created resource belongs to the caller until a group takes it, so the pointer is held
        // here and deleted. Its count starts at 0 and nothing is loaded yet.
        std::unique_ptr<cResource> resource(
            Manager()->CreateResourceByExtension(c.extension, "n", cResourceSource()));
        ASSERT_NE(resource, nullptr) << c.extension;
        EXPECT_STREQ(resource->GetTypeName(), c.type) << c.extension;
        EXPECT_EQ(resource->GetReferenceCount(), 0);
    }
    std::unique_ptr<cResource> unknown(Manager()->CreateResource("no_such_type", "n", cResourceSource()));
    EXPECT_STREQ(unknown->GetTypeName(), "data");

    // A second registration replaces the creator.
    Manager()->RegisterType("texture", &cDeclaredResource::Create);
    std::unique_ptr<cResource> replaced(Manager()->CreateResource("texture", "n", cResourceSource()));
    EXPECT_STREQ(replaced->GetTypeName(), "declared");
}

TEST_F(ResourceManagerTest, DataResourcesAreNotFoundByOtherFamilies)
{
    cResourceGroup* group = MountFolder("data", {"notes.bin"});
    ASSERT_EQ(group->GetResources().size(), 1u);
    // The unchecked cast relies on "bin" having no registered type and so becoming a data
    // resource.
    auto* notes = static_cast<cDataResource*>(group->GetResources()[0]);
    EXPECT_STREQ(notes->GetTypeName(), "data");
    // The name exists, but a look-up also asks for the type, and a data resource is neither of
    // these two. It is therefore reached through the group instead.
    EXPECT_EQ(Manager()->GetResource<cXmlResource>("notes"), nullptr);
    EXPECT_EQ(Manager()->GetResource<cCountedResource>("notes"), nullptr);

    EXPECT_EQ(notes->AddRef(), 1);
    const cMemoryStream& bytes = notes->GetData();
    // The bytes are copied into a string before Release, because the reference points into the
    // resource and its stream is empty once the last reference is gone.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetSize()),
              "bytes of notes.bin");
    EXPECT_EQ(notes->Release(), 0);
    EXPECT_EQ(notes->GetData().GetSize(), 0u);
}

TEST_F(ResourceManagerTest, XmlResourceKeepsItsTreeAndReportsMissingSources)
{
    WriteFile("data/menu.xml", "<menu><item name=\"start\"/></menu>");
    WriteFile("data/broken.xml", "<menu><item></wrong></menu>");
    WriteFile("data/gone.xml", "<a/>");
    Manager()->MountGroup("data");
    // Removed after the scan, so the resource is registered but its source can no longer be read.
    fs::remove("data/gone.xml");

    cXmlResource* menu = Manager()->GetResource<cXmlResource>("menu");
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->GetRoot().FindChild("item"), nullptr);
    EXPECT_EQ(menu->Release(), 0);
    // Unloading keeps the parsed tree.
    EXPECT_NE(menu->GetRoot().FindChild("item"), nullptr);

    // A file that does not parse still gives a resource with a reference to release; only its tree
    // is empty. Callers cannot take a non-null pointer as proof of good content.
    cXmlResource* broken = Manager()->GetResource<cXmlResource>("broken");
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->GetRoot().GetFirstChild(), nullptr);
    EXPECT_EQ(broken->Release(), 0);

    cXmlResource* gone = Manager()->GetResource<cXmlResource>("gone");
    ASSERT_NE(gone, nullptr);
    // Load is called directly because GetResource does not pass its result on: it returned the
    // resource even though the file is missing.
    EXPECT_FALSE(gone->Load());
    EXPECT_EQ(gone->Release(), 0);
}

TEST_F(ResourceManagerTest, HandlesHoldExactlyOneReference)
{
    MountFolder("data", {"a.png", "b.png"});
    cCountedResource* a = nullptr;
    {
        cResourceHandle<cCountedResource> first("a");
        ASSERT_TRUE(first);
        a = first.Get();
        EXPECT_EQ(a->GetReferenceCount(), 1);

        cResourceHandle<cCountedResource> copy(first);
        EXPECT_EQ(a->GetReferenceCount(), 2);

        cResourceHandle<cCountedResource> other(std::string("b"));
        cCountedResource* b = other.Get();
        // The old resource is released and the new one referenced: b falls from 1 to 0 and is
        // unloaded, while a rises from 2 to 3, held by first, copy and other.
        other = first;
        EXPECT_EQ(a->GetReferenceCount(), 3);
        EXPECT_EQ(b->GetReferenceCount(), 0);

        // Assigning a handle to itself keeps the resource loaded.
        const int unloads = cCountedResource::s_unloads;
        auto& same = other;
        other = same;
        EXPECT_EQ(a->GetReferenceCount(), 3);
        EXPECT_EQ(cCountedResource::s_unloads, unloads);

        // Moves copy from a to b, so a goes from 3 to 2 and b from 0 to 1, with the same object b
        // coming back.
        copy.SetByName("b");
        EXPECT_EQ(copy.Get(), b);
        EXPECT_EQ(a->GetReferenceCount(), 2);
        EXPECT_EQ(b->GetReferenceCount(), 1);

        // A failed look-up still lets go of what the handle held: it ends up empty and b returns
        // to 0, rather than keeping the old resource.
        copy.SetByName("missing");
        EXPECT_FALSE(copy);
        EXPECT_EQ(b->GetReferenceCount(), 0);

        cResourceHandle<cCountedResource> empty("");
        EXPECT_FALSE(empty);
    }
    // At the end of the block only first and other still held a, so its count goes from 2 to 0.
    // The pointer stays valid because the group owns the object.
    EXPECT_EQ(a->GetReferenceCount(), 0);
}

TEST_F(ResourceManagerTest, ResourceListDeclaresResources)
{
    WriteFile("fonts.resource", R"(<resources>
  <resource name="Big Font" type="declared" size="32"><glyph/><glyph/></resource>
  <resource name="small" type="declared" size="8"/>
  <resource type="declared" size="1"/>
  <resource name="untyped"/>
  <resource name="odd" type="no_such_type"/>
  <other name="ignored" type="declared"/>
  <group><resource name="nested" type="declared"/></group>
</resources>)");
    // Receives the created resources. They are in no group, so the test owns them and deletes them
    // at the end.
    std::vector<cResource*> declared;
    CaptureStderr();
    Manager()->LoadResourceList((m_root / "fonts.resource").string(), &declared);
    const std::string log = GetCapturedStderr();
    EXPECT_NE(log.find("without \"name\""), std::string::npos);
    EXPECT_NE(log.find("without \"type\""), std::string::npos);

    // Big Font, small and odd remain. The elements without a name or a type are logged and
    // skipped, "other" is not a resource element, and "nested" is not a direct child of the root.
    ASSERT_EQ(declared.size(), 3u);
    auto* big = dynamic_cast<cDeclaredResource*>(declared[0]);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->GetName(), "Big Font");
    EXPECT_EQ(big->m_size, "32");
    EXPECT_EQ(big->m_children, 2);
    EXPECT_EQ(declared[1]->GetName(), "small");
    // An unregistered type does not drop the element: it becomes a data resource with an empty
    // source.
    EXPECT_STREQ(declared[2]->GetTypeName(), "data");
    EXPECT_EQ(declared[2]->GetName(), "odd");
    EXPECT_EQ(declared[2]->GetSource().GetSize(), 0u);
    for (cResource* resource : declared)
        delete resource;

    // A list that cannot be opened adds nothing.
    std::vector<cResource*> none;
    Manager()->LoadResourceList((m_root / "missing.resource").string(), &none);
    EXPECT_TRUE(none.empty());
}

TEST_F(ResourceManagerTest, ConcurrentLookUpsAndReleasesKeepTheCount)
{
    MountFolder("data", {"shared.png"});
    std::vector<std::thread> threads;
    // Four threads take and drop two references 2000 times, 16000 in all. The count can reach 0 in
    // between, so loading and unloading also run against look-ups from other threads.
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            []
            {
                for (int i = 0; i < 2000; ++i)
                {
                    cResourceHandle<cCountedResource> handle("shared");
                    cResourceHandle<cCountedResource> copy(handle);
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    cCountedResource* shared = Manager()->GetResource<cCountedResource>("shared");
    ASSERT_NE(shared, nullptr);
    // A result of 0 shows that no reference was lost or left over. This last look-up adds one load
    // and one unload, or neither side of the equality below would be complete.
    EXPECT_EQ(shared->Release(), 0);
    EXPECT_EQ(cCountedResource::s_loads.load(), cCountedResource::s_unloads.load());
}

TEST(ContainerHelpersTest, FindStringIndexAndDeleteMapValues)
{
    // The result is the index of the first exact match: "a" stands at 1 and 3 and gives 1, and "A"
    // is a different string. An empty string is searched for like any other, so it gives 0 in the
    // list that holds one and -1 in the empty list.
    EXPECT_EQ(FindStringIndex({}, ""), -1);
    const std::vector<std::string> names = {"", "a", "b", "a", "A"};
    EXPECT_EQ(FindStringIndex(names, ""), 0);
    EXPECT_EQ(FindStringIndex(names, "a"), 1);
    EXPECT_EQ(FindStringIndex(names, "A"), 4);
    EXPECT_EQ(FindStringIndex(names, "c"), -1);

    // Each value reports its deletion to a list of this run, so a repeated run starts empty.
    std::vector<std::string> deleted;
    struct sTracked
    {
        // The log is only pointed to, so it must outlive every object that reports to it.
        sTracked(std::string n, std::vector<std::string>* log) : name(std::move(n)), deletions(log) {}
        virtual ~sTracked() { deletions->push_back(name); }
        std::string name;
        std::vector<std::string>* deletions;
    };
    std::map<std::string, sTracked*> map = {{"b", new sTracked("b", &deleted)},
                                            {"a", new sTracked("a", &deleted)}};
    // Values are deleted in key order, so "a" is reported before "b" although "b" was inserted
    // first. The map must also be emptied, or it would keep pointers to deleted objects.
    DeleteMapValues(map);
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(deleted, (std::vector<std::string>{"a", "b"}));
}
} // namespace
