// The story's windows answered as a player does: the pointer moves over a button where it is drawn,
// the left button goes down and up through the input manager, and the scene's input pass hit-tests
// the button and clicks it. The templates are the story tests' own, with a model and a place on
// the dialogue's skip button and on the diary's entries and close button.
#include "StoryFixture.h"

#include "engine/models/ModelResourceTypes.h"
#include "game/sGameState.h"
#include "game/story/cDialogManager.h"
#include "game/story/cMapForm.h"
#include "platform/RenderDevice.h"
#include "support/DefaultCamera.h"
#include "support/ModelFiles.h"
#include "support/PlayerPointer.h"
#include "tools/modeltool/DemoModels.h"

namespace
{
// The diary of the map tests with a drawn place for each button: the three entries down the left
// page, the close button in the top right corner.
const char* const kPlayedDiary = R"(
  <resource name="diary" type="scene_resource">
    <object name="book" motion="win">
      <add_motion name="appear" first="0" last="1" length="0.25"/>
      <add_motion name="main" first="1" last="2" length="1" loop="true"/>
      <add_motion name="hide" first="2" last="3" length="0.25"/>
      <add_motion name="show" first="3" last="2" length="0.5"/>
    </object>
    <button name="1" model="p_button" local="1 0 0 0 1 0 0 0 1 100 600 0"/>
    <button name="2" model="p_button" local="1 0 0 0 1 0 0 0 1 100 500 0"/>
    <button name="3" model="p_button" local="1 0 0 0 1 0 0 0 1 100 400 0"/>
    <object name="location0"/><object name="location1"/><object name="location2"/><object name="location3"/>
    <text name="diary_text"/>
    <button name="close" model="p_button" local="1 0 0 0 1 0 0 0 1 880 680 0"/>
  </resource>)";

class PlayedStoryWindowTest : public StoryFixture
{
protected:
    std::string ExtraTemplates() const override { return kPlayedDiary; }

    void SetUp() override
    {
        StoryFixture::SetUp();
        SetDefaultCamera(Scene()->GetCamera()->camera);
        cTextManager::GetInstance()->LoadTexts(cResourceHandle<cXmlResource>("strings"));
    }
    void TearDown() override
    {
        sGameState::Get().loading = false;
        sGameState::Get().nextLocation = nullptr;
        sGameState::Get().mainMenu = nullptr;
        StoryFixture::TearDown();
    }

    void BeforeMount() override
    {
        RegisterModelResourceTypes();
        std::vector<std::uint8_t> rgba(32 * 32 * 4, 255);
        ASSERT_TRUE(platform::SavePng("data/white.png", rgba, 32, 32));
        WriteModelFile("data/p_button.model", demo_models::AtlasQuad("p_button", 100, 40, "white.png", 1, 1));
        // The skip button drawn at the bottom right of the screen.
        std::string templates = kStoryTemplates;
        const std::string bare = R"(<button name="skip"/>)";
        const size_t at = templates.find(bare);
        ASSERT_NE(at, std::string::npos);
        templates.replace(at, bare.size(),
                          R"(<button name="skip" model="p_button" local="1 0 0 0 1 0 0 0 1 900 20 0"/>)");
        cTestHome::WriteFile("data/story.resource", templates);
    }

    // The player points at the object and clicks it: the pointer moves there in one frame, the
    // button goes down in the next and up in the one after.
    void ClickOn(cSceneObject* object)
    {
        ASSERT_NE(object, nullptr);
        const cVector3d at = player_pointer::Centre(object);
        ClickAt(at.x, at.y);
    }
    void ClickAt(f32 x, f32 y)
    {
        using player_pointer::Mouse;
        m_pending.push_back(Mouse(platform::EventType::MouseMotion, x, y));
        Step();
        m_pending.push_back(Mouse(platform::EventType::MouseButtonDown, x, y));
        Step();
        m_pending.push_back(Mouse(platform::EventType::MouseButtonUp, x, y));
        Step();
    }

    std::string HeroText(cDialogManager* manager)
    {
        return Text(manager->GetSpeakerWindow("hero"), "cloud/text");
    }
    std::string GuideText(cDialogManager* manager)
    {
        return Text(manager->GetSpeakerWindow("guide"), "text");
    }
};

TEST_F(PlayedStoryWindowTest, TheDialoguesSkipButtonEndsTheDialogueWhereAClickBesideItOnlyGoesOn)
{
    auto* manager = new cDialogManager(MakeLayer());
    Step(0.0f);
    manager->Show();
    Step(0.0f);
    manager->StartDialog("room", "talk");
    cSceneObject* skip = manager->GetLinks().FindByPath("skip/skip");
    ASSERT_NE(skip, nullptr);
    ASSERT_TRUE(manager->GetSkipObject()->GetProperties().IsVisible());
    for (int i = 0; i < 20 && HeroText(manager) != "A1"; ++i)
        Step();
    ASSERT_EQ(HeroText(manager), "A1");
    Steps(3);

    // A click away from the button is a click on the phrase: the next speaker answers.
    const cVector3d at = player_pointer::Centre(skip);
    ClickAt(at.x - 400, at.y + 300);
    EXPECT_EQ(GuideText(manager), "B1");
    EXPECT_TRUE(manager->GetSkipObject()->GetProperties().IsVisible());
    Steps(3);

    // On the button: its press is a click on the phrase as well (the last one, "A2", comes), its
    // release the skip's click, which ends the dialogue with no further click and takes the
    // button away.
    ClickOn(skip);
    EXPECT_FALSE(manager->GetSkipObject()->GetProperties().IsVisible());
    EXPECT_TRUE(manager->GetQueue().empty());
    for (int i = 0; i < 100 && manager->IsBusy(); ++i)
        Step();
    EXPECT_FALSE(manager->IsBusy()) << "the dialogue waits for a click after the skip";
}

TEST_F(PlayedStoryWindowTest, TheDiarysEntriesTurnItsPagesAndItsCloseButtonShutsIt)
{
    cGameProgress* progress = UseProgress();
    ASSERT_NE(progress, nullptr);
    cGameWindow* layer = MakeLayer();
    layer->GetProperties().SetVisible(false);
    auto* map = new cMapForm(layer);
    Step(0.0f);
    ASSERT_EQ(map->GetEntries().size(), 3u);
    // The first and the third location done, the third last: its page is open.
    progress->mapMarks = {0, 2};
    map->SetNextMode(false);
    map->Show();
    Steps(4);
    ASSERT_EQ(map->GetSelected(), map->GetEntries()[2]);
    EXPECT_EQ(Text(map, "diary_text"), "page 3");

    // The first entry turns to its page; the second, of a location not done, is not shown.
    ClickOn(map->GetEntries()[0]);
    EXPECT_EQ(map->GetSelected(), map->GetEntries()[0]);
    EXPECT_EQ(Text(map, "diary_text"), "page 1");
    EXPECT_TRUE(map->GetPages()[1]->GetProperties().IsVisible());
    EXPECT_FALSE(map->GetPages()[3]->GetProperties().IsVisible());
    ClickOn(map->GetEntries()[1]);
    EXPECT_EQ(map->GetSelected(), map->GetEntries()[0]);
    EXPECT_EQ(Text(map, "diary_text"), "page 1");
    ClickOn(map->GetEntries()[2]);
    EXPECT_EQ(Text(map, "diary_text"), "page 3");

    // The close button: the diary and its layer go.
    ClickOn(map->GetLinks().FindChild("close"));
    Steps(6);
    EXPECT_FALSE(map->GetProperties().IsVisible());
    EXPECT_FALSE(layer->GetProperties().IsVisible());
}
} // namespace
