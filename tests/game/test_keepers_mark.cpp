// The keepers' window of the main menu marks the current keeper's line, on the real program with a
// copy of the demo: the mark is the check box's ticked cell, not its empty box.
#include "support/DemoRoomRun.h"
#include "support/MakeInputCommand.h"

#include <algorithm>
#include <sstream>

using namespace demo_room;

namespace
{
class KeepersMark : public cDemoRoomRun
{
protected:
    void SetUp() override { CopyDemo("location4"); }

    // Plays STEPS (one a line) for two frames past the recording's last one.
    void PlayMenu(const std::string& steps)
    {
        const fs::path input = m_root / "input.txt";
        Play(input, RecordStepsText(steps, input) + 2);
    }

    // The pixels of the tick's green (60, 120, 60), within two levels, in the mark's box of line
    // LINE of the keepers' list in the picture NAME.
    int TickPixels(const std::string& name, int line) const
    {
        const sImage picture = LoadPicture(Shots() / (name + ".png"));
        EXPECT_EQ(picture.width, 1024u) << "no picture " << name;
        int count = 0;
        // The lines lie 40 pixels apart; the first one's mark box is 366..394 by 264..292.
        const u32 top = u32(264 + 40 * line);
        for (u32 y = top; y < top + 28 && y < picture.height; ++y)
            for (u32 x = 366; x < 394 && x < picture.width; ++x)
            {
                const u8* p = picture.At(x, y);
                count += std::abs(int(p[0]) - 60) <= 2 && std::abs(int(p[1]) - 120) <= 2 &&
                                 std::abs(int(p[2]) - 60) <= 2
                             ? 1
                             : 0;
            }
        return count;
    }
};
} // namespace

// The one keeper's line shows the tick; a second keeper made in the window becomes the current one
// and the tick moves to its line.
TEST_F(KeepersMark, TheCurrentKeepersLineShowsTheTick)
{
    PlayMenu("wait 5\nclick brenok_logo:panel\nwait 69\ntype Kai\npress Enter\nwait 8\n"
             "click mainmenu:text_profile_select\nwait 12\nscreenshot one\n"
             "click profile_menu:create\nwait 8\ntype Lea\npress Enter\nwait 12\nscreenshot two\n");
    // The tick's cell is 6 of the 16 texels across: about 10 x 10 pixels of the 28 x 28 box.
    EXPECT_GT(TickPixels("one", 0), 60);
    EXPECT_EQ(TickPixels("one", 1), 0);
    EXPECT_EQ(TickPixels("two", 0), 0);
    EXPECT_GT(TickPixels("two", 1), 60);
}
