#include "engine/resources/cTextResource.h"

#include "engine/core/StreamHelpers.h"
#include "engine/core/TextUtils.h"
#include "engine/core/XmlAttributes.h"
#include "engine/core/cLog.h"
#include "engine/core/cMemoryStream.h"
#include "engine/core/cXmlNode.h"

#include <utility>

namespace
{
// A name and a count take at least two 4-byte fields: the bound for any count of chapters
// or sections still to come.
constexpr u32 kMinimumEntrySize = 8;

// Reads the u32 count of a table level and checks it against the bytes left.
bool ReadLevelCount(cStream* in, const char* level, u32& count)
{
    if (!ReadU32(*in, count))
    {
        LOG_ERROR("Text table: %s count missing", level);
        return false;
    }
    const u32 left = in->GetRemaining();
    if (count > left / kMinimumEntrySize)
    {
        LOG_ERROR("Text table: %u %ss with %u bytes left", count, level, left);
        return false;
    }
    return true;
}

bool ReadSections(cStream* in, cTextResource::tSectionTable& sections)
{
    u32 count = 0;
    if (!ReadLevelCount(in, "section", count))
        return false;
    for (u32 i = 0; i < count; ++i)
    {
        std::string name;
        cTextResource::tPhraseTable phrases;
        if (!ReadString(*in, name) || !ReadStringWStringMap(in, &phrases))
            return false;
        // A section stored twice keeps its first occurrence.
        sections.emplace(std::move(name), std::move(phrases));
    }
    return true;
}
} // namespace

cTextResource::cTextResource(const std::string& name, const cResourceSource& source) : cResource(name, source)
{
}

cTextResource::~cTextResource() = default;

cResource* cTextResource::Create(const std::string& name, const cResourceSource& source)
{
    return new cTextResource(name, source);
}

bool cTextResource::Load()
{
    if (!m_table.empty())
        return true;
    cMemoryStream bytes;
    if (!GetSource().ReadAll(&bytes))
    {
        LOG_WARNING("Text resource %s: nothing to read", GetName().c_str());
        return false;
    }
    if (!ReadTable(&bytes, &m_table))
    {
        LOG_ERROR("Text resource %s: the compiled table is damaged; it stays empty", GetName().c_str());
        return false;
    }
    return true;
}

bool cTextResource::Unload()
{
    return true;
}

void cTextResource::Register()
{
    cResource::Register();
    RegisterIn(kRegistryName);
}

void cTextResource::Unregister()
{
    cResource::Unregister();
    UnregisterFrom(kRegistryName);
}

bool cTextResource::WriteData(cStream* out)
{
    // A table mounted from a pack is read on its first reference only: one never referenced
    // must not be written back empty when such a group is packed again.
    if (m_table.empty() && (GetSource().HasStream() || !GetSource().GetPath().empty()))
        Load();
    return WriteTable(out, m_table);
}

void cTextResource::Configure(cXmlNode* element)
{
    if (!element)
        return;
    for (const cXmlNode* chapter = element->GetFirstChild(); chapter; chapter = chapter->GetNext())
    {
        if (chapter->GetName() != "chapter")
            continue;
        // Chapters and sections of the same name merge.
        tSectionTable& sections = m_table[GetXmlAttribute(chapter, "name", "default")];
        for (const cXmlNode* section = chapter->GetFirstChild(); section; section = section->GetNext())
        {
            if (section->GetName() != "section")
                continue;
            tPhraseTable& phrases = sections[GetXmlAttribute(section, "name", "default")];
            for (const cXmlNode* phrase = section->GetFirstChild(); phrase; phrase = phrase->GetNext())
            {
                if (phrase->GetName() != "phrase")
                    continue;
                std::string text = GetXmlAttribute(phrase, "text", "def");
                ReplaceAll(text, "\\n", "\n");
                phrases[GetXmlAttribute(phrase, "name", "def")] = ToUtf16(text);
            }
        }
    }
}

bool cTextResource::WriteTable(cStream* out, const tChapterTable& table)
{
    if (!WriteU32(*out, u32(table.size())))
        return false;
    for (const auto& [chapterName, sections] : table)
    {
        if (!WriteString(*out, chapterName) || !WriteU32(*out, u32(sections.size())))
            return false;
        for (const auto& [sectionName, phrases] : sections)
        {
            if (!WriteString(*out, sectionName) || !WriteStringWStringMap(out, &phrases))
                return false;
        }
    }
    return true;
}

bool cTextResource::ReadTable(cStream* in, tChapterTable* table)
{
    table->clear();
    u32 count = 0;
    if (!ReadLevelCount(in, "chapter", count))
        return false;
    for (u32 i = 0; i < count; ++i)
    {
        std::string name;
        tSectionTable sections;
        if (!ReadString(*in, name) || !ReadSections(in, sections))
        {
            table->clear();
            return false;
        }
        // A chapter stored twice keeps its first occurrence.
        table->emplace(std::move(name), std::move(sections));
    }
    return true;
}
