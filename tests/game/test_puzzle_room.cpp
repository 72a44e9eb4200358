// The demo's room of puzzles, reached with data only: a copy of the demo with a startup.txt naming
// it, a fresh HOME, and the real program driven by the step tool's recording as a player would
// drive it, from the main menu into the room and through three puzzles opened from their plates
// and closed by their close buttons. The room's picture is compared with a reference reviewed by
// eye (tests/game/data/puzzle_room_reference.png; renew it from the "room.png" this run saves).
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

// The frames of tests/game/data/puzzle_room_steps.txt: the last close, then 20 frames.
const char* const kRunArguments = "--frames 385 --fixed-step 0.0625";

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

// The share of pixels whose colour channels are all within 6 of the other picture's (RGB only:
// the back buffer's alpha is what blending left there); 0 for pictures of different sizes.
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

class PuzzleRoom : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = fs::temp_directory_path() /
                 ("kv2_puzzle_room_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        fs::create_directories(m_root / "home");
        fs::create_directories(m_root / "shots");
        fs::copy(fs::path(KV2_SOURCE_DIR) / "demo", m_root / "game", fs::copy_options::recursive);
        // No line break: the loading form takes the file's text up to its end as the name.
        std::ofstream(m_root / "game" / "startup.txt", std::ios::binary) << "puzzle_room";
    }
    void TearDown() override { fs::remove_all(m_root); }

    fs::path m_root;
};
} // namespace

TEST_F(PuzzleRoom, ThreePuzzlesOpenFromTheirPlatesAndCloseBackToTheRoom)
{
    const fs::path data = fs::path(KV2_SOURCE_DIR) / "tests" / "game" / "data";
    const fs::path input = m_root / "input.txt";
    const std::string convert = "python3 '" + (fs::path(KV2_SOURCE_DIR) / "tools" / "make_input.py").string() +
                                "' '" + (data / "puzzle_room_steps.txt").string() + "' '" + input.string() + "'";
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
    for (const char* fault : {"Template not found", "Script not found", "error. Object"})
        EXPECT_EQ(log.find(fault), std::string::npos) << fault << " in\n" << log;

    const sImage reference = LoadPicture(data / "puzzle_room_reference.png");
    ASSERT_FALSE(reference.IsEmpty());
    const sImage room = LoadPicture(shots / "room.png");
    ASSERT_EQ(room.width, 1024u) << "no picture of the room\n" << log;
    ASSERT_EQ(room.height, 768u);
    const double roomShare = MatchingShare(room, reference);
    EXPECT_GE(roomShare, 0.995) << "the room differs from the reference";
    if (roomShare < 0.995)
    {
        std::error_code ignored;
        fs::copy_file(shots / "room.png", fs::current_path() / "puzzle_room_actual.png",
                      fs::copy_options::overwrite_existing, ignored);
    }

    // Each puzzle covers much of the room, and each shows something else: three puzzles opened.
    const char* const puzzles[] = {"bag.png", "connectors.png", "faces.png"};
    sImage shown[3];
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(puzzles[i]);
        shown[i] = LoadPicture(shots / puzzles[i]);
        ASSERT_EQ(shown[i].width, 1024u);
        EXPECT_LT(MatchingShare(shown[i], reference), 0.8);
        for (int j = 0; j < i; ++j)
            EXPECT_LT(MatchingShare(shown[i], shown[j]), 0.9) << "the same as " << puzzles[j];
    }
    // The last one closed by its button: the run ends in the room again.
    EXPECT_GE(MatchingShare(LoadPicture(shots / "end.png"), reference), 0.99);
}
