#include "SoundFixture.h"

#include "engine/sound/cSoundChannel.h"
#include "engine/sound/cSoundDecoder.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

using namespace wavbytes;

using SoundThreads = cSoundFixture;

// The three threads at once: the main thread starts, stops and fades sounds and changes the
// volumes, the streaming thread refills every 200 ms on the real clock, and a third thread pulls
// the mix as a sound card's callback does, at its pace (1,024 frames every 23 ms): pulled faster,
// the mix would overtake the streaming thread's writing, which no card does. Run under
// ThreadSanitizer to check the locking.
TEST_F(SoundThreads, MainStreamingAndAudioThreadsMeetWithoutHarm)
{
    std::vector<int16_t> samples;
    for (int i = 0; i < 44100 * 2; ++i)
        samples.push_back(int16_t((i % 200) * 100 - 10000));
    WriteWav("music", Wav16(2, 44100, samples));
    WriteWav("other", Wav16(2, 44100, samples));
    WriteWav("click", Wav16(1, 22050, std::vector<int16_t>(2000, 9000)));
    cSoundManager::SetClock(nullptr);
    cSoundManager* manager = cSoundManager::GetInstance();
    auto music = Sound("music");
    auto other = Sound("other");
    auto click = Sound("click");

    std::atomic<bool> stop{false};
    std::atomic<int> loudFrames{0};
    std::thread audio(
        [&]
        {
            while (!stop.load())
            {
                const auto due =
                    std::chrono::steady_clock::now() + std::chrono::microseconds(1024 * 1000000 / 44100);
                const std::vector<int16_t> out = s_device->Pull(1024);
                for (int16_t v : out)
                    loudFrames += v != 0;
                std::this_thread::sleep_until(due);
            }
        });
    cSoundPlayer* player = cSoundPlayer::GetInstance();
    for (int round = 0; round < 12; ++round)
    {
        manager->PlayMusic(round % 2 ? other : music);
        player->PlaySound(click, round % 3 == 0);
        if (round % 4 == 1)
            player->FadeOutSound(click, 0.3f);
        if (round % 5 == 2)
            manager->OnActivate(false);
        if (round % 5 == 3)
            manager->OnActivate(true);
        cConfig::GetInstance()->SetValue("sound_volume", round % 2 ? "0.6" : "0.9");
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        manager->Update(0.06f);
        player->Update();
    }
    manager->OnActivate(true);
    player->StopAllSounds();
    manager->FadeOutMusic();
    // Every music fades out within 1.1 s of real time, and the updates sweep it.
    for (int i = 0; i < 20 && !manager->GetMusicChannels().empty(); ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        manager->Update(0.1f);
    }
    stop = true;
    audio.join();
    EXPECT_GT(loudFrames.load(), 0);
    EXPECT_TRUE(manager->GetMusicChannels().empty());
    EXPECT_TRUE(manager->GetSoundChannels().empty());
}

namespace
{
// Stereo 44.1 kHz silence of ten seconds; a read on any thread but the one that made it waits in
// the middle of its decode until the test lets it go (or, should the test never do so, until a
// long time has passed, so that a failing run still ends).
class cHeldDecoder : public cTenSecondStereoDecoder
{
public:
    u32 Read(sSoundCursor* cursor, void* buffer, u32 bytes) override
    {
        if (std::this_thread::get_id() != m_maker)
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_held = true;
            m_changed.notify_all();
            m_changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_letGo; });
            m_held = false;
        }
        bytes = std::min<u32>(bytes, u32(GetLength() - cursor->position));
        std::memset(buffer, 0, bytes);
        cursor->position += bytes;
        return bytes;
    }

    // Waits until a read is held (or a long time has passed); whether one is.
    bool WaitUntilHeld()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_held; });
        return m_held;
    }
    bool IsHeld()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_held;
    }
    void LetGo()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_letGo = true;
        m_changed.notify_all();
    }

private:
    std::thread::id m_maker = std::this_thread::get_id();
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_held = false;
    bool m_letGo = false;
};
} // namespace

// The streaming thread's first refill after a start decodes nearly a whole ring; the main thread's
// sound calls of those frames (the per-frame update, volumes, fades, another sound's start) go on
// while it decodes, rather than waiting for the sound lock.
TEST_F(SoundThreads, TheMainThreadsSoundCallsDoNotWaitForADecodeInProgress)
{
    WriteWav("click", Wav16(2, 44100, std::vector<int16_t>(8820, 9000)));
    cSoundManager* manager = cSoundManager::GetInstance(); // the streaming thread runs
    auto click = Sound("click");
    cHeldDecoder decoder;
    cSoundChannel* music = manager->CreateChannel(1, &decoder, true);
    ASSERT_NE(music, nullptr);
    music->Start(false); // the first step on this thread; the streaming thread is woken for the rest
    ASSERT_TRUE(decoder.WaitUntilHeld()) << "the streaming thread never refilled the ring";

    manager->Update(0.05f);
    music->SetVolume(0.5f);
    manager->SetSoundVolume(70);
    cSoundPlayer::GetInstance()->PlaySound(click, false);
    cSoundPlayer::GetInstance()->Update();
    music->FadeOut(1.0f);
    EXPECT_TRUE(decoder.IsHeld()) << "a sound call waited for the decode to end";
    EXPECT_TRUE(cSoundPlayer::GetInstance()->IsSoundPlaying(click));

    decoder.LetGo();
    // A release waits for the refill in progress, so the decoder outlives its last read.
    music->Release();
    delete music;
    EXPECT_FALSE(decoder.IsHeld());
}

// A loader decodes the starts of a room's sounds while the main thread starts those same sounds,
// the streaming thread refills their rings and the audio thread pulls the mix: the decoders' read
// locks keep the prepared steps and the reads apart. Run under ThreadSanitizer to check the locking.
TEST_F(SoundThreads, ALoaderPreparesSoundsThatThePlayerStartsMeanwhile)
{
    const std::vector<std::string> names = {"drip", "gull", "theme", "knock"};
    for (const std::string& name : names)
        WriteOgg(name);
    cSoundManager::SetClock(nullptr);
    cSoundManager* manager = cSoundManager::GetInstance(); // the streaming thread runs
    std::vector<cResourceHandle<cSoundResource>> sounds;
    for (const std::string& name : names)
        sounds.push_back(Sound(name));
    ASSERT_TRUE(std::all_of(sounds.begin(), sounds.end(), [](const auto& s) { return bool(s); }));

    std::atomic<bool> stop{false};
    std::atomic<int> loudFrames{0};
    std::thread audio(
        [&]
        {
            while (!stop.load())
            {
                for (int16_t v : s_device->Pull(1024))
                    loudFrames += v != 0;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    std::thread loader(
        [&]
        {
            // One sound at a time, as a room's tree is walked, in the order the player starts them.
            for (const auto& sound : sounds)
                manager->PrepareStarts({sound.Get()});
        });
    cSoundPlayer* player = cSoundPlayer::GetInstance();
    for (int round = 0; round < 8; ++round)
    {
        player->PlaySound(sounds[size_t(round) % sounds.size()], false);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        manager->Update(0.03f);
        player->Update();
    }
    loader.join();
    player->StopAllSounds();
    stop = true;
    audio.join();
    EXPECT_GT(loudFrames.load(), 0);
    for (const auto& sound : sounds)
    {
        cSoundDecoder* decoder = sound->GetDecoder();
        EXPECT_TRUE(decoder->HasPreparedStart(cSoundManager::StartBytesOf(*decoder->GetFormat())))
            << sound->GetName();
    }
}

// The streaming thread writes the pool's starts when asked, while the main thread lends rings to
// the sounds it starts and hands them back: the rings it holds meanwhile are counted as coming
// back, and every ring ends up in the pool again. Run under ThreadSanitizer to check the locking.
TEST_F(SoundThreads, TheStreamingThreadWritesThePoolsStartsWhileSoundsStart)
{
    WriteWav("click", Wav16(2, 44100, std::vector<int16_t>(4410, 9000)));
    cSoundManager::SetClock(nullptr);
    cSoundManager* manager = cSoundManager::GetInstance(); // the streaming thread runs
    cDirectSound& device = manager->GetDevice();
    auto click = Sound("click");
    ASSERT_EQ(device.GetPoolTouchCount(), 0);
    device.TouchPoolStartsAhead();
    cSoundPlayer* player = cSoundPlayer::GetInstance();
    for (int round = 0; round < 20; ++round)
    {
        player->PlaySound(click, false);
        if (round % 3 == 2)
            player->StopAllSounds();
        EXPECT_LE(device.GetFreePoolCount(), cDirectSound::kPoolSize);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    player->StopAllSounds();
    // Bounded: a thread that never does it fails here rather than hanging.
    for (int i = 0; i < 1000 && device.GetPoolTouchCount() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(device.GetPoolTouchCount(), 1);
    device.StopThread();
    device.TakeBackReturned();
    EXPECT_EQ(device.GetFreePoolCount(), cDirectSound::kPoolSize);
}
