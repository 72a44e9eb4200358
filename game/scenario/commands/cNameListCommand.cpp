#include "game/scenario/commands/cNameListCommand.h"

#include "engine/core/cXmlNode.h"

void cNameListCommand::Start() {}

int cNameListCommand::Poll()
{
    return kDone;
}

void cNameListCommand::ParseItem(const cXmlNode& item)
{
    static const std::string kName = "name";
    if (m_names.empty())
    {
        // The first item: room for it and every later one, in one allocation.
        size_t items = 0;
        for (const cXmlNode* next = &item; next; next = next->GetNext())
            items += next->GetName() == item.GetName();
        m_names.reserve(items);
    }
    const cXmlNode* name = item.FindAttribute(kName);
    m_names.push_back(name ? name->GetValue() : std::string());
}
