#pragma once

#include "engine/core/NoCopy.h"
#include "engine/resources/cResourceHandle.h"
#include "engine/sound/cSoundResource.h"

class cSoundChannel;

// One play of one effect: a reference to its sound and one effect channel.
class cSoundInstance : private NoCopy
{
public:
    explicit cSoundInstance(const cResourceHandle<cSoundResource>& sound);
    // Destroys the channel, then gives the reference back.
    ~cSoundInstance();

    // Replaces any current channel with a new one and starts it.
    void Play(bool fadeIn);
    // Destroys the channel at once.
    void Stop();
    void FadeOut(float seconds);
    void SetLoop(bool loop);

    // It has a channel whose buffer plays.
    bool IsPlaying() const;
    bool IsFadingOut() const;

    cSoundChannel* GetChannel() const { return m_channel; }
    const cResourceHandle<cSoundResource>& GetSound() const { return m_sound; }

private:
    cResourceHandle<cSoundResource> m_sound;
    cSoundChannel* m_channel = nullptr;
    bool m_loop = false;
};
