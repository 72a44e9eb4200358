#include "game/scenario/commands/cSoundNameCommand.h"

#include "engine/core/cXmlNode.h"
#include "engine/sound/cSoundManager.h"

void cSoundNameCommand::Start() {}

int cSoundNameCommand::Poll()
{
    return kDone;
}

void cSoundNameCommand::ParseItem(const cXmlNode& item)
{
    if (const std::string* name = item.FindAttributeValue("name"))
        m_soundName = *name;
    else
        m_soundName.clear();
    m_sound = m_soundName.empty() ? cResourceHandle<cSoundResource>()
                                  : cResourceHandle<cSoundResource>(m_soundName);
}

bool cSoundNameCommand::HasSoundSystem()
{
    return cSoundManager::IsAlive();
}
