#include "game/scenario/commands/cSound.h"

#include "engine/sound/cSoundPlayer.h"

const char* cSound::GetTypeName() const
{
    return "sound";
}

cCommand* cSound::Create(const char* kind, cScriptOwner* owner)
{
    return new cSound(kind, owner);
}

void cSound::Start()
{
    if (m_sound && HasSoundSystem())
        cSoundPlayer::GetInstance()->PlaySound(m_sound, false);
}
