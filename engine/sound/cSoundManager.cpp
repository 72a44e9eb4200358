#include "engine/sound/cSoundManager.h"

#include "engine/core/TextUtils.h"
#include "engine/core/cConfig.h"
#include "engine/core/cWin32Application.h"
#include "engine/sound/cSoundChannel.h"
#include "engine/sound/cSoundDecoder.h"
#include "platform/Clock.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>

namespace
{
std::atomic<bool> g_alive{false};
std::atomic<cSoundManager::tClock> g_clock{nullptr};

const char* const kMusicVolumeKey = "music_volume";
const char* const kSoundVolumeKey = "sound_volume";

double Now()
{
    if (cSoundManager::tClock clock = g_clock.load())
        return clock();
    if (cWin32Application* application = cWin32Application::PeekInstance())
        return application->GetTime();
    return platform::GetMonotonicSeconds();
}

// Volumes come from a file the player may edit: out of range is clamped, and anything that
// is not a number plays at full volume.
float SanitizeVolume(float volume)
{
    if (std::isnan(volume))
        return 1.0f;
    return std::clamp(volume, 0.0f, 1.0f);
}

// The nearest percent: 0.53 is 52.99... as a float, and a volume set to it must stay 0.53.
int ToPercent(float volume)
{
    return int(std::lround(volume * 100.0f));
}
} // namespace

void cSoundManager::SetClock(tClock clock)
{
    g_clock.store(clock);
}

bool cSoundManager::IsAlive()
{
    return g_alive.load();
}

cSoundManager::cSoundManager()
{
    cConfig* config = cConfig::GetInstance();
    m_configuredMusicVolume = SanitizeVolume(float(std::atof(config->GetValue(kMusicVolumeKey).c_str())));
    m_configuredSoundVolume = SanitizeVolume(float(std::atof(config->GetValue(kSoundVolumeKey).c_str())));
    g_alive.store(true);
    m_soundVolume = 1.0f;
    m_musicVolume = 1.0f;

    cSoundResource::RegisterResourceType();

    // The first step measures from here, so the time is set before the thread starts.
    m_lastTickTime = Now();
    m_device.SetTickDelegate([this] { Tick(); });
    m_device.Start();

    config->AddPersistentKey(kMusicVolumeKey);
    config->GetProperties().BindFloat(kMusicVolumeKey,
                                      MakeMemberDelegate(this, &cSoundManager::GetMusicVolume),
                                      MakeMemberDelegate(this, &cSoundManager::OnMusicVolumeChanged));
    config->AddPersistentKey(kSoundVolumeKey);
    config->GetProperties().BindFloat(kSoundVolumeKey,
                                      MakeMemberDelegate(this, &cSoundManager::GetSoundVolume),
                                      MakeMemberDelegate(this, &cSoundManager::OnSoundVolumeChanged));

    SetSoundVolume(ToPercent(m_configuredSoundVolume));
    SetMusicVolume(ToPercent(m_configuredMusicVolume));

    m_activationListener = MakeMemberDelegate(this, &cSoundManager::OnActivate);
    cWin32Application::GetInstance()->AddActivationListener(m_activationListener);
}

cSoundManager::~cSoundManager()
{
    m_device.StopThread();
    while (!m_musicChannels.empty())
        DeleteMusicChannel(m_musicChannels.front());
    m_musicResources.clear();
    while (!m_soundChannels.empty())
    {
        cSoundChannel* channel = m_soundChannels.front();
        channel->Release();
        delete channel;
    }
    g_alive.store(false);

    if (cWin32Application* application = cWin32Application::PeekInstance())
        application->RemoveActivationListener(m_activationListener);
    // The keys keep their text once the manager is gone.
    if (cConfig* config = cConfig::PeekInstance())
    {
        config->GetProperties().Bind(kMusicVolumeKey, cSharedPointer<PropertyValue>());
        config->GetProperties().Bind(kSoundVolumeKey, cSharedPointer<PropertyValue>());
    }
}

void cSoundManager::PlayMusic(const cResourceHandle<cSoundResource>& music)
{
    if (!music)
        return;
    cSoundDecoder* decoder = music->GetDecoder();
    const auto key = reinterpret_cast<std::uintptr_t>(decoder);
    cScopedLock lock(GetLock());
    for (cSoundChannel* channel : m_musicChannels)
    {
        if (channel->GetKey() != key)
            continue;
        if (channel->IsPlaying())
            return; // the same music already plays
        channel->Resume();
    }
    cSoundChannel* channel = CreateChannel(key, decoder, true);
    if (!channel)
        return;
    m_musicResources[channel] = music;
    channel->SetLoop(true);
    channel->Start(true);
}

void cSoundManager::PrepareStart(const cResourceHandle<cSoundResource>& sound)
{
    if (sound)
        PrepareDecoder(sound->GetDecoder());
}

void cSoundManager::PrepareStarts(const std::vector<cSoundResource*>& sounds)
{
    for (cSoundResource* sound : sounds)
    {
        cSoundDecoder* decoder = sound ? sound->GetDecoder() : nullptr;
        if (!decoder)
            continue;
        if (!decoder->IsStartCheap())
            PrepareDecoder(decoder);
        // As many spares for a format as starts of it may come in one frame, whichever windows
        // they come from: a room's show sound and the map's page turn as the map closes. Spares
        // already kept count, so a second sound of the format makes none.
        if (const WAVEFORMATEX* format = decoder->GetFormat())
            m_device.KeepSpareBuffers(*format, kSparesPerFormat);
    }
}

u32 cSoundManager::StartBytesOf(const WAVEFORMATEX& format)
{
    // A channel's ring has the decoder's format.
    const u32 align = u32(format.nChannels) * format.wBitsPerSample / 8;
    return cSoundChannel::StartBytesOf(align, align * format.nSamplesPerSec, ~0u);
}

void cSoundManager::PrepareDecoder(cSoundDecoder* decoder)
{
    if (!decoder || !m_device.IsInitialised())
        return;
    if (const WAVEFORMATEX* format = decoder->GetFormat())
        decoder->PrepareStart(StartBytesOf(*format));
}

void cSoundManager::FadeOutMusic()
{
    cScopedLock lock(GetLock());
    if (!m_musicChannels.empty())
        m_musicChannels.back()->FadeOut(kMusicFadeSeconds);
}

void cSoundManager::Update(float dt)
{
    if (m_musicEnabled)
    {
        for (cSoundChannel* channel : m_musicChannels)
            channel->UpdateMain(dt);
        cScopedLock lock(GetLock());
        std::vector<cSoundChannel*> finished;
        for (cSoundChannel* channel : m_musicChannels)
            if (channel->IsFinished())
                finished.push_back(channel);
        for (cSoundChannel* channel : finished)
            DeleteMusicChannel(channel);
    }
    if (m_soundEnabled)
        for (cSoundChannel* channel : m_soundChannels)
            channel->UpdateMain(dt);
}

void cSoundManager::DeleteMusicChannel(cSoundChannel* channel)
{
    cScopedLock lock(GetLock());
    // The handle outlives the channel: the sound may unload once nothing streams from its decoder.
    cResourceHandle<cSoundResource> music;
    if (auto found = m_musicResources.find(channel); found != m_musicResources.end())
    {
        music = found->second;
        m_musicResources.erase(found);
    }
    channel->Release();
    delete channel;
}

cSoundChannel* cSoundManager::CreateChannel(std::uintptr_t key, cSoundDecoder* decoder, bool music)
{
    if (!decoder)
        return nullptr;
    cScopedLock lock(GetLock());
    if (!m_device.IsInitialised())
        return nullptr;
    auto* channel = new cSoundChannel(key, decoder);
    if (!channel->GetBuffer())
    {
        delete channel;
        return nullptr;
    }
    if (music)
    {
        for (cSoundChannel* other : m_musicChannels)
            other->FadeOut(kMusicFadeSeconds);
        m_musicChannels.push_back(channel);
        channel->SetLoop(true);
        channel->SetEnabled(m_musicEnabled);
        channel->SetVolume(m_musicVolume);
    }
    else
    {
        m_soundChannels.push_back(channel);
        channel->SetEnabled(m_soundEnabled);
        channel->SetVolume(m_soundVolume);
    }
    return channel;
}

void cSoundManager::DestroySoundChannel(cSoundChannel* channel)
{
    if (!IsAlive() || !channel)
        return;
    cScopedLock lock(GetLock());
    if (std::find(m_soundChannels.begin(), m_soundChannels.end(), channel) == m_soundChannels.end())
        return;
    channel->Release();
    delete channel;
}

bool cSoundManager::RemoveChannel(cSoundChannel* channel)
{
    if (!IsAlive())
        return false;
    cScopedLock lock(GetLock());
    auto music = std::remove(m_musicChannels.begin(), m_musicChannels.end(), channel);
    if (music != m_musicChannels.end())
    {
        m_musicChannels.erase(music, m_musicChannels.end());
        return true;
    }
    auto sound = std::remove(m_soundChannels.begin(), m_soundChannels.end(), channel);
    if (sound == m_soundChannels.end())
        return false;
    m_soundChannels.erase(sound, m_soundChannels.end());
    return true;
}

void cSoundManager::SetSoundVolume(int percent)
{
    m_soundVolume = float(std::clamp(percent, 0, 100)) / 100.0f;
    m_configuredSoundVolume = m_soundVolume;
    for (cSoundChannel* channel : m_soundChannels)
        channel->SetVolume(m_soundVolume);
}

void cSoundManager::SetMusicVolume(int percent)
{
    m_musicVolume = float(std::clamp(percent, 0, 100)) / 100.0f;
    m_configuredMusicVolume = m_musicVolume;
    for (cSoundChannel* channel : m_musicChannels)
        channel->SetVolume(m_musicVolume);
}

void cSoundManager::OnActivate(bool active)
{
    for (cSoundChannel* channel : m_musicChannels)
        active ? channel->Resume() : channel->Suspend();
    for (cSoundChannel* channel : m_soundChannels)
        active ? channel->Resume() : channel->Suspend();
    m_device.SetPaused(!active);
}

void cSoundManager::Tick()
{
    // The fades under the sound lock; the refills without it, so that the main thread's sound
    // calls never wait for a decode (a channel's first refill decodes nearly a whole ring).
    m_due.clear();
    {
        cScopedLock lock(GetLock());
        const double now = Now();
        // A step longer than the cap (a stalled thread) moves fades by the cap only; the cap is
        // above the 200 ms period so that fades follow real time.
        float dt = std::clamp(float(now - m_lastTickTime), 0.0f, kMaxTickSeconds);
        m_lastTickTime = now;
        if (m_musicEnabled)
            for (cSoundChannel* channel : m_musicChannels)
                if (channel->Advance(dt))
                    m_due.push_back(channel);
        if (m_soundEnabled)
            for (cSoundChannel* channel : m_soundChannels)
                if (channel->Advance(dt))
                    m_due.push_back(channel);
    }
    for (cSoundChannel* channel : m_due)
    {
        {
            cScopedLock lock(GetLock());
            // A channel released since is no longer listed; a listed one, once its refill lock is
            // taken, outlives the refill, as a release waits for it.
            if (std::find(m_musicChannels.begin(), m_musicChannels.end(), channel) == m_musicChannels.end() &&
                std::find(m_soundChannels.begin(), m_soundChannels.end(), channel) == m_soundChannels.end())
                continue;
            channel->LockRefill();
        }
        channel->RefillAndUnlock();
    }
}

void cSoundManager::GetMusicVolume(float* out)
{
    *out = m_configuredMusicVolume;
}

void cSoundManager::GetSoundVolume(float* out)
{
    *out = m_configuredSoundVolume;
}

void cSoundManager::OnMusicVolumeChanged(float* value)
{
    const float volume = SanitizeVolume(*value);
    if (volume == m_configuredMusicVolume)
        return;
    m_configuredMusicVolume = volume;
    SetMusicVolume(ToPercent(volume));
}

void cSoundManager::OnSoundVolumeChanged(float* value)
{
    const float volume = SanitizeVolume(*value);
    if (volume == m_configuredSoundVolume)
        return;
    m_configuredSoundVolume = volume;
    SetSoundVolume(ToPercent(volume));
}
