/*
 * Plays generated tones through cSoundPlayer on top of cSoundManager and checks when a sound is
 * merely listed and when it really plays. The tests write their WAV data first, then start the
 * manager and look the sounds up by name. Step() returns the mix that was pulled, so silence can
 * be checked, and a later player->Update() drops instances whose channel has ended. Manager and
 * player are singletons, so the order of steps and updates decides what a check sees.
 */
#include "SoundFixture.h"

#include "engine/sound/cSoundChannel.h"

using namespace wavbytes;

using SoundPlayer = cSoundFixture;

namespace
{
// The sign flips every 50 frames, giving 441 Hz at 44100, and 4410 frames last 0.1 s. Both
// channels hold 8000 or -8000 and never 0, so zeros in the mix do not come from the tone.
std::string Tone(int frames)
{
    std::vector<int16_t> samples;
    for (int i = 0; i < frames; ++i)
    {
        samples.push_back(int16_t(8000 * ((i / 50) % 2 ? 1 : -1)));
        samples.push_back(int16_t(8000 * ((i / 50) % 2 ? 1 : -1)));
    }
    return Wav16(2, 44100, samples);
}

bool AnySound(const std::vector<int16_t>& out)
{
    for (int16_t v : out)
        if (v != 0)
            return true;
    return false;
}
} // namespace

TEST_F(SoundPlayer, StoppedSoundsStayListedUntilTheNextUpdate)
{
    WriteWav("loop", Tone(4410));
    StartManager();
    auto loop = Sound("loop");
    cSoundPlayer* player = cSoundPlayer::GetInstance();
    for (int i = 0; i < 3; ++i)
        player->PlaySound(loop, true);
    EXPECT_EQ(cSoundManager::GetInstance()->GetSoundChannels().size(), 3u);
    EXPECT_TRUE(player->IsSoundPlaying(loop));
    player->StopSound(loop);
    // The manager loses the channels at once, while the player keeps its instances until Update(),
    // which is why HasSound() still holds below.
    EXPECT_TRUE(cSoundManager::GetInstance()->GetSoundChannels().empty()) << "all three stop";
    EXPECT_FALSE(player->IsSoundPlaying(loop));
    EXPECT_TRUE(player->HasSound(loop));
    EXPECT_FALSE(AnySound(Step(2000)));
    player->Update();
    EXPECT_FALSE(player->HasSound(loop));
    EXPECT_EQ(player->GetInstanceCount(), 0u);
}

TEST_F(SoundPlayer, AFadingSoundIsListedButNotPlayingUntilItsFadeEnds)
{
    WriteWav("loop", Tone(4410));
    WriteWav("other", Tone(4410));
    StartManager();
    auto loop = Sound("loop");
    auto other = Sound("other");
    cSoundPlayer* player = cSoundPlayer::GetInstance();
    player->PlaySound(loop, true);
    player->PlaySound(other, true);
    player->FadeOutSound(loop, 0.5f);
    EXPECT_FALSE(player->IsSoundPlaying(loop));
    EXPECT_TRUE(player->IsSoundPlaying(other)) << "only the named sound fades";
    EXPECT_TRUE(player->HasSound(loop));
    // Two steps of 0.2 s reach 0.4 s of the 0.5 s fade, so this update must keep the sound.
    Step();
    Step();
    player->Update();
    EXPECT_TRUE(player->HasSound(loop));
    Step(); // 0.6 s: the fade has ended and the buffer stopped
    player->Update();
    EXPECT_FALSE(player->HasSound(loop));
    EXPECT_TRUE(player->HasSound(other));
    // Unlike StopSound(), this empties the player's own list without waiting for Update().
    player->StopAllSounds();
    EXPECT_FALSE(player->HasSound(other));
    EXPECT_EQ(player->GetInstanceCount(), 0u);
}

TEST_F(SoundPlayer, AOneShotIsGoneOneTickAfterItsEnd)
{
    WriteWav("click", Tone(2205)); // 50 ms
    StartManager();
    auto click = Sound("click");
    cSoundPlayer* player = cSoundPlayer::GetInstance();
    player->PlaySound(click, false);
    EXPECT_TRUE(AnySound(Step()));
    cSoundManager::GetInstance()->Update(0.0f);
    player->Update();
    EXPECT_FALSE(player->HasSound(click));
    // A full pool shows that the ended sound's ring was handed back, not just that its instance
    // went.
    EXPECT_EQ(cSoundManager::GetInstance()->GetDevice().GetFreePoolCount(), cDirectSound::kPoolSize);
}

TEST_F(SoundPlayer, AnInstanceWithoutAChannelIsListedUntilTheNextUpdate)
{
    // The data has no usable chunks: the resource still loads, but without a decoder, so
    // PlaySound() makes an instance that has no channel.
    WriteWav("broken", "RIFF....WAVEnothing here");
    StartManager();
    auto broken = Sound("broken");
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->GetDecoder(), nullptr);
    cSoundPlayer* player = cSoundPlayer::GetInstance();
    player->PlaySound(broken, false);
    EXPECT_TRUE(player->HasSound(broken));
    EXPECT_FALSE(player->IsSoundPlaying(broken));
    player->FadeOutSound(broken, 1.0f);
    EXPECT_EQ(player->GetInstanceCount(), 1u);
    player->Update();
    EXPECT_FALSE(player->HasSound(broken));
}

TEST_F(SoundPlayer, FocusLostAndBackSilencesAndResumesWithoutRevivingFinishedSounds)
{
    WriteWav("loop", Tone(4410));
    WriteWav("click", Tone(2205));
    WriteWav("music", Tone(44100));
    cSoundManager* manager = StartManager();
    auto loop = Sound("loop");
    auto click = Sound("click");
    auto music = Sound("music");
    cSoundPlayer* player = cSoundPlayer::GetInstance();
    manager->PlayMusic(music);
    player->PlaySound(loop, true);
    player->PlaySound(click, false);
    Step(); // the click has ended and is finished, not yet swept
    // Channels stand in start order, loop at 0 and click at 1. The pointer is read only before the
    // player->Update() below, which sweeps the click.
    cSoundChannel* clickChannel = manager->GetSoundChannels()[1];
    EXPECT_TRUE(clickChannel->IsFinished());

    manager->OnActivate(false);
    manager->OnActivate(false); // repeated: nothing changes
    EXPECT_FALSE(AnySound(Step()));
    EXPECT_FALSE(player->IsSoundPlaying(loop));
    // Re-activation may be told several times.
    manager->OnActivate(true);
    manager->OnActivate(true);
    EXPECT_TRUE(AnySound(Step()));
    EXPECT_TRUE(player->IsSoundPlaying(loop));
    EXPECT_TRUE(manager->GetMusicChannels()[0]->IsBufferPlaying());
    EXPECT_FALSE(clickChannel->IsBufferPlaying()) << "a finished sound stays silent";
    player->Update();
    EXPECT_FALSE(player->HasSound(click));
    EXPECT_TRUE(player->HasSound(loop));
}
