/*
 * Starts the sound as a loop and notes its name in the current progress; without a sound neither
 * happens.
 */
#include "game/scenario/commands/cSoundLoop.h"

#include "engine/sound/cSoundPlayer.h"
#include "game/cGameProgress.h"

#include <algorithm>

const char* cSoundLoop::GetTypeName() const
{
    return "soundloop";
}

cCommand* cSoundLoop::Create(const char* kind, cScriptOwner* owner)
{
    return new cSoundLoop(kind, owner);
}

void cSoundLoop::Start()
{
    if (m_sound && HasSoundSystem())
        cSoundPlayer::GetInstance()->PlaySound(m_sound, true);
    cGameProgress* progress = cGameProgress::GetCurrent();
    if (!progress || !m_sound)
        return;
    std::vector<std::string>& loops = progress->loopSounds;
    // A name is kept once, so running the command twice adds one entry. It is noted even when
    // there is no sound system.
    if (std::find(loops.begin(), loops.end(), m_sound->GetName()) == loops.end())
        loops.push_back(m_sound->GetName());
}
