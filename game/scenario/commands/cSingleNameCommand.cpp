/*
 * Keeps one name for derived commands: each item overwrites the one before, and an item without a
 * "name" leaves it empty.
 */
#include "game/scenario/commands/cSingleNameCommand.h"

#include "engine/core/cXmlNode.h"

cSingleNameCommand::cSingleNameCommand(const char* kind, cScriptOwner* owner) : cCommand(kind, owner, eHolds::ArenaOnly) {}

void cSingleNameCommand::Start() {}

int cSingleNameCommand::Poll()
{
    return kDone;
}

void cSingleNameCommand::ParseItem(const cXmlNode& item)
{
    const std::string* name = item.FindAttributeValue("name");
    m_name.Assign(name ? std::string_view(*name) : std::string_view());
}
