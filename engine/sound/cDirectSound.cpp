/*
 * Lends audio buffers to sounds and takes them back. Stereo 16-bit PCM at 44100 Hz comes from a
 * fixed pool of rings, while other supported formats get separate buffers, taken from spares where
 * one fits. ReleaseBuffer only stops and queues a buffer; Step, one round of the streaming thread,
 * runs the tick, moves the queue into the pool or the spares, and makes up for spares that were
 * taken. m_lock guards the buffer lists, and m_waitMutex the flags that wake the thread.
 */
#include "engine/sound/cDirectSound.h"

#include "engine/core/cLog.h"
#include "engine/core/cWin32Application.h"
#include "engine/sound/cSoundChannel.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace
{
cDirectSound::tDeviceFactory g_deviceFactory = nullptr;

constexpr u32 kPoolRate = 44100;
constexpr u16 kPoolChannels = 2;
constexpr u16 kPoolBits = 16;

bool IsPoolFormat(const WAVEFORMATEX& format)
{
    return format.wFormatTag == kWaveFormatPcm && format.nChannels == kPoolChannels &&
           format.nSamplesPerSec == kPoolRate && format.wBitsPerSample == kPoolBits;
}

platform::AudioFormat ToAudioFormat(const WAVEFORMATEX& format)
{
    platform::AudioFormat out;
    out.channels = format.nChannels;
    out.samplesPerSecond = int(format.nSamplesPerSec);
    out.bitsPerSample = format.wBitsPerSample;
    return out;
}

// Every buffer holds three seconds of its format.
u32 BufferBytes(const platform::AudioFormat& format)
{
    // For the pool format that is 3 x 176400 = 529200 bytes.
    return u32(3 * format.BytesPerSecond());
}

bool SameFormat(const platform::AudioFormat& a, const platform::AudioFormat& b)
{
    return a.channels == b.channels && a.samplesPerSecond == b.samplesPerSecond &&
           a.bitsPerSample == b.bitsPerSample;
}
} // namespace

// Read only by the constructor, so it has to be set before the object is made; null selects the
// platform's own device.
void cDirectSound::SetDeviceFactory(tDeviceFactory factory)
{
    g_deviceFactory = factory;
}

cDirectSound::cDirectSound()
{
    std::string error;
    m_device = g_deviceFactory ? g_deviceFactory(&error) : platform::OpenAudioDevice(&error);
    if (!m_device)
    {
        // The object still stands without a device: AcquireBuffer then hands out nothing and
        // SetPaused does nothing.
        LOG_ERROR("Sound manager initialize failed...");
        if (!error.empty())
            LOG_TEXT("The sound output: %s; the game runs silent", error.c_str());
        return;
    }
    CreatePool(kPoolSize);
    m_initialised = true;
    m_nextPoolIndex = 0;
}

cDirectSound::~cDirectSound()
{
    // The thread has to end first, since the lists are walked below without the lock. The device
    // goes last because it destroys the buffers.
    Stop();
    for (platform::AudioBuffer* buffer : m_returnedExtra)
        m_device->DestroyBuffer(buffer);
    m_returnedExtra.clear();
    // Not destroyed from here: a returned ring is also in m_poolOwners, which is where the rings
    // are destroyed, once each.
    m_returnedRings.clear();
    for (platform::AudioBuffer* buffer : m_spareBuffers)
        m_device->DestroyBuffer(buffer);
    m_spareBuffers.clear();
    for (platform::AudioBuffer* buffer : m_poolOwners)
        m_device->DestroyBuffer(buffer);
    for (platform::AudioBuffer* buffer : m_extraBuffers)
        m_device->DestroyBuffer(buffer);
    m_poolOwners.clear();
    m_poolSlots.clear();
    m_extraBuffers.clear();
    m_device.reset();
}

void cDirectSound::CreatePool(int count)
{
    platform::AudioFormat format;
    format.channels = kPoolChannels;
    format.samplesPerSecond = kPoolRate;
    format.bitsPerSample = kPoolBits;
    for (int i = 0; i < count; ++i)
    {
        // A buffer that could not be made leaves an empty slot, never handed out.
        platform::AudioBuffer* buffer = m_device->CreateBuffer(format, BufferBytes(format));
        // m_poolSlots holds the rings that are free now, with null for a lent one; m_poolOwners
        // keeps each ring that was made until the end.
        m_poolSlots.push_back(buffer);
        if (buffer)
            m_poolOwners.push_back(buffer);
    }
}

platform::AudioBuffer* cDirectSound::AcquireBuffer(const WAVEFORMATEX* format, u32)
{
    if (!m_initialised || !format)
        return nullptr;
    cScopedLock lock(&m_lock);
    if (IsPoolFormat(*format))
    {
        const int size = int(m_poolSlots.size());
        // Returned rings normally wait for the next Step; they are fetched here only when no slot
        // holds a ring. TakeBackReturned enters m_lock again while it is held here, so the lock
        // must allow its own thread in twice.
        if (!m_returnedRings.empty() &&
            std::find_if(m_poolSlots.begin(), m_poolSlots.end(), [](auto* b) { return b != nullptr; }) ==
                m_poolSlots.end())
            TakeBackReturned();
        for (int attempt = 0; attempt < size; ++attempt)
        {
            // The index moves before the slot is looked at, so the ring lent last is tried last:
            // with 4 slots and index 0 the order is 1, 2, 3, 0. An empty pool skips the loop and
            // with it the division by zero.
            m_nextPoolIndex = (m_nextPoolIndex + 1) % size;
            if (platform::AudioBuffer* buffer = m_poolSlots[m_nextPoolIndex])
            {
                buffer->SetPosition(0);
                m_poolSlots[m_nextPoolIndex] = nullptr;
                return buffer;
            }
        }
        // When all rings are lent the caller gets null; no extra buffer is made for the pool
        // format.
        return nullptr;
    }
    // Every other format gets a buffer of its own, which the mixer converts.
    const platform::AudioFormat audioFormat = ToAudioFormat(*format);
    if (!audioFormat.IsSupported())
        return nullptr;
    // Whether it takes a spare or finds none, the spares of its format are made up at the next step.
    AskTopUp(audioFormat);
    for (auto spare = m_spareBuffers.begin(); spare != m_spareBuffers.end(); ++spare)
    {
        if (SameFormat((*spare)->Format(), audioFormat))
        {
            platform::AudioBuffer* buffer = *spare;
            // Moves from the spares to m_extraBuffers, the list by which ReleaseBuffer recognises
            // it later.
            m_spareBuffers.erase(spare);
            buffer->SetPosition(0);
            m_extraBuffers.push_back(buffer);
            return buffer;
        }
    }
    // Without a fitting spare the buffer is made here, with m_lock held. A failure gives null and
    // is not listed.
    platform::AudioBuffer* buffer = m_device->CreateBuffer(audioFormat, BufferBytes(audioFormat));
    if (buffer)
        m_extraBuffers.push_back(buffer);
    return buffer;
}

// The pointer leads into the vector, so it holds only until the list changes; callers keep m_lock
// for as long as they use it.
cDirectSound::sSpareTarget* cDirectSound::FindSpareTarget(std::vector<sSpareTarget>& list,
                                                          const platform::AudioFormat& format)
{
    auto found = std::find_if(list.begin(), list.end(),
                              [&](const sSpareTarget& t) { return SameFormat(t.format, format); });
    return found == list.end() ? nullptr : &*found;
}

// The caller holds m_lock. Formats that KeepSpareBuffers never named are passed over, and a format
// already waiting is not queued twice.
void cDirectSound::AskTopUp(const platform::AudioFormat& format)
{
    if (const sSpareTarget* target = FindSpareTarget(m_spareTargets, format);
        target && !FindSpareTarget(m_spareTopUps, format))
        m_spareTopUps.push_back(*target);
}

void cDirectSound::ReleaseBuffer(platform::AudioBuffer* buffer)
{
    if (!buffer || !m_device)
        return;
    // Stopped before it enters a list, because from then on the streaming thread may discard its
    // contents and another sound may get it.
    buffer->Stop();
    cScopedLock lock(&m_lock);
    auto extra = std::find(m_extraBuffers.begin(), m_extraBuffers.end(), buffer);
    if (extra != m_extraBuffers.end())
    {
        m_extraBuffers.erase(extra);
        m_returnedExtra.push_back(buffer);
        return;
    }
    // A buffer that was not lent from here is ignored.
    if (std::find(m_poolOwners.begin(), m_poolOwners.end(), buffer) == m_poolOwners.end())
        return;
    // Without this test a second release could put one ring into two slots and lend it to two
    // sounds at once.
    if (std::find(m_poolSlots.begin(), m_poolSlots.end(), buffer) != m_poolSlots.end() ||
        std::find(m_returnedRings.begin(), m_returnedRings.end(), buffer) != m_returnedRings.end())
        return; // already back
    m_returnedRings.push_back(buffer);
}

void cDirectSound::TakeBackReturned()
{
    std::vector<platform::AudioBuffer*> rings;
    std::vector<platform::AudioBuffer*> extra;
    {
        cScopedLock lock(&m_lock);
        if (m_returnedRings.empty() && m_returnedExtra.empty())
            return;
        rings.swap(m_returnedRings);
        extra.swap(m_returnedExtra);
        // The rings are in no list from here on, so this count keeps GetFreePoolCount from
        // dropping meanwhile.
        m_takingBack += int(rings.size());
    }
    // Outside the sound lock: the rings are in no list, so no one lends them meanwhile. The pool
    // hands its rings out in turn, so over a game every one is written: each waits as silence
    // without resident pages, instead of three seconds of its last sound, all but the part a
    // start writes at once.
    const u32 keep = PoolStartBytes();
    for (platform::AudioBuffer* ring : rings)
        ring->Discard(keep);
    // A buffer of another format is kept for the next start of its format.
    AddSpares(extra);
    // Count and slots change under one lock, so GetFreePoolCount sees each ring once.
    cScopedLock lock(&m_lock);
    m_takingBack -= int(rings.size());
    for (platform::AudioBuffer* ring : rings)
    {
        // Takes the first empty slot, not the ring's former one. There is room, since lending a
        // ring left a null behind.
        auto slot = std::find(m_poolSlots.begin(), m_poolSlots.end(), nullptr);
        if (slot != m_poolSlots.end())
            *slot = ring;
    }
}

void cDirectSound::AddSpares(const std::vector<platform::AudioBuffer*>& buffers)
{
    if (buffers.empty())
        return;
    // What a start writes at once stays resident, as in a ring handed back.
    for (platform::AudioBuffer* buffer : buffers)
    {
        const platform::AudioFormat& format = buffer->Format();
        // Done before the buffers are listed, while AcquireBuffer cannot find them yet.
        buffer->Discard(2 * cSoundChannel::StartBytesOf(u32(format.BlockAlign()), u32(format.BytesPerSecond()),
                                                        buffer->SizeBytes()));
    }
    std::vector<platform::AudioBuffer*> freed;
    {
        cScopedLock lock(&m_lock);
        m_spareBuffers.insert(m_spareBuffers.end(), buffers.begin(), buffers.end());
        if (m_spareBuffers.size() > kSpareBuffers)
        {
            // New spares join at the back, so the front holds the oldest: two over the limit means
            // that the first two go.
            const auto oldest = m_spareBuffers.begin() + std::ptrdiff_t(m_spareBuffers.size() - kSpareBuffers);
            freed.assign(m_spareBuffers.begin(), oldest);
            m_spareBuffers.erase(m_spareBuffers.begin(), oldest);
        }
    }
    // Destroyed after the lock is released, so that AcquireBuffer does not wait for the device.
    for (platform::AudioBuffer* buffer : freed)
        m_device->DestroyBuffer(buffer);
}

void cDirectSound::KeepSpareBuffers(const WAVEFORMATEX& format, size_t count)
{
    if (!m_initialised || IsPoolFormat(format))
        return;
    const platform::AudioFormat audioFormat = ToAudioFormat(format);
    if (!audioFormat.IsSupported())
        return;
    // More than this would only be destroyed again by AddSpares.
    count = std::min(count, kSpareBuffers);
    {
        // Remembered, so that the streaming thread makes up for each spare a start takes.
        cScopedLock lock(&m_lock);
        // A smaller count never lowers the target: 1 asked for after 2 leaves it at 2.
        if (sSpareTarget* target = FindSpareTarget(m_spareTargets, audioFormat))
            target->count = std::max(target->count, count);
        else
            m_spareTargets.push_back({audioFormat, count});
    }
    MakeSpares(audioFormat, count);
}

void cDirectSound::TopUpSpares()
{
    std::vector<sSpareTarget> wanted;
    {
        cScopedLock lock(&m_lock);
        // Taken out under the lock and worked off without it; requests that arrive meanwhile wait
        // for the next step.
        wanted.swap(m_spareTopUps);
    }
    for (const sSpareTarget& target : wanted)
        MakeSpares(target.format, target.count);
}

void cDirectSound::MakeSpares(const platform::AudioFormat& audioFormat, size_t count)
{
    size_t have = 0;
    {
        // Those on their way back become spares at the streaming thread's next step.
        cScopedLock lock(&m_lock);
        for (const auto* list : {&m_spareBuffers, &m_returnedExtra})
            have += size_t(std::count_if(list->begin(), list->end(),
                                         [&](platform::AudioBuffer* buffer)
                                         { return SameFormat(buffer->Format(), audioFormat); }));
    }
    std::vector<platform::AudioBuffer*> made;
    // Makes only the difference: a count of 4 with two spares and one buffer on its way back makes
    // one. A failed creation ends the loop, and those already made are kept.
    for (; have < count; ++have)
    {
        platform::AudioBuffer* buffer = m_device->CreateBuffer(audioFormat, BufferBytes(audioFormat));
        if (!buffer)
            break;
        made.push_back(buffer);
    }
    AddSpares(made);
}

u32 cDirectSound::PoolStartBytes()
{
    // The arguments come to 4 bytes per frame and 176400 bytes per second, with the largest u32
    // where AddSpares passes the buffer's size.
    return 2 * cSoundChannel::StartBytesOf(kPoolChannels * kPoolBits / 8,
                                           kPoolRate * kPoolChannels * kPoolBits / 8, ~0u);
}

void cDirectSound::TouchPoolStartsAhead()
{
    if (!m_initialised)
        return;
    // Set before the wake-up, so that the step it starts finds the request. The writing itself
    // happens in Step.
    m_touchRequested = true;
    RequestTick();
}

void cDirectSound::TouchPoolStarts()
{
    const u32 bytes = PoolStartBytes();
    // The lock is taken anew for each ring, so that the rest of the pool can be lent while one is
    // being written.
    for (size_t i = 0;; ++i)
    {
        platform::AudioBuffer* ring = nullptr;
        {
            cScopedLock lock(&m_lock);
            if (i >= m_poolSlots.size())
                break;
            ring = m_poolSlots[i];
            if (!ring)
                continue;
            // Out of the pool while it is written, counted as on its way back.
            m_poolSlots[i] = nullptr;
            ++m_takingBack;
        }
        void* part1 = nullptr;
        void* part2 = nullptr;
        u32 bytes1 = 0;
        u32 bytes2 = 0;
        // Zeros are silence in 16-bit PCM. If the lock on the ring fails, it goes back unwritten.
        if (ring->Lock(0, bytes, &part1, &bytes1, &part2, &bytes2))
        {
            std::memset(part1, 0, bytes1);
            if (part2)
                std::memset(part2, 0, bytes2);
            ring->Unlock(part1, bytes1, part2, bytes2);
        }
        cScopedLock lock(&m_lock);
        --m_takingBack;
        // While the lock was open, AcquireBuffer may have had returned rings put back and slot i
        // filled; the ring then takes the first empty slot.
        auto slot = m_poolSlots[i] ? std::find(m_poolSlots.begin(), m_poolSlots.end(), nullptr)
                                   : m_poolSlots.begin() + i;
        if (slot != m_poolSlots.end())
            *slot = ring;
    }
    ++m_poolTouches;
}

size_t cDirectSound::GetSpareBufferCount() const
{
    cScopedLock lock(&m_lock);
    return m_spareBuffers.size();
}

int cDirectSound::GetFreePoolCount() const
{
    cScopedLock lock(&m_lock);
    // Rings in slots, queued and in transit all count as free: 6 in slots, 2 returned and 1 being
    // taken back give 9.
    return int(std::count_if(m_poolSlots.begin(), m_poolSlots.end(),
                             [](platform::AudioBuffer* b) { return b != nullptr; })) +
           int(m_returnedRings.size()) + m_takingBack;
}

void cDirectSound::SetPaused(bool paused)
{
    if (m_device)
        m_device->SetPaused(paused);
}

// The order matters: buffers released during the tick are taken back in the same step, and
// TopUpSpares then finds them among the spares before it makes new ones. False tells the caller
// that a stop was requested.
bool cDirectSound::Step()
{
    // The tick takes the sound lock itself, and lets it go while it decodes.
    if (m_tick)
        m_tick();
    TakeBackReturned();
    TopUpSpares();
    // The exchange clears the request as it reads it, so one that arrives during the pass is
    // served by the next step.
    if (m_touchRequested.exchange(false))
        TouchPoolStarts();
    // A timed wait, not a sleep: a stop request ends it at once.
    std::unique_lock<std::mutex> wait(m_waitMutex);
    // The flags are tested before waiting, so a request made while the step was working ends the
    // wait at once.
    m_wake.wait_for(wait, std::chrono::milliseconds(kStepMilliseconds),
                    [this] { return m_wakeRequested || m_tickRequested; });
    m_tickRequested = false;
    return !m_wakeRequested;
}

void cDirectSound::RequestTick()
{
    {
        // Set under the mutex: otherwise the notification could fall between the waiter's test and
        // its sleep, and the request would wait for the timeout.
        std::lock_guard<std::mutex> lock(m_waitMutex);
        m_tickRequested = true;
    }
    m_wake.notify_all();
}

void cDirectSound::OnStop()
{
    {
        std::lock_guard<std::mutex> lock(m_waitMutex);
        // Step does not clear this flag as it does the tick request, so later steps neither wait
        // nor return true.
        m_wakeRequested = true;
    }
    m_wake.notify_all();
}
