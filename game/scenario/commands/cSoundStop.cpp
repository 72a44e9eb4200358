/*
 * Stops the sound found when the script was read and drops its name from the looping sounds kept
 * in the current progress. The list is updated even when no sound system runs.
 */
#include "game/scenario/commands/cSoundStop.h"

#include "engine/sound/cSoundPlayer.h"
#include "game/cGameProgress.h"

#include <algorithm>

const char* cSoundStop::GetTypeName() const
{
    return "soundstop";
}

cCommand* cSoundStop::Create(const char* kind, cScriptOwner* owner)
{
    return new cSoundStop(kind, owner);
}

void cSoundStop::Start()
{
    if (m_sound && HasSoundSystem())
        cSoundPlayer::GetInstance()->StopSound(m_sound);
    cGameProgress* progress = cGameProgress::GetCurrent();
    if (!progress || !m_sound)
        return;
    std::vector<std::string>& loops = progress->loopSounds;
    // Only the first entry with this name goes; a name not in the list changes nothing.
    auto found = std::find(loops.begin(), loops.end(), m_sound->GetName());
    if (found != loops.end())
        loops.erase(found);
}
