/*
 * Drives a cKeypad over a bare window tree, without a scene or mouse input: finding buttons and
 * display objects by name, hiding a button while it is pressed, and writing the typed digits into
 * the display's text. Each test builds its own window and collects it first, because the later
 * calls work on the objects found.
 */
#include "engine/scene/cSceneObject.h"
#include "game/minigames/cKeypad.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// A window with button_0..button_count-1, the given extras and display objects.
std::unique_ptr<cSceneObject> MakePad(int count, std::initializer_list<const char*> extras, int displays)
{
    auto window = std::make_unique<cSceneObject>("pad", nullptr);
    for (int i = 0; i < count; ++i)
        new cSceneObject("button_" + std::to_string(i), window.get());
    for (const char* name : extras)
        new cSceneObject(name, window.get());
    // Displays are numbered from 1, unlike the buttons.
    for (int i = 1; i <= displays; ++i)
        new cSceneObject("code" + std::to_string(i), window.get());
    // A press is read as a loss of visibility, so the children have to start out visible.
    for (cSceneObject* child : window->GetChildren())
        child->GetProperties().SetVisible(true);
    return window;
}
} // namespace

TEST(Keypad, NumberedButtonsThenExtras)
{
    auto window = MakePad(3, {"button_p", "button_on"}, 0);
    new cSceneObject("button_5", window.get()); // after a gap: not collected
    cKeypad pad;
    std::string missing;
    ASSERT_TRUE(pad.Collect(window.get(), {"button_on", "button_p"}, &missing));
    // Three numbered buttons plus two extras. The extras follow the order of the list passed in,
    // so button_on is at 3 and button_p at 4, although button_p was created first.
    ASSERT_EQ(pad.GetButtons().size(), 5u);
    EXPECT_EQ(pad.GetButtons()[2]->GetName(), "button_2");
    EXPECT_EQ(pad.GetButtons()[3]->GetName(), "button_on");
    EXPECT_EQ(pad.IndexOf(pad.GetButtons()[4]), 4);
    EXPECT_EQ(pad.IndexOf(window.get()), -1);

    EXPECT_FALSE(pad.Collect(window.get(), {"button_p", "button_talk"}, &missing));
    EXPECT_EQ(missing, "button_talk");
}

TEST(Keypad, PressHidesAndReleaseShowsWithTheFreshRule)
{
    auto window = MakePad(2, {}, 0);
    cKeypad pad;
    ASSERT_TRUE(pad.Collect(window.get(), {}, nullptr));
    cSceneObject* button = pad.GetButtons()[0];
    cSceneProperties& p = button->GetProperties();

    p.SetFresh(true);
    pad.Hold(button);
    EXPECT_EQ(pad.GetHeld(), button);
    EXPECT_FALSE(p.IsVisible());
    EXPECT_FALSE(p.IsFresh());
    // Hidden and not shown on screen either: it comes back fresh.
    p.SetEffective(false, true);
    pad.ReleaseHeld();
    EXPECT_EQ(pad.GetHeld(), nullptr);
    EXPECT_TRUE(p.IsVisible());
    EXPECT_TRUE(p.IsFresh());
    // Pressed and released before the world update saw it hidden: not fresh.
    p.SetFresh(false);
    p.SetEffective(true, true);
    cKeypad::Press(button);
    cKeypad::Release(button);
    EXPECT_TRUE(p.IsVisible());
    EXPECT_FALSE(p.IsFresh());
    // Releasing what is not held changes nothing.
    pad.ReleaseHeld();
    EXPECT_TRUE(p.IsVisible());

    // Press is static and records nothing in the pad, so ReleaseAll has to find the button without
    // a held one.
    cKeypad::Press(pad.GetButtons()[1]);
    pad.ReleaseAll();
    EXPECT_TRUE(pad.GetButtons()[1]->GetProperties().IsVisible());
}

TEST(Keypad, EntryPaddedOnTheDisplay)
{
    auto window = MakePad(10, {}, 5);
    cKeypad pad;
    ASSERT_TRUE(pad.Collect(window.get(), {}, nullptr));
    // Six fails because the window has only code1 to code5; the same pad then accepts four.
    EXPECT_FALSE(pad.CollectDisplay(window.get(), "code", 6));
    ASSERT_TRUE(pad.CollectDisplay(window.get(), "code", 4));
    pad.AppendDigit(9);
    pad.AppendDigit(3);
    EXPECT_EQ(pad.GetEntry(), "93");
    // Two digits on four places: the entry fills from the left and the pad character takes code3
    // and code4.
    pad.ShowEntry(' ');
    const char* expected[] = {"9", "3", " ", " "};
    for (int j = 0; j < 4; ++j)
        EXPECT_EQ(
            window->GetLinks().FindChild("code" + std::to_string(j + 1))->GetProperties().GetProperty("text"),
            expected[j]);
    // Only the first four are the display.
    EXPECT_EQ(window->GetLinks().FindChild("code5")->GetProperties().GetProperty("text"), "");
    pad.ClearEntry();
    pad.ShowEntry('-');
    EXPECT_EQ(window->GetLinks().FindChild("code1")->GetProperties().GetProperty("text"), "-");
}
