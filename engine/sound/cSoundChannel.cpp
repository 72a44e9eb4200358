#include "engine/sound/cSoundChannel.h"

#include "engine/sound/cDirectSound.h"
#include "engine/sound/cSoundDecoder.h"
#include "engine/sound/cSoundManager.h"
#include "platform/AudioDevice.h"

#include <algorithm>
#include <cstring>

namespace
{
// The sound lock for what the main thread changes while the streaming thread may tick the
// channel: the fields are plain, so each change is made whole under the lock.
class cChannelLock
{
public:
    cChannelLock()
    {
        if (cSoundManager* manager = cSoundManager::PeekInstance())
            m_lock = manager->GetLock();
        if (m_lock)
            m_lock->lock();
    }
    ~cChannelLock()
    {
        if (m_lock)
            m_lock->unlock();
    }
    cChannelLock(const cChannelLock&) = delete;
    cChannelLock& operator=(const cChannelLock&) = delete;

private:
    cCriticalSection* m_lock = nullptr;
};
} // namespace

cSoundChannel::cSoundChannel(std::uintptr_t key, cSoundDecoder* decoder) : m_decoder(decoder), m_key(key)
{
    cSoundManager* manager = cSoundManager::PeekInstance();
    if (!manager || !decoder)
        return;
    m_buffer = manager->GetDevice().AcquireBuffer(decoder->GetFormat(), decoder->GetLength());
    if (m_buffer)
        m_bufferSize = m_buffer->SizeBytes();
}

cSoundChannel::~cSoundChannel()
{
    if (m_buffer)
        if (cSoundManager* manager = cSoundManager::PeekInstance())
            manager->GetDevice().ReleaseBuffer(m_buffer);
}

void cSoundChannel::Release()
{
    if (cSoundManager* manager = cSoundManager::PeekInstance())
    {
        cScopedLock lock(manager->GetLock());
        // A refill in progress ends before the buffer goes back.
        cScopedLock refill(&m_refillLock);
        manager->RemoveChannel(this);
        if (m_buffer)
            manager->GetDevice().ReleaseBuffer(m_buffer);
    }
    m_buffer = nullptr;
}

void cSoundChannel::SetLoop(bool loop)
{
    cChannelLock lock;
    cScopedLock refill(&m_refillLock);
    m_cursor.loop = loop ? 1 : 0;
}

void cSoundChannel::SetVolume(float volume)
{
    cChannelLock lock;
    m_volume = volume;
    // A fading channel keeps its place in the fade rather than jumping to the new volume until
    // the next tick.
    ApplyVolume(volume * CurrentFadeLevel());
}

i32 cSoundChannel::VolumeToAttenuation(float volume)
{
    const float a = 1.0f - volume;
    if (a > 0.97f)
        return platform::kAudioSilence;
    return i32(a * -5000.0f);
}

void cSoundChannel::ApplyVolume(float volume)
{
    if (m_buffer)
        m_buffer->SetVolume(VolumeToAttenuation(volume));
}

float cSoundChannel::CurrentFadeLevel() const
{
    switch (m_state.load())
    {
    case kFadingIn:
        return std::clamp((kFadeInSeconds - m_fadeTimer) / kFadeInSeconds, 0.0f, 1.0f);
    case kFadingOut:
        return m_fadeLength > 0.0f ? std::clamp(m_fadeTimer / m_fadeLength, 0.0f, 1.0f) * m_fadeStartLevel
                                   : 0.0f;
    case kFinished:
        return 0.0f;
    default:
        return 1.0f;
    }
}

void cSoundChannel::FadeOut(float seconds)
{
    cChannelLock lock;
    // A fade-out starts from the level reached, and a second fade-out never makes the channel
    // louder or longer: without this a fading-in channel would jump to full volume.
    const float level = CurrentFadeLevel();
    if (m_state == kFadingOut && m_fadeTimer <= seconds)
        return;
    m_fadeStartLevel = level;
    m_fadeTimer = seconds;
    m_fadeLength = seconds;
    m_state = kFadingOut;
}

void cSoundChannel::Start(bool fadeIn)
{
    cSoundManager* manager = cSoundManager::PeekInstance();
    if (!manager || !m_buffer || !m_decoder)
        return;
    // The whole rewind and first fill under the sound lock: a streaming tick in between would
    // refill from half-reset counters.
    cScopedLock lock(manager->GetLock());
    cScopedLock refill(&m_refillLock);
    m_decoder->ResetCursor(&m_cursor);
    m_buffer->Stop();
    m_buffer->SetPosition(0);
    m_pending = 0;
    m_writeOffset = 0;
    m_ahead = 0;
    m_filled = false;
    m_playedTotal = 0;
    m_state = kNew;
    // A start costs the caller one step of decoding, not the whole ring.
    Refill(GetStartBytes());
    manager->GetDevice().RequestTick();
    if (m_cursor.loop && fadeIn)
    {
        ApplyVolume(0.0f);
        m_fadeTimer = kFadeInSeconds;
        m_state = kFadingIn;
    }
    else
    {
        ApplyVolume(m_volume);
        m_state = kPlaying;
    }
    if (m_enabled)
    {
        m_buffer->PlayLooping();
        m_suspended = false;
    }
    else
        m_suspended = true;
}

void cSoundChannel::StopBuffer()
{
    if (m_buffer)
        m_buffer->Stop();
}

void cSoundChannel::Tick(float dt)
{
    if (!Advance(dt))
        return;
    cScopedLock refill(&m_refillLock);
    Refill();
}

bool cSoundChannel::Advance(float dt)
{
    m_fadeTimer -= dt;
    switch (m_state.load())
    {
    case kPlaying:
        return true;
    case kFadingIn:
        ApplyVolume(std::clamp((kFadeInSeconds - m_fadeTimer) * m_volume / kFadeInSeconds, 0.0f, 1.0f));
        if (m_fadeTimer <= 0.0f)
            m_state = kPlaying;
        return true;
    case kFadingOut:
        ApplyVolume(m_fadeLength > 0.0f
                        ? std::clamp(m_fadeTimer * m_volume * m_fadeStartLevel / m_fadeLength, 0.0f, 1.0f)
                        : 0.0f);
        if (m_fadeTimer <= 0.0f)
        {
            m_state = kFinished;
            StopBuffer();
        }
        return true;
    // A channel never started has nothing to stream: the start rewinds it and fills it itself, so
    // a tick before that would decode a whole ring to throw away, and the start would wait for it.
    case kNew:
    case kPaused:
    case kFinished:
        break;
    }
    return false;
}

void cSoundChannel::RefillAndUnlock()
{
    Refill();
    m_refillLock.unlock();
}

u32 cSoundChannel::GetStartBytes() const
{
    if (!m_buffer)
        return 0;
    const platform::AudioFormat& format = m_buffer->Format();
    return StartBytesOf(u32(format.BlockAlign()), u32(format.BytesPerSecond()), m_bufferSize);
}

u32 cSoundChannel::StartBytesOf(u32 blockAlign, u32 bytesPerSecond, u32 ringBytes)
{
    const u32 bytes = u32(u64(bytesPerSecond) * kStartMilliseconds / 1000);
    return blockAlign ? std::min(bytes - bytes % blockAlign, ringBytes) : 0;
}

void cSoundChannel::Refill(u32 decode)
{
    if (!m_buffer || !m_decoder || m_bufferSize == 0)
        return;
    const u32 playCursor = m_buffer->PlayCursor();
    u32 played = 0;
    if (m_filled)
        played =
            playCursor >= m_lastCursor ? playCursor - m_lastCursor : m_bufferSize - m_lastCursor + playCursor;
    const u32 ahead = m_ahead > played ? m_ahead - played : 0;
    // Up to the play cursor, never past it: what lies ahead of it is still to be played.
    u32 freeBytes = m_bufferSize;
    if (m_filled)
    {
        freeBytes = m_writeOffset <= playCursor ? playCursor - m_writeOffset
                                                : m_bufferSize - m_writeOffset + playCursor;
        if (freeBytes == 0 && ahead == 0)
            freeBytes = m_bufferSize;
    }
    if (freeBytes == 0)
        return; // the ring holds nothing played since the last refill (a stopped or suspended buffer)
    // A start writes its step and one step of silence after it, not the whole ring: a fresh ring's
    // pages cost a fault each when first written, and the streaming thread, woken at once, writes
    // the rest.
    if (decode < freeBytes)
        freeBytes = u32(std::min<u64>(freeBytes, u64(decode) * 2));

    void* part1 = nullptr;
    void* part2 = nullptr;
    u32 bytes1 = 0;
    u32 bytes2 = 0;
    // A region the buffer refuses is skipped whole, the counters left as they were.
    if (!m_buffer->Lock(m_writeOffset, freeBytes, &part1, &bytes1, &part2, &bytes2))
        return;
    m_playedTotal += played;
    m_lastCursor = playCursor;
    m_filled = true;
    m_pending = m_pending < played ? 0 : m_pending - played;
    u32 read1 = 0;
    u32 read2 = 0;
    const u32 want1 = std::min(bytes1, decode);
    {
        // Other channels of the same sound read from the same decoder.
        cScopedLock read(m_decoder->GetReadLock());
        // A start's step may have been decoded ahead (cSoundDecoder::PrepareStart).
        if (!m_cursor.ended)
            read1 = m_decoder->ReadPrepared(&m_cursor, part1, want1);
        if (!m_cursor.ended && read1 == 0)
            read1 = m_decoder->Read(&m_cursor, part1, want1);
        if (!m_cursor.ended && read1 == bytes1 && part2 && decode > bytes1)
            read2 = m_decoder->Read(&m_cursor, part2, std::min(bytes2, decode - bytes1));
    }
    const u32 decoded = read1 + read2;
    m_pending += decoded;
    // The rest of the region, from where the decoded bytes ended, is silence.
    if (read1 < bytes1)
        std::memset(static_cast<u8*>(part1) + read1, 0, bytes1 - read1);
    if (part2 && read2 < bytes2)
        std::memset(static_cast<u8*>(part2) + read2, 0, bytes2 - read2);
    m_buffer->Unlock(part1, bytes1, part2, bytes2);
    // After the end the silence is what plays; before it, the silence is only a stopgap that the
    // next refill overwrites with the audio that follows.
    const u32 written = m_cursor.ended ? freeBytes : decoded;
    m_ahead = ahead + written;
    m_writeOffset = (m_writeOffset + written) % m_bufferSize;

    // Once played: a sound without audio too, as a start leaves most of the ring for the next
    // refill, which may come before anything has played.
    if (m_cursor.ended && m_playedTotal >= m_decoder->GetLength() && m_playedTotal > 0)
    {
        m_state = kFinished;
        StopBuffer();
    }
}

void cSoundChannel::UpdateMain(float)
{
    cChannelLock lock;
    if (m_state == kPlaying && !IsBufferPlaying())
    {
        m_state = kFinished;
        StopBuffer();
    }
}

bool cSoundChannel::IsPlaying() const
{
    return m_state == kPlaying && IsBufferPlaying();
}

bool cSoundChannel::IsBufferPlaying() const
{
    return m_buffer && m_buffer->IsPlaying();
}

void cSoundChannel::Suspend()
{
    cChannelLock lock;
    // Only what really plays: a finished channel marked here would be revived by Resume as an
    // endless loop of its stale ring.
    if (m_suspended || !IsBufferPlaying() || m_state == kFinished)
        return;
    StopBuffer();
    m_suspended = true;
}

void cSoundChannel::Resume()
{
    cChannelLock lock;
    if (!m_suspended)
        return;
    m_suspended = false;
    if (m_buffer && m_state != kFinished && m_state != kPaused)
        m_buffer->PlayLooping();
}

void cSoundChannel::Rewind()
{
    cSoundManager* manager = cSoundManager::PeekInstance();
    if (!manager)
        return;
    cScopedLock lock(manager->GetLock());
    cScopedLock refill(&m_refillLock);
    if (m_decoder)
        m_decoder->ResetCursor(&m_cursor);
    StopBuffer();
    m_pending = 0;
    m_writeOffset = 0;
    m_ahead = 0;
    m_filled = false;
}

void cSoundChannel::SetEnabled(bool on)
{
    cChannelLock lock;
    if (on == m_enabled)
        return;
    m_enabled = on;
    const bool bufferPlaying = IsBufferPlaying();
    if (!on && m_state == kPlaying && bufferPlaying)
    {
        if (m_cursor.loop)
        {
            m_savedState = m_state;
            m_state = kPaused;
        }
        else
            m_state = kFinished;
        StopBuffer();
    }
    else if (on && m_state == kPaused)
    {
        m_state = m_savedState;
        if (m_buffer)
            m_buffer->PlayLooping();
    }
}
