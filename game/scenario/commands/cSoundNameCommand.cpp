#include "game/scenario/commands/cSoundNameCommand.h"

#include "engine/core/XmlAttributes.h"
#include "engine/sound/cSoundManager.h"

void cSoundNameCommand::Start() {}

int cSoundNameCommand::Poll()
{
    return kDone;
}

void cSoundNameCommand::ParseItem(const cXmlNode& item)
{
    m_soundName = GetXmlAttribute(&item, "name", "");
    m_sound = m_soundName.empty() ? cResourceHandle<cSoundResource>()
                                  : cResourceHandle<cSoundResource>(m_soundName);
}

bool cSoundNameCommand::HasSoundSystem()
{
    return cSoundManager::IsAlive();
}
