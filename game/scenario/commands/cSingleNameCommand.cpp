#include "game/scenario/commands/cSingleNameCommand.h"

#include "engine/core/XmlAttributes.h"

void cSingleNameCommand::Start() {}

int cSingleNameCommand::Poll()
{
    return kDone;
}

void cSingleNameCommand::ParseItem(const cXmlNode& item)
{
    m_name = GetXmlAttribute(&item, "name", "");
}
