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

// The hint button's meter of charge, which fills for 50 s after each hint.
const picture_match::sMask kHintCharge = {"the hint charge", {116, 750, 182, 764}};
// The lamp's name, shown beside the pointer that rests on it.
const picture_match::sMask kLampTooltip = {"the lamp's tooltip", {360, 282, 460, 314}};
// The aims button, lit under the pointer that clicked it.
const picture_match::sMask kLitAimsButton = {"the aims button under the pointer", {940, 680, 1010, 746}};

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
    for (const char* fault :
         {"Template not found", "Script not found", "error. Object", "not found!", "Aim '"})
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
    const sImage list = Shot("list");
    const sImage slide = Shot("slide");
    const sImage charging = Shot("charging");
    const sImage glow = Shot("glow");
    // NOW as BEFORE, pixel for pixel, but for the pointer where each was taken, the hint charge's
    // meter, which fills all along, and the MASKS.
    const fs::path input = m_root / "input.txt";
    const auto expectAsBefore =
        [&](const char* now, const char* before, std::vector<picture_match::sMask> masks)
    {
        masks.push_back(PointerMask(input, now));
        masks.push_back(PointerMask(input, before));
        masks.push_back(kHintCharge);
        const picture_match::sComparison match = picture_match::Compare(Shot(now), Shot(before), {}, masks);
        EXPECT_TRUE(match.Matches()) << now << " differs from " << before << ": " << match.Describe();
        if (!match.Matches())
            for (const char* name : {now, before})
            {
                std::error_code ignored;
                fs::copy_file(Shots() / (std::string(name) + ".png"),
                              fs::current_path() / ("panel_room_" + std::string(name) + "_actual.png"),
                              fs::copy_options::overwrite_existing, ignored);
            }
    };
    // The window opened over the room; a click shut it, and the aims button, clicked at once
    // after, was still locked: the room looks as before the window opened.
    EXPECT_LT(MatchingShare(aims, combine), 0.99);
    expectAsBefore("aims_closed", "combine", {kLitAimsButton});
    // The right click dropped the lens held on the cursor, so the lamp clicked next stayed dark and
    // no list opened: as before, but for the lamp's tooltip.
    expectAsBefore("dropped", "aims_closed", {kLampTooltip, kLitAimsButton});
    // The list covers the strip; halfway through the slide it looks otherwise than when it opened.
    EXPECT_LT(MatchingShare(list, combine), 0.99);
    EXPECT_LT(MatchingShare(slide, list), 0.999);
    // Two frames before the 50 s are up the button does not shine: the room as the list left it.
    expectAsBefore("charging", "done", {});
    EXPECT_LT(MatchingShare(glow, charging), 0.995);
}
