#include "game/scenario/commands/cMusic.h"

#include "engine/resources/cResourceManager.h"
#include "engine/sound/cSoundManager.h"
#include "game/cGameProgress.h"
#include "game/sGameState.h"

#include <algorithm>

const char* cMusic::GetTypeName() const
{
    return "music";
}

cCommand* cMusic::Create(const char* kind, cScriptOwner* owner)
{
    return new cMusic(kind, owner);
}

void cMusic::ParseItem(const cXmlNode& item)
{
    cSoundNameCommand::ParseItem(item);
    RetainMusic(m_soundName.str());
}

void cMusic::Start()
{
    cGameProgress* progress = cGameProgress::GetCurrent();
    if (progress)
        progress->music = m_sound ? m_sound->GetName() : std::string();
    if (!HasSoundSystem())
        return;
    if (m_sound)
        cSoundManager::GetInstance()->PlayMusic(m_sound);
    else
        cSoundManager::GetInstance()->FadeOutMusic();
}

void cMusic::RetainMusic(const std::string& name)
{
    if (name.empty())
        return;
    cResourceHandle<cSoundResource> sound(name);
    if (!sound)
        return;
    // Read on the loader thread while the main thread may release the list at the end: the
    // resource lock guards the list as it guards the references.
    cScopedLock lock(cResourceManager::GetInstance()->GetLock());
    std::vector<cResource*>& retained = sGameState::Get().retainedMusic;
    if (std::find(retained.begin(), retained.end(), sound.Get()) != retained.end())
        return;
    sound->AddRef();
    retained.push_back(sound.Get());
}
