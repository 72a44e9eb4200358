// The sound commands of the location scripts on the pull-driven output: music, one-shot and
// looping sounds, and what they leave in the player's progress.

#include "ScriptTestSupport.h"
#include "engine/sound/SoundFixture.h"
#include "game/cGameProgress.h"
#include "game/sGameState.h"
#include "game/scenario/commands/cSoundNameCommand.h"
#include "support/TestHome.h"

namespace
{
// A square wave, one second of it.
std::string Tone()
{
    std::vector<int16_t> samples;
    for (int i = 0; i < 44100; ++i)
    {
        const int16_t v = int16_t(8000 * ((i / 50) % 2 ? 1 : -1));
        samples.push_back(v);
        samples.push_back(v);
    }
    return wavbytes::Wav16(2, 44100, samples);
}

class SoundCommandTest : public cSoundFixture
{
protected:
    void SetUp() override
    {
        cSoundFixture::SetUp();
        WriteWav("theme", Tone());
        WriteWav("drip", Tone());
        StartManager();
        cResourceManager::GetInstance()->MountGroup("data");
        m_progress = std::make_unique<cGameProgress>();
        m_progress->SetName(u"Tess");
        m_progress->MakeCurrent();
        ASSERT_EQ(cGameProgress::GetCurrent(), m_progress.get());
    }
    void TearDown() override
    {
        for (cResource* music : sGameState::Get().retainedMusic)
            music->Release();
        sGameState::Get().retainedMusic.clear();
        m_owner.reset();
        m_progress.reset();
        cSoundFixture::TearDown();
    }
    // Reads the script and runs one frame per command (a state starts over once it is through).
    void Run(const std::string& script, int commands = 1)
    {
        m_owner = std::make_unique<cFakeOwner>();
        m_owner->Load("<script><state name='startup'>" + script + "</state></script>");
        for (int i = 0; i < commands; ++i)
            m_owner->RunScript();
    }
    static size_t Channels() { return cSoundManager::GetInstance()->GetSoundChannels().size(); }

    cTestHome m_home{"kv2_sound_commands_"};
    std::unique_ptr<cGameProgress> m_progress;
    std::unique_ptr<cFakeOwner> m_owner;
};

TEST_F(SoundCommandTest, MusicIsKeptInTheProgressAndRetainedOnce)
{
    Run("<music><item name='theme'/></music><music><item name='theme'/></music>", 2);
    EXPECT_EQ(m_progress->music, "theme");
    ASSERT_EQ(sGameState::Get().retainedMusic.size(), 1u);
    EXPECT_EQ(sGameState::Get().retainedMusic[0]->GetName(), "theme");
    EXPECT_FALSE(cSoundManager::GetInstance()->GetMusicChannels().empty());

    // Without an item the music fades out and the next location stays silent.
    Run("<music/>");
    EXPECT_EQ(m_progress->music, "");
    // An unknown name: logged by the resource manager, and silence as well.
    Run("<music><item name='no_such_music'/></music>");
    EXPECT_EQ(m_progress->music, "");
    EXPECT_EQ(sGameState::Get().retainedMusic.size(), 1u);
}

TEST_F(SoundCommandTest, ALoopStartedTwiceIsListedOnceAndOneStopEndsBoth)
{
    Run("<soundloop><item name='drip'/></soundloop><soundloop><item name='drip'/></soundloop>", 2);
    EXPECT_EQ(Channels(), 2u);
    EXPECT_EQ(m_progress->loopSounds, std::vector<std::string>({"drip"}));
    Run("<soundstop><item name='drip'/></soundstop>");
    EXPECT_EQ(Channels(), 0u);
    EXPECT_TRUE(m_progress->loopSounds.empty());

    Run("<sound><item name='drip'/></sound>");
    EXPECT_EQ(Channels(), 1u);
    Run("<sound><item name=''/></sound>");
    EXPECT_EQ(Channels(), 1u);
    EXPECT_TRUE(m_progress->loopSounds.empty());
}
// Every sound command holds the sound it names, also when the commands before it named the same
// one, named another, named a missing one, or went with a state read twice.
TEST_F(SoundCommandTest, EachSoundCommandHoldsTheSoundItNames)
{
    cFakeOwner owner;
    ::testing::internal::CaptureStderr();
    owner.Load("<script><state name='twice'><sound><item name='drip'/></sound></state>"
               "<state name='twice'><sound><item name='no_such_sound'/></sound></state>"
               "<state name='startup'><sound><item name='drip'/></sound><sound><item name='drip'/></sound>"
               "<soundloop><item name='theme'/></soundloop><sound><item name='no_such_sound'/></sound>"
               "<sound><item name='no_such_sound'/></sound><music><item name='drip'/></music></state></script>");
    const std::string log = ::testing::internal::GetCapturedStderr();
    const std::vector<std::string> expected = {"drip", "drip", "theme", "", "", "drip"};
    const auto& commands = owner.GetState("startup")->GetChildren();
    ASSERT_EQ(commands.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto* command = dynamic_cast<const cSoundNameCommand*>(commands[i]);
        ASSERT_NE(command, nullptr) << i;
        const cSoundResource* sound = command->GetSound().Get();
        EXPECT_EQ(sound ? sound->GetName() : std::string(), expected[i]) << i;
    }
    const auto* replaced = dynamic_cast<const cSoundNameCommand*>(owner.GetState("twice")->GetChildren().at(0));
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->GetSoundName(), "no_such_sound");
    EXPECT_FALSE(replaced->GetSound());
    // A missing sound is reported by every command that names it.
    size_t reports = 0;
    for (size_t at = log.find("no_such_sound"); at != std::string::npos; at = log.find("no_such_sound", at + 1))
        ++reports;
    EXPECT_EQ(reports, 3u) << log;
}
} // namespace
