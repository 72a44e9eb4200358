// The game panel in the demo's panel test room, reached with data only: a copy of the demo with a
// startup.txt naming "panel_room", a fresh HOME, and the real program driven by the step tool's
// recording (tests/game/data/panel_room_steps.txt) as a player would drive it. Three pictures are
// compared with references reviewed by eye: the hint just used (the charge empty again, its effect
// at the first shard), the three shards combined into the mended lens, and the search list that
// the lens on the lamp opens, with the two coins of one text on one line ("Coinx2"). Renew a
// reference from the picture of that name this run saves.
#include "support/DemoRoomRun.h"

using namespace demo_room;

namespace
{
// The frames of the steps: the coin found after the list opened, then 30 frames.
const char* const kRunArguments = "--frames 322 --fixed-step 0.0625";

class PanelRoom : public cDemoRoomRun
{
protected:
    void SetUp() override { CopyDemo("panel_room"); }
};
} // namespace

TEST_F(PanelRoom, TheHintTheCombinedLensAndTheDoubledListLineLookLikeTheirReferences)
{
    const std::string log = PlaySteps("panel_room_steps.txt", kRunArguments);
    for (const char* fault : {"Template not found", "Script not found", "error. Object", "not found!"})
        EXPECT_EQ(log.find(fault), std::string::npos) << fault << " in\n" << log;

    const char* const names[] = {"hint", "combine", "list"};
    for (const char* name : names)
        CompareWithReference(name, "panel_room_" + std::string(name) + "_reference.png",
                             "panel_room_" + std::string(name) + "_actual.png");
    sImage pictures[3];
    for (int i = 0; i < 3; ++i)
        pictures[i] = LoadPicture(Shots() / (std::string(names[i]) + ".png"));
    // The list's picture is not the room's: the search list covers the strip. And at the end the
    // first coin was found: its line counts down from "Coinx2", so the list looks otherwise.
    EXPECT_LT(MatchingShare(pictures[2], pictures[1]), 0.99);
    const sImage end = LoadPicture(Shots() / "end.png");
    EXPECT_LT(MatchingShare(end, pictures[2]), 0.999);
}
