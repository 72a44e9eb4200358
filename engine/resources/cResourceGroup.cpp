/*
 * Fills a resource group from a pack file or a folder tree, and writes a group out again as a
 * pack. Mounting runs inside the constructor: a matching file goes through ReadPack, a matching
 * folder through Scan and AddFile, and both routes hand their resources to Add. Resources from a
 * pack read through windows onto the stream held in m_packFile, so that stream has to outlive
 * them. Pack writes the layout that ReadPack checks, so a change to the format has to be made in
 * both.
 */
#include "engine/resources/cResourceGroup.h"

#include "engine/core/ByteOrder.h"

#include "engine/archiver/cArchiver.h"
#include "engine/core/FileUtils.h"
#include "engine/core/StreamHelpers.h"
#include "engine/core/cFileStream.h"
#include "engine/core/cLog.h"
#include "engine/core/cMemoryStream.h"
#include "engine/core/cPathInfo.h"
#include "engine/resources/ContainerHelpers.h"
#include "engine/resources/cDataResource.h"
#include "engine/resources/cFileFinder.h"
#include "engine/resources/cPackStream.h"
#include "engine/resources/cResource.h"
#include "engine/resources/cResourceManager.h"

namespace
{
// Five u32 fields of 4 bytes. ReadPack and Pack step through the raw directory with it and use the
// field offsets 0, 4, 8, 12 and 16, which must change along with it.
constexpr u32 kEntrySize = 20;
// Replaces the caller's mode in Pack for resources that report themselves as not compressible.
constexpr int kStoredMode = 2;

// Only A to Z: names are byte strings, other bytes stay as they are.
std::string ToLowerAscii(std::string text)
{
    for (char& c : text)
    {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return text;
}

// An empty directory yields the bare name, as a leading backslash would make it a path from the
// drive's root.
std::string JoinPath(const std::string& directory, const std::string& name)
{
    return directory.empty() ? name : directory + "\\" + name;
}

// One directory entry after decoding. The members stand in the order of the fields on disk, and
// ReadPack's brace initialisation relies on that. Offset counts from the start of the file; type,
// name and method are indices into the header's string tables.
struct sPackEntry
{
    u32 offset;
    u32 size;
    u32 type;
    u32 name;
    u32 method;
};

// Keeps the order of first appearance, so an index stays valid while the table grows: wall, floor,
// wall gives wall 0 and floor 1.
void AppendIfAbsent(std::vector<std::string>& table, const std::string& text)
{
    if (FindStringIndex(table, text) < 0)
        table.push_back(text);
}
} // namespace

cResourceGroup::cResourceGroup(const std::string& name) : m_name(name)
{
    Mount(name);
}

// All resources leave the registries before the first is deleted, so no name leads to a deleted
// one. The pack file goes last because the resources' streams hold a plain pointer to it.
cResourceGroup::~cResourceGroup()
{
    for (cResource* resource : m_resources)
        resource->Unregister();
    for (cResource* resource : m_resources)
        delete resource;
    m_resources.clear();
    m_packFile.reset();
}

void cResourceGroup::Mount(const std::string& name)
{
    // Paths are joined onto the current directory instead of changing it, so the scan
    // leaves the process's current directory alone; the sources are absolute either way.
    const std::string path = JoinPath(GetCurrentDirectoryPath(), name);
    // Joined onto the current directory, an empty name would name the directory itself; as a
    // listing pattern it matches nothing.
    const cFileFinder finder(name.empty() ? std::string() : path);
    // A refused pack leaves the group empty; ReadPack's result is not needed here, as the reason
    // has been logged by then.
    if (!finder.GetFiles().empty())
        ReadPack(path);
    else if (!finder.GetDirectories().empty())
        Scan(path);
    else
        LOG_WARNING("Resource group %s: no file or folder of that name in the current directory",
                    name.c_str());
}

void cResourceGroup::Scan(const std::string& directory)
{
    // Hidden entries (".svn", ".git", ".gitignore", editor files) belong to the tools, not the game.
    auto hidden = [](const std::string& name) { return !name.empty() && name[0] == '.'; };
    const cFileFinder finder(JoinPath(directory, "*.*"));
    for (const std::string& subdirectory : finder.GetDirectories())
    {
        // Skipping a hidden folder leaves out everything beneath it as well.
        if (!hidden(subdirectory))
            Scan(JoinPath(directory, subdirectory));
    }
    for (const cPathInfo& file : finder.GetFiles())
    {
        if (!hidden(file.GetFullPath()))
            AddFile(directory, file);
    }
}

// One file can give several resources: a ".resource" list gives those it declares, any other file
// gives one chosen by its extension.
void cResourceGroup::AddFile(const std::string& directory, const cPathInfo& file)
{
    cResourceManager* manager = cResourceManager::GetInstance();
    // The registries compare names exactly, so a file called "Wall" has to be asked for as "wall".
    const std::string name = ToLowerAscii(file.GetName());
    const std::string path = JoinPath(directory, file.GetFullPath());
    std::vector<cResource*> resources;
    if (file.GetExtension() == "resource")
    {
        manager->LoadResourceList(path, &resources);
        // A list that cannot be opened or parsed, or that declares nothing, also ends up here and
        // is kept as plain data.
        if (resources.empty())
            resources.push_back(
                manager->CreateResource(cDataResource::kTypeName, name, cResourceSource(path)));
    }
    else
        resources.push_back(
            manager->CreateResourceByExtension(file.GetExtension(), name, cResourceSource(path)));
    for (cResource* resource : resources)
    {
        if (resource)
            Add(resource);
    }
}

// The order of m_resources is also the order in which Pack writes entries and ReadPack adds them,
// so which of two same-named resources hides the other survives packing.
void cResourceGroup::Add(cResource* resource)
{
    m_resources.push_back(resource);
    resource->Register();
}

// Reads and checks the header, the tables and the directory, then checks each entry, and only then
// touches the members. The first failure sets problem, which skips the remaining checks.
bool cResourceGroup::ReadPack(const std::string& path)
{
    auto file = std::make_unique<cFileStream>(path, cFileStream::kOpenExisting, cFileStream::kAccessRead,
                                              cFileStream::kShareRead);
    if (!file->IsOpen())
        return false; // the file layer has said why
    const char* problem = nullptr;
    const u32 fileSize = file->GetSize();
    u32 magic = 0;
    std::string headerMethod;
    u32 headerSize = 0;
    cMemoryStream storedHeader;
    cMemoryStream header;
    std::vector<std::string> methods, types, names;
    u32 count = 0;
    std::vector<u8> directory;
    std::vector<sPackEntry> entries;

    // Each condition reads as well as checks, so the chain has to follow the file layout. Sizes
    // are compared with the remaining bytes before anything is read by them. The directory size is
    // computed in 64 bits: a count of 0x10000000 times 20 would wrap to 0x40000000 in 32 bits.
    if (!ReadU32(*file, magic) || magic != kPackMagic)
        problem = "not a pack file (bad magic)";
    else if (!ReadString(*file, headerMethod))
        problem = "header method name cut short";
    else if (!ReadU32(*file, headerSize) || headerSize > file->GetRemaining())
        problem = "header block beyond the end of the file";
    else if (!storedHeader.CopyFrom(*file, headerSize) || storedHeader.GetSize() != headerSize)
        problem = "header block cut short";
    else if (!cArchiver::GetInstance()->Decompress(&storedHeader, &header, headerMethod,
                                                   "the header of pack " + path))
        problem = "header block does not decompress";
    else if (header.Seek(0, 0) != 0 || !ReadStringVector(&header, &methods) ||
             !ReadStringVector(&header, &types) || !ReadStringVector(&header, &names))
        problem = "damaged string tables";
    else if (!ReadU32(*file, count) || u64(count) * kEntrySize > file->GetRemaining())
        problem = "directory beyond the end of the file";
    else
    {
        directory.resize(size_t(count) * kEntrySize);
        if (count > 0 && file->Read(directory.data(), u32(directory.size())) != directory.size())
            problem = "directory cut short";
    }

    if (!problem)
    {
        // Blocks lie after the directory and inside the file; every index names a table entry.
        const u64 dataStart = u64(fileSize) - file->GetRemaining();
        entries.resize(count);
        for (u32 i = 0; i < count && !problem; ++i)
        {
            const u8* at = directory.data() + size_t(i) * kEntrySize;
            sPackEntry& entry = entries[i];
            entry = {LoadU32Le(at), LoadU32Le(at + 4), LoadU32Le(at + 8), LoadU32Le(at + 12),
                     LoadU32Le(at + 16)};
            // The sum is taken in 64 bits, as offset 0xFFFFFFF0 plus size 0x20 would wrap to 0x10
            // and pass. In a file of 150 bytes, offset 120 with size 30 just fits and size 31 is
            // refused.
            if (entry.offset < dataStart || u64(entry.offset) + entry.size > fileSize)
                problem = "entry block outside the file";
            else if (entry.type >= types.size() || entry.name >= names.size() ||
                     entry.method >= methods.size())
                problem = "entry index outside its table";
        }
    }

    if (problem)
    {
        LOG_ERROR("Pack file %s refused: %s; nothing is mounted from it", ToDisplayPath(path).c_str(),
                  problem);
        return false;
    }

    // Has to come before the loop, which takes its pointer from m_packFile.
    m_packFile = std::move(file);
    cResourceManager* manager = cResourceManager::GetInstance();
    for (const sPackEntry& entry : entries)
    {
        // The window covers the stored bytes of one entry; cResourceSource::ReadAll decompresses
        // them with the method name passed along below.
        const cSharedPointer<cStream> window(new cPackStream(m_packFile.get(), entry.offset, entry.size));
        const std::string item =
            types[entry.type] + " " + names[entry.name] + " in pack " + ToDisplayPath(path);
        cResource* resource = manager->CreateResource(types[entry.type], names[entry.name],
                                                      cResourceSource(window, methods[entry.method], item));
        if (resource)
            Add(resource);
    }
    return true;
}

// Offsets and stored sizes are known only once each block is compressed. So a zeroed directory is
// written first, the blocks follow, and the real directory is then written over the placeholder.
// Out therefore has to be seekable.
bool cResourceGroup::Pack(cStream* out, int mode)
{
    if (!out->SetSize(0))
    {
        LOG_ERROR("Pack: the output cannot be truncated");
        return false;
    }
    out->Seek(0, 0);

    cArchiver* archiver = cArchiver::GetInstance();
    std::vector<std::string> methods, types, names;
    archiver->GetMethodNames(&methods);
    // Every type and name enters its table here, before the header is written, so the index
    // look-ups in the entry loop cannot come back as -1.
    for (const cResource* resource : m_resources)
    {
        AppendIfAbsent(types, resource->GetTypeName());
        AppendIfAbsent(names, resource->GetName());
    }

    cMemoryStream header;
    WriteStringVector(&header, &methods);
    WriteStringVector(&header, &types);
    WriteStringVector(&header, &names);
    cMemoryStream storedHeader;
    std::string headerMethod;
    archiver->Compress(&header, &storedHeader, cArchiver::kModeDefault, &headerMethod);

    const u32 count = u32(m_resources.size());
    std::vector<u8> directory(size_t(count) * kEntrySize, 0);
    bool ok = WriteU32(*out, kPackMagic) && WriteString(*out, headerMethod) &&
              WriteU32(*out, storedHeader.GetSize()) &&
              out->Write(storedHeader.GetData(), storedHeader.GetSize()) == storedHeader.GetSize();
    // The position of the count, not of the first entry; the final rewrite starts with the count
    // again.
    const u32 directoryPosition = out->Seek(0, 1);
    ok = ok && WriteU32(*out, count) &&
         (count == 0 || out->Write(directory.data(), u32(directory.size())) == directory.size());

    for (u32 i = 0; i < count && ok; ++i)
    {
        cResource* resource = m_resources[i];
        cMemoryStream data;
        cMemoryStream block;
        // A resource without data still gets its entry, because i indexes both m_resources and the
        // directory and the count is already written.
        if (!resource->WriteData(&data))
            LOG_WARNING("Pack: %s[%s] has no data; its entry is empty", resource->GetTypeName(),
                        resource->GetName().c_str());
        const int entryMode = resource->IsCompressible() ? mode : kStoredMode;
        std::string method;
        archiver->Compress(&data, &block, entryMode, &method);
        int methodIndex = FindStringIndex(methods, method);
        if (methodIndex < 0)
        {
            // A method missing from the table could not be named in the entry: store instead.
            block.SetSize(0);
            block.CopyFrom(data, cStream::kWholeStream);
            methodIndex = 0;
        }

        const u32 position = out->Seek(0, 1);
        // Offsets are stored as u32, so the end of the block is computed in 64 bits: 0xFFFFFF00
        // plus 0x200 would wrap to 0x100 and look harmless.
        if (u64(position) + block.GetSize() > 0xFFFFFFFFu)
        {
            LOG_ERROR("Pack: the file would exceed 4 GiB at %s", resource->GetName().c_str());
            ok = false;
            break;
        }
        u8* at = directory.data() + size_t(i) * kEntrySize;
        StoreU32Le(at, position);
        StoreU32Le(at + 4, block.GetSize());
        StoreU32Le(at + 8, u32(FindStringIndex(types, resource->GetTypeName())));
        StoreU32Le(at + 12, u32(FindStringIndex(names, resource->GetName())));
        StoreU32Le(at + 16, u32(methodIndex));
        ok = block.GetSize() == 0 || out->Write(block.GetData(), block.GetSize()) == block.GetSize();
        if (!ok)
            LOG_ERROR("Pack: the entry %s[%s] could not be written", resource->GetTypeName(),
                      resource->GetName().c_str());
    }

    // Runs only if every block went out; otherwise the placeholder directory stays as it is.
    ok = ok && out->Seek(i32(directoryPosition), 0) == directoryPosition && WriteU32(*out, count) &&
         (count == 0 || out->Write(directory.data(), u32(directory.size())) == directory.size());
    if (!ok)
        LOG_ERROR("Pack: writing the pack failed");
    return ok;
}
