#include "StoryFixture.h"

#include "engine/core/cXmlDocument.h"
#include "engine/cursor/cCursorManager.h"
#include "game/cGameProgress.h"
#include "game/sGameState.h"
#include "game/story/cDialogManager.h"

namespace
{
class DialogManagerTest : public StoryFixture
{
protected:
    // The manager under a shown layer, attached and shown.
    cDialogManager* MakeManager()
    {
        auto* manager = new cDialogManager(MakeLayer());
        Step(0.0f);
        manager->Show();
        Step(0.0f);
        return manager;
    }
    std::string HeroText(cDialogManager* manager)
    {
        return Text(manager->GetSpeakerWindow("hero"), "cloud/text");
    }
    std::string GuideText(cDialogManager* manager)
    {
        return Text(manager->GetSpeakerWindow("guide"), "text");
    }
    static bool SkipShown(cDialogManager* manager)
    {
        return manager->GetSkipObject()->GetProperties().IsVisible();
    }
    // Steps of dt until the manager is no longer busy; the number of steps, or -1 after 100.
    int StepsUntilIdle(cDialogManager* manager, float dt = kStep)
    {
        for (int i = 1; i <= 100; ++i)
        {
            Step(dt);
            if (!manager->IsBusy())
                return i;
        }
        return -1;
    }
};

TEST_F(DialogManagerTest, TheTableFollowsThePlaceInTheTreeTrimsSpeakersAndMergesKeys)
{
    cXmlDocument document;
    ASSERT_TRUE(document.Parse(R"(<texts><other/><group>
      <group name="texts"/>
      <group name="dialogs">
        <set name="a"><x name="d"><y name=" hé " text="café"/></x></set>
        <set name="a"><x name="d"><y name="two" text="second"/></x><x><y/></x></set>
      </group></group></texts>)"));
    cDialogManager::tDialogTable table;
    ASSERT_TRUE(cDialogManager::ReadDialogTable(document.GetRoot(), table));
    const auto& phrases = table["a"]["d"];
    ASSERT_EQ(phrases.size(), 2u);
    // A non-ASCII speaker keeps its bytes; only the blanks go.
    EXPECT_EQ(phrases[0].speaker, "h\xC3\xA9");
    EXPECT_EQ(phrases[0].text, u"caf\u00e9");
    EXPECT_EQ(phrases[1].speaker, "two");
    // Missing names are empty keys.
    ASSERT_EQ(table["a"][""].size(), 1u);
    EXPECT_EQ(table["a"][""][0].speaker, "");

    cXmlDocument noDialogs;
    ASSERT_TRUE(noDialogs.Parse("<texts><group><group name=\"texts\"/></group></texts>"));
    cDialogManager::tDialogTable empty;
    EXPECT_FALSE(cDialogManager::ReadDialogTable(noDialogs.GetRoot(), empty));
    EXPECT_TRUE(empty.empty());
}

TEST_F(DialogManagerTest, ATwoSpeakerDialogueRunsPhraseByPhraseAndEnds)
{
    cDialogManager* manager = MakeManager();
    EXPECT_EQ(sGameState::Get().dialogManager, manager);
    cGameWindow* hero = manager->GetSpeakerWindow("hero");
    cGameWindow* guide = manager->GetSpeakerWindow("guide");
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(guide, nullptr);
    EXPECT_FALSE(hero->GetProperties().IsVisible());

    manager->StartDialog("room", "talk");
    EXPECT_TRUE(manager->IsBusy());
    EXPECT_TRUE(SkipShown(manager));
    EXPECT_EQ(manager->GetSortKey(), 10);
    EXPECT_EQ(hero->GetSortKey(), 10);
    EXPECT_TRUE(Current(hero, "move_in"));
    cCursorManager::GetInstance()->Update(0.0f);
    EXPECT_EQ(cCursorManager::GetInstance()->GetCursorName(), "dialog");

    // The slowest entrance is 0.5 s: clicks during it change nothing, and the first phrase
    // comes without a click in the frame after it ends.
    ClickLeft(0.125f);
    Steps(2, 0.125f);
    EXPECT_EQ(HeroText(manager), "");
    int frames = 0;
    while (HeroText(manager).empty() && frames < 20)
    {
        Step(0.125f);
        ++frames;
    }
    EXPECT_EQ(HeroText(manager), "A1");
    EXPECT_GE(frames, 1);
    EXPECT_EQ(manager->GetCurrentSpeaker(), hero);
    EXPECT_TRUE(Current(hero, "dialogue_start"));

    // The 0.2 s guard is strict: with 0.1 s frames the click in the frame where it reaches 0
    // is still ignored.
    ClickLeft(0.1f);
    Step(0.1f);
    ClickLeft(0.1f);
    EXPECT_EQ(GuideText(manager), "");
    ClickLeft(0.1f);
    Step(0.0f);
    EXPECT_EQ(GuideText(manager), "B1");
    EXPECT_TRUE(Current(hero, "dialogue_stop"));
    EXPECT_EQ(manager->GetCurrentSpeaker(), guide);

    Steps(3, 0.1f);
    ClickLeft(0.1f);
    Step(0.0f);
    EXPECT_EQ(HeroText(manager), "A2");
    EXPECT_TRUE(manager->IsBusy());
    EXPECT_TRUE(manager->GetQueue().empty());

    // The ending: the guide (stopped, no clips) goes at once, the hero stops then moves out;
    // the skip button goes as the ending begins.
    Steps(3, 0.1f);
    ClickLeft(0.1f);
    Step(0.0f);
    EXPECT_FALSE(SkipShown(manager));
    EXPECT_TRUE(Current(hero, "dialogue_stop"));
    const int steps = StepsUntilIdle(manager, 0.1f);
    EXPECT_GE(steps, 2);
    EXPECT_LE(steps, 5);
    EXPECT_TRUE(Current(hero, "move_out"));
    EXPECT_EQ(manager->GetCurrentSpeaker(), nullptr);
    EXPECT_TRUE(manager->GetShownSpeakers().empty());

    // Over while the hero still slides out: it leaves the screen once its 0.5 s "move_out" has
    // played; the guide, whose template has no "move_out", goes at once.
    EXPECT_TRUE(hero->GetProperties().IsVisible());
    Step(0.1f);
    EXPECT_FALSE(guide->GetProperties().IsVisible());
    EXPECT_TRUE(hero->GetProperties().IsVisible());
    EXPECT_TRUE(Current(hero, "move_out"));
    Steps(3, 0.1f);
    EXPECT_TRUE(hero->GetProperties().IsVisible());
    Steps(2, 0.1f);
    EXPECT_FALSE(hero->GetProperties().IsVisible());
    EXPECT_TRUE(manager->GetLeavingSpeakers().empty());
    EXPECT_FALSE(manager->IsBusy());
}

// The saved place of a dialogue left half-way: the same dialogue starts again at the phrase that
// was on screen; another dialogue, or a place that does not fit, starts at the first phrase.
TEST_F(DialogManagerTest, ADialogueLeftHalfWayComesBackAtItsPhrase)
{
    struct Case
    {
        const char* name;
        const char* group;
        const char* key;
        i32 phrase;
        const char* firstHero;
        const char* firstGuide;
    };
    const Case cases[] = {
        {"on the second phrase", "room", "talk", 2, "", "B1"},
        {"on the third phrase", "room", "talk", 3, "A2", ""},
        {"on the first phrase", "room", "talk", 1, "A1", ""},
        {"another dialogue's place", "room", "other", 2, "A1", ""},
        {"another group's place", "hall", "talk", 2, "A1", ""},
        {"past the last phrase", "room", "talk", 4, "A1", ""},
        {"a negative place", "room", "talk", -1, "A1", ""},
    };
    cGameProgress* progress = UseProgress();
    ASSERT_NE(progress, nullptr);
    for (const Case& c : cases)
    {
        cDialogManager* manager = MakeManager();
        progress->dialogueGroup = c.group;
        progress->dialogueKey = c.key;
        progress->dialoguePhrase = c.phrase;
        manager->StartDialog("room", "talk");
        int frames = 0;
        while (HeroText(manager).empty() && GuideText(manager).empty() && frames < 20)
        {
            Step(0.125f);
            ++frames;
        }
        EXPECT_EQ(HeroText(manager), c.firstHero) << c.name;
        EXPECT_EQ(GuideText(manager), c.firstGuide) << c.name;
        // The place now saved is the phrase on screen of this dialogue.
        const bool resumed = c.firstHero != std::string("A1");
        EXPECT_EQ(progress->dialogueGroup, "room") << c.name;
        EXPECT_EQ(progress->dialogueKey, "talk") << c.name;
        EXPECT_EQ(progress->dialoguePhrase, resumed ? c.phrase : 1) << c.name;
        // Its end forgets the place.
        manager->OnSkipClick(nullptr);
        EXPECT_GE(StepsUntilIdle(manager, 0.1f), 1) << c.name;
        EXPECT_EQ(progress->dialoguePhrase, 0) << c.name;
        EXPECT_EQ(progress->dialogueKey, "") << c.name;
        manager->Close();
    }
}

TEST_F(DialogManagerTest, ASpeakerSlidingOutComesBackForTheNextDialogueAndCloseTakesItAway)
{
    cDialogManager* manager = MakeManager();
    cGameWindow* hero = manager->GetSpeakerWindow("hero");
    for (int round = 0; round < 2; ++round)
    {
        manager->StartDialog("room", "one");
        while (HeroText(manager) != "Only")
            Step();
        Steps(2);
        ClickLeft();
        ASSERT_GT(StepsUntilIdle(manager), 0);
        ASSERT_EQ(manager->GetLeavingSpeakers().size(), 1u);
        EXPECT_TRUE(hero->GetProperties().IsVisible());
        if (round == 0)
        {
            // Called back mid-slide: it comes in again and stays.
            manager->StartDialog("room", "twice");
            EXPECT_TRUE(manager->GetLeavingSpeakers().empty());
            EXPECT_TRUE(Current(hero, "move_in"));
            Steps(20);
            EXPECT_TRUE(hero->GetProperties().IsVisible());
            EXPECT_EQ(HeroText(manager), "x1");
            manager->OnSkipClick(nullptr);
            ASSERT_GT(StepsUntilIdle(manager), 0);
            Steps(20);
            EXPECT_FALSE(hero->GetProperties().IsVisible());
        }
    }
    // A change of location while it slides out takes it away at once.
    manager->Close();
    EXPECT_FALSE(hero->GetProperties().IsVisible());
    EXPECT_TRUE(manager->GetLeavingSpeakers().empty());
}

TEST_F(DialogManagerTest, OnePhraseHasNoSkipAndTheSameSpeakerKeepsItsStart)
{
    cDialogManager* manager = MakeManager();
    manager->StartDialog("room", "one");
    EXPECT_FALSE(SkipShown(manager));
    EXPECT_EQ(StepsUntilIdle(manager), -1); // waits for a click after the phrase
    EXPECT_EQ(HeroText(manager), "Only");
    ClickLeft();
    EXPECT_GT(StepsUntilIdle(manager), 0);

    manager->StartDialog("room", "twice");
    EXPECT_TRUE(SkipShown(manager));
    while (HeroText(manager) != "x1")
        Step();
    Steps(2);
    ClickLeft();
    EXPECT_EQ(HeroText(manager), "x2");
    // No stop/start pair between two phrases of one speaker.
    EXPECT_FALSE(Current(manager->GetSpeakerWindow("hero"), "dialogue_stop"));
}

TEST_F(DialogManagerTest, SkipEndsTheDialogueEvenBeforeTheFirstPhrase)
{
    cDialogManager* manager = MakeManager();
    manager->StartDialog("room", "talk");
    manager->GetLinks().FindByPath("skip/skip")->FireEvent("on_click");
    EXPECT_FALSE(SkipShown(manager));
    EXPECT_TRUE(manager->GetQueue().empty());
    EXPECT_GT(StepsUntilIdle(manager), 0);
    EXPECT_EQ(HeroText(manager), "");

    // Mid-dialogue: the next frame runs the ending as after the last phrase.
    manager->StartDialog("room", "talk");
    while (HeroText(manager) != "A1")
        Step();
    Steps(3); // "dialogue_start" is over
    manager->OnSkipClick(nullptr);
    Step();
    EXPECT_TRUE(Current(manager->GetSpeakerWindow("hero"), "dialogue_stop"));
    EXPECT_GT(StepsUntilIdle(manager), 0);
}

TEST_F(DialogManagerTest, AliasesRedirectOnceAndUnknownKeysAreNotBusy)
{
    cDialogManager* manager = MakeManager();
    manager->SetDialogAlias("talk", "one");
    manager->SetDialogAlias("one", "twice");
    manager->StartDialog("room", "talk");
    ASSERT_EQ(manager->GetQueue().size(), 1u);
    EXPECT_EQ(manager->GetQueue()[0].text, u"Only");
    manager->Close();

    manager->Show();
    manager->StartDialog("room", "nothing");
    EXPECT_FALSE(manager->IsBusy());
    manager->StartDialog("no_group", "talk");
    EXPECT_FALSE(manager->IsBusy());
    EXPECT_EQ(manager->GetSortKey(), 10);
}

TEST_F(DialogManagerTest, AHiddenManagerKeepsTheLatestRequestAndCloseLeavesNothingBusy)
{
    auto* manager = new cDialogManager(MakeLayer());
    Step(0.0f);
    manager->StartDialog("room", "talk");
    manager->StartDialog("room", "one");
    EXPECT_FALSE(manager->IsBusy());
    manager->Show();
    ASSERT_EQ(manager->GetQueue().size(), 1u);
    EXPECT_EQ(manager->GetQueue()[0].text, u"Only");
    // A pending request never shows the skip button.
    EXPECT_FALSE(SkipShown(manager));
    Step();
    manager->Close();

    manager->Show();
    manager->StartDialog("room", "talk");
    while (HeroText(manager) != "A1")
        Step();
    // A change of location mid-dialogue: nothing stays busy, the next dialogue starts clean.
    manager->Close();
    EXPECT_FALSE(manager->IsBusy());
    EXPECT_FALSE(manager->GetSpeakerWindow("hero")->GetProperties().IsVisible());
    manager->Show();
    Step();
    EXPECT_FALSE(manager->IsBusy());
    manager->StartDialog("room", "one");
    EXPECT_TRUE(manager->IsBusy());
}

TEST_F(DialogManagerTest, AMissingSpeakerTemplateOrTextObjectIsSkipped)
{
    cDialogManager* manager = MakeManager();
    manager->StartDialog("room", "stranger");
    ClickLeft();
    int guard = 0;
    while (HeroText(manager) != "!" && guard++ < 40)
    {
        Step();
        ClickLeft();
    }
    EXPECT_EQ(HeroText(manager), "!");
    Steps(2);
    ClickLeft();
    EXPECT_GT(StepsUntilIdle(manager), 0);
}
} // namespace
