/*
 * Starts sound effects as heap-allocated instances and finds them again by the decoder of their
 * sound. A vector owns the instances, and a map beside it holds each one's decoder as it was just
 * after the start. Stop, fade and query calls walk the map and leave both containers as they are.
 * Update, StopAllSounds and the destructor do the deleting, so an instance leaves the vector and
 * the map together.
 */
#include "engine/sound/cSoundPlayer.h"

#include "engine/sound/cSoundChannel.h"
#include "engine/sound/cSoundInstance.h"

#include <atomic>

namespace
{
// Set once the player's destructor has deleted its instances; cleared by a new player.
std::atomic<bool> g_destroyed{false};
} // namespace

cSoundPlayer::cSoundPlayer()
{
    // Without this, StopAllSounds would do nothing for a player made after an earlier one was
    // destroyed.
    g_destroyed.store(false);
}

cSoundPlayer::~cSoundPlayer()
{
    for (cSoundInstance* instance : m_instances)
        delete instance;
    m_instances.clear();
    m_instanceMap.clear();
    g_destroyed.store(true);
}

const cSoundDecoder* cSoundPlayer::DecoderOf(const cResourceHandle<cSoundResource>& sound)
{
    return sound ? sound->GetDecoder() : nullptr;
}

void cSoundPlayer::PlaySound(const cResourceHandle<cSoundResource>& sound, bool loop)
{
    if (!sound)
        return;
    auto* instance = new cSoundInstance(sound);
    m_instances.push_back(instance);
    instance->SetLoop(loop);
    instance->Play(false);
    m_instanceMap[instance] = DecoderOf(sound);
}

// One sound may have several instances, so the walk goes on after the first match. Nothing is
// erased here, which keeps the loop's iterators valid.
void cSoundPlayer::StopSound(const cResourceHandle<cSoundResource>& sound)
{
    if (!sound)
        return;
    const cSoundDecoder* decoder = DecoderOf(sound);
    for (auto& [instance, instanceDecoder] : m_instanceMap)
        if (instanceDecoder == decoder)
            instance->Stop();
}

void cSoundPlayer::FadeOutSound(const cResourceHandle<cSoundResource>& sound, float seconds)
{
    if (!sound)
        return;
    const cSoundDecoder* decoder = DecoderOf(sound);
    for (auto& [instance, instanceDecoder] : m_instanceMap)
        if (instanceDecoder == decoder)
            instance->FadeOut(seconds);
}

bool cSoundPlayer::HasSound(const cResourceHandle<cSoundResource>& sound) const
{
    if (!sound)
        return false;
    const cSoundDecoder* decoder = DecoderOf(sound);
    for (const auto& entry : m_instanceMap)
        if (entry.second == decoder)
            return true;
    return false;
}

bool cSoundPlayer::IsSoundPlaying(const cResourceHandle<cSoundResource>& sound) const
{
    if (!sound)
        return false;
    const cSoundDecoder* decoder = DecoderOf(sound);
    for (const auto& [instance, instanceDecoder] : m_instanceMap)
        if (instanceDecoder == decoder && instance->IsPlaying() && !instance->IsFadingOut())
            return true;
    return false;
}

void cSoundPlayer::StopAllSounds()
{
    if (g_destroyed.load())
        return;
    for (cSoundInstance* instance : m_instances)
        delete instance;
    m_instances.clear();
    m_instanceMap.clear();
}

void cSoundPlayer::Update()
{
    for (size_t i = 0; i < m_instances.size();)
    {
        cSoundInstance* instance = m_instances[i];
        if (instance->IsPlaying())
        {
            ++i;
            continue;
        }
        // The map entry goes before the instance it is keyed by, so no later search can reach a
        // deleted instance.
        m_instanceMap.erase(instance);
        delete instance;
        // The index stays put because the next instance slides into this slot: when the second of
        // three ends, the third moves to index 1 and is examined next.
        m_instances.erase(m_instances.begin() + std::ptrdiff_t(i));
    }
}
