/*
 * Drives the shared message boxes and the edit box, and checks which handler each answer reaches
 * and when a dialog ignores a request. The fixture clears g_calls and makes the dialogs, a show
 * call then hands over handlers built from Record<N>, and a key press or a fired "on_click"
 * answers. Afterwards g_calls holds what arrived, in order. The Steps(5) calls matter: they let an
 * appear or disappear run out, and a dialog that is still disappearing takes neither a new
 * question nor a second answer.
 */
#include "WindowsFixture.h"

#include "engine/windows/cEditBox.h"
#include "engine/windows/cMessageBoxOk.h"
#include "engine/windows/cMessageBoxYesNo.h"
#include "platform/KeyCodes.h"

namespace
{
// What the handlers of one test saw: the sender of each call, in order.
std::vector<std::pair<std::string, cSceneObject*>> g_calls;

// A delegate passes only the sender, so the label travels as the template argument: each N is a
// function of its own, and Record<3> notes "accept". N must stay within 0 to 5, the indexes of
// kNames.
template <int N> void Record(cSceneObject* sender)
{
    static const char* const kNames[] = {"yes", "no", "ok", "accept", "cancel", "edit"};
    g_calls.emplace_back(kNames[N], sender);
}

cSceneEventHandler Handler(void (*function)(cSceneObject*))
{
    return cSceneEventHandler(MakeFunctionDelegate(function));
}

class DialogTest : public WindowsFixture
{
protected:
    void SetUp() override
    {
        WindowsFixture::SetUp();
        // The list is global and outlives a test, so calls left by the previous one would spoil
        // the counts.
        g_calls.clear();
        MakeDialogs();
    }
    void AskYesNo() { ShowMessageBoxYesNo(u"Title", u"Question", Handler(&Record<0>), Handler(&Record<1>)); }
    void AskName(const std::string& entry)
    {
        ShowEditBox(u"Name", u"Your name", entry, Handler(&Record<3>), Handler(&Record<4>),
                    Handler(&Record<5>));
    }
    static cSceneObject* Field()
    {
        // The edit box keeps its parts under "window_profile_small_q", the message boxes under
        // "window_profile_small"; a path for one finds nothing useful in the other.
        return GetEditBox()->GetLinks().FindByPath("window_profile_small_q/edit_box");
    }
    static cSceneObject* OkButton()
    {
        return GetEditBox()->GetLinks().FindByPath("window_profile_small_q/ok");
    }
    // The player's edit: the field's text changes, and the field says so.
    static void Type(const std::string& text) { Field()->GetProperties().SetProperty("text", text); }
};

TEST_F(DialogTest, DialogsAreMadeOnceHiddenUnderTheCameraWithSortKey100)
{
    cMessageBoxOk* ok = GetMessageBoxOk();
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(GetMessageBoxYesNo(), nullptr);
    ASSERT_NE(GetEditBox(), nullptr);
    // A second creation must keep the first dialogs, so the pointer taken above still has to
    // match.
    CreateDialogs();
    EXPECT_EQ(GetMessageBoxOk(), ok);
    EXPECT_EQ(ok->GetName(), "Message Box ( Ok )");
    EXPECT_EQ(GetMessageBoxYesNo()->GetName(), "Message Box (Yes/No )");
    EXPECT_EQ(ok->GetParent(), Scene()->GetCamera());
    EXPECT_FALSE(ok->GetProperties().IsVisible());
    EXPECT_EQ(ok->GetLinks().FindByPath("window_profile_small/ok")->GetSortKey(), 100);
}

TEST_F(DialogTest, ASecondQuestionWhileTheFirstIsVisibleIsIgnored)
{
    AskYesNo();
    EXPECT_EQ(Text(GetMessageBoxYesNo(), "window_profile_small/text_window"), "Question");
    EXPECT_EQ(Scene()->GetTopModalWindow(), GetMessageBoxYesNo());
    // Both handlers record "no". Had this question replaced the first, the click on yes below
    // would note "no" instead of "yes".
    ShowMessageBoxYesNo(u"Other", u"Other", Handler(&Record<1>), Handler(&Record<1>));
    EXPECT_EQ(Text(GetMessageBoxYesNo(), "window_profile_small/text_window"), "Question");
    Steps(5);
    // A button passes itself, the dialog passes nobody: handlers tell the two apart.
    GetMessageBoxYesNo()->GetLinks().FindByPath("window_profile_small/yes")->FireEvent("on_click");
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0], std::make_pair(std::string("yes"), static_cast<cSceneObject*>(nullptr)));
    // Disappearing: still visible, so still no new question, and no answer a second time.
    EXPECT_EQ(GetMessageBoxYesNo()->GetState(), cGameWindow::kDisappear);
    ShowMessageBoxYesNo(u"Other", u"Other", Handler(&Record<1>), Handler(&Record<1>));
    PressKey(platform::KeyEnter);
    GetMessageBoxYesNo()->GetLinks().FindByPath("window_profile_small/no")->FireEvent("on_click");
    EXPECT_EQ(g_calls.size(), 1u);
    Steps(5);
    EXPECT_FALSE(GetMessageBoxYesNo()->GetProperties().IsVisible());
    AskYesNo();
    Steps(5);
    PressKey(platform::KeyPadEnter);
    ASSERT_EQ(g_calls.size(), 2u);
    EXPECT_EQ(g_calls[1].first, "yes");
}

TEST_F(DialogTest, AnEntryOfSpacesCannotBeAcceptedButCanBeCancelled)
{
    AskName("");
    Steps(5);
    // Three spaces trim to nothing, so the entry counts as empty, yet the edit is still reported:
    // one "edit" call.
    Type("   ");
    EXPECT_FALSE(GetEditBox()->IsAccepting());
    EXPECT_FALSE(OkButton()->GetProperties().IsEnabled());
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].first, "edit");
    PressKey(platform::KeyEnter);
    EXPECT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(GetEditBox()->GetState(), cGameWindow::kWorking);
    PressKey(platform::KeyEscape);
    ASSERT_EQ(g_calls.size(), 2u);
    EXPECT_EQ(g_calls[1], std::make_pair(std::string("cancel"), static_cast<cSceneObject*>(nullptr)));
}

TEST_F(DialogTest, TheAcceptFlagFollowsTheInitialTextOfEveryShow)
{
    // A first use that ends with a name in the entry.
    AskName("");
    Steps(5);
    Type("Mara");
    PressKey(platform::KeyEnter);
    // Type has already added an "edit" call, so the accept is looked for at the end of the list.
    ASSERT_EQ(g_calls.back().first, "accept");
    Steps(5);
    // An empty entry next time cannot be accepted until the player types.
    AskName("");
    EXPECT_FALSE(GetEditBox()->IsAccepting());
    EXPECT_FALSE(OkButton()->GetProperties().IsEnabled());
    Steps(5);
    // Taken after the show, this count must hold through the refused Enter, the hiding and the
    // next show.
    const size_t calls = g_calls.size();
    PressKey(platform::KeyEnter);
    EXPECT_EQ(g_calls.size(), calls);
    HideDialogs();
    Steps(5);
    // A prefilled entry can be accepted at once; the show itself fires no "on_edit".
    AskName("Ines");
    EXPECT_TRUE(OkButton()->GetProperties().IsEnabled());
    EXPECT_EQ(g_calls.size(), calls);
}

TEST_F(DialogTest, TheEntryIsTrimmedOfControlsAndSpacesAtBothEnds)
{
    struct sCase
    {
        std::string typed;
        std::string trimmed;
    };
    // Units up to 32 go at the ends only: in the second case tab (9), 1, 31 and the last space
    // (32) are cut, while the space inside "Old Tom" stays. "Zoë" ends in UTF-8 bytes above 127,
    // which a signed char holds as negative numbers; they must not pass for controls.
    const sCase cases[] = {
        {"  Anna  ", "Anna"}, {"\t\x01Old Tom\x1f ", "Old Tom"}, {"Zoë", "Zoë"}, {" \t ", ""}, {"", ""}};
    AskName("");
    for (const sCase& c : cases)
    {
        Type(c.typed);
        EXPECT_EQ(GetEditBoxText(), c.trimmed) << c.typed;
    }
    std::u16string wide = u"\u00a0x ";
    TrimSpaces(wide);
    EXPECT_EQ(wide, u"\u00a0x"); // only units of 32 and below go
}

TEST_F(DialogTest, AHandlerThatAsksAgainFromItsOwnDialogIsIgnored)
{
    // Static, because a lambda that becomes a plain function pointer cannot capture; the reset
    // below keeps a repeated run from starting at the old count.
    static int asked = 0;
    asked = 0;
    ShowMessageBoxOk(u"T", u"First",
                     cSceneEventHandler(MakeFunctionDelegate<cSceneObject*>(
                         [](cSceneObject*)
                         {
                             ++asked;
                             // This runs while the first box is still on screen, so the request is
                             // dropped and the text stays "First".
                             ShowMessageBoxOk(u"T", u"Second", cSceneEventHandler());
                         })));
    Steps(5);
    PressKey(platform::KeyEnter);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Text(GetMessageBoxOk(), "window_profile_small/text_window"), "First");
    EXPECT_EQ(GetMessageBoxOk()->GetState(), cGameWindow::kDisappear);
}

TEST(DialogsBeforeCreation, DoNothing)
{
    cTestHome home("kv2_dialogs_");
    // Earlier tests in this process may have made dialogs. They are dropped first so that the
    // calls below meet none.
    SingletoneBase::DestroyAll();
    ForgetDialogs();
    HideDialogs();
    SetDialogsShowSound("x");
    EXPECT_EQ(GetEditBoxText(), "");
    ShowMessageBoxOk(u"T", u"T", cSceneEventHandler());
    // Showing a box does not create one on demand.
    EXPECT_EQ(GetMessageBoxOk(), nullptr);
    SingletoneBase::DestroyAll();
}
} // namespace
