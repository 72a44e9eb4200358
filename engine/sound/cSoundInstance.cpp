/*
 * Plays a sound by taking a fresh channel from the manager for each play and having the manager
 * destroy it on stop.
 */
#include "engine/sound/cSoundInstance.h"

#include "engine/sound/cSoundChannel.h"
#include "engine/sound/cSoundManager.h"

cSoundInstance::cSoundInstance(const cResourceHandle<cSoundResource>& sound) : m_sound(sound) {}

cSoundInstance::~cSoundInstance()
{
    // The channel must go while m_sound still holds the decoder it reads from.
    Stop();
}

void cSoundInstance::Play(bool fadeIn)
{
    if (!m_sound)
        return;
    Stop();
    cSoundManager* manager = cSoundManager::PeekInstance();
    if (!manager)
        return;
    m_channel = manager->CreateChannel(0, m_sound->GetDecoder(), false);
    if (!m_channel)
        return;
    // The flag is kept here because a new channel knows nothing of earlier SetLoop calls.
    m_channel->SetLoop(m_loop);
    m_channel->Rewind();
    m_channel->Start(fadeIn);
}

void cSoundInstance::Stop()
{
    if (!m_channel)
        return;
    // Without a manager the channel is already deleted by the manager's destructor, so only the
    // pointer is dropped.
    if (cSoundManager* manager = cSoundManager::PeekInstance())
        manager->DestroySoundChannel(m_channel);
    m_channel = nullptr;
}

void cSoundInstance::FadeOut(float seconds)
{
    if (m_channel)
        m_channel->FadeOut(seconds);
}

void cSoundInstance::SetLoop(bool loop)
{
    m_loop = loop;
    if (m_channel)
        m_channel->SetLoop(loop);
}

bool cSoundInstance::IsPlaying() const
{
    return m_channel && m_channel->IsBufferPlaying();
}

bool cSoundInstance::IsFadingOut() const
{
    return m_channel && m_channel->IsFadingOut();
}
