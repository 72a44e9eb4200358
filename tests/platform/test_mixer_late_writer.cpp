#include "platform/AudioMixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

// A ring whose writer is late (the streaming thread held up under load right after a start):
// the play cursor reaches the region the writer holds. The mixer must neither read those bytes
// while they are written nor skip them: it waits at the region, silent, and plays them once
// they are given back.
namespace
{
constexpr int16_t kBefore = 1000; // what plays up to the region
constexpr int16_t kStale = -2000; // what the region held before the writer took it (no blend of the others)
constexpr int16_t kFresh = 3000;  // what the writer puts there

// Writes value into every 16-bit sample of the parts of a Lock held.
void WriteFrames(void* part1, uint32_t bytes1, void* part2, uint32_t bytes2, int16_t value)
{
    for (auto [part, bytes] : {std::pair{part1, bytes1}, std::pair{part2, bytes2}})
        for (uint32_t i = 0; part && i < bytes / 2; ++i)
            std::memcpy(static_cast<uint8_t*>(part) + 2 * i, &value, 2);
}

// The same for frames frames from frame first (wrapping), through a Lock of its own.
void FillFrames(platform::AudioBuffer* ring, uint32_t first, uint32_t frames, int16_t value)
{
    const uint32_t align = uint32_t(ring->Format().BlockAlign());
    void* part1 = nullptr;
    void* part2 = nullptr;
    uint32_t bytes1 = 0;
    uint32_t bytes2 = 0;
    ASSERT_TRUE(ring->Lock(first * align, frames * align, &part1, &bytes1, &part2, &bytes2));
    WriteFrames(part1, bytes1, part2, bytes2, value);
    ring->Unlock(part1, bytes1, part2, bytes2);
}

struct sLateCase
{
    const char* name;
    platform::AudioFormat format;
    uint32_t ringFrames;
    uint32_t cursor; // frame the ring plays from
    uint32_t regionFirst;
    uint32_t regionFrames; // may wrap past the ring's end
};
} // namespace

TEST(MixerLateWriter, TheCursorWaitsSilentAtARegionBeingWrittenThenPlaysIt)
{
    const sLateCase cases[] = {
        {"stereo, region to the ring's end", {2, 44100, 16}, 1000, 0, 400, 600},
        {"stereo, region wrapping past the end", {2, 44100, 16}, 1000, 800, 900, 300},
        {"mono 22050 Hz, resampled", {1, 22050, 16}, 1000, 0, 400, 200},
    };
    for (const sLateCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        platform::AudioMixer mixer;
        const uint32_t align = uint32_t(c.format.BlockAlign());
        platform::AudioBuffer* ring = mixer.CreateBuffer(c.format, c.ringFrames * align);
        ASSERT_NE(ring, nullptr);
        FillFrames(ring, 0, c.ringFrames, kBefore);
        FillFrames(ring, c.regionFirst, c.regionFrames, kStale);
        ring->SetPosition(c.cursor * align);
        ring->SetVolume(0);
        ring->PlayLooping();

        void* part1 = nullptr;
        void* part2 = nullptr;
        uint32_t bytes1 = 0;
        uint32_t bytes2 = 0;
        ASSERT_TRUE(
            ring->Lock(c.regionFirst * align, c.regionFrames * align, &part1, &bytes1, &part2, &bytes2));
        // Enough output to run well past the region's start.
        const int frames = int(c.ringFrames);
        std::vector<int16_t> out(size_t(frames) * 2);
        mixer.Mix(out.data(), frames);
        EXPECT_EQ(out[0], kBefore);
        const auto firstSilent = std::find(out.begin(), out.end(), 0);
        EXPECT_NE(firstSilent, out.end()) << "the cursor did not stop at the region";
        EXPECT_TRUE(std::all_of(out.begin(), firstSilent, [](int16_t v) { return v == kBefore; }));
        EXPECT_TRUE(std::all_of(firstSilent, out.end(), [](int16_t v) { return v == 0; }))
            << "the mixer read the region while it was written";
        const uint32_t waitingAt = ring->PlayCursor() / align;
        EXPECT_LE(waitingAt, c.regionFirst);
        EXPECT_GE(waitingAt + 1, c.regionFirst);

        WriteFrames(part1, bytes1, part2, bytes2, kFresh);
        ring->Unlock(part1, bytes1, part2, bytes2);
        // Half a ring: past the region, not round to where the cursor waited.
        out.resize(out.size() / 2);
        mixer.Mix(out.data(), frames / 2);
        EXPECT_TRUE(std::none_of(out.begin(), out.end(), [](int16_t v) { return v == kStale || v == 0; }));
        EXPECT_NE(std::find(out.begin(), out.end(), kFresh), out.end()) << "what was written is not played";
        EXPECT_NE(ring->PlayCursor() / align, waitingAt);
    }
}

// The same on two threads, as the streaming thread and the sound card's callback meet: the
// mixer pulls as fast as it can while the writer fills its region slowly. Whatever the timing,
// nothing stale and nothing half-written is heard. Run under ThreadSanitizer as well.
TEST(MixerLateWriter, AMixerPullingMeanwhileNeverHearsTheRegionBeforeItIsGivenBack)
{
    const platform::AudioFormat format{2, 44100, 16};
    const uint32_t align = uint32_t(format.BlockAlign());
    const uint32_t ringFrames = 4410;
    const uint32_t regionFirst = 1000;
    const uint32_t regionFrames = 3000;
    platform::AudioMixer mixer;
    platform::AudioBuffer* ring = mixer.CreateBuffer(format, ringFrames * align);
    ASSERT_NE(ring, nullptr);
    FillFrames(ring, 0, ringFrames, kBefore);
    FillFrames(ring, regionFirst, regionFrames, kStale);
    ring->SetVolume(0);

    std::atomic<bool> givenBack{false};
    std::atomic<bool> stop{false};
    std::atomic<int> staleHeard{0};
    std::atomic<int> freshHeardEarly{0};
    std::atomic<int> freshHeard{0};
    std::thread audio(
        [&]
        {
            std::vector<int16_t> out(256 * 2);
            while (!stop.load())
            {
                const bool after = givenBack.load();
                mixer.Mix(out.data(), 256);
                for (int16_t v : out)
                {
                    staleHeard += v == kStale;
                    (after ? freshHeard : freshHeardEarly) += v == kFresh;
                }
            }
        });
    // Taken while the mixer runs; the ring plays from then on, so the stale bytes are never due.
    void* part1 = nullptr;
    void* part2 = nullptr;
    uint32_t bytes1 = 0;
    uint32_t bytes2 = 0;
    ASSERT_TRUE(ring->Lock(regionFirst * align, regionFrames * align, &part1, &bytes1, &part2, &bytes2));
    ring->PlayLooping();
    // Late: only once the cursor has reached the region (bounded, should it never come).
    for (int i = 0; i < 5000 && ring->PlayCursor() < regionFirst * align; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Then slowly, a slice at a time, as a decode held up under load.
    const uint32_t slice = 300 * align;
    for (uint32_t done = 0; done < bytes1; done += slice)
    {
        WriteFrames(static_cast<uint8_t*>(part1) + done, std::min(slice, bytes1 - done), nullptr, 0, kFresh);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Before the ring is given back: nothing fresh can have been heard yet.
    const int freshBefore = freshHeardEarly.load();
    ring->Unlock(part1, bytes1, part2, bytes2);
    givenBack = true;
    for (int i = 0; i < 2000 && freshHeard.load() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    stop = true;
    audio.join();
    EXPECT_EQ(staleHeard.load(), 0) << "the mixer read the region before it was written";
    EXPECT_EQ(freshBefore, 0) << "the mixer read the region while it was written";
    EXPECT_GT(freshHeard.load(), 0) << "what was written is not played";
}
