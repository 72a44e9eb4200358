#include "game/scenario/commands/cSound.h"

#include "engine/sound/cSoundPlayer.h"
#include "game/location/cLocationForm.h"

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
    // "delay 0" waits for this sound; a missing one leaves nothing to wait for.
    if (cLocationForm* location = cLocationForm::FromOwner(GetOwner()))
    {
        location->GetActivity().Clear();
        location->GetActivity().SetSound(m_sound);
    }
}
