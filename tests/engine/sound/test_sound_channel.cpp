#include "SoundFixture.h"

#include "engine/sound/cSoundChannel.h"
#include "engine/sound/cSoundDecoder.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

using namespace wavbytes;

namespace
{
// A ring whose play cursor the test moves by hand; it records every region asked for.
class cFakeBuffer : public platform::AudioBuffer
{
public:
    // The bytes are made on first use: the pool holds forty of these.
    cFakeBuffer(const platform::AudioFormat& format, uint32_t bytes) : format(format), size(bytes) {}

    const platform::AudioFormat& Format() const override { return format; }
    uint32_t SizeBytes() const override { return size; }
    uint32_t PlayCursor() const override { return cursor; }
    bool IsPlaying() const override { return playing; }
    bool Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1, void** part2,
              uint32_t* bytes2) override
    {
        locks.push_back({offset, bytes});
        if (data.empty())
            data.assign(size, 0xEE);
        if (refuseLocks || offset >= data.size() || bytes > data.size())
            return false;
        *part1 = data.data() + offset;
        *bytes1 = std::min<uint32_t>(bytes, uint32_t(data.size()) - offset);
        *bytes2 = bytes - *bytes1;
        *part2 = *bytes2 ? data.data() : nullptr;
        return true;
    }
    void Unlock(void*, uint32_t, void*, uint32_t) override {}
    void PlayLooping() override { playing = true; }
    void Stop() override { playing = false; }
    void SetPosition(uint32_t offset) override { cursor = offset; }
    void SetVolume(int32_t v) override { volume = v; }
    int32_t GetVolume() const override { return volume; }

    struct Region
    {
        uint32_t offset;
        uint32_t bytes;
    };
    platform::AudioFormat format;
    uint32_t size;
    std::vector<uint8_t> data;
    uint32_t cursor = 0;
    bool playing = false;
    bool refuseLocks = false;
    int32_t volume = 0;
    std::vector<Region> locks;
};

class cFakeDevice : public platform::AudioDevice
{
public:
    platform::AudioBuffer* CreateBuffer(const platform::AudioFormat& format, uint32_t bytes) override
    {
        buffers.push_back(std::make_unique<cFakeBuffer>(format, bytes));
        return buffers.back().get();
    }
    void DestroyBuffer(platform::AudioBuffer*) override {}
    void SetPaused(bool) override {}

    std::vector<std::unique_ptr<cFakeBuffer>> buffers;
};

std::unique_ptr<platform::AudioDevice> MakeFakeDevice(std::string*)
{
    return std::make_unique<cFakeDevice>();
}

constexpr uint32_t kRing = 529200; // three seconds of 44.1 kHz 16-bit stereo
constexpr uint32_t kStep = 35280;  // the 200 ms that a start decodes

// Stereo 44.1 kHz: byte i of the audio is (i * 7 + i / 251) & 0xFF, so every stretch is
// recognisable.
std::string PatternAudio(uint32_t bytes)
{
    std::string audio(bytes, '\0');
    for (uint32_t i = 0; i < bytes; ++i)
        audio[i] = char((i * 7 + i / 251) & 0xFF);
    return audio;
}

std::string PatternWav(uint32_t bytes)
{
    return Riff(Chunk("fmt ", Fmt(1, 2, 44100, 16)) + Chunk("data", PatternAudio(bytes)));
}

// Counts the bytes it makes on the thread that starts the channel and on others.
class cCountingDecoder : public cTenSecondStereoDecoder
{
public:
    u32 Read(sSoundCursor* cursor, void* buffer, u32 bytes) override
    {
        bytes = std::min<u32>(bytes, u32(GetLength() - cursor->position));
        std::memset(buffer, 0x11, bytes);
        cursor->position += bytes;
        (std::this_thread::get_id() == caller ? callerBytes : otherBytes) += bytes;
        return bytes;
    }

    std::thread::id caller = std::this_thread::get_id();
    std::atomic<u32> callerBytes{0};
    std::atomic<u32> otherBytes{0};
};

class SoundChannel : public cSoundFixture
{
protected:
    void TearDown() override
    {
        m_sound = {};
        cSoundFixture::TearDown();
    }

    // With prepare, the sound's first step is decoded ahead on another thread, as a loader does.
    cSoundChannel* Play(const std::string& name, uint32_t audioBytes, bool loop, bool prepare = false)
    {
        WriteWav(name, PatternWav(audioBytes));
        cDirectSound::SetDeviceFactory(&MakeFakeDevice);
        cSoundManager* manager = StartManager();
        m_sound = Sound(name);
        if (prepare)
            std::thread([&] { manager->PrepareStart(m_sound); }).join();
        cSoundChannel* channel = manager->CreateChannel(0, m_sound->GetDecoder(), false);
        channel->SetLoop(loop);
        m_buffer = static_cast<cFakeBuffer*>(channel->GetBuffer());
        channel->Start(false);
        return channel;
    }

    // The ring's bytes from offset, compared with the audio's from start.
    ::testing::AssertionResult RingHolds(uint32_t offset, uint32_t bytes, uint32_t audioStart,
                                         uint32_t audioBytes)
    {
        const std::string audio = PatternAudio(audioBytes);
        for (uint32_t i = 0; i < bytes; ++i)
        {
            const uint32_t at = audioStart + i;
            const uint8_t want = at < audioBytes ? uint8_t(audio[at]) : 0;
            if (m_buffer->data[(offset + i) % kRing] != want)
                return ::testing::AssertionFailure()
                       << "ring byte " << (offset + i) % kRing << " is "
                       << int(m_buffer->data[(offset + i) % kRing]) << ", not " << int(want);
        }
        return ::testing::AssertionSuccess();
    }

    void Tick(cSoundChannel* channel, float dt)
    {
        cScopedLock lock(cSoundManager::GetInstance()->GetLock());
        channel->Tick(dt);
    }

    cResourceHandle<cSoundResource> m_sound;
    cFakeBuffer* m_buffer = nullptr;
};
} // namespace

TEST_F(SoundChannel, StartDecodesOneStepTheFirstTickTheRestOfTheRingThenRefillsWrapInTwoParts)
{
    const uint32_t length = 5 * 176400;
    cSoundChannel* channel = Play("long", length, false);
    ASSERT_EQ(channel->GetStartBytes(), kStep);
    // The caller decodes one step and writes one step of silence after it; the rest of the ring
    // is left untouched (a fresh ring's pages are not faulted in on the caller's thread) until
    // the streaming thread fills it.
    ASSERT_EQ(m_buffer->locks.size(), 1u);
    EXPECT_EQ(m_buffer->locks[0].offset, 0u);
    EXPECT_EQ(m_buffer->locks[0].bytes, 2 * kStep);
    EXPECT_TRUE(RingHolds(0, kStep, 0, length));
    EXPECT_TRUE(RingHolds(kStep, kStep, length, length)) << "silence after the first step";
    const auto untouched = std::count(m_buffer->data.begin() + 2 * kStep, m_buffer->data.end(), 0xEE);
    EXPECT_EQ(untouched, kRing - 2 * kStep) << "the start wrote past its two steps";
    EXPECT_EQ(channel->GetPending(), kStep);
    EXPECT_TRUE(m_buffer->playing);

    // The first tick goes on from the end of the first step up to where the cursor has got to.
    m_buffer->cursor = 20000;
    Tick(channel, 0.0f);
    ASSERT_EQ(m_buffer->locks.size(), 2u);
    EXPECT_EQ(m_buffer->locks[1].offset, kStep);
    EXPECT_EQ(m_buffer->locks[1].bytes, kRing - kStep + 20000);
    EXPECT_TRUE(RingHolds(kStep, kRing - kStep + 20000, kStep, length));
    EXPECT_EQ(channel->GetPending(), kRing);
    EXPECT_EQ(channel->GetPlayedTotal(), 20000u);

    m_buffer->cursor = 400000;
    Tick(channel, 0.2f);
    ASSERT_EQ(m_buffer->locks.size(), 3u);
    EXPECT_EQ(m_buffer->locks[2].offset, 20000u);
    EXPECT_EQ(m_buffer->locks[2].bytes, 380000u);
    EXPECT_TRUE(RingHolds(20000, 380000, kRing + 20000, length));

    // Past the end of the ring: the region wraps, and both parts get the next audio.
    m_buffer->cursor = 100000;
    Tick(channel, 0.2f);
    ASSERT_EQ(m_buffer->locks.size(), 4u);
    EXPECT_EQ(m_buffer->locks[3].offset, 400000u);
    EXPECT_EQ(m_buffer->locks[3].bytes, kRing - 400000 + 100000);
    EXPECT_TRUE(RingHolds(400000, kRing - 400000 + 100000, kRing + 400000, length));
    EXPECT_EQ(channel->GetPlayedTotal(), 400000u + kRing - 400000 + 100000);
    EXPECT_EQ(channel->GetPending(), length - channel->GetPlayedTotal()) << "the whole sound is decoded";

    // An unmoved cursor asks for nothing.
    Tick(channel, 0.2f);
    EXPECT_EQ(m_buffer->locks.size(), 4u);
}

TEST_F(SoundChannel, AChannelNotYetStartedIsLeftAloneByTheStreamingThread)
{
    WriteWav("late", PatternWav(5 * 176400));
    cDirectSound::SetDeviceFactory(&MakeFakeDevice);
    cSoundManager* manager = StartManager();
    m_sound = Sound("late");
    cSoundChannel* channel = manager->CreateChannel(0, m_sound->GetDecoder(), false);
    m_buffer = static_cast<cFakeBuffer*>(channel->GetBuffer());
    // The thread's tick between the creation and the start decodes nothing: the start would
    // throw that ring away.
    manager->Tick();
    EXPECT_TRUE(m_buffer->locks.empty());
    channel->Start(false);
    ASSERT_EQ(m_buffer->locks.size(), 1u);
    EXPECT_EQ(m_buffer->locks[0].bytes, 2 * kStep);
    manager->Tick();
    ASSERT_EQ(m_buffer->locks.size(), 2u);
    EXPECT_TRUE(RingHolds(0, kRing, 0, 5 * 176400));
}

TEST_F(SoundChannel, AStartDecodesOneStepOnTheCallersThreadAndTheStreamingThreadDecodesTheRest)
{

    cDirectSound::SetDeviceFactory(&MakeFakeDevice);
    // The streaming thread runs, as in the game.
    cSoundManager* manager = cSoundManager::GetInstance();
    cCountingDecoder decoder;
    cSoundChannel* channel = manager->CreateChannel(1, &decoder, true);
    ASSERT_NE(channel, nullptr);
    channel->Start(true);
    EXPECT_EQ(decoder.callerBytes.load(), kStep);
    // The thread fills the rest of the ring without the caller's help (a step is 200 ms).
    for (int wait = 0; wait < 1000 && decoder.otherBytes.load() < kRing - kStep; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(decoder.otherBytes.load(), kRing - kStep);
    EXPECT_EQ(decoder.callerBytes.load(), kStep);
    manager->GetDevice().StopThread();
    channel->Release();
    delete channel;
}

TEST_F(SoundChannel, TheEndOfASoundIsFollowedBySilenceAndFinishesOnceItPlayed)
{
    struct Case
    {
        const char* name;
        uint32_t bytes;
        uint32_t cursorAfterTick; // where the play cursor stands at the first tick
        bool finishedAtFirstTick;
    };
    for (const Case& c : {
             Case{"click", 17640, 35280, true},    // 0.1 s, shorter than a tick
             Case{"empty", 0, 35280, true},        // no audio at all
             Case{"second", 176400, 35280, false}, // still playing after 0.2 s
             Case{"unmoved", 17640, 0, false},     // nothing played yet
         })
    {
        SCOPED_TRACE(c.name);
        cSoundChannel* channel = Play(c.name, c.bytes, false);
        Tick(channel, 0.0f); // the streaming thread's first tick, woken by the start
        EXPECT_TRUE(RingHolds(0, kRing, 0, c.bytes)) << "audio, then zeros to the end of the ring";
        EXPECT_EQ(channel->GetState(), cSoundChannel::kPlaying);
        EXPECT_TRUE(m_buffer->playing);
        m_buffer->cursor = c.cursorAfterTick;
        Tick(channel, 0.2f);
        EXPECT_EQ(channel->IsFinished(), c.finishedAtFirstTick);
        EXPECT_EQ(m_buffer->playing, !c.finishedAtFirstTick);
        TearDown();
        SetUp();
    }
}

TEST_F(SoundChannel, ALoopingSoundShorterThanTheRingRepeatsToFillIt)
{
    const uint32_t length = 100000; // a multiple of the 4-byte frame
    Tick(Play("loop", length, true), 0.0f);
    for (uint32_t start = 0; start < kRing; start += length)
        ASSERT_TRUE(RingHolds(start, std::min(length, kRing - start), 0, length)) << start;
}

TEST_F(SoundChannel, ARefusedLockLeavesTheCountersAlone)
{
    cSoundChannel* channel = Play("long", 5 * 176400, false);
    Tick(channel, 0.0f);
    m_buffer->cursor = 200000;
    m_buffer->refuseLocks = true;
    Tick(channel, 0.2f);
    EXPECT_EQ(channel->GetPending(), kRing);
    EXPECT_EQ(channel->GetPlayedTotal(), 0u);
    m_buffer->refuseLocks = false;
    Tick(channel, 0.2f);
    EXPECT_EQ(channel->GetPlayedTotal(), 200000u);
    EXPECT_TRUE(RingHolds(0, 200000, kRing, 5 * 176400));
}

TEST_F(SoundChannel, APreparedStartWritesTheSameRingAsADecodedOne)
{
    struct Case
    {
        const char* name;
        uint32_t bytes;
        bool loop;
    };
    for (const Case& c : {
             Case{"long", 5 * 176400, false}, Case{"long_loop", 5 * 176400, true},
             Case{"exact_step", kStep, false},
             Case{"click", 17640, false},     // shorter than the step: ends within it
             Case{"click_loop", 17640, true}, // wraps within the step: decoded as before
             Case{"empty", 0, false},         // nothing to prepare
         })
    {
        for (const bool prepare : {false, true})
        {
            SCOPED_TRACE(std::string(c.name) + (prepare ? ", prepared" : ", decoded"));
            cSoundChannel* channel = Play(c.name, c.bytes, c.loop, prepare);
            ASSERT_EQ(m_buffer->locks.size(), 1u);
            EXPECT_EQ(m_buffer->locks[0].bytes, 2 * kStep);
            // The first step (repeated when looping), then silence.
            const uint32_t audio = c.loop ? kStep : std::min(c.bytes, kStep);
            for (uint32_t at = 0; at < audio; at += std::max(1u, c.bytes))
                EXPECT_TRUE(RingHolds(at, std::min(c.bytes, audio - at), 0, c.bytes));
            EXPECT_TRUE(RingHolds(audio, 2 * kStep - audio, c.bytes, c.bytes)) << "silence after the step";
            EXPECT_EQ(channel->GetPending(), audio);
            // The streaming thread goes on from where the prepared step ended.
            Tick(channel, 0.0f);
            if (!c.loop)
                EXPECT_TRUE(RingHolds(0, kRing, 0, c.bytes));
            else if (c.bytes > kRing)
                EXPECT_TRUE(RingHolds(0, kRing, 0, c.bytes));
            else
                for (uint32_t start = 0; start < kRing; start += c.bytes)
                    ASSERT_TRUE(RingHolds(start, std::min(c.bytes, kRing - start), 0, c.bytes)) << start;
            // A second start of the same sound rewinds to the prepared step again.
            m_buffer->locks.clear();
            channel->Start(false);
            ASSERT_EQ(m_buffer->locks.size(), 1u);
            EXPECT_TRUE(RingHolds(0, std::min(c.bytes, kStep), 0, c.bytes));
            TearDown();
            SetUp();
        }
    }
}

TEST_F(SoundChannel, APreparedStartCostsTheStartingThreadNoDecode)
{
    struct Case
    {
        const char* name;
        u32 preparedBytes; // 0: not prepared
        u32 callerBytes;   // decoded by the start's thread
    };
    for (const Case& c : {
             Case{"not prepared", 0, kStep},
             Case{"prepared for the start", kStep, 0},
             Case{"prepared for another size", kStep / 2, kStep},
         })
    {
        SCOPED_TRACE(c.name);
        cDirectSound::SetDeviceFactory(&MakeFakeDevice);
        cSoundManager* manager = StartManager();
        cCountingDecoder decoder;
        if (c.preparedBytes)
            std::thread([&] { decoder.PrepareStart(c.preparedBytes); }).join();
        EXPECT_EQ(decoder.otherBytes.load(), c.preparedBytes);
        cSoundChannel* channel = manager->CreateChannel(1, &decoder, false);
        ASSERT_NE(channel, nullptr);
        channel->Start(false);
        EXPECT_EQ(decoder.callerBytes.load(), c.callerBytes);
        EXPECT_EQ(channel->GetPending(), kStep);
        channel->Release();
        delete channel;
        TearDown();
        SetUp();
    }
}

// The pool's rings get their first pages written as silence ahead, off the game's thread, so that a
// start writes into pages that are there: exactly what a start writes at once (its step and the
// silence after it), every ring, and each back in the pool afterwards.
TEST_F(SoundChannel, ThePoolsRingsHaveTheirStartsWrittenAhead)
{
    cDirectSound::SetDeviceFactory(&MakeFakeDevice);
    cSoundManager* manager = StartManager();
    cDirectSound& sound = manager->GetDevice();
    auto* device = static_cast<cFakeDevice*>(sound.GetDevice());
    ASSERT_EQ(device->buffers.size(), size_t(cDirectSound::kPoolSize));
    for (const auto& ring : device->buffers)
        ring->locks.clear();
    sound.TouchPoolStarts();
    ASSERT_EQ(cDirectSound::PoolStartBytes(), 2 * kStep);
    for (size_t i = 0; i < device->buffers.size(); ++i)
    {
        SCOPED_TRACE(i);
        const cFakeBuffer& ring = *device->buffers[i];
        ASSERT_EQ(ring.locks.size(), 1u);
        EXPECT_EQ(ring.locks[0].offset, 0u);
        EXPECT_EQ(ring.locks[0].bytes, 2 * kStep);
        EXPECT_TRUE(
            std::all_of(ring.data.begin(), ring.data.begin() + 2 * kStep, [](uint8_t b) { return b == 0; }));
        EXPECT_TRUE(
            std::all_of(ring.data.begin() + 2 * kStep, ring.data.end(), [](uint8_t b) { return b == 0xEE; }))
            << "only the start is written";
    }
    EXPECT_EQ(sound.GetFreePoolCount(), cDirectSound::kPoolSize);
    // A lent ring is its channel's: it is left alone.
    WAVEFORMATEX format = StereoFormat();
    platform::AudioBuffer* lent = sound.AcquireBuffer(&format, 0);
    ASSERT_NE(lent, nullptr);
    static_cast<cFakeBuffer*>(lent)->locks.clear();
    sound.TouchPoolStarts();
    EXPECT_TRUE(static_cast<cFakeBuffer*>(lent)->locks.empty());
    EXPECT_EQ(sound.GetFreePoolCount(), cDirectSound::kPoolSize - 1);
    sound.ReleaseBuffer(lent);
}
