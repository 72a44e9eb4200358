#pragma once

#include "engine/core/Singletone.h"
#include "engine/resources/cResourceHandle.h"
#include "engine/sound/cSoundResource.h"

#include <map>
#include <vector>

class cSoundDecoder;
class cSoundInstance;

// Plays sound effects, addressed by their sound: callers play a sound and later stop it, fade
// it out or ask about it by naming the same resource. Main thread only; an empty handle makes
// every operation do nothing.
class cSoundPlayer : public Singletone<cSoundPlayer>
{
public:
    cSoundPlayer();
    ~cSoundPlayer() override;

    // One new instance of the sound, without fade-in; the same sound may play many times.
    void PlaySound(const cResourceHandle<cSoundResource>& sound, bool loop);
    // Stops every instance of the sound; they stay listed until the next Update.
    void StopSound(const cResourceHandle<cSoundResource>& sound);
    void FadeOutSound(const cResourceHandle<cSoundResource>& sound, float seconds);
    // An instance of the sound is listed, playing or not.
    bool HasSound(const cResourceHandle<cSoundResource>& sound) const;
    // An instance of the sound plays and is not fading out.
    bool IsSoundPlaying(const cResourceHandle<cSoundResource>& sound) const;
    void StopAllSounds();
    // Once per frame: forgets the instances that no longer play.
    void Update();

    size_t GetInstanceCount() const { return m_instances.size(); }

private:
    static const cSoundDecoder* DecoderOf(const cResourceHandle<cSoundResource>& sound);

    std::vector<cSoundInstance*> m_instances;
    std::map<cSoundInstance*, const cSoundDecoder*> m_instanceMap;
};
