#pragma once

#include "engine/resources/cResource.h"

#include <map>
#include <string>

// A self-contained text table, chapter -> section -> phrase name -> UTF-16 text, declared in
// resource lists and stored compiled in packs. Nothing looks these resources up by name; the
// type exists so that declared tables survive a round trip through a pack.
//
// Compiled form (u32 little-endian; a string is a u32 byte count and the bytes):
//   chapter count; per chapter in key order: name, section count; per section in key order:
//   name, phrase count; per phrase in key order: name, then a u32 count of UTF-16 units and
//   the units, 2 bytes each, little-endian.
class cTextResource : public cResource
{
public:
    static constexpr const char* kRegistryName = "text_resource";
    static constexpr const char* kTypeName = "text_resource";

    using tPhraseTable = std::map<std::string, std::u16string>;
    using tSectionTable = std::map<std::string, tPhraseTable>;
    using tChapterTable = std::map<std::string, tSectionTable>;

    cTextResource(const std::string& name, const cResourceSource& source);
    ~cTextResource() override;
    static cResource* Create(const std::string& name, const cResourceSource& source);

    // A table that already holds a chapter (declared in a list, or read before) is kept;
    // otherwise the compiled table is read from the source. False when the source could not
    // be read or its table is damaged; the table is then empty.
    bool Load() override;
    // The table stays: it is small and a declared table cannot be read again.
    bool Unload() override;
    void Register() override;
    void Unregister() override;
    // The compiled table; a table not read yet is read from the source first.
    bool WriteData(cStream* out) override;
    void Configure(cXmlNode* element) override;
    bool IsCompressible() const override { return true; }
    const char* GetTypeName() const override { return kTypeName; }

    const tChapterTable& GetTable() const { return m_table; }

    // The compiled form of a table; false when the stream did not take every byte.
    static bool WriteTable(cStream* out, const tChapterTable& table);
    // Replaces table with the compiled table read from in. Every count is checked against the
    // bytes left before anything is allocated; on a short or damaged stream the table is left
    // empty and false is returned (logged). A name stored twice keeps its first occurrence.
    static bool ReadTable(cStream* in, tChapterTable* table);

private:
    tChapterTable m_table;
};
