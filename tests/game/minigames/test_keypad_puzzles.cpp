#include "game/minigames/cMinigameL10Terminal.h"
#include "game/minigames/cMinigameL6Box.h"
#include "game/minigames/cMinigamePhone.h"
#include "game/minigames/cMinigameTerminal.h"

#include "PuzzleFixture.h"

namespace
{
// Buttons 40 units wide in a row from x = 100, at y = 300; the centre of button i.
f32 ButtonX(int i)
{
    return 100.0f + 50.0f * i + 20.0f;
}
constexpr f32 kRowY = 320.0f;

std::string ButtonRow(int count, std::initializer_list<const char*> extras)
{
    std::string body;
    int i = 0;
    for (; i < count; ++i)
        body += PuzzleFixture::Quad("button_" + std::to_string(i), 40, 100.0f + 50.0f * i, 300.0f);
    for (const char* name : extras)
        body += PuzzleFixture::Quad(name, 40, 100.0f + 50.0f * i++, 300.0f);
    return body;
}

std::string Display(const cMinigameBase* game)
{
    std::string shown;
    for (int j = 1; j <= 4; ++j)
        shown += const_cast<cMinigameBase*>(game)
                     ->GetLinks()
                     .FindChild("code" + std::to_string(j))
                     ->GetProperties()
                     .GetProperty("text");
    return shown;
}

bool IsPressed(cMinigameBase* game, const std::string& button)
{
    return !game->GetLinks().FindChild(button)->GetProperties().IsVisible();
}
} // namespace

class KeypadPuzzles : public PuzzleFixture
{
protected:
    void WriteBox()
    {
        WriteTemplate("l6_box", ButtonRow(10, {"button_p", "button_on"}) +
                                    "<object name=\"code1\"/><object name=\"code2\"/><object name=\"code3\"/>"
                                    "<object name=\"code4\"/>");
    }
    void Type(const std::string& digits)
    {
        for (char c : digits)
            ClickAt(ButtonX(c - '0'), kRowY);
    }
};

TEST_F(KeypadPuzzles, BoxOpensOnItsCodeAndPadsTheDisplay)
{
    WriteBox();
    auto* box = Open<cMinigameL6Box>("l6_box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Display(box), "    ");
    Type("93");
    EXPECT_EQ(Display(box), "93  ");
    // Held while the button is down, released wherever the mouse goes up.
    PressAt(ButtonX(7), kRowY);
    EXPECT_TRUE(IsPressed(box, "button_7"));
    ReleaseAt(900, 700);
    EXPECT_FALSE(IsPressed(box, "button_7"));
    EXPECT_FALSE(box->IsSolved());
    Type("1");
    EXPECT_TRUE(box->IsSolved());
    EXPECT_EQ(Display(box), "9371");
}

TEST_F(KeypadPuzzles, BoxEmptiesOnTheFifthDigitAndExtrasOnlyClick)
{
    WriteBox();
    auto* box = Open<cMinigameL6Box>("l6_box");
    ASSERT_NE(box, nullptr);
    Type("1234");
    EXPECT_EQ(Display(box), "1234");
    ClickAt(ButtonX(10), kRowY); // "button_p"
    ClickAt(ButtonX(11), kRowY); // "button_on"
    EXPECT_EQ(Display(box), "1234");
    // The fifth digit is not kept.
    Type("5");
    EXPECT_EQ(Display(box), "    ");
    Type("9371");
    EXPECT_TRUE(box->IsSolved());
    // Reopened, everything starts over.
    box->Show();
    Frame();
    EXPECT_FALSE(box->IsSolved());
    EXPECT_EQ(Display(box), "    ");
}

TEST_F(KeypadPuzzles, TerminalPairInEitherOrderAndTheOldestReleased)
{
    WriteTemplate("l10_terminal", ButtonRow(6, {"button_in", "button_number"}));
    auto* terminal = Open<cMinigameL10Terminal>("l10_terminal");
    ASSERT_NE(terminal, nullptr);
    const int first = cMinigameL10Terminal::kWinFirst;
    const int second = cMinigameL10Terminal::kWinSecond;

    // A third press releases the oldest; a press on a pressed button releases it.
    ClickAt(ButtonX(first), kRowY);
    ClickAt(ButtonX(0), kRowY);
    ClickAt(ButtonX(second), kRowY);
    EXPECT_FALSE(IsPressed(terminal, "button_" + std::to_string(first)));
    EXPECT_TRUE(IsPressed(terminal, "button_0"));
    ClickAt(ButtonX(0), kRowY);
    EXPECT_FALSE(IsPressed(terminal, "button_0"));
    EXPECT_TRUE(IsPressed(terminal, "button_" + std::to_string(second)));
    EXPECT_FALSE(terminal->IsSolved());
    // The extras never win, beside either of the pair.
    ClickAt(ButtonX(6), kRowY);
    ClickAt(ButtonX(7), kRowY);
    EXPECT_FALSE(terminal->IsSolved());
    // Second then first.
    ClickAt(ButtonX(second), kRowY);
    ClickAt(ButtonX(first), kRowY);
    EXPECT_TRUE(terminal->IsSolved());
    // A fixed delay, counting down, and no victory sound's "win" yet.
    EXPECT_GT(terminal->GetVictoryDelay(), 0.9f);
    EXPECT_LE(terminal->GetVictoryDelay(), cMinigameL10Terminal::kSolvedDelay);
    EXPECT_EQ(terminal->GetResult(), "");

    // Reopened: nothing selected, and a button left pressed is selected without a change of look.
    terminal->Show();
    Frame();
    EXPECT_EQ(terminal->GetOlder(), nullptr);
    EXPECT_EQ(terminal->GetNewer(), nullptr);
    ClickAt(ButtonX(first), kRowY);
    EXPECT_TRUE(IsPressed(terminal, "button_" + std::to_string(first)));
    ClickAt(ButtonX(second), kRowY);
    EXPECT_TRUE(terminal->IsSolved());
}

// The terminal's eleven push buttons pressed where they are drawn, through the input manager and
// the scene's input pass: a click in the gap between two enters nothing, the right code wins.
TEST_F(KeypadPuzzles, TheTerminalTakesTheDigitsOfTheButtonsClickedWhereTheyAreDrawn)
{
    std::string body;
    for (int i = 0; i <= 10; ++i)
        body += "<button name=\"button" + std::to_string(i) +
                "\" model=\"p_quad40\" local=\"1 0 0 0 1 0 0 0 1 " + std::to_string(100 + 50 * i) +
                " 300 0\"/>";
    for (int j = 0; j < 6; ++j)
        body += "<object name=\"code" + std::to_string(j) + "\"/>";
    WriteTemplate("terminal", body);
    auto* terminal = Open<cMinigameTerminal>("terminal");
    ASSERT_NE(terminal, nullptr);
    ClickAt(ButtonX(0) + 25.0f, kRowY);
    EXPECT_EQ(terminal->GetEntry(), "");
    for (int digit : {4, 1, 8})
        ClickAt(ButtonX(digit), kRowY);
    EXPECT_EQ(terminal->GetEntry(), "418");
    for (int digit : {2, 0, 6})
        ClickAt(ButtonX(digit), kRowY);
    EXPECT_EQ(terminal->GetEntry(), "418206");
    EXPECT_TRUE(terminal->IsSolved());
}

TEST_F(KeypadPuzzles, TerminalWithTooFewButtonsIsRefused)
{
    WriteTemplate("l10_terminal", ButtonRow(3, {"button_in", "button_number"}));
    EXPECT_EQ(cMinigameFactory::GetInstance()->Create("l10_terminal", "l10_terminal", root), nullptr);
}

TEST_F(KeypadPuzzles, PhoneNeverSolvesAndReleasesAnywhere)
{
    WriteTemplate("phone", ButtonRow(10, {"button_lt", "button_t", "button_rt", "button_b", "button_talk",
                                          "button_end", "button_lb", "button_rb"}));
    auto* phone = Open<cMinigamePhone>("phone");
    ASSERT_NE(phone, nullptr);
    PressAt(ButtonX(3), kRowY);
    EXPECT_TRUE(IsPressed(phone, "button_3"));
    ReleaseAt(10, 10);
    EXPECT_FALSE(IsPressed(phone, "button_3"));
    for (int i = 0; i < 18; ++i)
        ClickAt(ButtonX(i), kRowY);
    for (int i = 0; i < 60; ++i)
        Frame();
    EXPECT_FALSE(phone->IsSolved());
    // Skip gives "win".
    phone->Skip();
    EXPECT_EQ(phone->GetResult(), "win");
}

TEST_F(KeypadPuzzles, PhoneMissingANamedButtonIsRefused)
{
    WriteTemplate("phone", ButtonRow(10, {"button_lt", "button_t", "button_rt", "button_b", "button_talk",
                                          "button_end", "button_lb"}));
    EXPECT_EQ(cMinigameFactory::GetInstance()->Create("phone", "phone", root), nullptr);
}
