// The game panel in the demo's panel test room, reached with data only: a copy of the demo with a
// startup.txt naming "panel_room", a fresh HOME, and the real program driven by the step tool's
// recording (tests/game/data/panel_room_steps.txt) as a player would drive it. Six pictures are
// compared with references reviewed by eye: the hint just used (the charge empty again, its effect
// at the first shard, the last aim's line shown), the three shards combined into the mended lens,
// the aims window with its two open aims in the order of their numbers as text ("10" before "2"),
// the search list that the lens on the lamp opens with the two coins of one text on one line
// ("Coinx2"), that line faded after the second coin with the anchor's line halfway up into its
// place, and the hint button shining when the charge is full again, with the key slid into the
// lens's emptied slot. Renew a reference from the picture of that name this run saves.
#include "support/DemoRoomRun.h"

using namespace demo_room;

namespace
{
// The frames of the steps: the hint used on frame 156, the charge full 800 frames of 1/16 s later.
const char* const kRunArguments = "--frames 964 --fixed-step 0.0625";

class PanelRoom : public cDemoRoomRun
{
protected:
    void SetUp() override { CopyDemo("panel_room"); }
    sImage Shot(const std::string& name) { return LoadPicture(Shots() / (name + ".png")); }
};
} // namespace

TEST_F(PanelRoom, TheStripTheAimsTheListAndTheHintChargeLookLikeTheirReferences)
{
    const std::string log = PlaySteps("panel_room_steps.txt", kRunArguments);
    for (const char* fault : {"Template not found", "Script not found", "error. Object", "not found!", "Aim '"})
        EXPECT_EQ(log.find(fault), std::string::npos) << fault << " in\n" << log;

    // The second coin's sparkles fade out where it was clicked, each drawn where its particle flew.
    const picture_match::sMask coinSparkles = {"the second coin's sparkles", {700, 540, 736, 572}};
    for (const char* name : {"hint", "combine", "aims", "list", "slide", "glow"})
        CompareWithReference(name, "panel_room_" + std::string(name) + "_reference.png",
                             "panel_room_" + std::string(name) + "_actual.png",
                             std::string(name) == "slide" ? std::vector<picture_match::sMask>{coinSparkles}
                                                          : std::vector<picture_match::sMask>{});

    const sImage combine = Shot("combine");
    const sImage aims = Shot("aims");
    const sImage aimsClosed = Shot("aims_closed");
    const sImage dropped = Shot("dropped");
    const sImage list = Shot("list");
    const sImage slide = Shot("slide");
    const sImage done = Shot("done");
    const sImage charging = Shot("charging");
    const sImage glow = Shot("glow");
    // The window opened over the room; a click shut it, and the aims button, clicked at once
    // after, was still locked: the room looks as before the window opened.
    EXPECT_LT(MatchingShare(aims, combine), 0.99);
    EXPECT_GT(MatchingShare(aimsClosed, combine), 0.99);
    // The right click dropped the lens held on the cursor, so the lamp clicked next stayed dark and
    // no list opened: as before, but for the lamp's tooltip.
    EXPECT_GT(MatchingShare(dropped, aimsClosed), 0.99);
    // The list covers the strip; halfway through the slide it looks otherwise than when it opened.
    EXPECT_LT(MatchingShare(list, combine), 0.99);
    EXPECT_LT(MatchingShare(slide, list), 0.999);
    // Two frames before the 50 s are up the button does not shine: the room as the list left it.
    EXPECT_GT(MatchingShare(charging, done), 0.995);
    EXPECT_LT(MatchingShare(glow, charging), 0.995);
}
