#include "SoundFixture.h"

#include "engine/sound/cSoundChannel.h"
#include "engine/sound/cSoundDecoder.h"

#include <algorithm>
#include <cmath>
#include <thread>

using namespace wavbytes;

namespace
{
// Stereo 44.1 kHz, every frame holding the same value on both sides.
std::string ConstantWav(int16_t value, int frames)
{
    return Wav16(2, 44100, std::vector<int16_t>(size_t(frames) * 2, value));
}

std::unique_ptr<platform::AudioDevice> NoDevice(std::string* error)
{
    *error = "no sound card in this test";
    return nullptr;
}

float Level(float timer, float length)
{
    return std::clamp(timer / length, 0.0f, 1.0f);
}
} // namespace

using SoundManager = cSoundFixture;

TEST_F(SoundManager, CrossFadeRaisesTheNewMusicAndLowersTheOldPerTickThenSweepsIt)
{
    WriteWav("old", ConstantWav(8000, 44100));
    WriteWav("new", ConstantWav(-8000, 44100));
    cSoundManager* manager = StartManager();
    auto oldMusic = Sound("old");
    auto newMusic = Sound("new");
    manager->PlayMusic(oldMusic);
    Run(1.4); // the old music has risen to full volume
    ASSERT_EQ(manager->GetMusicChannels().size(), 1u);
    cSoundChannel* oldChannel = manager->GetMusicChannels()[0];
    EXPECT_EQ(oldChannel->GetState(), cSoundChannel::kPlaying);

    manager->PlayMusic(newMusic);
    ASSERT_EQ(manager->GetMusicChannels().size(), 2u);
    cSoundChannel* newChannel = manager->GetMusicChannels()[1];
    EXPECT_EQ(newChannel->GetBuffer()->GetVolume(), platform::kAudioSilence);
    float timer = cSoundManager::kMusicFadeSeconds;
    for (int tick = 0; tick < 5; ++tick)
    {
        Step();
        timer -= 0.2f;
        SCOPED_TRACE(tick);
        EXPECT_EQ(oldChannel->GetBuffer()->GetVolume(),
                  cSoundChannel::VolumeToAttenuation(Level(timer, 1.1f)));
        EXPECT_EQ(newChannel->GetBuffer()->GetVolume(),
                  cSoundChannel::VolumeToAttenuation(Level(1.1f - timer, 1.1f)));
        manager->Update(0.016f);
        EXPECT_EQ(manager->GetMusicChannels().size(), 2u);
    }
    Step(); // the timer passes 0: the old channel is finished and its buffer stops
    EXPECT_TRUE(oldChannel->IsFinished());
    EXPECT_FALSE(oldChannel->IsBufferPlaying());
    EXPECT_EQ(newChannel->GetState(), cSoundChannel::kPlaying);
    manager->Update(0.016f);
    ASSERT_EQ(manager->GetMusicChannels().size(), 1u);
    EXPECT_EQ(manager->GetMusicChannels()[0], newChannel);
    // Only the new music is heard once the old is gone.
    std::vector<int16_t> out = Step(2000);
    EXPECT_NEAR(out[1000], -8000, 1);
}

TEST_F(SoundManager, TheSameMusicIsLeftAloneAndFadeOutTouchesOnlyTheNewest)
{
    WriteWav("a", ConstantWav(1000, 44100));
    WriteWav("b", ConstantWav(2000, 44100));
    cSoundManager* manager = StartManager();
    auto a = Sound("a");
    auto b = Sound("b");
    manager->PlayMusic(a);
    Run(1.4);
    cSoundChannel* first = manager->GetMusicChannels()[0];
    manager->PlayMusic(a);
    ASSERT_EQ(manager->GetMusicChannels().size(), 1u);
    EXPECT_EQ(first->GetState(), cSoundChannel::kPlaying);

    manager->PlayMusic(b);
    cSoundChannel* second = manager->GetMusicChannels()[1];
    Step();
    manager->FadeOutMusic();
    EXPECT_TRUE(second->IsFadingOut());
    // The older one keeps its own fade, not restarted.
    Run(1.0);
    EXPECT_TRUE(first->IsFinished());
    manager->Update(0.0f);
    Step();
    EXPECT_TRUE(second->IsFinished());
    manager->Update(0.0f);
    EXPECT_TRUE(manager->GetMusicChannels().empty());
}

TEST_F(SoundManager, AFadeOutFromAFadeInStartsAtTheLevelReached)
{
    WriteWav("a", ConstantWav(1000, 44100));
    cSoundManager* manager = StartManager();
    auto a = Sound("a");
    manager->PlayMusic(a);
    cSoundChannel* channel = manager->GetMusicChannels()[0];
    Step();
    Step(); // 0.4 s of the 1.1 s fade-in: level 0.4 / 1.1
    const float reached = 0.4f / 1.1f;
    EXPECT_EQ(channel->GetBuffer()->GetVolume(), cSoundChannel::VolumeToAttenuation(reached));
    channel->FadeOut(1.0f);
    int previous = channel->GetBuffer()->GetVolume();
    // Setting the volume again keeps the fade's level.
    manager->SetMusicVolume(100);
    EXPECT_EQ(channel->GetBuffer()->GetVolume(), previous);
    for (int tick = 0; tick < 6; ++tick)
    {
        Step();
        const int volume = channel->GetBuffer()->GetVolume();
        EXPECT_LE(volume, previous) << "tick " << tick;
        previous = volume;
    }
    EXPECT_TRUE(channel->IsFinished());
}

TEST_F(SoundManager, ConfiguredVolumesApplyAtOnceOnceAndClamped)
{
    WriteWav("click", ConstantWav(16000, 44100));
    cConfig::GetInstance()->SetValue("sound_volume", "0.5");
    cSoundManager* manager = StartManager();
    EXPECT_FLOAT_EQ(manager->GetSoundListVolume(), 0.5f);
    auto click = Sound("click");
    cSoundPlayer::GetInstance()->PlaySound(click, false);
    ASSERT_EQ(manager->GetSoundChannels().size(), 1u);
    cSoundChannel* channel = manager->GetSoundChannels()[0];
    EXPECT_EQ(channel->GetBuffer()->GetVolume(), -2500);
    std::vector<int16_t> out = Step(4000);
    // Past the few milliseconds of the gain ramp, samples are scaled by 10^(-2500/2000).
    const double expected = 16000.0 * std::pow(10.0, -1.25);
    for (size_t i = 1000; i < out.size(); ++i)
        ASSERT_NEAR(out[i], expected, 1.0) << i;

    // The same text again changes nothing: a volume set by hand stays.
    channel->ApplyVolume(1.0f);
    cConfig::GetInstance()->SetValue("sound_volume", "0.5");
    EXPECT_EQ(channel->GetBuffer()->GetVolume(), 0);
    cConfig::GetInstance()->SetValue("sound_volume", "0.25");
    EXPECT_EQ(channel->GetBuffer()->GetVolume(), cSoundChannel::VolumeToAttenuation(0.25f));
    EXPECT_EQ(cConfig::GetInstance()->GetValue("sound_volume"), "0.250000");

    struct Case
    {
        const char* text;
        const char* saved;
    };
    for (const Case& c :
         {Case{"5", "1.000000"}, Case{"-1", "0.000000"}, Case{"nan", "1.000000"}, Case{"0.7", "0.700000"}})
    {
        cConfig::GetInstance()->SetValue("music_volume", c.text);
        EXPECT_EQ(cConfig::GetInstance()->GetValue("music_volume"), c.saved) << c.text;
    }
}

// A volume applies as its nearest percent and reads back as written: 0.53 and 0.59 times 100 fall
// just under a whole percent as floats, and were kept as 0.52 and 0.58.
TEST_F(SoundManager, AVolumeKeepsItsNearestPercent)
{
    cSoundManager* manager = StartManager();
    struct Case
    {
        const char* text;
        float applied;
        const char* saved;
    };
    for (const char* key : {"sound_volume", "music_volume"})
        for (const Case& c : {Case{"0.53", 0.53f, "0.530000"}, Case{"0.59", 0.59f, "0.590000"},
                              Case{"0.25", 0.25f, "0.250000"}, Case{"0.999", 1.0f, "1.000000"}})
        {
            SCOPED_TRACE(std::string(key) + " " + c.text);
            cConfig::GetInstance()->SetValue(key, c.text);
            const bool sound = std::string(key) == "sound_volume";
            EXPECT_FLOAT_EQ(sound ? manager->GetSoundListVolume() : manager->GetMusicListVolume(), c.applied);
            EXPECT_EQ(cConfig::GetInstance()->GetValue(key), c.saved);
        }
}

TEST(SoundVolume, AttenuationFollowsTheLinearMapWithItsStepToSilence)
{
    struct Case
    {
        float volume;
        int attenuation;
    };
    for (const Case& c :
         {Case{1.0f, 0}, Case{0.5f, -2500}, Case{0.03f, -4850}, Case{0.02f, -10000}, Case{0.0f, -10000}})
        EXPECT_EQ(cSoundChannel::VolumeToAttenuation(c.volume), c.attenuation) << c.volume;
}

TEST_F(SoundManager, WithoutADeviceEverythingIsSilentAfterOneLogLine)
{
    WriteWav("a", ConstantWav(1000, 4410));
    cDirectSound::SetDeviceFactory(&NoDevice);
    testing::internal::CaptureStderr();
    cSoundManager* manager = StartManager();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Sound manager initialize failed..."), std::string::npos) << log;
    EXPECT_FALSE(manager->GetDevice().IsInitialised());
    auto a = Sound("a");
    manager->PlayMusic(a);
    cSoundPlayer::GetInstance()->PlaySound(a, true);
    manager->Tick();
    manager->Update(0.1f);
    EXPECT_TRUE(manager->GetMusicChannels().empty());
    EXPECT_TRUE(manager->GetSoundChannels().empty());
    EXPECT_FALSE(cSoundPlayer::GetInstance()->IsSoundPlaying(a));
}

TEST_F(SoundManager, EmptyHandlesDoNothing)
{
    cSoundManager* manager = StartManager();
    cResourceHandle<cSoundResource> none;
    manager->PlayMusic(none);
    cSoundPlayer::GetInstance()->PlaySound(none, false);
    EXPECT_TRUE(manager->GetMusicChannels().empty());
    EXPECT_EQ(cSoundPlayer::GetInstance()->GetInstanceCount(), 0u);
    EXPECT_FALSE(cSoundPlayer::GetInstance()->HasSound(none));
}

namespace
{
bool HasPreparedStart(const cResourceHandle<cSoundResource>& sound)
{
    cSoundDecoder* decoder = sound ? sound->GetDecoder() : nullptr;
    return decoder && decoder->HasPreparedStart(cSoundManager::StartBytesOf(*decoder->GetFormat()));
}
} // namespace

// What a start would decode (Ogg) or read from a file (a streamed sound) is decoded ahead; plain
// PCM in memory is copied at its start anyway, so it keeps no second copy of its first step.
TEST_F(SoundManager, PreparedStartsAreKeptForSoundsWhoseStartWouldDecodeOrRead)
{
    struct Case
    {
        const char* name;
        bool ogg;
        int frames; // WAV: stereo frames of 16 bits
        bool streamed;
        bool prepared;
    };
    for (const Case& c : {
             Case{"ogg_in_memory", true, 0, false, true},
             Case{"wav_in_memory", false, 44100, false, false},
             Case{"wav_streamed", false, int(cSoundResource::kStreamingSize / 4), true, true},
         })
    {
        SCOPED_TRACE(c.name);
        if (c.ogg)
            WriteOgg(c.name);
        else
            WriteWav(c.name, ConstantWav(1200, c.frames));
        cSoundManager* manager = StartManager();
        auto sound = Sound(c.name);
        ASSERT_TRUE(sound);
        ASSERT_EQ(sound->GetDecoder()->IsHeldInMemory(), !c.streamed);
        EXPECT_FALSE(HasPreparedStart(sound));
        // On another thread, as a loader prepares a room's sounds; a null entry is passed over.
        std::thread([&] { manager->PrepareStarts({nullptr, sound.Get()}); }).join();
        EXPECT_EQ(HasPreparedStart(sound), c.prepared);
        sound = {};
        TearDown();
        SetUp();
    }
}

// The sounds of a format outside the pool get spare buffers made ready by the loader, as many per
// format as may start in one frame, whichever windows they come from (a room's show sound and the
// map's page turn as the map closes); sounds of the pool's format take pool rings and get none.
TEST_F(SoundManager, PreparingSoundsMakesSparesForTheirFormatsOutsideThePool)
{
    WriteWav("turn", Wav16(1, 22050, std::vector<int16_t>(2205, 900)));
    WriteWav("show", Wav16(1, 22050, std::vector<int16_t>(2205, -900)));
    WriteWav("chime", Wav16(2, 11025, std::vector<int16_t>(2205, 300)));
    WriteWav("click", ConstantWav(1200, 4410));
    WriteWav("odd", Wav16(2, 22050, std::vector<int16_t>(2205, 100)));
    cSoundManager* manager = StartManager();
    std::vector<cResourceHandle<cSoundResource>> sounds;
    for (const char* name : {"turn", "show", "chime", "click", "odd"})
    {
        sounds.push_back(Sound(name));
        ASSERT_TRUE(sounds.back()) << name;
    }
    cDirectSound& device = manager->GetDevice();
    const size_t extra = device.GetExtraBufferCount();
    std::thread([&] { manager->PrepareStarts({sounds[3].Get()}); }).join();
    EXPECT_EQ(device.GetSpareBufferCount(), 0u) << "the pool's format";
    // Two windows, each with one sound of the format, as two loaders prepare them.
    std::thread([&] { manager->PrepareStarts({sounds[0].Get(), sounds[2].Get()}); }).join();
    std::thread([&] { manager->PrepareStarts({sounds[1].Get()}); }).join();
    EXPECT_EQ(device.GetSpareBufferCount(), 2 * cSoundManager::kSparesPerFormat);

    // The map's page turn and the room's show sound in one frame take the spares of their format.
    cSoundPlayer::GetInstance()->PlaySound(sounds[0], false);
    cSoundPlayer::GetInstance()->PlaySound(sounds[1], false);
    EXPECT_EQ(device.GetSpareBufferCount(), 2 * cSoundManager::kSparesPerFormat - 2);
    EXPECT_EQ(device.GetExtraBufferCount(), extra + 2) << "no buffer was made for them";

    // The streaming thread's step makes up for them while the two still play, so the same two
    // starts in a later frame find spares again; a format no loader kept gets none.
    cSoundPlayer::GetInstance()->PlaySound(sounds[4], false);
    EXPECT_EQ(device.GetExtraBufferCount(), extra + 3) << "a buffer of its own";
    device.TopUpSpares();
    EXPECT_EQ(device.GetSpareBufferCount(), 2 * cSoundManager::kSparesPerFormat);
    cSoundPlayer::GetInstance()->PlaySound(sounds[0], false);
    cSoundPlayer::GetInstance()->PlaySound(sounds[1], false);
    EXPECT_EQ(device.GetSpareBufferCount(), 2 * cSoundManager::kSparesPerFormat - 2);
    EXPECT_EQ(device.GetExtraBufferCount(), extra + 5) << "they took the spares made up";
    device.TopUpSpares();
    device.TopUpSpares();
    EXPECT_EQ(device.GetSpareBufferCount(), 2 * cSoundManager::kSparesPerFormat)
        << "up to the count, not past it";
    sounds.clear();
}

// A start that copies the prepared first step plays exactly what a start that decodes it plays,
// and the stream goes on seamlessly after it.
TEST_F(SoundManager, APreparedOggStartPlaysTheSamplesOfADecodedOne)
{
    std::vector<int16_t> played[2];
    for (const bool prepare : {false, true})
    {
        SCOPED_TRACE(prepare ? "prepared" : "decoded");
        WriteOgg("theme");
        cSoundManager* manager = StartManager();
        auto sound = Sound("theme");
        ASSERT_TRUE(sound);
        if (prepare)
            std::thread([&] { manager->PrepareStarts({sound.Get()}); }).join();
        ASSERT_EQ(HasPreparedStart(sound), prepare);
        cSoundPlayer::GetInstance()->PlaySound(sound, false);
        manager->Tick();
        played[prepare] = Run(1.2);
        sound = {};
        TearDown();
        SetUp();
    }
    ASSERT_EQ(played[0].size(), played[1].size());
    EXPECT_TRUE(std::any_of(played[0].begin(), played[0].end(), [](int16_t v) { return v != 0; }))
        << "the music plays";
    size_t differing = 0;
    for (size_t i = 0; i < played[0].size(); ++i)
        differing += played[0][i] != played[1][i];
    EXPECT_EQ(differing, 0u);
}
