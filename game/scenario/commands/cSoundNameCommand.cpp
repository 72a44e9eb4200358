#include "game/scenario/commands/cSoundNameCommand.h"

#include "engine/core/XmlAttributes.h"

void cSoundNameCommand::Start() {}

int cSoundNameCommand::Poll()
{
    return kDone;
}

void cSoundNameCommand::ParseItem(const cXmlNode& item)
{
    m_soundName = GetXmlAttribute(&item, "name", "");
}
