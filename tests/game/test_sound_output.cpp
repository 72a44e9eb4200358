// Runs the real program on a copy of the demo with SDL's "disk" audio driver and listens to what
// it mixed; and once with no usable audio driver at all.
#include "engine/core/cFileStream.h"
#include "engine/sound/cOggDecoder.h"
#include "support/GameLeakCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
    void TearDown() override { fs::remove_all(m_root); }

    // menu: the logos and the main menu start as in a normal run (their worker builds the menu
    // while the music already streams); otherwise the title scene directly.
    int Run(const std::string& audio, int frames, bool menu = false) const
    {
        const std::string home = (m_root / "home").string();
        const std::string command =
            "cd '" + (m_root / "game").string() + "' && HOME='" + home + "' XDG_DATA_HOME='" + home +
            "/share' XDG_RUNTIME_DIR='" + home + "' SDL_VIDEODRIVER=offscreen " + audio +
            " " + GameLeakCheckEnvironment() + "'" + KV2_BINARY + "' --frames " + std::to_string(frames) +
            " --fixed-step 0.015625" + (menu ? "" : " --skip-menu") + " >/dev/null 2>&1";
        return WEXITSTATUS(std::system(command.c_str()));
    }

    fs::path m_root;
};
} // namespace

TEST_F(SoundOutput, TheMenuMusicIsInWhatTheGameMixes)
{
    const fs::path raw = m_root / "out.raw";
    // The disk driver writes the mix at the pace of real time, and frames without a display take a
    // millisecond or two on a quiet machine: the run must last long enough after the music starts
    // (some 0.3 s in) for the output to hold it. Sixty frames ended before it was heard.
    ASSERT_EQ(Run("SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + raw.string() + "'", 600, true), 0);
    const std::vector<int16_t> mixed = Samples(ReadFile(raw));
    std::vector<int16_t> left;
    for (size_t i = 0; i < mixed.size(); i += 2)
        left.push_back(mixed[i]);
    size_t start = 0;
    while (start < left.size() && left[start] == 0)
        ++start;
    const size_t window = 2000;
    ASSERT_GT(left.size(), start + 500 + window) << "the output holds sound";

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
