#include "engine/scene/cMeshController.h"
#include "engine/scene/cSceneGeometry.h"
#include "engine/text/cTextController.h"
#include "engine/widgets/WidgetFixture.h"
#include "engine/widgets/cSceneButton.h"
#include "engine/widgets/cSceneEditbox.h"
#include "engine/widgets/cSceneSlider.h"
#include "platform/KeyCodes.h"

#include <gtest/gtest.h>

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

namespace
{
class SliderTest : public WidgetFixture
{
protected:
    // A slider at (100, 100) whose 212-unit track and 24-unit thumb give a travel of 200 along x
    // (or y), its origin 24 units in from the track's corner.
    cSceneSlider* MakeSlider(bool vertical, const char* cur = nullptr)
    {
        cSceneSlider* slider = new cSceneSlider("s", root);
        slider->GetTransform().SetLocalMatrix(cMatrix(cVector3d(100, 100, 0)));
        slider->GetProperties().SetProperty("vertical", vertical ? "true" : "false");
        log.Watch(slider, "on_change");
        if (cur)
            slider->GetProperties().SetProperty("cur", cur);
        cSceneObject* track = Make<cSceneGeometry>("track", slider, vertical ? "w_vtrack" : "w_track", 0, 0);
        track->GetProperties().SetProperty("object", "tracker");
        thumb = Make<cSceneObject>("thumb", slider, "", 0, vertical ? 188.0f : 0.0f);
        thumb->SetController(new cMeshController(thumb));
        thumb->SetModel("w_thumb");
        thumb->GetProperties().SetProperty("object", "button");
        slider->OnLoaded();
        manager->Update(0);
        return slider;
    }
    f32 ThumbX() const { return thumb->GetTransform().GetWorldMatrix().m[3][0]; }
    f32 ThumbY() const { return thumb->GetTransform().GetWorldMatrix().m[3][1]; }

    cEventLog log;
    cSceneObject* thumb = nullptr;
};

class EditboxTest : public WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        box = Make<cSceneEditbox>("e", root, "w_line", 100, 100);
        log.Watch(box, "on_change");
        log.Watch(box, "on_enter");
    }
    // A key typed in one frame and let go in the next.
    void Type(int code, const std::u16string& text)
    {
        Key(code, true, text);
        Frame();
        Key(code, false);
        Frame();
    }

    cSceneEditbox* box = nullptr;
    cEventLog log;
};
} // namespace

TEST_F(SliderTest, ValuesAreClampedAndEveryLoadedSetMovesTheThumb)
{
    cSceneSlider* slider = MakeSlider(false, "150");
    // Set before the thumb was there: clamped, stored, the event fired; OnLoaded placed the thumb.
    EXPECT_EQ(slider->GetValue(), 100);
    EXPECT_EQ(slider->GetTravel().x, 200.0f);
    EXPECT_FLOAT_EQ(ThumbX(), 300.0f);
    const int before = log.Count("s.on_change");
    EXPECT_GE(before, 1);
    slider->GetProperties().SetProperty("cur", "100");
    EXPECT_EQ(log.Count("s.on_change"), before + 1); // fires on every set
    slider->GetProperties().SetProperty("cur", "-5");
    EXPECT_EQ(slider->GetProperties().GetProperty("cur"), "0");
    manager->Update(0);
    EXPECT_FLOAT_EQ(ThumbX(), 100.0f);
    // Min and max set after loading move the thumb to the clamped value.
    slider->GetProperties().SetProperty("cur", "50");
    slider->GetProperties().SetProperty("max", "40");
    EXPECT_EQ(slider->GetValue(), 40);
    slider->GetProperties().SetProperty("min", "40");
    manager->Update(0);
    EXPECT_FLOAT_EQ(ThumbX(), 100.0f); // an empty range reads as the start, not as NaN
}

TEST_F(SliderTest, DraggingMapsThePointerOntoTheRange)
{
    cSceneSlider* slider = MakeSlider(false);
    // The thumb spans 100..124, the travel is 200: grabbed in its middle, it moves as far as the
    // pointer does, without a jump when grabbed.
    // A pointer resting on the thumb is no drag: only the press starts one.
    Frame();
    MoveTo(112, 110);
    Frame();
    EXPECT_FALSE(slider->IsDragging());
    EXPECT_EQ(manager->GetTopModalWindow(), nullptr);
    const struct
    {
        f32 x;
        int value;
    } steps[] = {{112, 0}, {112 + 100, 50}, {112 + 150, 75}, {50, 0}, {112 + 500, 100}, {112 + 2, 1}};
    Button(true);
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.x);
        MoveTo(step.x, 110);
        Frame();
        EXPECT_EQ(slider->GetValue(), step.value);
        EXPECT_TRUE(slider->IsDragging());
        EXPECT_EQ(manager->GetTopModalWindow(), slider);
    }
    ReleaseAt(400, 400);
    Frame();
    EXPECT_FALSE(slider->IsDragging());
    EXPECT_EQ(manager->GetTopModalWindow(), nullptr);
}

TEST_F(SliderTest, VerticalSlidersGrowDownward)
{
    cSceneSlider* slider = MakeSlider(true);
    EXPECT_EQ(slider->GetTravel().y, 200.0f);
    // Thumb at the top (y 288..312), grabbed in its middle; the track's top end is the minimum.
    Frame();
    MoveTo(110, 300);
    Frame();
    Button(true);
    const struct
    {
        f32 y;
        int value;
    } steps[] = {{300, 0}, {400, 0}, {300 - 2, 1}, {300 - 98, 49}, {300 - 200, 100}, {0, 100}};
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.y);
        MoveTo(110, step.y);
        Frame();
        EXPECT_EQ(slider->GetValue(), step.value);
    }
    manager->Update(0);
    EXPECT_FLOAT_EQ(ThumbY(), 288.0f - 200.0f);
}

TEST_F(SliderTest, AHiddenModalSliderBlocksNothing)
{
    cSceneObject* window = new cSceneObject("window", root);
    cSceneSlider* slider = MakeSlider(false);
    window->GetLinks();
    slider->GetLinks().SetParent(window, false);
    manager->Update(0);
    Frame();
    PressAt(110, 110);
    ASSERT_EQ(manager->GetTopModalWindow(), slider);
    window->GetProperties().SetVisible(false);
    EXPECT_EQ(manager->GetTopModalWindow(), nullptr);
    window->GetProperties().SetVisible(true);
    EXPECT_EQ(manager->GetTopModalWindow(), slider);
    // Frames go by while it is hidden; shown again under a button still held, it has let go: the
    // held button is no drag of its own.
    window->GetProperties().SetVisible(false);
    Frame();
    window->GetProperties().SetVisible(true);
    MoveTo(250, 110);
    Frame();
    EXPECT_FALSE(slider->IsDragging());
    EXPECT_EQ(slider->GetValue(), 0);
    EXPECT_EQ(manager->GetTopModalWindow(), nullptr);
}

// A press beside the thumb (on the track) drags nothing, also when the held pointer then passes over
// the thumb.
TEST_F(SliderTest, APressBesideTheThumbDragsNothing)
{
    cSceneSlider* slider = MakeSlider(false);
    Frame();
    PressAt(200, 110);
    for (const f32 x : {112.0f, 150.0f, 250.0f})
    {
        SCOPED_TRACE(x);
        MoveTo(x, 110);
        Frame();
        EXPECT_FALSE(slider->IsDragging());
        EXPECT_EQ(slider->GetValue(), 0);
        EXPECT_EQ(manager->GetTopModalWindow(), nullptr);
    }
}

// What went before the click on a button beside the slider (in the tree after it, as the options'
// "Close" is), and how the click came: the button takes it, and the slider keeps its value.
struct sClickAfterSlider
{
    const char* name;
    // Pressed on the thumb's middle and moved by this much before the release; 0: only rested there.
    f32 drag;
    // The click's press and release come in one frame with the move onto the button.
    bool withinOneFrame;
    int value;
};

// Tests are listed by the row's name, not its bytes.
void PrintTo(const sClickAfterSlider& row, std::ostream* out)
{
    *out << row.name;
}

class SliderThenClick : public SliderTest, public ::testing::WithParamInterface<sClickAfterSlider>
{
};

TEST_P(SliderThenClick, TheButtonTakesTheClickAndTheValueStays)
{
    const sClickAfterSlider& row = GetParam();
    cSceneObject* window = new cSceneObject("window", root);
    cSceneSlider* slider = MakeSlider(false);
    slider->GetLinks().SetParent(window, false);
    // Below the track, under the middle of its travel: a slider that took the click would jump there.
    cSceneButton* button = Make<cSceneButton>("b", window, "w_button", 150, 20);
    log.Watch(button, "on_click");
    manager->Update(0);
    Frame();
    MoveTo(112, 110);
    Frame();
    if (row.drag != 0.0f)
    {
        Button(true);
        Frame();
        for (int step = 1; step <= 4; ++step)
        {
            MoveTo(112 + row.drag * f32(step) / 4.0f, 110);
            Frame();
        }
        Button(false);
        Frame();
    }
    ASSERT_EQ(slider->GetValue(), row.value);
    const int changes = log.Count("s.on_change");
    MoveTo(200, 40);
    if (!row.withinOneFrame)
        Frame();
    Button(true);
    if (!row.withinOneFrame)
        Frame();
    Button(false);
    Frame();
    Frame();
    EXPECT_EQ(log.Count("b.on_click"), 1) << "the slider took the click";
    EXPECT_EQ(slider->GetValue(), row.value);
    EXPECT_EQ(log.Count("s.on_change"), changes);
    EXPECT_FALSE(slider->IsDragging());
    EXPECT_EQ(manager->GetTopModalWindow(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, SliderThenClick,
    ::testing::Values(sClickAfterSlider{"RestedOnTheThumbClickInOneFrame", 0.0f, true, 0},
                      sClickAfterSlider{"RestedOnTheThumbClickOverFrames", 0.0f, false, 0},
                      sClickAfterSlider{"LetGoOnTheThumbClickInOneFrame", 50.0f, true, 25},
                      sClickAfterSlider{"LetGoOnTheThumbClickOverFrames", 50.0f, false, 25},
                      sClickAfterSlider{"LetGoPastTheTrackClickInOneFrame", 400.0f, true, 100}),
    [](const ::testing::TestParamInfo<sClickAfterSlider>& info) { return std::string(info.param.name); });

TEST_F(SliderTest, WithoutAThumbItLogsOnceAndIgnoresInput)
{
    cSceneSlider* slider = new cSceneSlider("bare", root);
    log.Watch(slider, "on_change");
    CaptureStderr();
    slider->OnLoaded();
    Frame();
    PressAt(10, 10);
    ReleaseAt(10, 10);
    const std::string logText = GetCapturedStderr();
    EXPECT_NE(logText.find("has no child with \"object\" = \"button\""), std::string::npos);
    EXPECT_EQ(logText.find("ignores input"), std::string::npos);
    slider->GetProperties().SetProperty("cur", "30");
    EXPECT_EQ(slider->GetValue(), 30);
    EXPECT_EQ(log.Count("bare.on_change"), 1);
    EXPECT_EQ(manager->GetTopModalWindow(), nullptr);
}

TEST_F(EditboxTest, TypingIsLimitedAndTheFontFilters)
{
    box->GetProperties().SetProperty("max_length", "3");
    // Before the field's first layout (no font yet) every character is accepted.
    Type(platform::KeyA, u"\u4E00");
    EXPECT_EQ(box->GetText(), u"\u4E00");
    box->GetProperties().SetProperty("font_id", "0");
    box->SetText(u"");
    // 'A' and 'B' are in the font; '7' has an empty record; control characters and surrogates go.
    const std::u16string lone(1, char16_t(0xD83D));
    for (const std::u16string& typed :
         {std::u16string(u"A"), std::u16string(u"7"), std::u16string(u"\u0008"), lone, std::u16string(u"B"),
          std::u16string(u"A"), std::u16string(u"B")})
        Type(platform::KeyA, typed);
    EXPECT_EQ(box->GetText(), u"ABA"); // the third kept silently, the fourth cut
    // A longer text set from outside keeps its length.
    box->GetProperties().SetProperty("text", "ABABAB");
    EXPECT_EQ(box->GetText(), u"ABABAB");
    EXPECT_EQ(box->GetProperties().GetProperty("text"), "ABABAB");
}

TEST_F(EditboxTest, HeldKeysRepeatEveryQuarterSecond)
{
    box->GetProperties().SetProperty("font_id", "0");
    Key(platform::KeyA, true, u"A");
    Frame(0.1f);
    EXPECT_EQ(box->GetText(), u"A");
    for (int i = 0; i < 2; ++i)
        Frame(0.1f); // 0.2 s: not yet
    EXPECT_EQ(box->GetText(), u"A");
    Frame(0.1f); // past 0.25 s
    EXPECT_EQ(box->GetText(), u"AA");
    Key(platform::KeyA, false);
    Frame(0.01f);
    // Another key after all were let go types at once.
    Key(platform::KeyB, true, u"B");
    Frame(0.01f);
    EXPECT_EQ(box->GetText(), u"AAB");
    Key(platform::KeyB, false);
    Frame(0.01f);

    // Backspace repeats in the same rhythm; on an empty field it fires nothing.
    log.events.clear();
    Key(platform::KeyBackspace, true);
    Frame(0.1f);
    EXPECT_EQ(box->GetText(), u"AA");
    Frame(0.1f);
    Frame(0.1f);
    EXPECT_EQ(box->GetText(), u"AA");
    Frame(0.1f);
    EXPECT_EQ(box->GetText(), u"A");
    Frame(0.3f);
    Frame(0.3f);
    EXPECT_EQ(box->GetText(), u"");
    const int changes = log.Count("e.on_change");
    Frame(0.3f);
    Frame(0.3f);
    EXPECT_EQ(log.Count("e.on_change"), changes);
    Key(platform::KeyBackspace, false);
    Frame(0.01f);
}

// A player's next key often goes down before a frame has seen the last one up: typed quickly (the
// keys overlap) or in a slow frame. It types at once, the held key still waiting for its repeat;
// so does a letter that comes as text without a key (composed, or from an input method).
TEST_F(EditboxTest, AKeyPressedBeforeTheLastWasSeenUpTypesAtOnce)
{
    box->GetProperties().SetProperty("font_id", "0");
    Key(platform::KeyA, true, u"A");
    Frame(0.1f);
    Key(platform::KeyB, true, u"B");
    Frame(0.1f);
    EXPECT_EQ(box->GetText(), u"AB") << "pressed while the last was held";
    Key(platform::KeyA, false);
    Key(platform::KeyB, false);
    Key(platform::KeyA, true, u"A");
    Frame(0.1f);
    EXPECT_EQ(box->GetText(), u"ABA") << "let go and pressed again between two frames";
    // Held: both the waiting key and text with no key.
    platform::Event text;
    text.type = platform::EventType::TextInput;
    text.text = u"B";
    input->HandleEvent(text);
    Frame(0.1f);
    EXPECT_EQ(box->GetText(), u"ABAB") << "text with no key";
    Frame(0.1f);
    EXPECT_EQ(box->GetText(), u"ABAB");
    Key(platform::KeyA, false);
    Frame(0.01f);
    // Two keys typed between two frames, in their order.
    box->SetText(u"");
    for (const auto& [key, text] : {std::pair{platform::KeyB, u"B"}, std::pair{platform::KeyA, u"A"}})
    {
        Key(key, true, text);
        Key(key, false);
    }
    Frame(0.01f);
    EXPECT_EQ(box->GetText(), u"BA");
}

// In a slow frame, a player's keys go down and up before the next frame reads them: each types once,
// and those typed before Enter are part of the text it accepts.
TEST_F(EditboxTest, KeysTypedInASlowFrameTypeOnceAndBeforeEnter)
{
    box->GetProperties().SetProperty("font_id", "0");
    Frame(0.02f);
    Key(platform::KeyA, true, u"A");
    Frame(0.4f);
    EXPECT_EQ(box->GetText(), u"A");
    // Still held in the next, short, frame: the 0.4 s went by before it was pressed.
    Frame(0.02f);
    EXPECT_EQ(box->GetText(), u"A") << "typed twice";
    Key(platform::KeyA, false);
    Frame(0.02f);
    for (const auto& [key, text] : {std::pair{platform::KeyB, u"B"}, std::pair{platform::KeyEnter, u""}})
    {
        Key(key, true, text);
        Key(key, false);
    }
    Frame(0.5f);
    EXPECT_EQ(box->GetText(), u"AB");
    EXPECT_EQ(log.Count("e.on_enter"), 1);
    // The text was whole when "on_enter" fired.
    EXPECT_EQ(log.events.back(), "e.on_enter");
}

// Keys typed faster than the frames come: several Backspaces in one frame, one in each of two
// frames that never saw it up, letters and Backspaces mixed. Each press acts once, in its order.
TEST_F(EditboxTest, EveryBackspacePressErasesInTheOrderTyped)
{
    box->GetProperties().SetProperty("font_id", "0");
    struct sStroke
    {
        int key;
        const char16_t* text;
    };
    const sStroke back{platform::KeyBackspace, u""};
    const sStroke a{platform::KeyA, u"A"};
    const sStroke b{platform::KeyB, u"B"};
    struct sCase
    {
        const char* name;
        // Pressed and let go one after the other, all of a frame's before it; a frame between.
        std::vector<std::vector<sStroke>> frames;
        const char16_t* left;
    };
    const sCase cases[] = {
        {"three in one frame", {{back, back, back}}, u"AB"},
        {"one a frame, never seen up", {{back}, {back}, {back}, {back}}, u"A"},
        {"more than the text holds", {{back, back, back, back, back, back, back, back}}, u""},
        {"letters after them", {{back, back, back, back, back, a}}, u"A"},
        {"letters before them", {{a, b, back}}, u"ABABAA"},
        {"mixed", {{back, a}, {back, back, b}}, u"ABAB"},
    };
    for (const sCase& c : cases)
    {
        box->SetText(u"ABABA");
        // Each frame's last key is still down when the frame reads the keys, and let go in the
        // next: no frame sees Backspace up between two of its presses.
        int held = 0;
        for (const auto& frame : c.frames)
        {
            if (held != 0)
                Key(held, false);
            for (size_t k = 0; k < frame.size(); ++k)
            {
                Key(frame[k].key, true, frame[k].text);
                held = frame[k].key;
                if (k + 1 < frame.size())
                    Key(frame[k].key, false);
            }
            Frame(0.04f);
        }
        Key(held, false);
        Frame(0.04f);
        EXPECT_EQ(box->GetText(), c.left) << c.name;
    }
}

TEST_F(EditboxTest, EnterFiresOncePerPressAndSwallowsWhatIsTypedWithIt)
{
    box->GetProperties().SetProperty("font_id", "0");
    Key(platform::KeyEnter, true);
    Frame();
    Key(platform::KeyA, true, u"A");
    Frame();
    Frame();
    EXPECT_EQ(log.Count("e.on_enter"), 1);
    EXPECT_EQ(box->GetText(), u"");
    Key(platform::KeyA, false);
    Key(platform::KeyEnter, false);
    Frame();
    Key(platform::KeyPadEnter, true);
    Frame();
    EXPECT_EQ(log.Count("e.on_enter"), 2);
}

TEST_F(EditboxTest, TheCaretBlinksEveryHalfSecond)
{
    box->GetProperties().SetProperty("font_id", "0");
    box->SetText(u"AB");
    cTextController* text = box->GetTextController();
    box->Update(0.01f);
    EXPECT_EQ(text->GetText(), u"AB_");
    box->Update(0.45f);
    EXPECT_EQ(text->GetText(), u"AB_");
    box->Update(0.1f);
    EXPECT_EQ(text->GetText(), u"AB");
    EXPECT_EQ(box->GetText(), u"AB");
}
