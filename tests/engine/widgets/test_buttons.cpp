/*
 * Drives buttons, text buttons, check boxes, radios, menu items and flashes through scripted mouse
 * frames and property writes, then checks their state, their look and the events they fired. Mouse
 * events are only injected until Frame() runs the input pass and the update, so the checks on
 * mouse behaviour come after a frame. The look is read mainly as the atlas offset of the model's
 * first material, and an event log gives the order in which events fired. The flash has no input
 * and is stepped directly with chosen times.
 */
#include "engine/core/TextUtils.h"
#include "engine/math/Random.h"
#include "engine/text/cTextController.h"
#include "engine/widgets/WidgetFixture.h"
#include "engine/widgets/cSceneButton.h"
#include "engine/widgets/cSceneButtonText.h"
#include "engine/widgets/cSceneCheckbox.h"
#include "engine/widgets/cSceneFlash.h"
#include "engine/widgets/cSceneMenuItem.h"
#include "engine/widgets/cSceneRadio.h"

#include <gtest/gtest.h>

#include <utility>

namespace
{
using Offset = std::pair<f32, f32>;

// Notes whether the input walk asked it.
class cWalkProbe : public cSceneObject
{
public:
    using cSceneObject::cSceneObject;
    bool HandleInput() override
    {
        ++asked;
        // False leaves the input unclaimed, so the probe counts the walk without changing its
        // outcome.
        return false;
    }
    int asked = 0;
};

class ButtonsTest : public WidgetFixture
{
};
} // namespace

TEST_F(ButtonsTest, PressLeaveReturnReleaseClicksAndEndsTheWalk)
{
    cSceneButton* button = Make<cSceneButton>("b", root, "w_button", 100, 100);
    // Created after the button under the same parent, so the walk reaches it only when the button
    // has not ended the walk.
    cWalkProbe* after = new cWalkProbe("after", root);
    cEventLog log;
    for (const char* e : {"on_click", "on_mouse_down", "on_mouse_up"})
        log.Watch(button, e);
    Frame();
    // The idle frame has already asked the probe, so later checks compare with a count taken here
    // and not with zero.
    const int askedBeforePress = after->asked;
    PressAt(150, 120);
    // The 2 x 2 atlas makes each look half the texture wide and high. The button covers 100..200
    // by 100..140, so (150, 120) is its centre.
    EXPECT_EQ(AtlasOffset(button), Offset(0.0f, 0.5f)); // pressed
    EXPECT_TRUE(button->IsArmed());
    // The press is the button's: nothing after it in the walk, nor the frame's update, takes it.
    EXPECT_TRUE(manager->IsInputConsumed());
    EXPECT_EQ(after->asked, askedBeforePress);
    MoveTo(400, 400);
    Frame();
    EXPECT_EQ(AtlasOffset(button), Offset(0.0f, 0.0f)); // drawn normal, still armed
    EXPECT_TRUE(button->IsArmed());
    MoveTo(150, 120);
    Frame();
    // Only moves were injected since the press, so the mouse button is still down; coming back
    // gives the hover look and not the pressed one.
    EXPECT_EQ(AtlasOffset(button), Offset(0.5f, 0.0f)); // hover
    const int askedBefore = after->asked;
    ReleaseAt(150, 120);
    // Comparing the whole list pins the order too: the click fires before the mouse-up.
    EXPECT_EQ(log.events, (std::vector<std::string>{"b.on_mouse_down", "b.on_click", "b.on_mouse_up"}));
    EXPECT_TRUE(manager->IsInputConsumed());
    EXPECT_EQ(after->asked, askedBefore); // the walk stopped at the button
    EXPECT_FALSE(button->IsArmed());
    // With no new button event the cursor resting on the button claims nothing, and the walk
    // reaches the probe once more.
    Frame();
    EXPECT_FALSE(manager->IsInputConsumed());
    EXPECT_EQ(after->asked, askedBefore + 1);
}

TEST_F(ButtonsTest, PressElsewhereReleaseOnItOnlyMouseUp)
{
    cSceneButton* button = Make<cSceneButton>("b", root, "w_button", 100, 100);
    cEventLog log;
    for (const char* e : {"on_click", "on_mouse_down", "on_mouse_up"})
        log.Watch(button, e);
    Frame();
    PressAt(500, 500);
    ReleaseAt(150, 120);
    // Without a press of its own the button reports the release but neither clicks nor consumes
    // the input.
    EXPECT_EQ(log.events, (std::vector<std::string>{"b.on_mouse_up"}));
    EXPECT_FALSE(manager->IsInputConsumed());
    // The text button clicks on any release over it.
    cSceneButtonText* text = Make<cSceneButtonText>("t", root, "w_line", 100, 300);
    text->GetProperties().SetProperty("font_id", "0");
    text->GetProperties().SetProperty("text", "Chart");
    log.Watch(text, "on_click");
    Frame();
    PressAt(500, 500);
    ReleaseAt(150, 305);
    EXPECT_EQ(log.Count("t.on_click"), 1);
}

TEST_F(ButtonsTest, AtlasQuartersOfDisabledWidgets)
{
    cSceneButton* button = Make<cSceneButton>("b", root, "w_button", 100, 100);
    cSceneCheckbox* box = Make<cSceneCheckbox>("c", root, "w_check", 300, 100);
    EXPECT_EQ(AtlasOffset(button), Offset(0.0f, 0.0f));
    button->GetProperties().SetEnabled(false);
    box->GetProperties().SetEnabled(false);
    EXPECT_EQ(AtlasOffset(button), Offset(0.5f, 0.5f));
    // The check box's atlas is 4 x 2, so a cell is 0.25 by 0.5. Disabled uses the last two cells:
    // unchecked at (0.5, 0.5), checked at (0.75, 0.5).
    EXPECT_EQ(AtlasOffset(box), Offset(0.5f, 0.5f));
    box->SetChecked(true);
    EXPECT_EQ(AtlasOffset(box), Offset(0.75f, 0.5f));
    // A disabled text button keeps its look.
    cSceneButtonText* text = Make<cSceneButtonText>("t", root, "w_line", 100, 300);
    text->GetTransform().SetColor(0.5f, 0.5f, 0.5f, 1.0f);
    text->GetProperties().SetEnabled(false);
    EXPECT_EQ(text->GetTransform().GetColor().r, 0.5f);
}

TEST_F(ButtonsTest, CheckBoxLookAndClicks)
{
    cSceneCheckbox* box = Make<cSceneCheckbox>("c", root, "w_check", 100, 100);
    cEventLog log;
    log.Watch(box, "on_click");
    // The six looks fill the cells row by row, unchecked then checked, each as normal, hover,
    // pressed. Cell n lies at (n % 4 * 0.25, n / 4 * 0.5), so checked and pressed, cell 5, is at
    // (0.25, 0.5).
    const struct
    {
        bool checked, pressed, hover;
        Offset offset;
    } looks[] = {
        {false, false, false, {0.0f, 0.0f}}, {false, false, true, {0.25f, 0.0f}},
        {false, true, true, {0.5f, 0.0f}},   {true, false, false, {0.75f, 0.0f}},
        {true, false, true, {0.0f, 0.5f}},   {true, true, true, {0.25f, 0.5f}},
    };
    Frame();
    for (const auto& look : looks)
    {
        SCOPED_TRACE(testing::Message() << look.checked << look.pressed << look.hover);
        // Set afresh for each row, so a flip left by the previous row's press cannot carry over.
        box->SetChecked(look.checked);
        MoveTo(look.hover ? 110.0f : 500.0f, 110.0f);
        Button(look.pressed);
        Frame();
        EXPECT_EQ(box->IsPressed(), look.pressed);
        EXPECT_EQ(AtlasOffset(box), look.offset);
        Button(false);
        // Moved away before the frame runs, so the next row starts with neither a press nor a
        // hover.
        MoveTo(500, 500);
        Frame();
    }
    // Released over it after a press on it: flips; pressing, leaving and releasing does not.
    box->SetChecked(false);
    // Emptied so that the counts below start from zero, whatever the rows above fired.
    log.events.clear();
    PressAt(110, 110);
    ReleaseAt(110, 110);
    EXPECT_TRUE(box->IsChecked());
    PressAt(110, 110);
    MoveTo(500, 500);
    Frame();
    ReleaseAt(500, 500);
    EXPECT_TRUE(box->IsChecked());
    EXPECT_EQ(log.Count("c.on_click"), 1);
    // Setting it to what it is fires nothing.
    box->GetProperties().SetProperty("checked", "true");
    EXPECT_EQ(log.Count("c.on_click"), 1);
    box->GetProperties().SetProperty("checked", "false");
    EXPECT_EQ(log.Count("c.on_click"), 2);
    EXPECT_EQ(box->GetProperties().GetProperty("checked"), "false");
}

TEST_F(ButtonsTest, RadiosClearTheirSiblings)
{
    cSceneObject* group = new cSceneObject("group", root);
    cSceneRadio* radios[3];
    cEventLog log;
    for (int i = 0; i < 3; ++i)
    {
        // The radios are 20 wide and start at x = 100, 200 and 300, so a click at (310, 110) lands
        // on r2.
        radios[i] = Make<cSceneRadio>("r" + std::to_string(i), group, "w_check", 100.0f + 100.0f * i, 100);
        log.Watch(radios[i], "on_click");
    }
    // A sibling that is no radio: checking one writes "radio" = "false" to it as well, where it
    // stays as a plain property.
    cSceneObject* label = new cSceneObject("label", group);
    radios[0]->GetProperties().SetProperty("checked", "true");
    EXPECT_EQ(label->GetProperties().GetProperty("radio"), "false");
    log.events.clear();
    Frame();
    PressAt(310, 110);
    ReleaseAt(310, 110);
    EXPECT_TRUE(radios[2]->IsChecked());
    EXPECT_FALSE(radios[0]->IsChecked());
    EXPECT_FALSE(radios[1]->IsChecked());
    // The radio losing its check fires first, then the one gaining it. r1 was already clear and
    // fires nothing.
    EXPECT_EQ(log.events, (std::vector<std::string>{"r0.on_click", "r2.on_click"}));
    // A checked radio ignores clicks; "radio" = "true" checks like "checked".
    PressAt(310, 110);
    ReleaseAt(310, 110);
    EXPECT_TRUE(radios[2]->IsChecked());
    radios[1]->GetProperties().SetProperty("radio", "true");
    EXPECT_TRUE(radios[1]->IsChecked());
    EXPECT_FALSE(radios[2]->IsChecked());
    // Two events from the first click, none from the ignored one, two more as r2 clears and r1 is
    // checked.
    EXPECT_EQ(log.events.size(), 4u);
}

TEST_F(ButtonsTest, TextButtonTakesItsFontAndColourUnderTheMouse)
{
    cSceneButtonText* text = Make<cSceneButtonText>("t", root, "w_line", 100, 300);
    cResourceHandle<cFontResource> tall("tall");
    // Font 0 is the fixture's small font; a second one in slot 1 lets the switch under the mouse
    // be seen by its id.
    cGraphicsText::GetInstance()->SetFont(1, tall.Get());
    cSceneProperties& p = text->GetProperties();
    p.SetProperty("font_id", "0");
    p.SetProperty("text", "Chart");
    p.SetProperty("fontid_s", "1");
    p.SetProperty("color_s", "FF00FF00");
    p.SetProperty("color_n", "0");
    Frame();
    MoveTo(110, 305);
    Frame();
    EXPECT_TRUE(text->IsHover());
    EXPECT_EQ(text->GetTextController()->GetFontId(), 1);
    EXPECT_EQ(text->GetTransform().GetColor().r, 0.0f);
    EXPECT_EQ(text->GetTransform().GetColor().g, 1.0f);
    MoveTo(600, 600);
    Frame();
    // fontid_n -1 and color_n 0 keep what there is.
    EXPECT_EQ(text->GetTextController()->GetFontId(), 1);
    EXPECT_EQ(text->GetTransform().GetColor().g, 1.0f);
}

TEST_F(ButtonsTest, MenuItemsSelectOneAndShowTheSelectionChild)
{
    cSceneObject* menu = new cSceneObject("menu", root);
    cSceneMenuItem* items[2];
    for (int i = 0; i < 2; ++i)
    {
        // As a template builds it: properties first, the children, then OnLoaded.
        items[i] = new cSceneMenuItem("m" + std::to_string(i), menu);
        items[i]->SetModel("w_line");
        items[i]->GetTransform().SetLocalMatrix(cMatrix(cVector3d(100, 100.0f + 50.0f * i, 0)));
        items[i]->GetProperties().SetProperty("font_id", "0");
        items[i]->GetProperties().SetProperty("text", "Item");
    }
    // Set before the item has its selection child, so OnLoaded has to bring the child in line with
    // a choice already made.
    items[0]->GetProperties().SetProperty("menu_select", "true");
    for (cSceneMenuItem* item : items)
    {
        cSceneObject* selection = new cSceneObject("selection", item);
        selection->GetProperties().SetVisible(false);
        selection->UpdateWorld(false, false);
        item->OnLoaded();
    }
    EXPECT_TRUE(items[0]->GetSelection()->GetProperties().IsVisible());
    EXPECT_TRUE(items[0]->GetSelection()->GetProperties().IsFresh());
    EXPECT_FALSE(items[1]->GetSelection()->GetProperties().IsVisible());
    cEventLog log;
    log.Watch(items[1], "on_click");
    Frame();
    // The second item starts at y = 150 and is 20 high, so this hits it and misses the first, at
    // 100..120.
    PressAt(110, 155);
    ReleaseAt(110, 155);
    EXPECT_EQ(log.Count("m1.on_click"), 1);
    EXPECT_TRUE(items[1]->IsSelected());
    EXPECT_FALSE(items[0]->IsSelected());
    EXPECT_FALSE(items[0]->GetSelection()->GetProperties().IsVisible());
    EXPECT_TRUE(items[1]->GetSelection()->GetProperties().IsVisible());
    EXPECT_EQ(items[0]->GetProperties().GetProperty("checked"), "false");
}

TEST_F(ButtonsTest, FlashTimes)
{
    // A fixed seed makes the random times repeat from run to run.
    SeedRandom(7);
    // A maximum below the minimum gives the minimum: "8" and "2" must hide it for 8. Only the last
    // case has a range to draw from.
    const struct
    {
        const char* min;
        const char* max;
        f32 low, high;
    } cases[] = {{"5", "5", 5, 5}, {"8", "2", 8, 8}, {"5", "10", 5, 10}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.min);
        cSceneFlash* flash = Make<cSceneFlash>("f", root, "w_thumb", 0, 0);
        flash->GetProperties().SetProperty("random_min", c.min);
        flash->GetProperties().SetProperty("random_max", c.max);
        EXPECT_TRUE(flash->IsShown());
        // The first update with time hides it for the random time.
        for (int round = 0; round < 20; ++round)
        {
            flash->Update(0.001f);
            ASSERT_FALSE(flash->IsShown());
            EXPECT_EQ(flash->GetTransform().GetColor().a, 0.0f);
            // Adds back the step just taken, in case the timer has already lost it. If it has not,
            // 5 reads as 5.001, which the 0.0011 of slack below still admits.
            const f32 hidden = flash->GetTimer() + 0.001f;
            EXPECT_GE(hidden, c.low);
            EXPECT_LE(hidden, c.high + 0.0011f);
            flash->Update(flash->GetTimer() + 0.001f);
            ASSERT_TRUE(flash->IsShown());
            // The timer restarts at the full 0.3; the 0.001 by which the step overshot is not
            // taken off.
            EXPECT_FLOAT_EQ(flash->GetTimer(), 0.3f);
            // Uses up the visible time, so the small step opening the next round finds it hidden.
            flash->Update(0.3f);
        }
        flash->FlagForDeletion();
        manager->Update(0);
    }
    // Manual: hidden after its first update, shown for visible_time after each "show_model".
    cSceneFlash* manual = Make<cSceneFlash>("m", root, "w_thumb", 0, 0);
    manual->GetProperties().SetProperty("manual", "true");
    manual->GetProperties().SetProperty("visible_time", "0.5");
    manual->Update(0.01f);
    EXPECT_FALSE(manual->IsShown());
    // Writing the property is the trigger, whatever the value: even "false" shows it.
    manual->GetProperties().SetProperty("show_model", "false");
    EXPECT_TRUE(manual->IsShown());
    manual->Update(0.4f);
    EXPECT_TRUE(manual->IsShown());
    // 0.4 + 0.2 passes the visible time of 0.5, so it hides again.
    manual->Update(0.2f);
    EXPECT_FALSE(manual->IsShown());
}
