/*
 * Checks the inventory of the owner against a list of items with counts. ParseItem fills two
 * parallel lists, and Test walks them by one index. Start stores the answer as the outcome, while
 * the hint walk tests afresh and so needs no earlier Start.
 */
#include "game/scenario/commands/cIsInInventory.h"

#include "engine/core/TextUtils.h"
#include "engine/core/cXmlNode.h"
#include "game/scenario/cScriptOwner.h"

cIsInInventory::cIsInInventory(const char* kind, cScriptOwner* owner) : cCommand(kind, owner, eHolds::ArenaOnly) {}

const char* cIsInInventory::Test() const
{
    // The first item that fails ends the walk; an empty list gives "true".
    for (size_t i = 0; i < m_names.size(); ++i)
        if (!m_owner->HasInventoryItem(m_names[i].str(), m_counts[i]))
            return "false";
    return "true";
}

void cIsInInventory::Start()
{
    m_outcome = Test();
}

void cIsInInventory::CollectHints(std::vector<cHintEvent>& out, bool filtered)
{
    CollectBranchHints(Test(), out, filtered);
}

int cIsInInventory::Poll()
{
    return kDone;
}

void cIsInInventory::ParseItem(const cXmlNode& item)
{
    const std::string* value = item.FindAttributeValue("name");
    const std::string_view name = value ? std::string_view(*value) : std::string_view();
    // The last "#" splits: "a#b#2" gives the item "a#b" and the count 2.
    const size_t hash = name.rfind('#');
    // The first item: room for it and every later one, in one allocation each.
    if (m_names.empty())
    {
        const size_t items = CountItems(item);
        m_names.reserve(items);
        m_counts.reserve(items);
    }
    m_names.emplace_back(name.substr(0, hash));
    // Must add one count for each name, or Test would read the wrong count.
    m_counts.push_back(hash == std::string_view::npos ? 0 : StringToInt(name.substr(hash + 1)));
}

const char* cIsInInventory::GetTypeName() const
{
    return "isininventory";
}

cCommand* cIsInInventory::Create(const char* kind, cScriptOwner* owner)
{
    return new cIsInInventory(kind, owner);
}
