// The name box says in the log when it takes keys, so that whoever types (a player's recording, a
// test on a real keyboard) starts then and not before: once per showing, in the first frame whose
// input reaches its field, and not while another dialog above it has the keys.
#include "WindowsFixture.h"

#include "engine/windows/cEditBox.h"
#include "engine/windows/cMessageBoxYesNo.h"
#include "platform/KeyCodes.h"

namespace
{
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

const char* const kTakesKeys = "Name box takes keys";

int Count(const std::string& text, const std::string& line)
{
    int count = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        ++count;
    return count;
}

class NameBoxKeysTest : public WindowsFixture
{
protected:
    void SetUp() override
    {
        WindowsFixture::SetUp();
        MakeDialogs();
    }
    static void AskName() { ShowEditBox(u"Name", u"Your name", "", {}, {}, {}); }
    static std::string Entry()
    {
        return GetEditBox()
            ->GetLinks()
            .FindByPath("window_profile_small_q/edit_box")
            ->GetProperties()
            .GetProperty("text");
    }
    // A letter as the window delivers it, in one frame that takes no time.
    void TypeLetter(char16_t letter)
    {
        platform::Event typed;
        typed.type = platform::EventType::TextInput;
        typed.text = std::u16string(1, letter);
        m_pending.push_back(typed);
        Step(0.0f);
    }
};
} // namespace

TEST_F(NameBoxKeysTest, SaidOncePerShowingInTheFirstFrameItsFieldTakesAndALetterTypedThenArrives)
{
    CaptureStderr();
    AskName();
    // Shown, but no frame has passed its input down yet.
    EXPECT_EQ(Count(GetCapturedStderr(), kTakesKeys), 0);

    CaptureStderr();
    Step(0.0f);
    std::string log = GetCapturedStderr();
    EXPECT_EQ(Count(log, kTakesKeys), 1) << log;
    // Still appearing, and a letter typed right after the line reaches the field.
    EXPECT_EQ(GetEditBox()->GetState(), cGameWindow::kAppear);
    TypeLetter(u'M');
    EXPECT_EQ(Entry().rfind("M", 0), 0u) << Entry();

    CaptureStderr();
    Steps(10);
    PressKey(platform::KeyEscape);
    Steps(10);
    EXPECT_FALSE(GetEditBox()->GetProperties().IsVisible());
    log = GetCapturedStderr();
    EXPECT_EQ(Count(log, kTakesKeys), 0) << log;

    // Shown again: said again.
    CaptureStderr();
    AskName();
    Step();
    log = GetCapturedStderr();
    EXPECT_EQ(Count(log, kTakesKeys), 1) << log;
}

TEST_F(NameBoxKeysTest, NotSaidWhileAQuestionAboveItHasTheKeys)
{
    AskName();
    ShowMessageBoxYesNo(u"Title", u"Question", {}, {});
    ASSERT_EQ(Scene()->GetTopModalWindow(), GetMessageBoxYesNo());
    CaptureStderr();
    Steps(5);
    std::string log = GetCapturedStderr();
    EXPECT_EQ(Count(log, kTakesKeys), 0) << log;

    // The question answered and gone, the box below has the keys.
    CaptureStderr();
    GetMessageBoxYesNo()->GetLinks().FindByPath("window_profile_small/no")->FireEvent("on_click");
    Steps(10);
    ASSERT_FALSE(GetMessageBoxYesNo()->GetProperties().IsVisible());
    EXPECT_EQ(Scene()->GetTopModalWindow(), GetEditBox());
    log = GetCapturedStderr();
    EXPECT_EQ(Count(log, kTakesKeys), 1) << log;
}

TEST_F(NameBoxKeysTest, NotSaidWhileItsFieldIsDisabled)
{
    cSceneObject* field = GetEditBox()->GetLinks().FindByPath("window_profile_small_q/edit_box");
    ASSERT_NE(field, nullptr);
    field->GetProperties().SetEnabled(false);
    CaptureStderr();
    AskName();
    Steps(3);
    std::string log = GetCapturedStderr();
    EXPECT_EQ(Count(log, kTakesKeys), 0) << log;

    CaptureStderr();
    field->GetProperties().SetEnabled(true);
    Step();
    log = GetCapturedStderr();
    EXPECT_EQ(Count(log, kTakesKeys), 1) << log;
}
