// The game panel in the demo's panel test room, reached with data only: a copy of the demo with a
// startup.txt naming "panel_room", a fresh HOME, and the real program driven by the step tool's
// recording (tests/game/data/panel_room_steps.txt) as a player would drive it. Three pictures are
// compared with references reviewed by eye: the hint just used (the charge empty again, its effect
// at the first shard), the three shards combined into the mended lens, and the search list that
// the lens on the lamp opens, with the two coins of one text on one line ("Coinx2"). Renew a
// reference from the picture of that name this run saves.
#include "engine/graphics/ImageDecoding.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
namespace fs = std::filesystem;

// The frames of the steps: the coin found after the list opened, then 30 frames.
const char* const kRunArguments = "--frames 322 --fixed-step 0.0625";

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

sImage LoadPicture(const fs::path& path)
{
    const std::string bytes = ReadText(path);
    sImage image;
    if (!bytes.empty())
        DecodeImage(reinterpret_cast<const u8*>(bytes.data()), u32(bytes.size()), &image);
    return image;
}

// The share of pixels whose colour channels are all within 6 of the other picture's (RGB only);
// 0 for pictures of different sizes.
double MatchingShare(const sImage& a, const sImage& b)
{
    if (a.IsEmpty() || a.width != b.width || a.height != b.height)
        return 0.0;
    size_t good = 0;
    for (u32 y = 0; y < a.height; ++y)
        for (u32 x = 0; x < a.width; ++x)
        {
            const u8* p = a.At(x, y);
            const u8* q = b.At(x, y);
            good += std::abs(p[0] - q[0]) <= 6 && std::abs(p[1] - q[1]) <= 6 && std::abs(p[2] - q[2]) <= 6;
        }
    return double(good) / (double(a.width) * a.height);
}

class PanelRoom : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = fs::temp_directory_path() /
                 ("kv2_panel_room_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        fs::create_directories(m_root / "home");
        fs::create_directories(m_root / "shots");
        fs::copy(fs::path(KV2_SOURCE_DIR) / "demo", m_root / "game", fs::copy_options::recursive);
        // No line break: the loading form takes the file's text up to its end as the name.
        std::ofstream(m_root / "game" / "startup.txt", std::ios::binary) << "panel_room";
    }
    void TearDown() override { fs::remove_all(m_root); }

    fs::path m_root;
};
} // namespace

TEST_F(PanelRoom, TheHintTheCombinedLensAndTheDoubledListLineLookLikeTheirReferences)
{
    const fs::path data = fs::path(KV2_SOURCE_DIR) / "tests" / "game" / "data";
    const fs::path input = m_root / "input.txt";
    const std::string convert = "python3 '" + (fs::path(KV2_SOURCE_DIR) / "tools" / "make_input.py").string() +
                                "' '" + (data / "panel_room_steps.txt").string() + "' '" + input.string() + "'";
    ASSERT_EQ(WEXITSTATUS(std::system(convert.c_str())), 0) << convert;

    const fs::path shots = m_root / "shots";
    const std::string home = (m_root / "home").string();
    const std::string command = "cd '" + (m_root / "game").string() + "' && HOME='" + home + "' XDG_DATA_HOME='" +
                                home + "/share' XDG_RUNTIME_DIR='" + home +
                                "' SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 '" +
                                KV2_BINARY + "' " + kRunArguments + " --input '" + input.string() +
                                "' --screenshot '" + (shots / "end.png").string() + "' >/dev/null 2>&1";
    ASSERT_EQ(WEXITSTATUS(std::system(command.c_str())), 0) << command;
    const std::string log = ReadText(m_root / "game" / "kv2.txt");
    for (const char* fault : {"Template not found", "Script not found", "error. Object", "not found!"})
        EXPECT_EQ(log.find(fault), std::string::npos) << fault << " in\n" << log;

    sImage pictures[3];
    const char* const names[] = {"hint", "combine", "list"};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(names[i]);
        const sImage reference = LoadPicture(data / ("panel_room_" + std::string(names[i]) + "_reference.png"));
        ASSERT_FALSE(reference.IsEmpty());
        pictures[i] = LoadPicture(shots / (std::string(names[i]) + ".png"));
        ASSERT_EQ(pictures[i].width, 1024u) << "no picture\n" << log;
        const double share = MatchingShare(pictures[i], reference);
        EXPECT_GE(share, 0.995) << "the picture differs from its reference";
        if (share < 0.995)
        {
            std::error_code ignored;
            fs::copy_file(shots / (std::string(names[i]) + ".png"),
                          fs::current_path() / ("panel_room_" + std::string(names[i]) + "_actual.png"),
                          fs::copy_options::overwrite_existing, ignored);
        }
    }
    // The list's picture is not the room's: the search list covers the strip. And at the end the
    // first coin was found: its line counts down from "Coinx2", so the list looks otherwise.
    EXPECT_LT(MatchingShare(pictures[2], pictures[1]), 0.99);
    const sImage end = LoadPicture(shots / "end.png");
    EXPECT_LT(MatchingShare(end, pictures[2]), 0.999);
}
