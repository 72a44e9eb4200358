// The main menu's dialogs hide what lies under them. The real program plays the menu's recorded
// input (menu_input.txt) twice on a copy of the demo: once as it is, once with every text of the
// main menu made invisible. Inside each dialog's panel (the name box, the options, the keepers'
// list, the quit question) both runs must draw the same pixels: a panel that lets the menu through
// shows its labels in the first run and not in the second. The name box, the options and the quit
// question also look like their references.
#include "support/DemoRoomRun.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace demo_room;
using picture_match::sRegion;

namespace
{
// A picture the run takes: its name, its frame of menu_input.txt (frames of 1/32 s), the inside of
// the dialog's panel on the screen (y down), and the reference it is held to, if any.
struct sShot
{
    const char* name;
    int frame;
    sRegion inside;
    const char* reference;
};

// Each dialog once it has come in (0.4 s after what opened it). A picture taken at frame F is the
// one a run of F + 1 frames ends on, as the references were taken. The insides stand 8 pixels in
// from the panels' edges, which the windows' bobbing (6 pixels up and back) never crosses.
const sShot kDialogs[] = {
    {"name", 150, {320, 272, 704, 496}, "menu_dialog_reference.png"},
    {"options", 190, {270, 152, 754, 616}, "menu_options_reference.png"},
    {"keepers", 249, {320, 172, 704, 596}, nullptr},
    {"quit", 431, {320, 272, 704, 496}, "menu_quit_reference.png"},
};

// The main menu alone, after the name box has gone and before the options open: its panel, where
// its texts lie.
const sShot kMenu = {"menu", 168, {332, 178, 692, 638}, nullptr};

constexpr int kFrames = 440;

class OpaqueDialogs : public game_process::cGameProcess
{
protected:
    // menu_input.txt with a "screenshot" line for each picture, in frame order.
    static std::string InputWithShots()
    {
        std::vector<std::pair<int, std::string>> events;
        std::istringstream lines(ReadText(TestData() / "menu_input.txt"));
        for (std::string line; std::getline(lines, line);)
            if (!line.empty() && line[0] != '#')
                events.emplace_back(std::atoi(line.c_str()), line);
        for (const sShot& shot : kDialogs)
            events.emplace_back(shot.frame, std::to_string(shot.frame) + " screenshot " + shot.name);
        events.emplace_back(kMenu.frame, std::to_string(kMenu.frame) + " screenshot " + kMenu.name);
        std::stable_sort(events.begin(), events.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::string text;
        for (const auto& event : events)
            text += event.second + "\n";
        return text;
    }

    // Plays the input on the copy with a fresh HOME; the pictures land in SHOTS.
    void Play(const fs::path& shots)
    {
        fs::remove_all(m_root / "home");
        fs::create_directories(m_root / "home");
        fs::create_directories(shots);
        const fs::path input = m_root / "input.txt";
        std::ofstream(input, std::ios::binary) << InputWithShots();
        EXPECT_EQ(Run("--frames " + std::to_string(kFrames) + " --fixed-step 0.03125 --input '" +
                      input.string() + "' --screenshot '" + (shots / "last.png").string() + "'"),
                  0)
            << m_err;
    }

    // Every text of the copy's main menu drawn fully transparent (colours are alpha, red, green,
    // blue): its buttons still take the clicks.
    void HideTheMenuTexts()
    {
        const fs::path path = Game() / "data" / "windows" / "windows.resource";
        std::string text = ReadText(path);
        const size_t from = text.find("<resource name=\"mainmenu\"");
        ASSERT_NE(from, std::string::npos);
        const size_t to = text.find("</resource>", from);
        ASSERT_NE(to, std::string::npos);
        const std::string menu = Replace(text.substr(from, to - from), "<text ", "<text color=\"0 1 1 1\" ");
        ASSERT_NE(menu, text.substr(from, to - from));
        text.replace(from, to - from, menu);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
};

TEST_F(OpaqueDialogs, NothingOfTheMenuShowsThroughItsDialogs)
{
    CopyDemo("dialogs");
    const fs::path withTexts = m_root / "with_texts";
    const fs::path withoutTexts = m_root / "without_texts";
    Play(withTexts);
    HideTheMenuTexts();
    Play(withoutTexts);

    // The second run did lose the menu's texts: its menu differs where they lie.
    {
        const sImage a = LoadPicture(withTexts / "menu.png");
        const sImage b = LoadPicture(withoutTexts / "menu.png");
        ASSERT_EQ(a.width, 1024u);
        ASSERT_EQ(b.width, 1024u);
        EXPECT_GT(picture_match::Compare(a, b, kMenu.inside).differing, 1000u);
    }
    for (const sShot& shot : kDialogs)
    {
        SCOPED_TRACE(shot.name);
        const sImage a = LoadPicture(withTexts / (std::string(shot.name) + ".png"));
        const sImage b = LoadPicture(withoutTexts / (std::string(shot.name) + ".png"));
        ASSERT_EQ(a.width, 1024u) << "no picture " << shot.name;
        ASSERT_EQ(b.width, 1024u) << "no picture " << shot.name;
        const picture_match::sComparison inside = picture_match::Compare(a, b, shot.inside);
        EXPECT_TRUE(inside.Matches()) << "the menu shows through the dialog: " << inside.Describe();
        if (!shot.reference)
            continue;
        const sImage reference = LoadPicture(TestData() / shot.reference);
        EXPECT_FALSE(reference.IsEmpty()) << "no reference " << shot.reference;
        const picture_match::sComparison whole = picture_match::Compare(a, reference);
        EXPECT_TRUE(whole.Matches()) << shot.name << " differs from " << shot.reference << ": "
                                     << whole.Describe();
        if (!whole.Matches())
        {
            std::error_code ignored;
            fs::copy_file(withTexts / (std::string(shot.name) + ".png"),
                          fs::current_path() / ("opaque_dialogs_" + std::string(shot.name) + "_actual.png"),
                          fs::copy_options::overwrite_existing, ignored);
        }
    }
}
} // namespace
