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
    const cXmlNode* name = item.FindAttribute(kName);
    m_names.push_back(name ? name->GetValue() : std::string());
}
