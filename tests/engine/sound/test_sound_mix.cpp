#include "SoundFixture.h"

#include "engine/sound/cSoundChannel.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

using namespace wavbytes;

using SoundMix = cSoundFixture;

namespace
{
// Frame i carries its own index: the low 15 bits on the left, the rest on the right.
std::string IndexedWav(int frames)
{
    std::vector<int16_t> samples;
    for (int i = 0; i < frames; ++i)
    {
        samples.push_back(int16_t(i & 0x7FFF));
        samples.push_back(int16_t(i >> 15));
    }
    return Wav16(2, 44100, samples);
}

int IndexOf(const std::vector<int16_t>& out, size_t frame)
{
    return out[2 * frame] | (out[2 * frame + 1] << 15);
}

// Writes value over bytes bytes of the ring from offset, wrapping at its end as a refill does.
// Returns where the ring's bytes start, or null when the ring refused the region.
uint8_t* FillRing(platform::AudioBuffer* ring, uint32_t offset, uint32_t bytes, uint8_t value)
{
    void* part1 = nullptr;
    void* part2 = nullptr;
    uint32_t bytes1 = 0;
    uint32_t bytes2 = 0;
    if (!ring->Lock(offset, bytes, &part1, &bytes1, &part2, &bytes2))
        return nullptr;
    std::memset(part1, value, bytes1);
    if (part2)
        std::memset(part2, value, bytes2);
    ring->Unlock(part1, bytes1, part2, bytes2);
    return static_cast<uint8_t*>(part1) - offset;
}

// How many of the ring's bytes bytes from offset (wrapping) hold value; 0 when refused.
size_t CountInRing(platform::AudioBuffer* ring, uint32_t offset, uint32_t bytes, uint8_t value)
{
    void* part1 = nullptr;
    void* part2 = nullptr;
    uint32_t bytes1 = 0;
    uint32_t bytes2 = 0;
    if (!ring->Lock(offset, bytes, &part1, &bytes1, &part2, &bytes2))
        return 0;
    const auto* first = static_cast<const uint8_t*>(part1);
    const auto* second = static_cast<const uint8_t*>(part2);
    size_t count = size_t(std::count(first, first + bytes1, value));
    if (second)
        count += size_t(std::count(second, second + bytes2, value));
    ring->Unlock(part1, 0, part2, 0);
    return count;
}
} // namespace

TEST_F(SoundMix, ALoopingSoundCrossesItsSeamWithoutAGapARepeatOrADrop)
{
    // Longer than the 3 s ring, so the seam is met while streaming; and a short one that
    // repeats inside every fill.
    for (int frames : {3 * 44100 + 12345, 1000})
    {
        SCOPED_TRACE(frames);
        WriteWav("loop", IndexedWav(frames));
        StartManager();
        auto loop = Sound("loop");
        cSoundPlayer::GetInstance()->PlaySound(loop, true);
        std::vector<int16_t> out = Run(7.0);
        int seams = 0;
        for (size_t f = 1; f < out.size() / 2; ++f)
        {
            const int expected = (IndexOf(out, f - 1) + 1) % frames;
            ASSERT_EQ(IndexOf(out, f), expected) << "output frame " << f;
            seams += expected == 0;
        }
        EXPECT_GE(seams, 7 * 44100 / frames - 1);
        loop = {};
        TearDown();
        SetUp();
    }
}

TEST_F(SoundMix, AMono22050HzSoundKeepsItsPitchAndLength)
{
    // Half a second of a square wave of 50 source frames per period: 441 Hz.
    std::vector<int16_t> samples;
    for (int i = 0; i < 11025; ++i)
        samples.push_back((i / 25) % 2 ? -12000 : 12000);
    WriteWav("mono", Wav16(1, 22050, samples));
    cSoundManager* manager = StartManager();
    auto mono = Sound("mono");
    cSoundPlayer::GetInstance()->PlaySound(mono, false);
    EXPECT_EQ(manager->GetDevice().GetExtraBufferCount(), 1u);
    std::vector<int16_t> out = Run(1.0);
    size_t first = 0;
    size_t last = 0;
    int crossings = 0;
    int sign = 0;
    for (size_t f = 0; f < out.size() / 2; ++f)
    {
        ASSERT_EQ(out[2 * f], out[2 * f + 1]) << "mono plays on both sides alike";
        if (out[2 * f] == 0)
            continue;
        first = first ? first : f;
        last = f;
        const int now = out[2 * f] > 0 ? 1 : -1;
        crossings += sign != 0 && now != sign;
        sign = now;
    }
    // 0.5 s at 44.1 kHz, and a period of 100 output frames: 441 Hz, two sign changes a period.
    EXPECT_NEAR(double(last - first + 1), 22050.0, 2.0);
    EXPECT_NEAR(crossings, 2 * 22050 / 100, 1);
    // The one-shot is gone at the next update, and its own buffer is freed, not pooled.
    manager->Update(0.0f);
    cSoundPlayer::GetInstance()->Update();
    EXPECT_EQ(cSoundPlayer::GetInstance()->GetInstanceCount(), 0u);
    EXPECT_EQ(manager->GetDevice().GetExtraBufferCount(), 0u);
    EXPECT_EQ(manager->GetDevice().GetFreePoolCount(), cDirectSound::kPoolSize);
}

TEST_F(SoundMix, SixteenLoudEffectsSaturateAndNeverWrap)
{
    WriteWav("loud", Wav16(2, 44100, std::vector<int16_t>(2 * 8820, 30000)));
    WriteWav("low", Wav16(2, 44100, std::vector<int16_t>(2 * 8820, -30000)));
    StartManager();
    auto loud = Sound("loud");
    auto low = Sound("low");
    for (int i = 0; i < 16; ++i)
        cSoundPlayer::GetInstance()->PlaySound(loud, false);
    std::vector<int16_t> out = Step(4000);
    for (int16_t v : out)
        ASSERT_EQ(v, 32767);
    cSoundPlayer::GetInstance()->StopAllSounds();
    for (int i = 0; i < 16; ++i)
        cSoundPlayer::GetInstance()->PlaySound(low, false);
    out = Step(4000);
    for (int16_t v : out)
        ASSERT_EQ(v, -32768);
}

TEST_F(SoundMix, TheFortyFirstStereoSoundWaitsForAFreeBuffer)
{
    WriteWav("tone", Wav16(2, 44100, std::vector<int16_t>(2 * 4410, 100)));
    WriteWav("mono", Wav16(1, 44100, std::vector<int16_t>(4410, 100)));
    cSoundManager* manager = StartManager();
    auto tone = Sound("tone");
    auto mono = Sound("mono");
    cSoundPlayer* player = cSoundPlayer::GetInstance();
    for (int i = 0; i < 40; ++i)
        player->PlaySound(tone, true);
    EXPECT_EQ(manager->GetSoundChannels().size(), 40u);
    EXPECT_EQ(manager->GetDevice().GetFreePoolCount(), 0);
    player->PlaySound(tone, true);
    EXPECT_EQ(manager->GetSoundChannels().size(), 40u) << "no buffer for the 41st";
    // Another format never takes from the pool.
    player->PlaySound(mono, true);
    EXPECT_EQ(manager->GetSoundChannels().size(), 41u);
    EXPECT_EQ(manager->GetDevice().GetExtraBufferCount(), 1u);
    player->StopSound(mono);
    EXPECT_EQ(manager->GetDevice().GetExtraBufferCount(), 0u);
    // The stereo sounds stop: their buffers go back, and the next request gets one.
    player->StopSound(tone);
    EXPECT_EQ(manager->GetDevice().GetFreePoolCount(), cDirectSound::kPoolSize);
    player->PlaySound(tone, false);
    EXPECT_EQ(manager->GetSoundChannels().size(), 1u);
}

TEST_F(SoundMix, PoolBuffersGoBackToTheFirstEmptySlotAndTheRoundGoesOn)
{
    cDirectSound& device = StartManager()->GetDevice();
    WAVEFORMATEX pool = StereoFormat();
    platform::AudioBuffer* a = device.AcquireBuffer(&pool, 0);
    platform::AudioBuffer* b = device.AcquireBuffer(&pool, 0);
    ASSERT_TRUE(a && b && a != b);
    device.ReleaseBuffer(b); // back into the first empty slot: the one a came from
    std::vector<platform::AudioBuffer*> next;
    for (int i = 0; i < cDirectSound::kPoolSize - 2; ++i)
        next.push_back(device.AcquireBuffer(&pool, 0));
    for (platform::AudioBuffer* buffer : next)
        EXPECT_NE(buffer, b) << "the round goes on past the returned buffer";
    EXPECT_EQ(device.AcquireBuffer(&pool, 0), b);
    EXPECT_EQ(device.AcquireBuffer(&pool, 0), nullptr);
    // Another rate, even stereo, gets its own buffer; a format the mixer cannot take gets none.
    WAVEFORMATEX slow = pool;
    slow.nSamplesPerSec = 22050;
    platform::AudioBuffer* own = device.AcquireBuffer(&slow, 0);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->SizeBytes(), 3u * 88200u);
    EXPECT_EQ(device.GetExtraBufferCount(), 1u);
    WAVEFORMATEX wide = pool;
    wide.nChannels = 6;
    EXPECT_EQ(device.AcquireBuffer(&wide, 0), nullptr);
    device.ReleaseBuffer(own);
    EXPECT_EQ(device.GetExtraBufferCount(), 0u);
}

TEST_F(SoundMix, APoolRingHandedBackIsSilenceWhenHandedOutAgain)
{
    cDirectSound& device = StartManager()->GetDevice();
    WAVEFORMATEX pool = StereoFormat();
    std::vector<platform::AudioBuffer*> all;
    for (int i = 0; i < cDirectSound::kPoolSize; ++i)
        all.push_back(device.AcquireBuffer(&pool, 0));
    ASSERT_EQ(device.AcquireBuffer(&pool, 0), nullptr);
    platform::AudioBuffer* ring = all[7];
    ASSERT_NE(ring, nullptr);
    const uint32_t size = ring->SizeBytes();
    // A sound's last three seconds, wrapping: the whole ring written.
    ASSERT_NE(FillRing(ring, size / 2, size, 0x5A), nullptr);
    ring->PlayLooping();
    device.ReleaseBuffer(ring);
    EXPECT_FALSE(ring->IsPlaying());
    ASSERT_EQ(device.AcquireBuffer(&pool, 0), ring) << "the only free ring";
    EXPECT_EQ(CountInRing(ring, 0, size, 0), size_t(size)) << "silence, not the last sound";
    for (platform::AudioBuffer* buffer : all)
        device.ReleaseBuffer(buffer);
}

namespace
{
// How many of the pages of [data, data + bytes) are resident; data starts a page.
size_t ResidentPages(const void* data, size_t bytes)
{
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> flags((bytes + page - 1) / page);
    if (mincore(const_cast<void*>(data), bytes, flags.data()) != 0)
        return size_t(-1);
    return size_t(std::count_if(flags.begin(), flags.end(), [](unsigned char f) { return (f & 1) != 0; }));
}
} // namespace

// A ring handed back costs the game's thread nothing but the hand-back: the streaming thread's step
// gives its pages back to the system, all but those a start writes at once (its step and one of
// silence), which stay resident as silence, so that the next start does not fault on them.
TEST_F(SoundMix, AHandedBackRingIsDroppedByTheStreamingStepAllButItsStart)
{
    cDirectSound& device = StartManager()->GetDevice();
    WAVEFORMATEX pool = StereoFormat();
    platform::AudioBuffer* ring = device.AcquireBuffer(&pool, 0);
    ASSERT_NE(ring, nullptr);
    const uint32_t size = ring->SizeBytes();
    const uint8_t* bytes = FillRing(ring, 0, size, 0x5A);
    ASSERT_NE(bytes, nullptr);
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    const size_t pages = (size + page - 1) / page;
    ASSERT_EQ(ResidentPages(bytes, size), pages);

    ring->PlayLooping();
    device.ReleaseBuffer(ring);
    EXPECT_FALSE(ring->IsPlaying());
    EXPECT_EQ(device.GetFreePoolCount(), cDirectSound::kPoolSize) << "on its way back, it counts as free";
    EXPECT_EQ(ResidentPages(bytes, size), pages) << "the caller's thread left the pages alone";

    device.TakeBackReturned();
    EXPECT_EQ(device.GetFreePoolCount(), cDirectSound::kPoolSize);
    const uint32_t start = 2 * cSoundChannel::StartBytesOf(4, 4 * 44100, ~0u);
    const size_t kept = (start + page - 1) / page;
    ASSERT_LT(kept, pages);
    EXPECT_EQ(ResidentPages(bytes, kept * page), kept) << "a start's part stays resident";
    EXPECT_EQ(ResidentPages(bytes + kept * page, size - kept * page), 0u) << "the rest is given back";
    EXPECT_EQ(std::count(bytes, bytes + size, 0), std::ptrdiff_t(size)) << "silence, not the last sound";
}

// A buffer of another format than the pool's, handed back, is kept for the next start of its
// format, silent, rather than unmapped: a start into a fresh one faults in every page it writes.
// At most kSpareBuffers are kept, the newest.
TEST_F(SoundMix, ABufferOfAnotherFormatIsKeptForTheNextStartOfItsFormat)
{
    cDirectSound& device = StartManager()->GetDevice();
    WAVEFORMATEX slow = MonoFormat();
    platform::AudioBuffer* first = device.AcquireBuffer(&slow, 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(FillRing(first, 0, 1000, 0x5A), nullptr);
    first->SetPosition(400);
    device.ReleaseBuffer(first);
    device.TakeBackReturned();
    EXPECT_EQ(device.GetExtraBufferCount(), 0u);
    EXPECT_EQ(device.GetSpareBufferCount(), 1u);

    // The pool's format and other formats do not take it; its own format does, rewound and silent.
    WAVEFORMATEX pool = StereoFormat();
    platform::AudioBuffer* ring = device.AcquireBuffer(&pool, 0);
    WAVEFORMATEX slowStereo = pool;
    slowStereo.nSamplesPerSec = 22050;
    platform::AudioBuffer* other = device.AcquireBuffer(&slowStereo, 0);
    EXPECT_NE(ring, first);
    EXPECT_NE(other, first);
    platform::AudioBuffer* again = device.AcquireBuffer(&slow, 0);
    EXPECT_EQ(again, first);
    EXPECT_EQ(device.GetSpareBufferCount(), 0u);
    EXPECT_EQ(again->PlayCursor(), 0u);
    EXPECT_EQ(CountInRing(again, 0, 1000, 0), 1000u);
    device.ReleaseBuffer(ring);
    device.ReleaseBuffer(other);
    device.ReleaseBuffer(again);

    // Past the bound the oldest go.
    std::vector<platform::AudioBuffer*> many;
    for (size_t i = 0; i < cDirectSound::kSpareBuffers + 3; ++i)
        many.push_back(device.AcquireBuffer(&slow, 0));
    for (platform::AudioBuffer* buffer : many)
        device.ReleaseBuffer(buffer);
    device.TakeBackReturned();
    EXPECT_EQ(device.GetSpareBufferCount(), cDirectSound::kSpareBuffers);
    EXPECT_EQ(device.GetExtraBufferCount(), 0u);
}

// A loader makes spares of a format outside the pool ahead of its starts, up to the count asked,
// counting those already kept; each has what a start writes resident and silent, so that starts
// of that format in a later frame take them instead of mapping buffers.
TEST_F(SoundMix, SparesMadeAheadAreTakenByTheStartsOfTheirFormat)
{
    cDirectSound& device = StartManager()->GetDevice();
    WAVEFORMATEX slow = MonoFormat();
    WAVEFORMATEX pool = StereoFormat();
    WAVEFORMATEX unsupported = slow;
    unsupported.wBitsPerSample = 12;

    std::thread([&] { device.KeepSpareBuffers(pool, 2); }).join();
    std::thread([&] { device.KeepSpareBuffers(unsupported, 2); }).join();
    EXPECT_EQ(device.GetSpareBufferCount(), 0u) << "the pool's format and one the mixer does not take";
    std::thread([&] { device.KeepSpareBuffers(slow, 2); }).join();
    EXPECT_EQ(device.GetSpareBufferCount(), 2u);
    device.KeepSpareBuffers(slow, 2);
    EXPECT_EQ(device.GetSpareBufferCount(), 2u) << "those kept count";
    device.KeepSpareBuffers(slow, 100);
    EXPECT_EQ(device.GetSpareBufferCount(), cDirectSound::kSpareBuffers) << "never past the bound";

    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    const uint32_t start = 2 * cSoundChannel::StartBytesOf(2, 44100, ~0u);
    const size_t kept = (start + page - 1) / page;
    std::vector<platform::AudioBuffer*> taken;
    for (size_t i = 0; i < cDirectSound::kSpareBuffers; ++i)
    {
        platform::AudioBuffer* buffer = device.AcquireBuffer(&slow, 0);
        ASSERT_NE(buffer, nullptr);
        taken.push_back(buffer);
        const uint32_t size = buffer->SizeBytes();
        ASSERT_LT(kept * page, size);
        void* part1 = nullptr;
        void* part2 = nullptr;
        uint32_t bytes1 = 0;
        uint32_t bytes2 = 0;
        ASSERT_TRUE(buffer->Lock(0, size, &part1, &bytes1, &part2, &bytes2));
        EXPECT_EQ(ResidentPages(part1, kept * page), kept) << "a start's part is resident";
        EXPECT_EQ(ResidentPages(static_cast<uint8_t*>(part1) + kept * page, size - kept * page), 0u)
            << "the rest is not";
        buffer->Unlock(part1, 0, part2, 0);
        EXPECT_EQ(CountInRing(buffer, 0, start, 0), start) << "silent";
    }
    EXPECT_EQ(device.GetSpareBufferCount(), 0u) << "every start took a spare";
    EXPECT_EQ(device.GetExtraBufferCount(), cDirectSound::kSpareBuffers);
    for (platform::AudioBuffer* buffer : taken)
        device.ReleaseBuffer(buffer);
}
