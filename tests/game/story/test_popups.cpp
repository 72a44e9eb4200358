#include "StoryFixture.h"

#include "engine/text/cSceneText.h"
#include "game/story/cMovieForm.h"
#include "game/story/cPressKeyForm.h"
#include "platform/KeyCodes.h"

namespace
{
// A comic of three 0.25 s panels behind a 0.25 s appear; a movie of 3 s; a comic whose "show"
// has no length and one without "root".
const char* const kPopupTemplates = R"(
  <resource name="comic" type="scene_resource">
    <object name="root" parts="3">
      <object name="strip" motion="win">
        <add_motion name="appear" first="0" last="1" length="0.25"/>
        <add_motion name="show" first="0" last="3" length="0.75"/>
      </object>
    </object>
  </resource>
  <resource name="still" type="scene_resource">
    <object name="root"><object name="strip" motion="win">
      <add_motion name="show" first="0" last="0" length="0"/>
    </object></object>
  </resource>
  <resource name="rootless" type="scene_resource">
    <object name="strip"/>
  </resource>
  <resource name="film" type="scene_resource">
    <object name="reel" motion="win">
      <add_motion name="movie" first="0" last="3" length="3"/>
    </object>
  </resource>)";

class PopupTest : public StoryFixture
{
protected:
    std::string ExtraTemplates() const override { return kPopupTemplates; }

    template <class T> T* Make(const std::string& name)
    {
        T* window = new T(name, nullptr);
        Step(0.0f);
        return window;
    }
    static float ShowTime(cSceneObject* window) { return window->GetMotionProxy().GetMaxMotionTime(); }
};

TEST_F(PopupTest, AComicAdvancesByPanelsAndClosesAfterPressAnyKey)
{
    auto* comic = Make<cPressKeyForm>("comic");
    EXPECT_FLOAT_EQ(comic->GetPartLength(), 0.25f);
    EXPECT_EQ(comic->GetSortKey(), 40);
    cSceneObject* text = comic->GetLinks().FindByPath("root/press_key");
    ASSERT_NE(text, nullptr);
    EXPECT_NE(dynamic_cast<cSceneText*>(text), nullptr);

    comic->Show();
    EXPECT_TRUE(comic->IsActive());
    EXPECT_EQ(Scene()->GetTopModalWindow(), comic);
    // Placed in its parent's frame; the world matrix follows in the world update.
    Scene()->GetRoot()->UpdateWorld(false, false);
    EXPECT_FLOAT_EQ(comic->GetTransform().GetWorldMatrix().m[3][2], -1100.0f);
    EXPECT_FLOAT_EQ(text->GetTransform().GetColor().a, 0.0f);
    // A click while it appears moves nothing: "show" has not started.
    ClickLeft(0.0625f);
    EXPECT_EQ(comic->GetState(), cGameWindow::kAppear);
    Steps(4, 0.0625f);
    ASSERT_EQ(comic->GetState(), cGameWindow::kWorking);
    ASSERT_TRUE(Current(comic, "show"));
    EXPECT_LT(ShowTime(comic), 0.25f);

    // From the very start the click jumps a whole panel; exactly at a boundary, one more.
    ClickLeft(0.0f);
    EXPECT_FLOAT_EQ(ShowTime(comic), 0.25f);
    ClickLeft(0.0f);
    EXPECT_FLOAT_EQ(ShowTime(comic), 0.5f);
    Step(0.0625f);
    ClickLeft(0.0f);
    EXPECT_FLOAT_EQ(ShowTime(comic), 0.75f);

    // Played through: the text fades in over 0.8 s; the first click closes it even mid-fade.
    Step(0.0625f);
    ASSERT_TRUE(comic->IsFading());
    Steps(4, 0.1f);
    EXPECT_GT(text->GetTransform().GetColor().a, 0.3f);
    EXPECT_LT(text->GetTransform().GetColor().a, 0.7f);
    EXPECT_TRUE(comic->IsActive());
    ClickLeft(0.0f);
    EXPECT_FALSE(comic->IsActive());
    Steps(3);
    EXPECT_FALSE(comic->GetProperties().IsVisible());
    EXPECT_EQ(Scene()->GetModalCount(), 0u);

    // Shown again, it starts from its first panel.
    comic->Show();
    Steps(5, 0.0625f);
    EXPECT_FALSE(comic->IsFading());
    EXPECT_TRUE(Current(comic, "show"));
}

TEST_F(PopupTest, ComicsWithoutRootOrPanelLengthStillEnd)
{
    auto* still = Make<cPressKeyForm>("still");
    EXPECT_FLOAT_EQ(still->GetPartLength(), 0.0f);
    still->Show();
    Steps(2);
    ClickLeft();
    EXPECT_FALSE(still->IsActive());

    auto* rootless = Make<cPressKeyForm>("rootless");
    auto* missing = Make<cPressKeyForm>("no_such_comic");
    for (cPressKeyForm* comic : {rootless, missing})
    {
        ASSERT_NE(comic->GetText(), nullptr);
        comic->Show();
        Steps(3);
        ClickLeft();
        Step();
        EXPECT_FALSE(comic->IsActive());
    }
}

TEST_F(PopupTest, AMovieIgnoresInputForTwoSecondsAndNotClickedLeavesOnlyTime)
{
    auto* movie = Make<cMovieForm>("film");
    EXPECT_EQ(movie->GetSortKey(), 40);
    movie->Show();
    EXPECT_FALSE(movie->IsNoMovie());
    EXPECT_FLOAT_EQ(movie->GetRemaining(), 3.0f);
    Scene()->GetRoot()->UpdateWorld(false, false);
    EXPECT_FLOAT_EQ(movie->GetTransform().GetWorldMatrix().m[3][2], -1200.0f);
    // Clicks and Escape within the guard do nothing; 1.875 s have passed after these.
    for (int i = 0; i < 7; ++i)
        ClickLeft(0.25f);
    PressKey(platform::KeyEscape, 0.125f);
    EXPECT_TRUE(movie->IsActive());
    Step(0.25f);
    PressKey(platform::KeyEscape, 0.0f);
    EXPECT_FALSE(movie->IsActive());
    Step();
    EXPECT_FALSE(movie->GetProperties().IsVisible());

    // "notclicked": only the running time ends it.
    movie->Show();
    movie->GetProperties().SetProperty("notclicked", "true");
    for (int i = 0; i < 11; ++i)
        ClickLeft(0.25f);
    EXPECT_TRUE(movie->IsActive());
    Steps(3, 0.125f);
    EXPECT_FALSE(movie->IsActive());
}

TEST_F(PopupTest, AMovieWithoutContentEndsWhenItsGuardRunsOut)
{
    auto* movie = Make<cMovieForm>("no_such_movie");
    movie->Show();
    EXPECT_TRUE(movie->IsNoMovie());
    EXPECT_TRUE(movie->IsNotClicked());
    movie->GetProperties().SetProperty("notclicked", "true");
    Steps(15, 0.125f);
    EXPECT_TRUE(movie->IsActive());
    Steps(2, 0.125f);
    EXPECT_FALSE(movie->IsActive());
}
} // namespace
