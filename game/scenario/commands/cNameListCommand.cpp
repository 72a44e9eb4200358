#include "game/scenario/commands/cNameListCommand.h"

#include "engine/core/XmlAttributes.h"

void cNameListCommand::Start() {}

int cNameListCommand::Poll()
{
    return kDone;
}

void cNameListCommand::ParseItem(const cXmlNode& item)
{
    m_names.push_back(GetXmlAttribute(&item, "name", ""));
}
