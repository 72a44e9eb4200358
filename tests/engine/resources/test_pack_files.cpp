/*
 * Packs mounted groups with PackGroup and checks the result from two sides: sParsedPack takes the
 * bytes apart by its own arithmetic, and a restarted manager mounts the same file again. The usual
 * path is WriteFile, MountGroup, PackTo, Restart, a rename of the pack to the source's name, and
 * MountGroup once more. Whatever a later comparison needs from the first run has to be copied out
 * before Restart, which deletes the manager. Further tests damage fields or blocks of a good pack
 * and look at the log, or read one pack from several threads.
 */
#include "ResourceFixture.h"

#include "engine/archiver/cArchiver.h"
#include "engine/core/StreamHelpers.h"
#include "engine/core/cFileStream.h"
#include "engine/core/cMemoryStream.h"
#include "engine/resources/cDataResource.h"
#include "engine/resources/cResourceGroup.h"
#include "engine/resources/cXmlResource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace
{
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// Reads little-endian by taking the highest byte first and shifting it up: the bytes 04 00 00 00
// give 4. A position past the end makes at() throw, so a short pack fails the test instead of
// reading foreign memory.
u32 GetU32(const std::string& bytes, size_t at)
{
    u32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | u8(bytes.at(at + size_t(i)));
    return value;
}

// The inverse of GetU32, lowest byte first: 0x0CCCCCCD is written as CD CC CC 0C. It overwrites
// four existing bytes and never lengthens the string, so the offsets of everything behind them
// stay valid.
void PutU32(std::string& bytes, size_t at, u32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes.at(at + size_t(i)) = char(u8(value >> (8 * i)));
}

// An independent reading of a pack file, to check what the writer produced.
struct sParsedPack
{
    // Names the method that packed the header block only. The data blocks choose theirs one by
    // one, through the method index of their entry.
    std::string headerMethod;
    std::vector<std::string> methods, types, names;
    // Position of the entry count, right behind the packed header. The directory starts 4 bytes
    // later and the data blocks follow it.
    size_t countOffset = 0;
    struct sEntry
    {
        // The order in which the five fields lie in the file, 4 bytes each, 20 bytes per entry.
        // The type, name and method fields are indexes into the three tables.
        u32 offset, size, type, name, method;
    };
    std::vector<sEntry> entries;

    // Uses EXPECT throughout, because the ASSERT macros return from the function and cannot be
    // used in a constructor. Tests that index the tables afterwards check the sizes themselves
    // where it matters.
    explicit sParsedPack(const std::string& bytes)
    {
        EXPECT_EQ(bytes.substr(0, 4), "RDFZ");
        // The fixed parts are 12 bytes: magic, method length and header size. With the 4 letters
        // of "Zlib" the header size stands at 12, the packed header at 16, and the count at 16
        // plus the header size.
        const u32 methodLength = GetU32(bytes, 4);
        headerMethod = bytes.substr(8, methodLength);
        const u32 headerSize = GetU32(bytes, 8 + methodLength);
        cMemoryStream stored;
        stored.Write(bytes.data() + 12 + methodLength, headerSize);
        cMemoryStream header;
        EXPECT_TRUE(cArchiver::GetInstance()->Decompress(&stored, &header, headerMethod));
        // Decompress has just written to this stream, so it is rewound to let the tables be read
        // from their start. They have no offsets of their own and must be read in the order
        // methods, types, names.
        header.Seek(0, 0);
        EXPECT_TRUE(ReadStringVector(&header, &methods));
        EXPECT_TRUE(ReadStringVector(&header, &types));
        EXPECT_TRUE(ReadStringVector(&header, &names));
        countOffset = 12 + methodLength + headerSize;
        const u32 count = GetU32(bytes, countOffset);
        for (u32 i = 0; i < count; ++i)
        {
            const size_t at = countOffset + 4 + 20 * size_t(i);
            entries.push_back({GetU32(bytes, at), GetU32(bytes, at + 4), GetU32(bytes, at + 8),
                               GetU32(bytes, at + 12), GetU32(bytes, at + 16)});
        }
    }
};

class PackFileTest : public cResourceFixture
{
protected:
    // Packs a mounted group into a file and returns the file's bytes.
    std::string PackTo(const std::string& group, const std::string& file, int mode = 0)
    {
        {
            // The inner scope destroys the stream before ReadFile opens the same file, so the
            // bytes are not read while the writer still has them in hand.
            cFileStream out(file, cFileStream::kOpenAlways, cFileStream::kAccessReadWrite,
                            cFileStream::kShareRead);
            EXPECT_TRUE(Manager()->PackGroup(group, &out, mode));
        }
        return ReadFile(file);
    }

    // A fresh manager, as in a new run of the program.
    void Restart()
    {
        // Every resource and group pointer obtained earlier must be dropped before this call.
        // Registrations go with the manager too, which is why they are repeated below.
        delete cResourceManager::PeekInstance();
        cResourceManager* manager = Manager();
        // A pack's type table says "counted" for png files, while a folder scan reaches the same
        // creator through the extension and "texture". Both registrations are needed for the two
        // ways of mounting to give equal resources.
        manager->RegisterType("counted", &cCountedResource::Create);
        manager->RegisterType("texture", &cCountedResource::Create);
        manager->RegisterExtension("png", "texture");
        manager->RegisterType("declared", &cDeclaredResource::Create);
    }

    // name/type and the plain bytes of every resource, in group order.
    std::vector<std::string> Contents(const std::string& group)
    {
        // The group must be mounted, as the pointer from FindGroup is used unchecked. The result
        // of ReadAll is ignored, so a resource without a source shows up with nothing after the
        // "=".
        std::vector<std::string> out;
        for (const cResource* resource : Manager()->FindGroup(group)->GetResources())
        {
            cMemoryStream bytes;
            resource->GetSource().ReadAll(&bytes);
            out.push_back(resource->GetName() + "/" + resource->GetTypeName() + "=" +
                          std::string(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetSize()));
        }
        return out;
    }

    std::string FoundBytes(const std::string& name)
    {
        // The look-up takes a reference, which is given back before returning, so a test can call
        // this repeatedly without keeping the resource loaded. The bytes come from the source and
        // not from what the resource has loaded.
        cCountedResource* resource = Manager()->GetResource<cCountedResource>(name);
        if (!resource)
            return "<not found>";
        cMemoryStream bytes;
        resource->GetSource().ReadAll(&bytes);
        resource->Release();
        return std::string(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetSize());
    }

    void WriteTree()
    {
        // The two x.png files share a name so that one hides the other, the run of 20000 equal
        // letters compresses well, and the list adds a resource that has no file of its own.
        WriteFile("data/x.png", "outer x");
        WriteFile("data/menu/x.png", "inner x");
        WriteFile("data/menu/menu.xml", "<menu><item/></menu>");
        WriteFile("data/big.bin", std::string(20000, 'z'));
        WriteFile("data/empty.bin", "");
        WriteFile("data/fonts.resource", "<r><resource name=\"Title\" type=\"declared\" size=\"24\"/></r>");
    }
};

TEST_F(PackFileTest, RoundTripKeepsNamesTypesBytesAndHiding)
{
    WriteTree();
    Manager()->MountGroup("data");
    // The order of this listing matters as much as its content: later resources hide earlier ones.
    // The inner x comes before the outer x, and a pack that swapped them would make the look-up of
    // "x" give "inner x".
    const std::vector<std::string> tree = Contents("data");
    PackTo("data", "packed");

    Restart();
    // The folder has to go first, since a file cannot be renamed onto a folder. Taking over the
    // name "data" lets the same group name be used before and after packing.
    fs::remove_all("data");
    fs::rename("packed", "data");
    Manager()->MountGroup("data");
    ASSERT_TRUE(Manager()->FindGroup("data")->IsPack());
    EXPECT_EQ(Contents("data"), tree);
    EXPECT_EQ(FoundBytes("x"), "outer x");

    // The empty file, compressed like the rest, reads back as empty bytes and not as a failure.
    bool foundEmpty = false;
    for (const cResource* resource : Manager()->FindGroup("data")->GetResources())
    {
        if (resource->GetName() != "empty")
            continue;
        foundEmpty = true;
        cMemoryStream bytes;
        // Five old bytes are put in first, so the check for size 0 shows that ReadAll replaces the
        // buffer's content and does not merely add nothing to it.
        bytes.Write("stale", 5);
        EXPECT_TRUE(resource->GetSource().ReadAll(&bytes));
        EXPECT_EQ(bytes.GetSize(), 0u);
    }
    EXPECT_TRUE(foundEmpty);

    cXmlResource* menu = Manager()->GetResource<cXmlResource>("menu");
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(menu->GetRoot().FindChild("item"), nullptr);
    menu->Release();
}

TEST_F(PackFileTest, TablesAndEntriesAsWritten)
{
    // Folder "one" is scanned before "two", and both before the files beside them. The entries are
    // therefore first a, second a, b and raw, which is what the indexes 0 to 3 below rely on.
    WriteFile("data/one/a.png", "first a");
    WriteFile("data/two/a.png", "second a");
    WriteFile("data/b.bin", std::string(5000, 'b'));
    WriteFile("data/list.resource", "<r><resource name=\"raw\" type=\"declared\"/></r>");
    Manager()->MountGroup("data");
    // The declared resource has no source; give the pack something to store raw.
    const std::string bytes = PackTo("data", "packed");
    const sParsedPack pack(bytes);

    ASSERT_GE(pack.methods.size(), 2u);
    EXPECT_EQ(pack.methods[0], "");
    EXPECT_EQ(pack.methods[1], "Zlib");
    EXPECT_EQ(pack.headerMethod, "Zlib");
    EXPECT_EQ(pack.types, (std::vector<std::string>{"counted", "data", "declared"}));
    // Two resources named "a" share one entry of the name table.
    EXPECT_EQ(pack.names, (std::vector<std::string>{"a", "b", "raw"}));
    ASSERT_EQ(pack.entries.size(), 4u);
    EXPECT_EQ(pack.entries[0].name, 0u);
    EXPECT_EQ(pack.entries[1].name, 0u);

    // Compressible data is compressed in mode 0; a resource that is not compressible is
    // stored as is, with method 0.
    EXPECT_EQ(pack.methods[pack.entries[2].method], "Zlib");
    EXPECT_LT(pack.entries[2].size, 5000u);
    EXPECT_EQ(pack.entries[3].method, 0u);
    EXPECT_EQ(pack.entries[3].size, 0u);

    // Blocks follow each other after the directory.
    u32 expected = u32(pack.countOffset + 4 + 20 * pack.entries.size());
    for (const auto& entry : pack.entries)
    {
        EXPECT_EQ(entry.offset, expected);
        expected += entry.size;
    }
    EXPECT_EQ(expected, bytes.size());

    Restart();
    fs::remove_all("data");
    fs::rename("packed", "data");
    Manager()->MountGroup("data");
    EXPECT_EQ(FoundBytes("a"), "second a");
}

TEST_F(PackFileTest, StoredEntriesHoldTheirRawBytes)
{
    // A group of uncompressible declared resources, packed from memory.
    WriteFile("data/big.bin", std::string(3000, 'q'));
    Manager()->MountGroup("data");
    cResourceGroup* group = Manager()->FindGroup("data");
    // Points at the same file as the scanned resource, so equal bytes are packed twice and only
    // the resource's type decides whether they are compressed. The group takes ownership, hence no
    // delete here.
    auto* raw = new cDeclaredResource("raw", cResourceSource((m_root / "data" / "big.bin").string()));
    group->Add(raw);
    cMemoryStream out;
    ASSERT_TRUE(Manager()->PackGroup("data", &out, 0));
    const std::string bytes(reinterpret_cast<const char*>(out.GetData()), out.GetSize());
    const sParsedPack pack(bytes);
    ASSERT_EQ(pack.entries.size(), 2u);
    EXPECT_EQ(pack.entries[1].method, 0u);
    EXPECT_EQ(bytes.substr(pack.entries[1].offset, pack.entries[1].size), std::string(3000, 'q'));
    // Mode 2 stores everything.
    ASSERT_TRUE(Manager()->PackGroup("data", &out, 2));
    // Both packs go into the same stream. If the second were appended, parsing from byte 0 would
    // find the mode 0 pack again, so this also shows that the earlier content was replaced.
    const std::string stored(reinterpret_cast<const char*>(out.GetData()), out.GetSize());
    const sParsedPack storedPack(stored);
    EXPECT_EQ(storedPack.entries[0].method, 0u);
    EXPECT_EQ(storedPack.entries[0].size, 3000u);
}

TEST_F(PackFileTest, EmptyGroupWritesAnEmptyDirectory)
{
    fs::create_directories("data");
    Manager()->MountGroup("data");
    const std::string bytes = PackTo("data", "packed");
    const sParsedPack pack(bytes);
    EXPECT_EQ(pack.methods[0], "");
    EXPECT_TRUE(pack.types.empty());
    EXPECT_TRUE(pack.names.empty());
    EXPECT_TRUE(pack.entries.empty());
    // The method table has its first entry even with nothing to pack, and the count of 0 is still
    // written: the file ends right after those 4 bytes.
    EXPECT_EQ(bytes.size(), pack.countOffset + 4);
    // The stream is null here, so an unknown group has to be turned down before anything is
    // written.
    EXPECT_FALSE(Manager()->PackGroup("not_mounted", nullptr, 0));

    // Packing truncates what the file held before.
    WriteFile("longer", std::string(10000, 'x'));
    EXPECT_EQ(PackTo("data", "longer"), bytes);
}

TEST_F(PackFileTest, FileWinsOverFolder)
{
    // A file "data" and a folder "Data" can stand side by side on a case-sensitive file system. A
    // mount that ignores case has both to choose from, and the different contents show which one
    // it took.
    WriteFile("src/p.png", "from the pack");
    Manager()->MountGroup("src");
    PackTo("src", "data");
    WriteFile("Data/p.png", "from the folder");
    Restart();
    Manager()->MountGroup("data");
    EXPECT_TRUE(Manager()->FindGroup("data")->IsPack());
    EXPECT_EQ(FoundBytes("p"), "from the pack");
}

TEST_F(PackFileTest, EntriesReadConcurrentlyFromOnePack)
{
    for (int i = 0; i < 8; ++i)
        WriteFile("data/f" + std::to_string(i) + ".bin", std::string(50000 + i, char('a' + i)));
    Manager()->MountGroup("data");
    PackTo("data", "packed");
    Restart();
    fs::remove_all("data");
    fs::rename("packed", "data");
    Manager()->MountGroup("data");
    // The threads share this reference to the group's own vector, so nothing may be mounted or
    // removed until they are joined.
    const std::vector<cResource*>& resources = Manager()->FindGroup("data")->GetResources();
    ASSERT_EQ(resources.size(), 8u);

    // One thread per entry: the windows share the one open file, and each read must find
    // the file position where its own seek put it.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (size_t i = 0; i < resources.size(); ++i)
    {
        threads.emplace_back(
            [&resources, &wrong, i]
            {
                // Entry i belongs to file f0 to f7 of the same number because the scan lists them
                // in byte order. Each has its own letter and its own length, so bytes from a
                // neighbour's block cannot pass as correct.
                const std::string expected(50000 + i, char('a' + i));
                for (int round = 0; round < 40; ++round)
                {
                    cMemoryStream bytes;
                    const bool ok = resources[i]->GetSource().ReadAll(&bytes);
                    // The size is compared before memcmp, which would otherwise read past the end
                    // of a buffer that came back too short.
                    if (!ok || bytes.GetSize() != expected.size() ||
                        std::memcmp(bytes.GetData(), expected.data(), expected.size()) != 0)
                        ++wrong;
                }
            });
    }
    // Joined before the counter is read, and before the vector, the counter and the lambda's other
    // references go out of scope.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, 0);
}

// Each damage is applied to a good pack of three entries; the pack must be refused as a
// whole, logged, and the program must go on.
TEST_F(PackFileTest, DamagedPacksAreRefusedWhole)
{
    WriteFile("src/a.png", "alpha");
    WriteFile("src/b.png", std::string(4000, 'b'));
    WriteFile("src/c.xml", "<c/>");
    Manager()->MountGroup("src");
    const std::string good = PackTo("src", "good");
    const sParsedPack pack(good);
    // Start of the first entry. Entry k begins at directory + 20 * k, so directory + 40 + 16 is
    // the method index of the third entry and directory + 20 + 4 the size of the second.
    const size_t directory = pack.countOffset + 4;

    struct sDamage
    {
        const char* what;
        std::string bytes;
    };
    // Works on a fresh copy of the good pack each time, so every case has one fault and a refusal
    // can be put down to it.
    auto patched = [&](size_t at, u32 value)
    {
        std::string bytes = good;
        PutU32(bytes, at, value);
        return bytes;
    };
    // A header whose tables claim more strings than it holds, compressed as the writer does.
    auto badTables = [&]
    {
        cMemoryStream header;
        // A count of 2147483647 with no string behind it: the reader must stop at the end of the
        // unpacked block.
        WriteU32(header, 0x7FFFFFFF);
        cMemoryStream stored;
        std::string method;
        cArchiver::GetInstance()->Compress(&header, &stored, 0, &method);
        cMemoryStream out;
        WriteU32(out, cResourceGroup::kPackMagic);
        WriteString(out, method);
        WriteU32(out, stored.GetSize());
        out.Write(stored.GetData(), stored.GetSize());
        // No entries follow, which leaves the tables as the only thing wrong.
        WriteU32(out, 0);
        return std::string(reinterpret_cast<const char*>(out.GetData()), out.GetSize());
    };
    // Several values are chosen to slip through 32-bit sums. 0x0CCCCCCD times 20 is 4294967300,
    // which wraps to 4 and would seem to fit; a size of 0xFFFFFFF0 added to an offset wraps to 16
    // below it. "Nope" is as long as "Zlib", so the rest of the file keeps its place, and its
    // string needs the explicit length 8 because of the zero bytes. Cutting at directory + 30
    // leaves one and a half entries.
    const std::vector<sDamage> damages = {
        {"empty file", ""},
        {"magic cut short", "RD"},
        {"bad magic", "XDFZ" + good.substr(4)},
        {"method name longer than the file", patched(4, 0xFFFFFFF0)},
        {"header size beyond the file", patched(8 + pack.headerMethod.size(), u32(good.size()))},
        {"unknown header method", "RDFZ" + std::string("\x04\0\0\0Nope", 8) + good.substr(12)},
        {"header tables over their block", badTables()},
        {"directory cut short", good.substr(0, directory + 30)},
        {"count over the file", patched(pack.countOffset, 0xFFFFFFFF)},
        {"count times 20 wrapping 32 bits", patched(pack.countOffset, 0x0CCCCCCD)},
        {"type index out of range", patched(directory + 20 + 8, 3)},
        {"name index out of range", patched(directory + 20 + 12, 0xFFFFFFFF)},
        {"method index out of range", patched(directory + 40 + 16, 2)},
        {"block beyond the end", patched(directory + 4, u32(good.size()))},
        {"offset plus size wrapping", patched(directory + 20 + 4, 0xFFFFFFF0)},
        {"block inside the header", patched(directory, 0)},
        {"entries cut off the end", good.substr(0, good.size() - 1)},
    };

    for (const sDamage& damage : damages)
    {
        SCOPED_TRACE(damage.what);
        // A name that is already mounted is not mounted again, so each case needs a new manager.
        Restart();
        fs::remove_all("data");
        WriteFile("data", damage.bytes);
        CaptureStderr();
        Manager()->MountGroup("data");
        const std::string log = GetCapturedStderr();
        // A refused pack still leaves a group under its name, empty and not marked as a pack, so
        // callers get no null pointer.
        const cResourceGroup* group = Manager()->FindGroup("data");
        ASSERT_NE(group, nullptr);
        EXPECT_TRUE(group->GetResources().empty());
        EXPECT_FALSE(group->IsPack());
        EXPECT_NE(log.find("Error: Pack file"), std::string::npos) << log;
        // The path as the system writes it.
        EXPECT_NE(log.find("Pack file " + (fs::current_path() / "data").string() + " refused"),
                  std::string::npos)
            << log;
        // Several cases spoil only the second or third entry and leave "a" intact. Finding it
        // would mean the pack was taken in part.
        EXPECT_EQ(Manager()->GetResource<cCountedResource>("a"), nullptr);
    }

    // The undamaged pack still mounts after all that.
    Restart();
    fs::remove_all("data");
    WriteFile("data", good);
    Manager()->MountGroup("data");
    EXPECT_EQ(Manager()->FindGroup("data")->GetResources().size(), 3u);
    EXPECT_EQ(FoundBytes("b"), std::string(4000, 'b'));
}
TEST_F(PackFileTest, FailedReadsNameTheResourceAndThePack)
{
    // Long runs of one letter make sure both files are stored compressed; raw entries would have
    // no zlib stream to damage.
    WriteFile("src/c.xml", "<c>" + std::string(300, 'c') + "</c>");
    WriteFile("src/d.bin", std::string(300, 'd'));
    Manager()->MountGroup("src");
    std::string bytes = PackTo("src", "p");
    const sParsedPack pack(bytes);
    ASSERT_EQ(pack.names.size(), 2u);
    // Both entries are compressed; their zlib streams are damaged past their size fields.
    for (const sParsedPack::sEntry& entry : pack.entries)
    {
        ASSERT_EQ(pack.methods.at(entry.method), "Zlib");
        // Bytes 4 to 7 of each block are overwritten, which destroys the start of the zlib stream.
        // The directory stays correct, so mounting still succeeds with both resources and the
        // fault appears only when one is read.
        for (u32 i = 4; i < 8; ++i)
            bytes[entry.offset + i] = char(0xEE);
    }
    Restart();
    fs::remove_all("src");
    WriteFile("damaged", bytes);
    Manager()->MountGroup("damaged");
    ASSERT_EQ(Manager()->FindGroup("damaged")->GetResources().size(), 2u);

    for (const char* name : {"c", "d"})
    {
        SCOPED_TRACE(name);
        const bool xml = name[0] == 'c';
        CaptureStderr();
        // Each name is asked for as its own type, since a look-up with another type would not find
        // it. The casts give both branches of the conditional one common type.
        cResource* resource = xml ? static_cast<cResource*>(Manager()->GetResource<cXmlResource>(name))
                                  : static_cast<cResource*>(Manager()->GetResource<cDataResource>(name));
        const std::string log = GetCapturedStderr();
        // A resource whose loading failed can still be returned with a reference, so it is
        // released if there is one.
        if (resource)
            resource->Release();
        const std::string item = std::string(xml ? "xml " : "data ") + name + " in pack ";
        EXPECT_NE(log.find("zlib uncompression failed (" + item), std::string::npos) << log;
        EXPECT_NE(log.find("/damaged)"), std::string::npos) << log;
        // Sources keep their paths with backslashes, but messages must show them in the "/" form.
        EXPECT_EQ(log.find('\\'), std::string::npos) << log;
        EXPECT_NE(log.find(std::string(xml ? "XML" : "Data") + " resource " + name + " could not be read"),
                  std::string::npos)
            << log;
    }

    // A scanned file that went missing after the scan names its path.
    WriteFile("loose/e.bin", "e");
    Manager()->MountGroup("loose");
    // The scan has only noted the path, so removing the file now makes the first load fail. Two
    // messages are expected: one from the source with the path, one from the resource with its
    // name.
    fs::remove("loose/e.bin");
    CaptureStderr();
    cDataResource* missing = Manager()->GetResource<cDataResource>("e");
    const std::string log = GetCapturedStderr();
    if (missing)
        missing->Release();
    EXPECT_NE(log.find("Resource file "), std::string::npos) << log;
    EXPECT_NE(log.find("/loose/e.bin could not be read"), std::string::npos) << log;
    EXPECT_EQ(log.find('\\'), std::string::npos) << log;
    EXPECT_NE(log.find("Data resource e could not be read"), std::string::npos) << log;
}
} // namespace
