// Runs the real program on a copy of the demo with SDL's "disk" audio driver and listens to what
// it mixed; and once with no usable audio driver at all.
#include "engine/core/cFileStream.h"
#include "engine/sound/cOggDecoder.h"
#include "support/GameDeadline.h"
#include "support/GameLeakCheck.h"
#include "support/LogWait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<int16_t> Samples(const std::string& bytes)
{
    std::vector<int16_t> out(bytes.size() / 2);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = int16_t(uint8_t(bytes[2 * i]) | (uint8_t(bytes[2 * i + 1]) << 8));
    return out;
}

// The left channel of the menu music, decoded by the engine.
std::vector<int16_t> MenuMusicLeft()
{
    auto* file =
        new cFileStream(std::string(KV2_SOURCE_DIR) + "/demo/data/sounds/track00menu.ogg",
                        cFileStream::kOpenExisting, cFileStream::kAccessRead, cFileStream::kShareRead);
    cOggDecoder decoder(file);
    std::vector<int16_t> all(decoder.GetLength() / 2);
    sSoundCursor cursor;
    decoder.ResetCursor(&cursor);
    all.resize(decoder.Read(&cursor, all.data(), uint32_t(all.size() * 2)) / 2);
    std::vector<int16_t> left;
    for (size_t i = 0; i < all.size(); i += 2)
        left.push_back(all[i]);
    return left;
}

class SoundOutput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = fs::temp_directory_path() /
                 ("kv2_sound_output_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                  "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        fs::create_directories(m_root / "home");
        fs::copy(fs::path(KV2_SOURCE_DIR) / "demo", m_root / "game", fs::copy_options::recursive);
        fs::remove(m_root / "game" / "kv2.txt");
    }
    void TearDown() override
    {
        // A game in the background that a failed assertion left running ends with the test.
        m_watch.reset();
        fs::remove_all(m_root);
    }

    // The program with the AUDIO environment words and ARGUMENTS, from the game's folder, started
    // through LAUNCHER when one is given.
    std::string Command(const std::string& audio, const std::string& arguments,
                        const std::string& launcher = "") const
    {
        const std::string home = (m_root / "home").string();
        return "cd '" + (m_root / "game").string() + "' && HOME='" + home + "' XDG_DATA_HOME='" + home +
               "/share' XDG_RUNTIME_DIR='" + home + "' SDL_VIDEODRIVER=offscreen " + audio + " " +
               GameLeakCheckEnvironment() + launcher + "'" + KV2_BINARY + "' --fixed-step 0.015625 " +
               arguments + " >/dev/null 2>&1";
    }

    // FRAMES frames of the title scene.
    int Run(const std::string& audio, int frames) const
    {
        return WEXITSTATUS(
            game_deadline::System(Command(audio, "--frames " + std::to_string(frames) + " --skip-menu"),
                                  {m_root / "game" / "kv2.txt"}));
    }

    // The logos and the main menu, as in a normal run (their worker builds the menu while the
    // music already streams), in the background until a termination request; the process id goes
    // into the file Pid(), the exit status into Status().
    void Start(const std::string& audio)
    {
        const std::string launcher = "sh -c 'echo $$ > \"$0\"; exec \"$@\"' '" + Pid().string() + "' ";
        const std::string run = Command(audio, "", launcher) + "; echo $? > '" + Status().string() + "'";
        ASSERT_EQ(std::system(("(" + run + ") &").c_str()), 0);
        m_watch = std::make_unique<game_deadline::cGameWatch>(
            Pid(), std::vector<fs::path>{m_root / "game" / "kv2.txt"});
    }

    fs::path Pid() const { return m_root / "pid"; }
    fs::path Status() const { return m_root / "status"; }

    fs::path m_root;
    std::unique_ptr<game_deadline::cGameWatch> m_watch;
};
} // namespace

TEST_F(SoundOutput, TheMenuMusicIsInWhatTheGameMixes)
{
    const fs::path raw = m_root / "out.raw";
    // The left channel of what was mixed so far, where its sound starts, and whether it holds the
    // stretch the comparison reads.
    const size_t window = 2000;
    std::vector<int16_t> left;
    size_t start = 0;
    auto holdsSound = [&]
    {
        const std::vector<int16_t> mixed = Samples(ReadFile(raw));
        left.clear();
        for (size_t i = 0; i < mixed.size(); i += 2)
            left.push_back(mixed[i]);
        start = 0;
        while (start < left.size() && left[start] == 0)
            ++start;
        return left.size() > start + 500 + window;
    };
    // The disk driver writes the mix at the pace of real time, however fast the frames run: the
    // game plays until the output holds the music's first moments (some 0.3 s in), then is asked
    // to quit.
    Start("SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + raw.string() + "'");
    log_wait::WaitUntil([&] { return holdsSound() || fs::exists(Status()); }, std::chrono::seconds(90));
    // The handlers are in long before the menu plays; a game that never got there still ends.
    std::string log;
    const bool signalled =
        WaitForLogLine(m_root / "game" / "kv2.txt", "Signal handlers installed", std::chrono::seconds(90),
                       &log, [&] { return fs::exists(Status()); });
    std::system(("kill -TERM " + ReadFile(Pid()) + " 2>/dev/null").c_str());
    const std::string status = log_wait::WaitForExitStatus(Status(), std::chrono::seconds(60));
    ASSERT_TRUE(signalled) << log;
    ASSERT_EQ(status, "0\n") << ReadFile(m_root / "game" / "kv2.txt");
    ASSERT_TRUE(holdsSound()) << "the output holds sound";

    // The fade-in starts silent and rises at the streaming thread's first step after the start:
    // the output's first sound is the music some way in, a step (0.2 s) on a quiet machine, more
    // when that thread waits for a core (the menu's worker builds meanwhile), so the search
    // covers the music's first second. The fade scales the music, which the normalised
    // correlation ignores.
    const std::vector<int16_t> music = MenuMusicLeft();
    double best = 0.0;
    for (size_t lag = 0; lag + window < music.size() && lag < 44100; ++lag)
    {
        double product = 0.0;
        double heard = 0.0;
        double expected = 0.0;
        for (size_t i = 0; i < window; ++i)
        {
            const double a = left[start + 500 + i];
            const double b = music[lag + i];
            product += a * b;
            heard += a * a;
            expected += b * b;
        }
        if (heard > 0.0 && expected > 0.0)
            best = std::max(best, product / std::sqrt(heard * expected));
    }
    EXPECT_GT(best, 0.99);
}

TEST_F(SoundOutput, WithoutAUsableDriverTheGameLogsItAndRunsSilent)
{
    ASSERT_EQ(Run("SDL_AUDIODRIVER=no_such_driver", 10), 0);
    const std::string log = ReadFile(m_root / "game" / "kv2.txt");
    EXPECT_NE(log.find("Sound manager initialize failed..."), std::string::npos) << log;
}
