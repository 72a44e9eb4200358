#pragma once

#include "engine/core/NoCopy.h"
#include "engine/core/Types.h"

#include <memory>
#include <string>
#include <vector>

class cPathInfo;
class cResource;
class cStream;

// Everything one mount brought in: a directory tree or one pack file, found under a name
// in the current directory. The group creates its resources, registers them in the order
// it adds them (so the last one added under a name is the one found), owns them and
// deletes them.
//
// Pack file, all integers u32 little-endian, strings as u32 length + bytes:
//   "RDFZ"; header method name; header size H; header block (in its method's stored
//   form) holding three string tables: methods ("" first), types, names; entry count N;
//   N entries of {offset, stored size, type index, name index, method index}; then the
//   entry blocks in directory order.
class cResourceGroup : private NoCopy
{
public:
    static constexpr u32 kPackMagic = 0x5A464452; // "RDFZ"

    // Mounts at once: a file of that name is read as a pack, else a folder is scanned.
    explicit cResourceGroup(const std::string& name);
    // Unregisters and deletes the resources, then closes the pack file.
    virtual ~cResourceGroup();

    // Writes the group as a pack. mode is the archiver's compression mode for the entries
    // (resources that are not compressible are stored as is). Out is truncated first and
    // left at the end of the directory. False (logged) when out did not take the data.
    bool Pack(cStream* out, int mode);

    // Appends and registers one resource; the group owns it from now on.
    void Add(cResource* resource);

    const std::vector<cResource*>& GetResources() const { return m_resources; }
    bool IsPack() const { return bool(m_packFile); }
    // The name it was mounted by: its folder's or pack's name in the working directory.
    const std::string& GetName() const { return m_name; }

private:
    void Mount(const std::string& name);
    // Subfolders first, depth-first, then the folder's own files, so a folder's files hide
    // same-named files below it.
    void Scan(const std::string& directory);
    void AddFile(const std::string& directory, const cPathInfo& file);
    // Checks the whole pack before anything is created: a damaged pack adds nothing.
    bool ReadPack(const std::string& path);

    std::string m_name;
    std::vector<cResource*> m_resources;
    std::unique_ptr<cStream> m_packFile;
};
