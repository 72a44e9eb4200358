#include "game/scenario/commands/cSoundNameCommand.h"

#include "engine/core/cXmlNode.h"
#include "engine/sound/cSoundManager.h"
#include "game/scenario/cCommandArena.h"

#include <cstdint>

namespace
{
// The sound command that found its sound last on this thread, while a script was read into the
// arena of that serial. A script names the same few sounds again and again; a copy of that
// command's handle spares the resource manager's lock and look-up. A command forgets itself here
// when it goes, so the one named is always alive.
struct sLastSound
{
    std::uint64_t arenaSerial = 0;
    const cSoundNameCommand* command = nullptr;
};
thread_local sLastSound t_lastSound;
} // namespace

cSoundNameCommand::~cSoundNameCommand()
{
    if (t_lastSound.command == this)
        t_lastSound.command = nullptr;
}

void cSoundNameCommand::Start() {}

int cSoundNameCommand::Poll()
{
    return kDone;
}

void cSoundNameCommand::ParseItem(const cXmlNode& item)
{
    if (const std::string* name = item.FindAttributeValue("name"))
        m_soundName.Assign(*name);
    else
        m_soundName.Clear();
    if (m_soundName.empty())
    {
        m_sound = cResourceHandle<cSoundResource>();
        return;
    }
    const cCommandArena* arena = cCommandArena::GetCurrent();
    sLastSound& last = t_lastSound;
    if (arena && last.command && last.arenaSerial == arena->GetSerial() && last.command->m_soundName == m_soundName)
    {
        m_sound = last.command->m_sound;
        return;
    }
    m_sound = cResourceHandle<cSoundResource>(m_soundName.str());
    if (arena && m_sound)
        last = {arena->GetSerial(), this};
}

bool cSoundNameCommand::HasSoundSystem()
{
    return cSoundManager::IsAlive();
}
