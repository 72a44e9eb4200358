#pragma once

#include "engine/core/cScopedLock.h"
#include "engine/core/cThread.h"
#include "engine/sound/WaveFormat.h"
#include "platform/AudioDevice.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// The sound device and the streaming thread. It opens the platform's audio output, keeps a
// pool of ring buffers in the common format (44.1 kHz 16-bit stereo, 3 s each) that channels
// borrow, makes buffers of other formats on demand, and runs the sound manager's tick every
// 200 ms. The sound lock, which the whole sound subsystem shares, lives here.
class cDirectSound : public cThread
{
public:
    using tDeviceFactory = std::unique_ptr<platform::AudioDevice> (*)(std::string* error);

    static constexpr int kPoolSize = 40;
    static constexpr int kStepMilliseconds = 200;
    // Buffers of other formats handed back and kept for the next start of their format, their
    // first pages resident: a start into a fresh one would fault in each page it writes.
    static constexpr size_t kSpareBuffers = 8;

    cDirectSound();
    ~cDirectSound() override;

    // Where the next device comes from; null restores the platform's output. Tests put a
    // pull-driven device here.
    static void SetDeviceFactory(tDeviceFactory factory);

    bool IsInitialised() const { return m_initialised; }
    platform::AudioDevice* GetDevice() const { return m_device.get(); }

    // A pool buffer for the common format (null when all are lent), a buffer of its own for
    // any other; null for a format the mixer does not take. The length is not used: every
    // buffer holds three seconds.
    platform::AudioBuffer* AcquireBuffer(const WAVEFORMATEX* format, u32 length);
    // Stops the buffer; a pool buffer goes back to the first empty slot, another is kept as a spare
    // for its format (the oldest spare is freed past kSpareBuffers). Both
    // are done on the streaming thread at its next step (giving a ring's pages back and unmapping
    // a buffer cost the game's thread milliseconds); a request that finds no free ring takes the
    // returned ones at once.
    void ReleaseBuffer(platform::AudioBuffer* buffer);
    // Rings free or on their way back.
    int GetFreePoolCount() const;
    size_t GetExtraBufferCount() const { return m_extraBuffers.size(); }
    size_t GetSpareBufferCount() const;

    // The sound lock.
    void Lock() { m_lock.lock(); }
    void Unlock() { m_lock.unlock(); }
    cCriticalSection* GetLock() { return &m_lock; }

    // Run once per step; it takes the sound lock itself.
    void SetTickDelegate(std::function<void()> tick) { m_tick = std::move(tick); }
    void StopThread() { Stop(); }
    // Any thread: the next step runs at once rather than at the end of the wait.
    void RequestTick();
    // Puts the returned rings back into the pool and frees the returned buffers of other formats;
    // each step of the streaming thread does.
    void TakeBackReturned();
    // Asks the streaming thread to write silence, at its next step, over the part of every free
    // pool ring that a start writes at once (its first two steps): a ring not yet lent has no
    // pages, and a start would fault in each of them on the game's thread. The game asks once at
    // start-up; rings lent meanwhile are left to their channels.
    void TouchPoolStartsAhead();
    // The same at once, on the calling thread.
    void TouchPoolStarts();
    // Makes buffers of a format outside the pool until count (at most kSpareBuffers) of them wait
    // as spares, each with what a start writes already resident, on the calling thread (a
    // loader's): otherwise the first start of that format, or the second of two in one frame,
    // maps a buffer and faults in its pages on the game's thread. Nothing for the pool's format,
    // one the mixer does not take, or without a device.
    // The count is remembered: after a start of the format takes a spare (or finds none), the
    // streaming thread's next step makes spares up to it again, so that the next frame's starts
    // find theirs too.
    void KeepSpareBuffers(const WAVEFORMATEX& format, size_t count);
    // That step, on the calling thread: spares back up to their count for the formats whose
    // starts took them since the last one. Returned buffers count, so take them back first.
    void TopUpSpares();
    // How many times the pool's starts were written.
    int GetPoolTouchCount() const { return m_poolTouches.load(); }
    // The bytes of a pool ring that a start writes at once and that a ring handed back keeps.
    static u32 PoolStartBytes();
    // Pauses the whole output while the application is inactive; repeats change nothing.
    void SetPaused(bool paused);

protected:
    bool Step() override;
    void OnStop() override;

private:
    void CreatePool(int count);
    // Makes the buffers' starts resident as silence and adds them to the spares, freeing the
    // oldest spares past kSpareBuffers; not under the sound lock.
    void AddSpares(const std::vector<platform::AudioBuffer*>& buffers);
    // Makes spares of the format until count of them wait, counting those on their way back.
    void MakeSpares(const platform::AudioFormat& format, size_t count);
    // Under the sound lock: a start of the format took a spare or found none.
    void AskTopUp(const platform::AudioFormat& format);

    struct sSpareTarget
    {
        platform::AudioFormat format;
        size_t count = 0;
    };
    static sSpareTarget* FindSpareTarget(std::vector<sSpareTarget>& list,
                                         const platform::AudioFormat& format);

    std::unique_ptr<platform::AudioDevice> m_device;
    std::vector<platform::AudioBuffer*> m_poolOwners;
    int m_nextPoolIndex = 0;
    std::vector<platform::AudioBuffer*> m_poolSlots;
    std::vector<platform::AudioBuffer*> m_extraBuffers;
    // Handed back, not yet taken back; m_takingBack are between the two lists.
    std::vector<platform::AudioBuffer*> m_returnedRings;
    std::vector<platform::AudioBuffer*> m_returnedExtra;
    std::vector<platform::AudioBuffer*> m_spareBuffers;
    // The spares kept for each format, and the formats to make up for at the next step.
    std::vector<sSpareTarget> m_spareTargets;
    std::vector<sSpareTarget> m_spareTopUps;
    int m_takingBack = 0;
    bool m_initialised = false;
    std::function<void()> m_tick;
    mutable cCriticalSection m_lock;
    // The 200 ms wait between steps; a stop wakes it.
    std::mutex m_waitMutex;
    std::condition_variable m_wake;
    bool m_wakeRequested = false;
    bool m_tickRequested = false;
    std::atomic<bool> m_touchRequested{false};
    std::atomic<int> m_poolTouches{0};
};
