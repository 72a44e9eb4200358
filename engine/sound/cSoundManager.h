#pragma once

#include "engine/core/Singletone.h"
#include "engine/resources/cResourceHandle.h"
#include "engine/sound/cDirectSound.h"
#include "engine/sound/cSoundResource.h"

#include <cstdint>
#include <map>
#include <vector>

class cSoundChannel;
class cSoundDecoder;

// The centre of the sound subsystem: owns the device with its streaming thread and the sound
// lock, the channels of effects and of music, plays music with cross-fades, applies the two
// configured volumes and falls silent while the application is inactive.
class cSoundManager : public Singletone<cSoundManager>
{
public:
    using tClock = double (*)();

    // Every cross-fade and FadeOutMusic lasts this long.
    static constexpr float kMusicFadeSeconds = 1.1f;
    // The longest step the streaming tick takes in one go.
    static constexpr float kMaxTickSeconds = 0.5f;
    // Spare buffers made ready for each format outside the pool that a room's sounds have: the
    // starts of one format that may come in a single frame.
    static constexpr size_t kSparesPerFormat = 2;

    cSoundManager();
    ~cSoundManager() override;

    // The clock the streaming tick measures with; null restores the application's clock.
    // Tests drive the tick with their own.
    static void SetClock(tClock clock);
    // True between the end of construction and the start of destruction.
    static bool IsAlive();

    // Starts the sound as looping music, fading in while every other music fades out; nothing
    // when it already plays or the handle is empty.
    void PlayMusic(const cResourceHandle<cSoundResource>& music);
    // Decodes the first step of a sound now, on the calling thread (a loader's), so that starting
    // it later costs its caller a copy instead of a decode. Nothing without a sound device.
    void PrepareStart(const cResourceHandle<cSoundResource>& sound);
    // PrepareStart for each sound whose start would decode Ogg or read its file; plain PCM held
    // in memory is copied at its start either way, so it is left without a second copy. For each
    // format outside the pool, kSparesPerFormat spare buffers are made ready, so that no start
    // maps one. Null entries are skipped.
    void PrepareStarts(const std::vector<cSoundResource*>& sounds);
    // The bytes a channel's start asks of a decoder of this format: one step of its ring.
    static u32 StartBytesOf(const WAVEFORMATEX& format);
    // The newest music fades out.
    void FadeOutMusic();
    // Main-thread step, once per frame: sweeps finished music.
    void Update(float dt);

    // A channel over the decoder in one list with that list's volume, not started; null with
    // no device, no decoder or no buffer.
    cSoundChannel* CreateChannel(std::uintptr_t key, cSoundDecoder* decoder, bool music);
    // Releases and deletes an effect channel; anything else is left alone.
    void DestroySoundChannel(cSoundChannel* channel);
    // Takes the channel out of its list; false when it was in none.
    bool RemoveChannel(cSoundChannel* channel);

    void SetSoundVolume(int percent);
    void SetMusicVolume(int percent);
    float GetSoundListVolume() const { return m_soundVolume; }
    float GetMusicListVolume() const { return m_musicVolume; }

    // Activation listener: silence while inactive.
    void OnActivate(bool active);
    // The streaming thread's step: fades under the sound lock, then each channel's refill with
    // only its own refill lock held.
    void Tick();

    // The bound configuration keys' delegates.
    void GetMusicVolume(float* out);
    void GetSoundVolume(float* out);
    void OnMusicVolumeChanged(float* value);
    void OnSoundVolumeChanged(float* value);

    cDirectSound& GetDevice() { return m_device; }
    cCriticalSection* GetLock() { return m_device.GetLock(); }
    const std::vector<cSoundChannel*>& GetSoundChannels() const { return m_soundChannels; }
    const std::vector<cSoundChannel*>& GetMusicChannels() const { return m_musicChannels; }

private:
    void PrepareDecoder(cSoundDecoder* decoder);
    void DeleteMusicChannel(cSoundChannel* channel);

    double m_lastTickTime = 0.0;
    std::vector<cSoundChannel*> m_soundChannels;
    std::vector<cSoundChannel*> m_musicChannels;
    // The channels that the streaming tick refills after letting the sound lock go.
    std::vector<cSoundChannel*> m_due;
    // Each music channel keeps its sound loaded, so its decoder never goes while it streams.
    std::map<cSoundChannel*, cResourceHandle<cSoundResource>> m_musicResources;
    cDirectSound m_device;
    bool m_soundEnabled = true;
    float m_soundVolume = 1.0f;
    bool m_musicEnabled = true;
    float m_musicVolume = 1.0f;
    float m_configuredMusicVolume = 1.0f;
    float m_configuredSoundVolume = 1.0f;
    cSharedPointer<cDelegate<bool>> m_activationListener;
};
