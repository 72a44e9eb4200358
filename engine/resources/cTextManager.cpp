/*
 * Fills a three-level map of group, subgroup and id from XML documents and answers text lookups in
 * it. LoadTexts walks a document down to its subgroups and hands each one to ReadPhrases, which
 * writes into that subgroup's id table. GetText only splits a path; FindText does the lookup and
 * falls back to one shared empty string.
 */
#include "engine/resources/cTextManager.h"

#include "engine/core/TextUtils.h"
#include "engine/core/XmlAttributes.h"
#include "engine/core/cLog.h"
#include "engine/core/cXmlNode.h"
#include "engine/resources/cResourceManager.h"
#include "engine/resources/cTextResource.h"

#include <utility>
#include <vector>

namespace
{
// Returned for every missing text; callers hold references to it.
const std::u16string& EmptyText()
{
    // A function-local static outlives the call; a reference to a temporary would dangle.
    static const std::u16string empty;
    return empty;
}

// Looks at direct children only and returns the first match, or null when there is none.
const cXmlNode* FindChildNamed(const cXmlNode& parent, const char* name)
{
    for (const cXmlNode* child = parent.GetFirstChild(); child; child = child->GetNext())
    {
        if (child->GetName() == name)
            return child;
    }
    return nullptr;
}
} // namespace

cTextManager::cTextManager()
{
    cResourceManager::GetInstance()->RegisterType(cTextResource::kTypeName, &cTextResource::Create);
}

cTextManager::~cTextManager() = default;

void cTextManager::LoadTexts(const cResourceHandle<cXmlResource>& handle)
{
    if (!handle)
        return;
    const cXmlNode* container = FindChildNamed(handle->GetRoot(), "group");
    if (!container)
    {
        LOG_WARNING("Text document %s has no \"group\" element; its texts are skipped",
                    handle->GetName().c_str());
        return;
    }
    for (const cXmlNode* set = container->GetFirstChild(); set; set = set->GetNext())
    {
        if (GetXmlAttribute(set, "name", "") != "texts")
            continue;
        for (const cXmlNode* group = set->GetFirstChild(); group; group = group->GetNext())
        {
            if (group->GetName() != "group")
                continue;
            // operator[] reuses an existing group, so documents merge instead of replacing each
            // other's groups. It also creates the entry, so a group without subgroups still
            // appears in the table.
            tSubgroupTable& subgroups = m_table[GetXmlAttribute(group, "name", "default")];
            for (const cXmlNode* subgroup = group->GetFirstChild(); subgroup; subgroup = subgroup->GetNext())
            {
                if (subgroup->GetName() == "group")
                    ReadPhrases(subgroup, subgroups[GetXmlAttribute(subgroup, "name", "default")]);
            }
        }
    }
}

void cTextManager::ReadPhrases(const cXmlNode* element, tIdTable& ids)
{
    // An explicit stack rather than recursion: a deeply nested document must not exhaust
    // the stack. Each entry is the next child to visit at its level.
    std::vector<const cXmlNode*> pending{element->GetFirstChild()};
    while (!pending.empty())
    {
        const cXmlNode* node = pending.back();
        if (!node)
        {
            pending.pop_back();
            continue;
        }
        // Step to the sibling before any push: push_back may move the entries, and this level must
        // resume after the nested group, not on it again.
        pending.back() = node->GetNext();
        if (node->GetName() == "group")
        {
            pending.push_back(node->GetFirstChild());
        }
        else if (node->GetName() == "phrase")
        {
            std::string text = GetXmlAttribute(node, "text", "def");
            ReplaceAll(text, "\\n", "\n");
            // Handles the references left as literal characters in the text. The first becomes the
            // line break and the second is dropped, so the pair "a&#xD;&#xA;b" gives one break,
            // not two.
            ReplaceAll(text, "&#xD;", "\n");
            ReplaceAll(text, "&#xA;", "");
            ids[GetXmlAttribute(node, "name", "def")] = ToUtf16(text);
        }
    }
}

const std::u16string& cTextManager::GetText(const std::string& path) const
{
    std::string group = "default";
    std::string subgroup = "default";
    std::string id = path;
    const size_t last = path.rfind('\\');
    if (last != std::string::npos)
    {
        // A path ending in a backslash gives an empty id: "menu\" reads subgroup "menu", id "".
        id = path.substr(last + 1);
        const std::string rest = path.substr(0, last);
        const size_t previous = rest.rfind('\\');
        if (previous != std::string::npos)
        {
            subgroup = rest.substr(previous + 1);
            group = rest.substr(0, previous);
        }
        else
        {
            // With one backslash only the subgroup is given: "buttons\start" reads group
            // "default", subgroup "buttons", id "start".
            subgroup = rest;
        }
    }
    return FindText(group, subgroup, id);
}

const std::u16string& cTextManager::FindText(const std::string& group, const std::string& subgroup,
                                             const std::string& id) const
{
    // find, not operator[], so that asking for a missing text does not grow the table.
    const auto groupEntry = m_table.find(group);
    if (groupEntry == m_table.end())
        return EmptyText();
    const auto subgroupEntry = groupEntry->second.find(subgroup);
    if (subgroupEntry == groupEntry->second.end())
        return EmptyText();
    const auto idEntry = subgroupEntry->second.find(id);
    return idEntry != subgroupEntry->second.end() ? idEntry->second : EmptyText();
}
