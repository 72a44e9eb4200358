/*
 * Drives cMapForm through a small diary template, from showing it to closing it, and checks what
 * the player would see after each step. A test fills mapMarks or marks a location complete, picks
 * the diary or the transition with the next mode, calls Show, then runs frames so that motions and
 * waits can pass. The helpers turn visibility and selection into short strings and indexes, so one
 * check covers the whole set. The form also reads the shared sGameState, which decides what
 * closing does and whether it is allowed.
 */
#include "StoryFixture.h"

#include "game/sGameState.h"
#include "game/story/cMapForm.h"

namespace
{
// Three entries, pages 0 to 3, the text, the close button and the clips on one child.
const char* const kDiary = R"(
  <resource name="diary" type="scene_resource">
    <object name="book" motion="win">
      <add_motion name="appear" first="0" last="1" length="0.25"/>
      <add_motion name="main" first="1" last="2" length="1" loop="true"/>
      <add_motion name="hide" first="2" last="3" length="0.25"/>
      <add_motion name="show" first="3" last="2" length="0.5"/>
    </object>
    <button name="1"/><button name="2"/><button name="3"/>
    <object name="location0"/><object name="location1"/><object name="location2"/><object name="location3"/>
    <text name="diary_text"/>
    <button name="close"/>
  </resource>)";

class MapFormTest : public StoryFixture
{
protected:
    std::string ExtraTemplates() const override { return kDiary; }

    void SetUp() override
    {
        StoryFixture::SetUp();
        cTextManager::GetInstance()->LoadTexts(cResourceHandle<cXmlResource>("strings"));
        m_progress = UseProgress();
        ASSERT_NE(m_progress, nullptr);
        m_layer = MakeLayer();
        // The layer starts hidden, so a test can tell that Show brings it in and that closing
        // takes it away again.
        m_layer->GetProperties().SetVisible(false);
        m_map = new cMapForm(m_layer);
        // A frame of no length comes before the counts, so no motion time has passed when a test
        // begins.
        Step(0.0f);
        // The tests index entries and pages directly. Entry i belongs to mark i and to page i + 1,
        // as page 0 is the one for no selection.
        ASSERT_EQ(m_map->GetEntries().size(), 3u);
        ASSERT_EQ(m_map->GetPages().size(), 4u);
    }
    void TearDown() override
    {
        // The game state outlives the test, and two of these fields are raw pointers to windows
        // the test made. Left set, they would carry a loading state or stale windows into the next
        // test.
        sGameState::Get().loading = false;
        sGameState::Get().nextLocation = nullptr;
        sGameState::Get().mainMenu = nullptr;
        StoryFixture::TearDown();
    }

    // Which pages are visible, as "0100".
    std::string Pages() const
    {
        std::string out;
        for (cSceneObject* page : m_map->GetPages())
            out += page->GetProperties().IsVisible() ? '1' : '0';
        return out;
    }
    // The same for the entries in list order: "101" means indexes 0 and 2, the buttons "1" and
    // "3".
    std::string Entries() const
    {
        std::string out;
        for (cSceneObject* entry : m_map->GetEntries())
            out += entry->GetProperties().IsVisible() ? '1' : '0';
        return out;
    }
    // The page text shown, "page N" for the text id "diary\locationN".
    std::string PageText() { return Text(m_map, "diary_text"); }
    cSceneObject* Close() { return m_map->GetLinks().FindChild("close"); }
    // The index of the selected entry, or -1 when nothing is selected.
    int Selected() const
    {
        const auto& entries = m_map->GetEntries();
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i] == m_map->GetSelected())
                return static_cast<int>(i);
        return -1;
    }

    cGameProgress* m_progress = nullptr;
    cGameWindow* m_layer = nullptr;
    cMapForm* m_map = nullptr;
};

TEST_F(MapFormTest, TheDiaryShowsTheCompletedLocationsAndTurnsPages)
{
    EXPECT_EQ(sGameState::Get().mapWindow, m_map);
    // Nothing completed: page 0 and its text.
    m_map->SetNextMode(false);
    // The false mode lasts for one showing: Show leaves the next mode true again, so every later
    // diary showing has to set it anew.
    m_map->Show();
    EXPECT_FALSE(m_map->IsTransitionMode());
    EXPECT_TRUE(m_map->GetNextMode());
    EXPECT_FALSE(m_map->IsActive());
    EXPECT_TRUE(m_layer->GetProperties().IsVisible());
    EXPECT_EQ(Pages(), "1000");
    EXPECT_EQ(Entries(), "000");
    EXPECT_EQ(PageText(), "page 0");
    EXPECT_TRUE(Close()->GetProperties().IsEnabled());
    EXPECT_EQ(m_map->GetSortKey(), 50);
    Steps(3);
    m_map->OnCloseClick(Close());
    // Closing is not immediate: the 0.25 s "hide" has to play before the form and its layer go.
    Steps(6);
    EXPECT_FALSE(m_map->GetProperties().IsVisible());
    EXPECT_FALSE(m_layer->GetProperties().IsVisible());

    // Locations 1 and 3 done, 3 last: its entry is selected; clicks turn pages.
    m_progress->mapMarks = {0, 2};
    m_map->SetNextMode(false);
    m_map->Show();
    // Marks count from 0. {0, 2} shows the first and third entries, and the last mark, 2, selects
    // index 2 and so opens page 3.
    EXPECT_EQ(Entries(), "101");
    EXPECT_EQ(Selected(), 2);
    EXPECT_EQ(Pages(), "0001");
    EXPECT_EQ(PageText(), "page 3");
    EXPECT_FALSE(m_map->GetEntries()[2]->GetProperties().IsEnabled());
    m_map->GetEntries()[0]->FireEvent("on_click");
    EXPECT_EQ(Pages(), "0100");
    EXPECT_EQ(PageText(), "page 1");
    EXPECT_TRUE(m_map->GetEntries()[2]->GetProperties().IsEnabled());
    // The selected entry again: nothing.
    m_map->OnEntryClick(m_map->GetEntries()[0]);
    EXPECT_EQ(Pages(), "0100");

    // A mark beyond the entries selects the last entry at show; a negative one nothing.
    m_progress->mapMarks = {7};
    m_map->SetNextMode(false);
    // The form is still open here; showing it again reads the marks afresh.
    m_map->Show();
    EXPECT_EQ(Selected(), 2);
    m_progress->mapMarks = {-4};
    m_map->SetNextMode(false);
    m_map->Show();
    EXPECT_EQ(Selected(), -1);
    EXPECT_EQ(Pages(), "1000");
}

TEST_F(MapFormTest, CompleteMarksOnceAndTheTransitionRevealsAfterLoading)
{
    // The property counts locations from 1 while marks count from 0: "2" stores mark 1 and leaves
    // a reveal waiting, and "0" names no location, so it changes neither.
    m_map->GetProperties().SetProperty("complete", "0");
    EXPECT_TRUE(m_progress->mapMarks.empty());
    EXPECT_EQ(m_map->GetRevealState(), 0);
    m_map->GetProperties().SetProperty("complete", "2");
    EXPECT_EQ(m_progress->mapMarks, std::vector<i32>({1}));
    EXPECT_EQ(m_map->GetRevealState(), 1);
    // Repeated: no second mark.
    m_map->GetProperties().SetProperty("complete", "2");
    EXPECT_EQ(m_progress->mapMarks, std::vector<i32>({1}));

    sGameState::Get().loading = true;
    auto* next = new cGameWindow("next_location", nullptr, true);
    m_map->Show();
    // Set only after Show, so the form has to look the next location up later than that.
    sGameState::Get().nextLocation = next;
    EXPECT_TRUE(m_map->IsTransitionMode());
    EXPECT_FALSE(Close()->GetProperties().IsEnabled());
    EXPECT_TRUE(Current(m_map, "main"));
    // The entry is already marked, so it shows at once; the reveal replays it after 1.5 s.
    Steps(8, 0.125f);
    // Eight frames make 1.0 s, short of the 1.5 s wait, so the reveal is still pending.
    EXPECT_EQ(m_map->GetState(), cGameWindow::kAppear);
    EXPECT_EQ(m_map->GetRevealState(), 1);
    // Thirteen frames in all, 1.625 s: the wait is over.
    Steps(5, 0.125f);
    EXPECT_EQ(m_map->GetState(), cGameWindow::kWorking);
    // "hide" over: the new entry is selected and "show" plays.
    Steps(3, 0.125f);
    // At 2.0 s the 0.25 s "hide" has ended and the 0.5 s "show" is still running; the five frames
    // after these checks reach 2.625 s, past its end.
    EXPECT_EQ(m_map->GetRevealState(), 2);
    EXPECT_EQ(Selected(), 1);
    EXPECT_EQ(PageText(), "page 2");
    Steps(5, 0.125f);
    EXPECT_EQ(m_map->GetRevealState(), 0);

    // Close is refused while loading.
    m_map->OnCloseClick(Close());
    EXPECT_TRUE(m_map->GetProperties().IsVisible());
    EXPECT_FALSE(next->GetProperties().IsVisible());
    sGameState::Get().loading = false;
    // The form notices the end of loading in a frame, not when the flag changes, so the button
    // needs this step.
    Step();
    EXPECT_TRUE(Close()->GetProperties().IsEnabled());
    EXPECT_FALSE(Current(m_map, "main"));
    // A button still fading in refuses too.
    Close()->GetTransform().SetColor(1.0f, 1.0f, 1.0f, 0.5f);
    Step(0.0f);
    m_map->OnCloseClick(Close());
    EXPECT_FALSE(next->GetProperties().IsVisible());
    Close()->GetTransform().SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    Step(0.0f);
    m_map->OnCloseClick(Close());
    EXPECT_TRUE(next->GetProperties().IsVisible());
    // The next location is visible straight from the click, while the diary needs frames to go.
    // Afterwards no modal window may be left to hold the input.
    Steps(2);
    EXPECT_FALSE(m_map->GetProperties().IsVisible());
    EXPECT_EQ(Scene()->GetModalCount(), 0u);
}

TEST_F(MapFormTest, AMarkBeyondTheEntriesRevealsNothingAndNoLocationFallsBackToTheMenu)
{
    m_map->SetComplete(9);
    auto* menu = new cGameWindow("menu", nullptr, true);
    sGameState::Get().mainMenu = menu;
    m_map->Show();
    // Enough frames for a reveal to have run its course. With no entry for 9 the state returns to
    // 0 by itself, and the selection falls on the last entry, index 2.
    Steps(20);
    EXPECT_EQ(m_map->GetRevealState(), 0);
    EXPECT_EQ(Selected(), 2);
    // nextLocation is still null, so closing opens the main menu instead.
    m_map->OnCloseClick(Close());
    EXPECT_TRUE(menu->GetProperties().IsVisible());
}

// The page-turn layer shrank as it turned away, and turns in again as the map shows: the world
// matrices still hold the shrunk page until the next world update, and the map must not take that
// for a scale of its own.
TEST_F(MapFormTest, TheMapShownAsItsShrunkLayerTurnsInKeepsItsSizeAndDepth)
{
    cSceneObject* rt = m_layer->GetLinks().FindChild("rt");
    cSceneObject* target = m_layer->GetLinks().FindByPath("rt/target");
    ASSERT_NE(rt, nullptr);
    m_layer->GetProperties().SetVisible(true);
    // Both modes use the same map. The second pass begins with it at depth -50, so Show must also
    // put the depth back.
    for (const bool diary : {true, false})
    {
        SCOPED_TRACE(diary ? "diary" : "transition");
        rt->GetTransform().SetLocalMatrix(cMatrix(cVector3d(0.0f, 0.0f, 0.0f), cVector3d(0.5f, 0.5f, 0.5f)));
        // This frame writes the halved scale into the world matrices. The local matrix is then
        // reset with no frame before Show, which is what leaves them out of date; a step in
        // between would make the test prove nothing.
        Step(0.0f);
        rt->GetTransform().SetLocalMatrix(cMatrix::Identity);
        m_map->SetNextMode(!diary);
        m_map->Show();
        Step(0.0f);
        const cMatrix& world = m_map->GetTransform().GetWorldMatrix();
        const cMatrix& frame = target->GetTransform().GetWorldMatrix();
        // The upper 3x3 part holds rotation and scale, so a scale taken over from the shrunk layer
        // would show as a difference from the target. Row 3 holds the position, with the depth in
        // column 2.
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                EXPECT_FLOAT_EQ(world.m[row][column], frame.m[row][column]) << row << column;
        EXPECT_FLOAT_EQ(world.m[3][2], -1600.0f);
        m_map->PlaceAtDepth(-50.0f);
        Step(0.0f);
        EXPECT_FLOAT_EQ(m_map->GetTransform().GetWorldMatrix().m[3][2], -50.0f);
    }
}

class BareDiaryTest : public StoryFixture
{
protected:
    // One page and nothing else: no entries, text, close button or motions.
    std::string ExtraTemplates() const override
    {
        return R"(<resource name="diary" type="scene_resource"><object name="location0"/></resource>)";
    }
};

TEST_F(BareDiaryTest, ADiaryWithoutEntriesOrCloseStillOpensAndCloses)
{
    // Both marks point at entries that do not exist. There is no last entry to fall back on
    // either, so the selection stays null and page 0 opens.
    UseProgress()->mapMarks = {0, 1};
    auto* bare = new cMapForm(nullptr);
    Step(0.0f);
    EXPECT_TRUE(bare->GetEntries().empty());
    bare->SetNextMode(false);
    bare->Show();
    EXPECT_EQ(bare->GetSelected(), nullptr);
    EXPECT_TRUE(bare->GetPages()[0]->GetProperties().IsVisible());
    Steps(2);
    // The diary has no close button to pass, so the handler has to accept null.
    bare->OnCloseClick(nullptr);
    Steps(2);
    EXPECT_FALSE(bare->GetProperties().IsVisible());
}
} // namespace
