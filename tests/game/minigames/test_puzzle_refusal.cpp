#include "PuzzleFixture.h"

// Without their templates, or with a template that lacks what their rules need, the puzzles of
// this set are refused: no window, a logged line, and no crash.
TEST_F(PuzzleFixture, DragTimingAndKeypadPuzzlesWithoutTheirObjectsAreRefused)
{
    WriteTemplateFile("lock", Quad("shpilka", 64, 100, 100));
    WriteTemplateFile("key", Quad("background", 64, 100, 100));
    WriteTemplateFile("globe", "<object name=\"glob_stoika\"><object name=\"ruller\"/></object>");
    WriteTemplateFile("hammer", Quad("bg", 64, 100, 100) + "<object name=\"molotok\"/>");
    WriteTemplate("l6_box",
                  "<object name=\"button_0\"/><object name=\"button_p\"/><object name=\"button_on\"/>"
                  "<object name=\"code1\"/>");
    for (const char* key :
         {"hammer", "key", "glass", "globe", "fingers", "l6_box", "l10_terminal", "phone", "fan", "lock"})
    {
        SCOPED_TRACE(key);
        EXPECT_EQ(cMinigameFactory::GetInstance()->Create(key, key, root), nullptr);
    }
}

// The fingers' rules need no object: a template without pieces or places is accepted (such a scene is
// solved at once), but a missing template is refused like any other.
TEST_F(PuzzleFixture, FingersAreRefusedOnlyWithoutTheirTemplate)
{
    EXPECT_EQ(cMinigameFactory::GetInstance()->Create("fingers", "fingers", root), nullptr);
    WriteTemplate("fingers", Quad("background", 64, 100, 100));
    cMinigameBase* fingers = cMinigameFactory::GetInstance()->Create("fingers", "fingers", root);
    ASSERT_NE(fingers, nullptr);
    EXPECT_EQ(fingers->GetMissing(), "");
}
