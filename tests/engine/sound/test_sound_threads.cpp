#include "SoundFixture.h"

#include "engine/sound/cSoundChannel.h"

#include <atomic>
#include <chrono>
#include <thread>

using namespace wavbytes;

using SoundThreads = cSoundFixture;

// The three threads at once: the main thread starts, stops and fades sounds and changes the
// volumes, the streaming thread refills every 200 ms on the real clock, and a third thread pulls
// the mix as a sound card's callback does. Run under ThreadSanitizer to check the locking.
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
                const std::vector<int16_t> out = s_device->Pull(1024);
                for (int16_t v : out)
                    loudFrames += v != 0;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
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
