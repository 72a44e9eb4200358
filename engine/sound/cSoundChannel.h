#pragma once

#include "engine/core/NoCopy.h"
#include "engine/core/Types.h"
#include "engine/core/cScopedLock.h"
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
    // Start decodes this much on the caller's thread (one streaming step); the streaming
    // thread, woken at once, decodes the rest of the ring.
    static constexpr u32 kStartMilliseconds = 200;

    // Takes a buffer for the decoder's format from the sound manager's device; without one the
    // channel never plays.
    cSoundChannel(std::uintptr_t key, cSoundDecoder* decoder);
    // Gives the buffer back unless Release did.
    ~cSoundChannel();

    // Leaves the manager's lists and gives the buffer back; the owner deletes the channel next.
    void Release();

    void SetLoop(bool loop);
    bool IsLooping() const { return m_cursor.loop != 0; }
    // Stores the target volume (0..1) and applies it, scaled by the fade in progress.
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
    // Rewinds, decodes the first step of the ring under the sound lock, writes one step of
    // silence after it (the rest of the ring is left as it is until the streaming thread, woken
    // here, fills it) and plays.
    void Start(bool fadeIn);
    // Streaming step, with the sound lock held: fades, then refill.
    void Tick(float dt);
    // The fades of one streaming step, with the sound lock held; true when the ring is due a
    // refill, which it never is before the first start.
    bool Advance(float dt);
    // Streaming thread, with the sound lock held: takes the refill lock, which a release, a start
    // and a rewind wait for, so that the sound lock can be let go before the refill.
    void LockRefill() { m_refillLock.lock(); }
    // Streaming thread, after LockRefill, without the sound lock: decodes into the ring's free
    // space and lets the refill lock go. The main thread's other sound calls never wait for it.
    void RefillAndUnlock();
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

    // Bytes of one step of the buffer's format, whole frames.
    u32 GetStartBytes() const;
    // The same for a format and a ring of ringBytes, before any channel has a buffer.
    static u32 StartBytesOf(u32 blockAlign, u32 bytesPerSecond, u32 ringBytes);

private:
    // Writes from the end of what is written up to the play cursor; decodes at most `decode`
    // bytes of it, the rest is silence left free for the next refill. With a limit, the region
    // written ends twice `decode` bytes from its start.
    void Refill(u32 decode = ~0u);
    void StopBuffer();
    // The fade's current level as a fraction of the target volume.
    float CurrentFadeLevel() const;

    cSoundDecoder* m_decoder;
    // Held by whoever writes the ring or moves the counters below and the cursor (refill, start,
    // rewind, release); taken after the sound lock, before the decoder's read lock.
    cCriticalSection m_refillLock;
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
    // Decoded bytes not yet played.
    u32 m_pending = 0;
    // Where the next bytes go, and the bytes before it that are written and not yet played (the
    // silence after a sound's end counts).
    u32 m_writeOffset = 0;
    u32 m_ahead = 0;
    // The play cursor at the last refill; false until the first refill after a rewind.
    u32 m_lastCursor = 0;
    bool m_filled = false;
    u32 m_playedTotal = 0;
};
