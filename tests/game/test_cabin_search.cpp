// The cabin's search played as a player plays it (tests/game/data/cabin_search_steps.txt, the real
// program on a copy of the demo whose "Set sail" starts in the cabin): what the search asks for,
// the starfish, the bottle and the anchor, is not on the wall before the sea chest opens the
// search, shows while it runs, and is gone once found, so that the places where the three lie look
// the same before the search and after it.
#include "support/DemoRoomRun.h"
#include "support/PictureMatch.h"

using namespace demo_room;

namespace
{
// The recording's last frame is 280; two more so that its last picture is taken.
const char* const kRunArguments = "--frames 282 --fixed-step 0.0625";

// A rectangle of the 1024 x 768 screen in pixels, y down, right and bottom excluded.
struct sBox
{
    const char* name;
    u32 left, top, right, bottom;
};

// Where the template puts the three (lower left corner and picture size, y up). The anchor's right
// part is left out: after the search the help box over the door covers it.
const sBox kItems[] = {
    {"starfish", 300, 768 - 330 - 48, 300 + 48, 768 - 330},
    {"bottle", 440, 768 - 250 - 48, 440 + 48, 768 - 250},
    {"anchor", 620, 768 - 300 - 80, 656, 768 - 300},
};

double BoxShare(const sImage& a, const sImage& b, const sBox& box)
{
    return picture_match::ShareAlike(a, b, {box.left, box.top, box.right, box.bottom});
}

class CabinSearch : public cDemoRoomRun
{
protected:
    void SetUp() override { CopyDemo("location1"); }
    sImage Shot(const std::string& name) { return LoadPicture(Shots() / (name + ".png")); }
};
} // namespace

TEST_F(CabinSearch, WhatTheSearchAsksForShowsOnlyOnceItStarts)
{
    const std::string log = PlaySteps("cabin_search_steps.txt", kRunArguments);
    for (const char* fault : {"Template not found", "Script not found", "error. Object", "not found!"})
        EXPECT_EQ(log.find(fault), std::string::npos) << fault << " in\n" << log;
    const sImage before = Shot("before");
    const sImage search = Shot("search");
    const sImage after = Shot("after");
    ASSERT_FALSE(before.IsEmpty());
    for (const sBox& box : kItems)
    {
        SCOPED_TRACE(box.name);
        // Nothing lies there before the search: the place looks as when the item has been found.
        EXPECT_GE(BoxShare(before, after, box), 0.97) << box.name << " shows before the search starts";
        // During the search it does.
        EXPECT_LT(BoxShare(search, before, box), 0.8) << box.name << " is missing during the search";
    }
}

namespace
{
// A moment at which the keeper clicks the oil flask, and the steps from the cabin's first frame
// that lead there and click it.
struct sFlaskMoment
{
    const char* name;
    const char* steps;
};

// The three shards in a row: the flask is clicked while they still fly to the strip.
#define KV2_THREE_SHARDS \
    "click location1:lens_shard1\nwait 3\nclick location1:lens_shard2\nwait 3\nclick location1:lens_shard3\n"
// The sea chest's search to its end: the help arrow at the door then waits for a click.
#define KV2_WHOLE_SEARCH                                                                                   \
    "click location1:chest\nwait 22\nclick location1:starfish\nwait 12\nclick location1:bottle\nwait 12\n" \
    "click location1:anchor\nwait 48\n"

const sFlaskMoment kFlaskMoments[] = {
    {"right_after_third_shard", KV2_THREE_SHARDS "click location1:oil_flask\nwait 60\n"},
    {"while_shards_fly", KV2_THREE_SHARDS "wait 4\nclick location1:oil_flask\nwait 60\n"},
    {"while_door_help_waits", KV2_WHOLE_SEARCH "click location1:oil_flask\nwait 40\n"},
    // The shards too stay within reach once the search is over, and still make the lens.
    {"shards_after_search",
     KV2_WHOLE_SEARCH "click location1:oil_flask\nwait 20\n" KV2_THREE_SHARDS "wait 60\n"},
};

class CabinFlask : public cDemoRoomRun, public ::testing::WithParamInterface<sFlaskMoment>
{
protected:
    void SetUp() override { CopyDemo("location1"); }
};

void PrintTo(const sFlaskMoment& moment, std::ostream* out)
{
    *out << moment.name;
}

bool Holds(const cGameProgress& progress, const std::string& item)
{
    return std::any_of(progress.inventory.begin(), progress.inventory.end(),
                       [&](const sProgressRecord::sInventoryEntry& e) { return e.item == item; });
}
} // namespace

// Whenever nothing covers the flask, a click on it puts it in the strip: a keeper can never leave
// the cabin without the oil the lamp room needs.
TEST_P(CabinFlask, AClickOnTheFlaskPutsItInTheStrip)
{
    const fs::path input = m_root / "flask.txt";
    const std::string log = Play(input, RecordSteps("resume_steps.txt", "location1", GetParam().steps, "", "", input) + 2);
    for (const char* fault : {"Template not found", "Script not found", "error. Object", "not found!"})
        EXPECT_EQ(log.find(fault), std::string::npos) << fault << " in\n" << log;
    const cGameProgress progress = ReadProfile();
    std::string strip;
    for (const sProgressRecord::sInventoryEntry& entry : progress.inventory)
        strip += " " + entry.item;
    EXPECT_TRUE(Holds(progress, "oil_flask")) << "the flask is not in the strip:" << strip;
    if (std::string(GetParam().name) == "shards_after_search")
    {
        EXPECT_TRUE(Holds(progress, "brass_lens")) << "the shards did not make the lens";
    }
}

INSTANTIATE_TEST_SUITE_P(Moments, CabinFlask, ::testing::ValuesIn(kFlaskMoments),
                         [](const ::testing::TestParamInfo<sFlaskMoment>& info) { return std::string(info.param.name); });
