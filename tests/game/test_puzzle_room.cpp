// The demo's room of puzzles, reached with data only: a copy of the demo with a startup.txt naming
// it, a fresh HOME, and the real program driven by the step tool's recording as a player would
// drive it, from the main menu into the room and through three puzzles opened from their plates
// and closed by their close buttons. The room's picture is compared with a reference reviewed by
// eye (tests/game/data/puzzle_room_reference.png; renew it from the "room.png" this run saves).
#include "support/DemoRoomRun.h"

using namespace demo_room;

namespace
{
// The frames of tests/game/data/puzzle_room_steps.txt: the last close, then 20 frames.
const char* const kRunArguments = "--frames 385 --fixed-step 0.0625";

class PuzzleRoom : public cDemoRoomRun
{
protected:
    void SetUp() override { CopyDemo("puzzle_room"); }
};
} // namespace

TEST_F(PuzzleRoom, ThreePuzzlesOpenFromTheirPlatesAndCloseBackToTheRoom)
{
    const std::string log = PlaySteps("puzzle_room_steps.txt", kRunArguments);
    for (const char* fault : {"Template not found", "Script not found", "error. Object"})
        EXPECT_EQ(log.find(fault), std::string::npos) << fault << " in\n" << log;

    CompareWithReference("room", "puzzle_room_reference.png", "puzzle_room_actual.png");
    const sImage reference = LoadPicture(TestData() / "puzzle_room_reference.png");
    ASSERT_FALSE(reference.IsEmpty());

    // Each puzzle covers much of the room, and each shows something else: three puzzles opened.
    const char* const puzzles[] = {"bag.png", "connectors.png", "faces.png"};
    sImage shown[3];
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(puzzles[i]);
        shown[i] = LoadPicture(Shots() / puzzles[i]);
        ASSERT_EQ(shown[i].width, 1024u);
        EXPECT_LT(MatchingShare(shown[i], reference), 0.8);
        for (int j = 0; j < i; ++j)
            EXPECT_LT(MatchingShare(shown[i], shown[j]), 0.9) << "the same as " << puzzles[j];
    }
    // The last one closed by its button: the run ends in the room again, as the reference shows it
    // but for the pointer, which rests on the puzzle's close button there and on the logbook's in
    // the reference.
    const fs::path input = m_root / "input.txt";
    CompareWithReference("end", "puzzle_room_reference.png", "puzzle_room_end_actual.png",
                         {PointerMask(input, "room"), PointerMask(input, "end")});
}
