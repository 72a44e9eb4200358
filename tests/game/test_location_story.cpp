// The story pieces wired into a location: animations and sounds that "delay 0" waits for, the
// ambient sounds read with the script, characters joining their sets, and the game actions
// "movie" and "map".

#include "LocationFixture.h"
#include "engine/scene/cMotionProxy.h"
#include "engine/windows/WindowsFixture.h"

#include "game/scenario/cStateDeclaration.h"
#include "game/story/StoryTypes.h"
#include "game/story/cCharacter.h"
#include "game/story/cCharacterSet.h"
#include "game/story/cMapForm.h"
#include "game/story/cMovieForm.h"

namespace
{
const char* const kStageTemplates = R"(<?xml version="1.0" encoding="utf-8"?>
<resources>
  <resource name="stage" type="scene_resource">
    <object name="flag" motion="win" ignore="true">
      <add_motion name="wave" first="0" last="1" length="0.5"/>
      <add_motion name="spin" first="1" last="2" length="0.5"/>
    </object>
    <geometry name="box" model="quad" local="1 0 0 0 1 0 0 0 1 300 100 50"/>
    <character name="girl_a" model="quad" set="girls"/>
    <character name="girl_b" model="quad" prob="2" set="girls"/>
    <character name="cat" model="quad" set="cats"/>
  </resource>
</resources>
)";

class LocationStoryTest : public LocationFixture
{
protected:
    void SetUp() override
    {
        LocationFixture::SetUp();
        cTestHome::WriteFile("data/stage.resource", kStageTemplates);
        cTestHome::WriteFile("data/win.motion", EncodeWindowMotion());
        RegisterStoryTypes();
    }

    // Runs a state of the stage from its first command.
    static void Run(cLocationForm* stage, const char* state)
    {
        stage->SetCurrentState(state);
        stage->SetResumeCommand(stage->GetState(""));
    }
};

TEST_F(LocationStoryTest, DelayZeroWaitsForAnAnimationButNotForALoop)
{
    WriteScript("stage", R"(
      <state name='startup'/>
      <state name='once'><hide><item name='box'/><animation><item name='wave'/>
        <delay><item name='0'/><show><item name='box'/><state name='startup'/></show></delay></animation></hide></state>
      <state name='loop'><hide><item name='box'/><animation_loop><item name='spin'/><animation><item name='spin'/>
        <delay><item name='0'/><show><item name='box'/><state name='startup'/></show></delay></animation></animation_loop></hide></state>
      <state name='ambient'><sound_effects><item name='1'/><item name='wind' arg='2'/></sound_effects></state>)");
    cLocationForm* stage = OpenRoom("stage");
    cSceneObject* box = stage->FindObject("box");

    Run(stage, "once");
    Frame();
    Frames(2);
    EXPECT_FALSE(Visible(box));
    Frames(4);
    EXPECT_TRUE(Visible(box));

    Run(stage, "loop");
    Frames(2);
    EXPECT_TRUE(Visible(box));

    // The ambient sounds came with the script, never run: period 1 s, one sound.
    stage->SetAmbientEnabled(true);
    EXPECT_EQ(stage->StepAmbient(100.0f), 0);
    int picks = 0;
    for (int i = 0; i < 7; ++i)
        picks += stage->StepAmbient(0.1f) >= 0;
    EXPECT_EQ(picks, 0);
    for (int i = 0; i < 6; ++i)
        picks += stage->StepAmbient(0.1f) >= 0;
    EXPECT_EQ(picks, 1);
}

TEST_F(LocationStoryTest, CharactersJoinTheirSetsUnderTheLocation)
{
    WriteScript("stage", "<state name='startup'/>");
    cLocationForm* stage = OpenRoom("stage");
    auto* girls = dynamic_cast<cCharacterSet*>(stage->FindObject("girls"));
    auto* cats = dynamic_cast<cCharacterSet*>(stage->FindObject("cats"));
    ASSERT_NE(girls, nullptr);
    ASSERT_NE(cats, nullptr);
    ASSERT_EQ(girls->GetCharacters().size(), 2u);
    ASSERT_EQ(cats->GetCharacters().size(), 1u);
    EXPECT_EQ(girls->GetCharacters()[1]->GetName(), "girl_b");
    EXPECT_EQ(girls->GetCharacters()[1]->GetParent(), girls);
    EXPECT_EQ(stage->FindObject("girl_a"), nullptr);
    // The sets are visible and enabled from the start; their first update shows one figure each.
    for (cCharacterSet* set : {girls, cats})
    {
        EXPECT_TRUE(Visible(set)) << set->GetName();
        EXPECT_TRUE(Enabled(set)) << set->GetName();
    }
    Frame();
    const int girlsShown = int(Visible(girls->GetCharacters()[0])) + int(Visible(girls->GetCharacters()[1]));
    EXPECT_EQ(girlsShown, 1);
    EXPECT_TRUE(Visible(cats->GetCharacters()[0]));
    EXPECT_TRUE(cats->GetCharacters()[0]->GetProperties().IsEffectiveVisible());
    // A figure takes no click and no tooltip: nothing under the cursor but the characters.
    ClickAt(20, 20);
    EXPECT_EQ(stage->GetClickedName(), "");
    EXPECT_EQ(stage->GetHoveredName(), "");
    // A later character joins the set the form already knows.
    auto* dog = new cCharacter("dog", stage);
    EXPECT_EQ(stage->AddCharacter("girls", dog), girls);
    EXPECT_EQ(girls->GetCharacters().size(), 3u);
    EXPECT_EQ(dog->GetParent(), girls);
}

TEST_F(LocationStoryTest, MovieWaitsAndTheNotclickOrderCounts)
{
    WriteScript("stage", R"(
      <state name='startup'/>
      <state name='film'><hide><item name='box'/><command><item name='movie' a='intro' b='notclick'/>
        <show><item name='box'/><state name='startup'/></show></command></hide></state>
      <state name='swapped'><hide><item name='box'/><command><item name='movie' a='notclick' b='intro'/>
        <show><item name='box'/><state name='startup'/></show></command></hide></state>
      <state name='nameless'><hide><item name='box'/><command><item name='movie'/>
        <show><item name='box'/><state name='startup'/></show></command></hide></state>)");
    cLocationForm* stage = OpenRoom("stage");
    cSceneObject* box = stage->FindObject("box");
    // Both windows were made while the script was read.
    auto* intro = dynamic_cast<cMovieForm*>(stage->FindObject("intro"));
    auto* notclick = dynamic_cast<cMovieForm*>(stage->FindObject("notclick"));
    ASSERT_NE(intro, nullptr);
    ASSERT_NE(notclick, nullptr);

    Run(stage, "film");
    Frame();
    EXPECT_TRUE(intro->IsActive());
    EXPECT_EQ(intro->GetProperties().GetProperty("notclicked"), "true");
    ClickAt(500, 400);
    Frames(10);
    EXPECT_FALSE(Visible(box));
    Frames(20);
    EXPECT_FALSE(intro->IsActive());
    EXPECT_TRUE(Visible(box));

    Run(stage, "swapped");
    Frame();
    EXPECT_TRUE(notclick->IsActive());
    EXPECT_EQ(notclick->GetProperties().GetProperty("notclicked"), "false");
    Frames(30);
    EXPECT_TRUE(Visible(box));

    // No name: nothing to show, done at once.
    Run(stage, "nameless");
    Frames(2);
    EXPECT_TRUE(Visible(box));
}

TEST_F(LocationStoryTest, MapMarksTheLocationAndItsChildLocationRunsAtOnce)
{
    WriteScript("stage", R"(
      <state name='startup'/>
      <state name='leave'><command><item name='map' n='3'/><location><item name='location2'/></location></command></state>)");
    cLocationForm* stage = OpenRoom("stage");
    sGameState::Get().mainLocation = stage;
    Progress()->mapMarks = {2, 0};
    Run(stage, "leave");
    Frame();
    // Without a map window the mark is simply appended after the old one is taken off.
    EXPECT_EQ(Progress()->mapMarks, (std::vector<i32>{0, 2}));
    // The room took the request at once: its loader runs for it.
    EXPECT_TRUE(sGameState::Get().loading);
    EXPECT_EQ(Progress()->currentLocation, "location2");
    EXPECT_TRUE(sGameState::Get().pendingLocation.empty());
}

TEST_F(LocationStoryTest, TheLocationShowsTheDiaryNextAndTheMapActionTheTransition)
{
    cTestHome::WriteFile("data/diary.resource", R"(<?xml version="1.0" encoding="utf-8"?>
<resources><resource name="diary" type="scene_resource"><object name="1"/><object name="close"/></resource></resources>
)");
    WriteScript("stage", R"(
      <state name='startup'/>
      <state name='leave'><command><item name='map' n='1'/></command></state>)");
    Mount();
    cMapForm* map = nullptr;
    {
        cScopedLock lock(&m_scene->GetSceneLock());
        map = new cMapForm(nullptr);
    }
    ASSERT_TRUE(map->GetNextMode());
    // Once a location shows, the room button's map is the diary.
    cLocationForm* stage = OpenRoom("stage");
    EXPECT_FALSE(map->GetNextMode());
    // The action asks for the transition, drawn in front at depth -50 with sort key 0.
    Run(stage, "leave");
    Frame();
    EXPECT_TRUE(Visible(map));
    EXPECT_TRUE(map->IsTransitionMode());
    EXPECT_EQ(map->GetSortKey(), 0);
    EXPECT_FLOAT_EQ(map->GetTransform().GetWorldMatrix().GetTranslation().z, -50.0f);
    EXPECT_EQ(Progress()->mapMarks, (std::vector<i32>{0}));
}
} // namespace
