#pragma once

#include "engine/core/NoCopy.h"
#include "engine/core/Types.h"
#include "engine/sound/sSoundCursor.h"

#include <atomic>
#include <cstdint>

class cSoundDecoder;

namespace platform
{
class AudioBuffer;
}

// Plays one stream of one sound through one ring buffer that always plays looping: every tick
// of the streaming thread rewrites what has just been played with the next decoded bytes. A
// small state machine adds fade-in and fade-out on top.
class cSoundChannel : private NoCopy
{
public:
    enum eState
    {
        kNew,
        kFadingIn,
        kPlaying,
        kPaused,
        kFadingOut,
        kFinished,
    };

    // Every fade-in lasts this long.
    static constexpr float kFadeInSeconds = 1.1f;

    // Takes a buffer for the decoder's format from the sound manager's device; without one the
    // channel never plays.
    cSoundChannel(std::uintptr_t key, cSoundDecoder* decoder);
    // Gives the buffer back unless Release did.
    ~cSoundChannel();

    // Leaves the manager's lists and gives the buffer back; the owner deletes the channel next.
    void Release();

    void SetLoop(bool loop);
    bool IsLooping() const { return m_cursor.loop != 0; }
    // Stores the target volume (0..1) and applies it.
    void SetVolume(float volume);
    float GetVolume() const { return m_volume; }
    // Sets the buffer's attenuation for a linear volume; the stored volume stays.
    void ApplyVolume(float volume);
    // The attenuation in hundredths of a decibel for a linear volume: not logarithmic, with a
    // step to silence below 0.03.
    static i32 VolumeToAttenuation(float volume);

    // Fades from the level reached to silence over seconds; a channel already fading out
    // keeps the shorter fade.
    void FadeOut(float seconds);
    // Rewinds, fills the whole ring under the sound lock and plays.
    void Start(bool fadeIn);
    // Streaming step, with the sound lock held: fades, then refill.
    void Tick(float dt);
    // Main-thread check: a playing channel whose buffer stopped is finished.
    void UpdateMain(float dt);

    bool IsPlaying() const;
    bool IsBufferPlaying() const;
    bool IsFinished() const { return m_state == kFinished; }
    bool IsFadingOut() const { return m_state == kFadingOut; }
    eState GetState() const { return m_state; }

    // Stops a playing buffer while the application is inactive.
    void Suspend();
    // Plays a suspended buffer again.
    void Resume();
    void Rewind();
    void SetEnabled(bool on);

    std::uintptr_t GetKey() const { return m_key; }
    cSoundDecoder* GetDecoder() const { return m_decoder; }
    platform::AudioBuffer* GetBuffer() const { return m_buffer; }
    u32 GetBufferSize() const { return m_bufferSize; }
    u32 GetPlayedTotal() const { return m_playedTotal; }
    u32 GetPending() const { return m_pending; }

private:
    void Refill();
    void StopBuffer();
    // The fade's current level as a fraction of the target volume.
    float CurrentFadeLevel() const;

    cSoundDecoder* m_decoder;
    sSoundCursor m_cursor;
    std::atomic<eState> m_state{kNew};
    eState m_savedState = kNew;
    platform::AudioBuffer* m_buffer = nullptr;
    std::uintptr_t m_key;
    bool m_enabled = true;
    bool m_suspended = false;
    float m_volume = 1.0f;
    float m_fadeTimer = 0.0f;
    float m_fadeLength = 0.0f;
    // The level a fade-out starts from, as a fraction of the target volume.
    float m_fadeStartLevel = 1.0f;
    u32 m_bufferSize = 0;
    u32 m_pending = 0;
    u32 m_writeOffset = 0;
    u32 m_playedTotal = 0;
};
