#include "WindowsFixture.h"

#include "engine/scene/cAnimationProxy.h"
#include "engine/scene/cMotionProxy.h"
#include "engine/windows/cGameWindow.h"
#include "engine/windows/cLogoWindow.h"
#include "engine/windows/cModalWindow.h"

namespace
{
using GameWindowTest = WindowsFixture;

// A window attached under the camera at once, built from a template (or empty).
template <class T = cGameWindow> T* MakeWindow(const std::string& templateName)
{
    T* window = new T(templateName.empty() ? "empty" : templateName, nullptr, true);
    if (!templateName.empty())
        EXPECT_TRUE(window->BuildFromTemplate(templateName));
    return window;
}

// Counts what a subclass is told.
class cCountingWindow : public cGameWindow
{
public:
    using cGameWindow::cGameWindow;
    void OnClosed() override { ++closed; }
    int closed = 0;
};

TEST_F(GameWindowTest, StatesFollowTheClipsOfTheSubtree)
{
    cGameWindow* clipped = MakeWindow("clipped");
    clipped->GetAnimationProxy().SetAnimationLoop("working", true);
    cGameWindow* empty = MakeWindow("");
    Step(0.0f);
    EXPECT_FALSE(clipped->GetProperties().IsVisible());
    clipped->Show();
    empty->Show();
    EXPECT_EQ(clipped->GetState(), cGameWindow::kAppear);
    EXPECT_TRUE(clipped->IsClipStarted());
    // Shown from hidden: fresh, so not drawn before its next update.
    EXPECT_TRUE(clipped->GetProperties().IsFresh());
    Step();
    // No appear clip at all: working on the first update; and it stays there until hidden.
    EXPECT_EQ(empty->GetState(), cGameWindow::kWorking);
    EXPECT_EQ(clipped->GetState(), cGameWindow::kAppear);
    Steps(4); // the 0.5 s appear is over
    EXPECT_EQ(clipped->GetState(), cGameWindow::kWorking);
    Steps(20); // the working clip loops
    EXPECT_EQ(clipped->GetState(), cGameWindow::kWorking);
    EXPECT_EQ(empty->GetState(), cGameWindow::kWorking);
    // A show while visible replays the appear but leaves fresh clear.
    clipped->Show();
    EXPECT_EQ(clipped->GetState(), cGameWindow::kAppear);
    EXPECT_FALSE(clipped->GetProperties().IsFresh());
    // Hide during the appear starts the disappear at once.
    clipped->Hide();
    EXPECT_EQ(clipped->GetState(), cGameWindow::kDisappear);
    Steps(5);
    EXPECT_EQ(clipped->GetState(), cGameWindow::kClosed);
    EXPECT_FALSE(clipped->GetProperties().IsVisible());
    // Hidden, nothing updates it: it rests in state 4.
    Steps(3);
    EXPECT_EQ(clipped->GetState(), cGameWindow::kClosed);
    // Hide on a hidden window shows it for its disappear.
    clipped->Hide();
    EXPECT_TRUE(clipped->GetProperties().IsVisible());
    EXPECT_EQ(clipped->GetState(), cGameWindow::kDisappear);
}

TEST_F(GameWindowTest, AWorkingClipThatEndsClosesTheWindowByItself)
{
    auto* window = new cCountingWindow("one_shot", nullptr, true);
    ASSERT_TRUE(window->BuildFromTemplate("one_shot"));
    window->Show();
    Steps(5);
    EXPECT_EQ(window->GetState(), cGameWindow::kWorking);
    Steps(9); // the one-second working clip ends
    EXPECT_EQ(window->GetState(), cGameWindow::kDisappear);
    Steps(5);
    EXPECT_EQ(window->GetState(), cGameWindow::kClosed);
    EXPECT_EQ(window->closed, 1);
    // Something that still updates it takes it to idle.
    window->Update(kStep);
    EXPECT_EQ(window->GetState(), cGameWindow::kIdle);
    // A value out of range is only stored.
    window->EnterState(7);
    EXPECT_EQ(window->GetState(), 7);
    EXPECT_FALSE(window->GetProperties().IsVisible());
}

TEST_F(GameWindowTest, AModalWindowLeavesTheModalListWhenItStartsToHide)
{
    cModalWindow* window = MakeWindow<cModalWindow>("clipped");
    window->Show();
    Step();
    EXPECT_EQ(Scene()->GetTopModalWindow(), window);
    window->Hide();
    EXPECT_TRUE(window->GetProperties().IsVisible());
    EXPECT_EQ(Scene()->GetModalCount(), 0u);
}

TEST_F(GameWindowTest, AnEmptySoundNameIsSilentAndHandlersReachChildrenByPath)
{
    cGameWindow* window = MakeWindow("plain");
    window->SetShowSound("");
    window->SetHideSound("");
    int fired = 0;
    static int* counter = nullptr;
    counter = &fired;
    window->SetChildEventHandler(
        "child", "on_click",
        cSceneEventHandler(MakeFunctionDelegate<cSceneObject*>([](cSceneObject*) { ++*counter; })));
    window->SetChildEventHandler("no/such", "on_click", cSceneEventHandler());
    window->GetLinks().FindChild("child")->FireEvent("on_click");
    EXPECT_EQ(fired, 1);
}

using LogoTest = WindowsFixture;

TEST_F(LogoTest, ClicksWaitForTheLockAndReverseTheFade)
{
    cGameWindow* next = MakeWindow("clipped");
    auto* logo = new cLogoWindow("logo", next);
    EXPECT_EQ(next->GetProperties().GetProperty("logo_end"), "false");
    // The template's root stands at (5, 6, 7); the logo is put at z -1000 on its own.
    const cVector3d place = logo->GetTransform().GetLocalMatrix().GetTranslation();
    EXPECT_FLOAT_EQ(place.x, 0.0f);
    EXPECT_FLOAT_EQ(place.z, cLogoWindow::kDepth);
    logo->Show();
    // Two steps of 0.15 s use the 0.3 s lock up exactly: a click at 0 is still ignored.
    Steps(2, 0.15f);
    EXPECT_EQ(logo->GetClickLock(), 0.0f);
    ClickLeft(0.1f);
    EXPECT_EQ(logo->GetState(), cGameWindow::kAppear);
    Step(0.2f);
    // 0.6 s of the two-second appear have run (30 %): the disappear starts at 70 %.
    ClickLeft(0.0f);
    EXPECT_EQ(logo->GetState(), cGameWindow::kDisappear);
    EXPECT_EQ(next->GetState(), cGameWindow::kAppear);
    EXPECT_NEAR(logo->GetMotionProxy().GetMotionTime("disappear"), 1.4f, 1e-4f);
    // A click during the disappear changes nothing.
    ClickLeft(0.0f);
    EXPECT_NEAR(logo->GetMotionProxy().GetMotionTime("disappear"), 1.4f, 1e-4f);
    EXPECT_EQ(next->GetProperties().GetProperty("logo_end"), "false");
    Steps(5);
    EXPECT_EQ(logo->GetState(), cGameWindow::kClosed);
    EXPECT_EQ(next->GetProperties().GetProperty("logo_end"), "true");
}

TEST_F(LogoTest, AMissingTemplatePassesStraightThrough)
{
    cGameWindow* next = MakeWindow("clipped");
    auto* logo = new cLogoWindow("no_such_logo", next);
    logo->Show();
    Step();
    EXPECT_EQ(logo->GetState(), cGameWindow::kDisappear);
    EXPECT_EQ(next->GetState(), cGameWindow::kAppear);
    EXPECT_EQ(next->GetProperties().GetProperty("logo_end"), "false");
    Step();
    EXPECT_EQ(logo->GetState(), cGameWindow::kClosed);
    EXPECT_EQ(next->GetProperties().GetProperty("logo_end"), "true");
}

TEST_F(LogoTest, AClickWhileNothingPlaysHandsOverAtOnce)
{
    // Children but no clip at all: the logo waits in its working state for the click.
    cGameWindow* next = MakeWindow("clipped");
    auto* logo = new cLogoWindow("plain", next);
    logo->Show();
    Steps(4, 0.1f);
    EXPECT_EQ(logo->GetState(), cGameWindow::kWorking);
    ClickLeft(0.0f);
    EXPECT_EQ(logo->GetState(), cGameWindow::kClosed);
    EXPECT_EQ(next->GetState(), cGameWindow::kAppear);
    EXPECT_EQ(next->GetProperties().GetProperty("logo_end"), "true");
}
} // namespace
