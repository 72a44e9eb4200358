// The location form on the test location "room": classification, paths, the object and flow
// commands, clicks, the search, hints, saving, ambient sounds.

#include "LocationFixture.h"

#include "engine/math/Random.h"
#include "engine/windows/cModalWindow.h"
#include "game/scenario/cStateDeclaration.h"
#include "game/story/cHelpManager.h"
#include "game/story/cMapForm.h"
#include "platform/KeyCodes.h"

#include <set>

namespace
{
using LocationFormTest = LocationFixture;

std::vector<std::string> Names(const std::vector<cSceneObject*>& objects)
{
    std::vector<std::string> names;
    for (cSceneObject* object : objects)
        names.push_back(object->GetName());
    return names;
}

TEST_F(LocationFormTest, ClassifiesTheTopLevelObjects)
{
    WriteScript("room", "<state name='startup'/>");
    cLocationForm* room = OpenRoom();
    EXPECT_EQ(room->GetBackground(), room->GetLinks().FindChild("wall"));
    EXPECT_EQ(Names(room->GetClickables()), (std::vector<std::string>{"door", "box", "chest"}));
    // Equal texts share a group; a case difference starts a new one; "ispy" wins over "ignore";
    // the nested "lid" is never classified.
    const auto& groups = room->GetIspyGroups();
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups[0].text, u"Key");
    EXPECT_EQ(Names(groups[0].items), (std::vector<std::string>{"key1", "key2"}));
    EXPECT_EQ(groups[1].text, u"key");
    EXPECT_EQ(Names(groups[2].items), (std::vector<std::string>{"lamp"}));
    EXPECT_EQ(Names(groups[3].items), (std::vector<std::string>{"shell"}));
    EXPECT_EQ(room->GetTopLevelObjects().size(), 10u);

    struct sCase
    {
        const char* path;
        bool visible;
        bool enabled;
    } cases[] = {
        {"door", true, true},    // "tooltip": as the template has it, enabled by the reset
        {"box", false, false},   // clickable without "tooltip"
        {"key1", true, false},   // hidden items: shown, disabled
        {"shell", true, false},  //
        {"statue", true, true},  // decoration: untouched
        {"box.lid", true, true}, // nested: untouched
    };
    for (const sCase& c : cases)
    {
        cSceneObject* object = room->FindObject(c.path);
        ASSERT_NE(object, nullptr) << c.path;
        EXPECT_EQ(Visible(object), c.visible) << c.path;
        EXPECT_EQ(Enabled(object), c.enabled) << c.path;
    }
    EXPECT_EQ(sGameState::Get().mainLocation, room);
    EXPECT_EQ(Progress()->currentLocation, "room");
}

TEST_F(LocationFormTest, DottedPathsAndCloseUps)
{
    WriteScript("room",
                "<state name='startup'><sublocation><item name='room_closeup'/></sublocation></state>");
    WriteScript("room_closeup", "<state name='startup'/>");
    cLocationForm* room = OpenRoom();
    ASSERT_EQ(room->GetCloseUps().size(), 1u);
    cLocationForm* closeUp = room->GetCloseUps()[0];
    EXPECT_TRUE(closeUp->IsCloseUp());
    EXPECT_EQ(closeUp->GetParent(), room);
    EXPECT_EQ(room->GetCloseUp("room_closeup"), closeUp);

    struct sCase
    {
        cLocationForm* from;
        const char* path;
        const char* found;
    } cases[] = {
        {room, "box.lid", "lid"},
        {room, "box", "box"},
        {room, "box..lid", nullptr},
        {room, "box.nothing", nullptr},
        {room, "parent", nullptr},
        {closeUp, "parent.door", "door"},
        {closeUp, "border.close", "close"},
        // "parent" later in a path is still the location's parent.
        {closeUp, "border.parent.box.lid", "lid"},
        {closeUp, "coin", "coin"},
    };
    for (const sCase& c : cases)
    {
        cSceneObject* object = c.from->FindObject(c.path);
        if (c.found)
            EXPECT_TRUE(object && object->GetName() == c.found) << c.path;
        else
            EXPECT_EQ(object, nullptr) << c.path;
    }
}

TEST_F(LocationFormTest, ObjectCommands)
{
    WriteScript("room", "<state name='startup'/>");
    cLocationForm* room = OpenRoom();
    cSceneObject* door = room->FindObject("door");
    cSceneObject* box = room->FindObject("box");
    cSceneObject* chest = room->FindObject("chest");

    // Runs one script text as the state "t" from the top.
    auto run = [&](const std::string& commands)
    {
        WriteScript("t", "");
        std::string text = "<script><state name='t'>" + commands + "</state></script>";
        std::replace(text.begin(), text.end(), '\'', '"');
        cXmlDocument document;
        document.Parse(text);
        room->BuildStates(document.GetRoot());
        room->SetCurrentState("t");
        room->GetState("")->Run();
    };

    // A fade out leaves the object transparent; "show" makes it opaque, "show_but" does not.
    run("<hidefade><item name='door'/></hidefade>");
    EXPECT_EQ(room->GetFadeCount(), 1u);
    Frames(6);
    EXPECT_EQ(room->GetFadeCount(), 0u);
    EXPECT_FALSE(Visible(door));
    EXPECT_EQ(door->GetTransform().GetColor().a, 0.0f);
    run("<show_but><item name='chest'/></show_but>");
    EXPECT_TRUE(Visible(door));
    EXPECT_TRUE(door->GetProperties().IsFresh());
    EXPECT_EQ(door->GetTransform().GetColor().a, 0.0f);
    run("<show><item name='door'/></show>");
    EXPECT_EQ(door->GetTransform().GetColor().a, 1.0f);

    // Fades on objects already in the target state do nothing.
    run("<hide><item name='box'/><showfade><item name='door'/><hidefade><item "
        "name='box'/></hidefade></showfade></hide>");
    EXPECT_EQ(room->GetFadeCount(), 0u);

    // Named forms with an empty list do nothing; "_but" forms act on every clickable object and
    // never on hidden items.
    run("<enable/>");
    EXPECT_FALSE(Enabled(box));
    run("<enable_but/>");
    EXPECT_TRUE(Enabled(box) && Enabled(door) && Enabled(chest));
    EXPECT_FALSE(Enabled(room->FindObject("key1")));
    run("<disable_but><item name='door'/></disable_but>");
    EXPECT_TRUE(Enabled(door));
    EXPECT_FALSE(Enabled(box) || Enabled(chest));
    run("<hide_but><item name='key1'/></hide_but>");
    EXPECT_FALSE(Visible(door) || Visible(box) || Visible(chest));
    EXPECT_TRUE(Visible(room->FindObject("key1")));
    run("<show><item name='box.lid'/><item name='box'/><disable><item name='box'/></disable></show>");
    EXPECT_TRUE(Visible(box));
    EXPECT_FALSE(Enabled(box));

    // Conditions: a missing object does not make the value false; the if/else idiom runs the
    // sibling when the condition's only branch is not taken.
    run("<isvisible><item name='nothing'/><item name='door'/><show result='true'><item "
        "name='chest'/></show></isvisible>"
        "<show><item name='door'/></show>");
    EXPECT_FALSE(Visible(chest));
    EXPECT_TRUE(Visible(door));
    run("<isvisible><item name='door'/><item name='nothing'/><hide result='true'><item "
        "name='box'/></hide></isvisible>"
        "<show><item name='chest'/></show>");
    EXPECT_FALSE(Visible(box));
    EXPECT_FALSE(Visible(chest));
    run("<isenabled><show result='true'><item name='box'/></show></isenabled>");
    EXPECT_TRUE(Visible(box));
}

TEST_F(LocationFormTest, ClicksRunTheirBranch)
{
    WriteScript("room", R"(
      <state name='startup'><enable><item name='box'/><show><item name='box'/><state name='main'/></show></enable></state>
      <state name='main'>
        <click>
          <hide result='door'><item name='door'/></hide>
          <hide result='box'><item name='box'/></hide>
        </click>
        <click name='key'>
          <hide result='chest'><item name='chest'/></hide>
        </click>
      </state>)");
    cLocationForm* room = OpenRoom();
    EXPECT_EQ(room->GetCurrentStateName(), "main");
    Frame();
    // A click on nothing.
    ClickAt(20, 20);
    EXPECT_TRUE(Visible(room->FindObject("door")));
    EXPECT_EQ(room->GetLastClickedName(), "");
    ClickAt(110, 110);
    EXPECT_FALSE(Visible(room->FindObject("door")));
    EXPECT_EQ(room->GetLastClickedName(), "door");
    // A plain click needs an empty cursor; a click with an item needs the item: none here.
    ClickAt(310, 410);
    EXPECT_TRUE(Visible(room->FindObject("chest")));
    ClickAt(310, 110);
    EXPECT_FALSE(Visible(room->FindObject("box")));
    // Hovering names the object without clicking it.
    MoveTo(320, 420);
    Frame();
    EXPECT_EQ(room->GetHoveredName(), "chest");
    EXPECT_EQ(room->GetClickedName(), "");
}

TEST_F(LocationFormTest, DelaysOnTheInjectedClock)
{
    WriteScript("room", R"(
      <state name='startup'><state name='two'/></state>
      <state name='two'><delay><item name='2'/><show><item name='box'/></show></delay></state>
      <state name='click'><delay><item name='click'/><show><item name='box'/></show></delay></state>
      <state name='idle'><hidefade><item name='door'/><delay><item name='0'/><show><item name='box'/></show></delay></hidefade></state>
      <state name='never'><delay><item name='-1'/><show><item name='box'/></show></delay></state>)");
    cLocationForm* room = OpenRoom();
    cSceneObject* box = room->FindObject("box");
    // 2 s: not at 1.9 s, then at 2 s.
    Frames(19);
    EXPECT_FALSE(Visible(box));
    Frames(2);
    EXPECT_TRUE(Visible(box));

    struct sCase
    {
        const char* state;
        int framesBefore; // frames of 0.1 s that must not end the delay
        bool click;
    } cases[] = {{"click", 30, true}, {"idle", 4, false}, {"never", 100, false}};
    for (const sCase& c : cases)
    {
        box->GetProperties().SetVisible(false);
        room->SetCurrentState(c.state);
        room->SetResumeCommand(room->GetState(""));
        Frames(c.framesBefore);
        EXPECT_FALSE(Visible(box)) << c.state;
        if (c.click)
            ClickAt(20, 20);
        else
            Frames(3);
        EXPECT_EQ(Visible(box), std::string(c.state) != "never") << c.state;
    }
}

TEST_F(LocationFormTest, StateSublocationGameAndLocation)
{
    WriteScript("room", R"(
      <state name='startup'><state name='main'/></state>
      <state name='main'>
        <click>
          <sublocation result='door'><item name='room_closeup'/></sublocation>
          <game result='chest'><item name='jigsaw'/><show result='win'><item name='box'/></show></game>
        </click>
      </state>)");
    WriteScript("room_closeup", R"(
      <state name='startup'><click><sublocation result='coin'/></click></state>)");
    cLocationForm* room = OpenRoom();
    cLocationForm* closeUp = room->GetCloseUps().at(0);
    // A puzzle that does not exist is won at once.
    ClickAt(310, 410);
    EXPECT_TRUE(Visible(room->FindObject("box")));
    // The close-up opens; the room's script waits while it shows.
    ClickAt(110, 110);
    EXPECT_EQ(room->GetOpenCloseUp(), closeUp);
    EXPECT_TRUE(Visible(closeUp));
    Frames(3);
    EXPECT_EQ(closeUp->GetState(), cGameWindow::kWorking);
    // The close-up's own "sublocation" without a target closes it.
    ClickAt(410, 310);
    Frames(4);
    EXPECT_FALSE(Visible(closeUp));
    EXPECT_EQ(room->GetOpenCloseUp(), nullptr);
    // Opened again, the close button closes it.
    ClickAt(110, 110);
    Frames(3);
    ASSERT_TRUE(Visible(closeUp));
    closeUp->FindObject("border.close")->FireEvent("on_click");
    Frames(4);
    EXPECT_FALSE(Visible(closeUp));
}

// "startup" runs once, when the room shows: a close-up it opens is not opened while the room is
// built (on the loader thread, unseen), nor a second time when the room shows.
TEST_F(LocationFormTest, StartupRunsOnceWhenTheRoomShows)
{
    WriteScript("room", R"(
      <state name='startup'><sublocation><item name='room_closeup'/><state name='main'/></sublocation></state>
      <state name='main'><click><hide result='door'><item name='door'/></hide></click></state>)");
    WriteScript("room_closeup", R"(
      <state name='startup'><hide><item name='parent.chest'/><state name='idle'/></hide></state>
      <state name='idle'/>)");
    Mount();
    auto* room = new cLocationForm("room", nullptr);
    cLocationForm* closeUp = room->GetCloseUps().at(0);
    // Built, not shown: nothing of either script has run.
    EXPECT_EQ(room->GetCurrentStateName(), "startup");
    EXPECT_EQ(room->GetOpenCloseUp(), nullptr);
    EXPECT_FALSE(Visible(closeUp));
    EXPECT_TRUE(Visible(room->FindObject("chest")));
    {
        cScopedLock lock(&m_scene->GetSceneLock());
        room->GetLinks().SetParent(m_scene->GetRoot(), false);
    }
    room->Show();
    EXPECT_EQ(room->GetOpenCloseUp(), closeUp);
    EXPECT_TRUE(Visible(closeUp));
    EXPECT_FALSE(Visible(room->FindObject("chest")));
    Frames(3);
    EXPECT_EQ(closeUp->GetState(), cGameWindow::kWorking);
    EXPECT_EQ(closeUp->GetCurrentStateName(), "idle");
    // Closed by its button, it stays closed and the room's script goes on.
    closeUp->FindObject("border.close")->FireEvent("on_click");
    Frames(6);
    EXPECT_FALSE(Visible(closeUp));
    EXPECT_EQ(room->GetOpenCloseUp(), nullptr);
    EXPECT_EQ(room->GetCurrentStateName(), "main");
    ClickAt(110, 110);
    EXPECT_FALSE(Visible(room->FindObject("door")));
    EXPECT_FALSE(Visible(closeUp));
}

TEST_F(LocationFormTest, ClickOutsideCloseUpClosesIt)
{
    WriteScript("room", R"(
      <state name='startup'><state name='main'/></state>
      <state name='main'><click><sublocation result='door'><item name='room_closeup'/></sublocation></click></state>)");
    WriteScript("room_closeup", "<state name='startup'/>");
    cLocationForm* room = OpenRoom();
    cLocationForm* closeUp = room->GetCloseUps().at(0);
    closeUp->GetBackground()->GetProperties().SetEnabled(true);
    ClickAt(110, 110);
    Frames(3);
    ASSERT_TRUE(Visible(closeUp));
    // Inside the plate: stays.
    ClickAt(450, 350);
    Frames(2);
    EXPECT_TRUE(Visible(closeUp));
    ClickAt(900, 700);
    Frames(4);
    EXPECT_FALSE(Visible(closeUp));
}

// A background without a visual has no box to click outside of: no click closes its close-up.
TEST_F(LocationFormTest, ABackgroundWithoutABoxNeverClosesItsCloseUp)
{
    cTestHome::WriteFile("data/bare.resource", R"(<?xml version="1.0" encoding="utf-8"?>
<resources>
  <resource name="bare_closeup" type="scene_resource">
    <object name="plate" background="true" ignore="true"/>
    <object name="border"><object name="close"/></object>
  </resource>
</resources>
)");
    WriteScript("room", R"(
      <state name='startup'><state name='main'/></state>
      <state name='main'><click><sublocation result='door'><item name='bare_closeup'/></sublocation></click></state>)");
    WriteScript("bare_closeup", "<state name='startup'/>");
    cLocationForm* room = OpenRoom();
    cLocationForm* closeUp = room->GetCloseUps().at(0);
    ASSERT_NE(closeUp->GetBackground(), nullptr);
    closeUp->GetBackground()->GetProperties().SetEnabled(true);
    ClickAt(110, 110);
    Frames(3);
    ASSERT_TRUE(Visible(closeUp));
    for (const auto& [x, y] : {std::pair{900.0f, 700.0f}, std::pair{450.0f, 350.0f}, std::pair{20.0f, 20.0f}})
    {
        ClickAt(x, y);
        Frames(4);
        EXPECT_TRUE(Visible(closeUp)) << x << ", " << y;
    }
    closeUp->FindObject("border.close")->FireEvent("on_click");
    Frames(4);
    EXPECT_FALSE(Visible(closeUp));
}

// The close-up's close button pressed as a player presses it: the pointer on the drawn button, the
// click through the input manager and the scene's input pass. The plate has no box, so no click
// outside it closes the close-up: only the button does.
TEST_F(LocationFormTest, TheCloseUpsCloseButtonClosesItWhenClickedWhereItIsDrawn)
{
    std::string templates = LocationTemplates();
    for (
        const auto& [from, to] :
        {std::pair<std::string, std::string>{R"(<geometry name="plate" model="quad" )",
                                             R"(<geometry name="plate" )"},
         {R"(<object name="border"><object name="close"/></object>)",
          R"(<object name="border" ignore="true"><button name="close" model="quad" local="1 0 0 0 1 0 0 0 1 800 600 5"/></object>)"}})
    {
        const size_t at = templates.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        templates.replace(at, from.size(), to);
    }
    cTestHome::WriteFile("data/locations.resource", templates);
    WriteScript("room", R"(
      <state name='startup'><state name='main'/></state>
      <state name='main'><click><sublocation result='door'><item name='room_closeup'/></sublocation></click></state>)");
    WriteScript("room_closeup", "<state name='startup'/>");
    cLocationForm* room = OpenRoom();
    cLocationForm* closeUp = room->GetCloseUps().at(0);
    ClickAt(110, 110);
    Frames(3);
    ASSERT_TRUE(Visible(closeUp));
    ASSERT_TRUE(Visible(closeUp->FindObject("border.close")));
    // Beside the button: the close-up stays.
    ClickAt(700, 700);
    Frames(4);
    EXPECT_TRUE(Visible(closeUp));
    // On it (a quad of 128 from its corner): it closes and the room takes clicks again.
    ClickAt(864, 664);
    Frames(4);
    EXPECT_FALSE(Visible(closeUp));
    EXPECT_EQ(room->GetOpenCloseUp(), nullptr);
}

TEST_F(LocationFormTest, SearchPicksTheNearestEnabledItemAndCountsGroups)
{
    WriteScript("room", R"(
      <state name='startup'><command><item name='ispy' a='random' b='0' c='9'/>
        <command><item name='ispy' a='collect'/></command></command></state>)");
    SeedRandom(1);
    cLocationForm* room = OpenRoom();
    // "shell" and the three groups with visible first items: all four.
    EXPECT_EQ(room->GetActiveIspyGroups().size(), 4u);
    EXPECT_TRUE(sGameState::Get().searchMode);
    cSceneObject* key1 = room->FindObject("key1");
    cSceneObject* key2 = room->FindObject("key2");
    // The nearer of two overlapping items wins; the group "Key" is not done yet.
    ClickAt(510, 110);
    EXPECT_FALSE(Enabled(key2));
    EXPECT_TRUE(Enabled(key1));
    EXPECT_EQ(room->GetFoundCount(), 0);
    ClickAt(510, 110);
    EXPECT_FALSE(Enabled(key1));
    EXPECT_EQ(room->GetFoundCount(), 1);
    // The "light" is nearest at (710, 410); the shell behind it is picked.
    ClickAt(710, 410);
    EXPECT_TRUE(Enabled(room->FindObject("lamp")));
    EXPECT_FALSE(Enabled(room->FindObject("shell")));
    EXPECT_EQ(room->GetFoundCount(), 2);
    ClickAt(710, 110);
    EXPECT_EQ(room->GetFoundCount(), 3);
    // Fades out, and the search goes on while the lamp's group is left.
    Frames(6);
    EXPECT_FALSE(Visible(key1));
    EXPECT_TRUE(sGameState::Get().searchMode);
    room->ClearActiveIspyGroups();
    Frame();
    EXPECT_FALSE(sGameState::Get().searchMode);
}

TEST_F(LocationFormTest, HintWalkFilteredAndUnfiltered)
{
    WriteScript("room", R"(
      <state name='startup'><state name='main'/></state>
      <state name='main'>
        <click>
          <sublocation result='door'><item name='room_closeup'/></sublocation>
          <game result='chest'><item name='jigsaw'/></game>
          <state result='box' name='other'/>
        </click>
      </state>
      <state name='other'><click><state result='door' name='main'/></click></state>)");
    WriteScript("room_closeup",
                "<state name='startup'><click><game result='coin'><item name='x'/></game></click></state>");
    cLocationForm* room = OpenRoom();
    std::vector<cHintEvent> events;
    room->CollectHintEvents(events, "door", 3);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "room_closeup");
    room->CollectHintEvents(events, "chest", 3);
    EXPECT_TRUE(events.empty());
    room->CollectHintEvents(events, "chest", 5);
    EXPECT_EQ(events.size(), 1u);
    // Unfiltered: every event sorted by type; the disabled box gives none.
    room->CollectHintEvents(events, "", 0);
    std::vector<int> types;
    for (const cHintEvent& e : events)
        types.push_back(e.type);
    EXPECT_EQ(types, (std::vector<int>{3, 5}));
    // The lens shows over the door.
    MoveTo(110, 110);
    Frames(8);
    EXPECT_TRUE(room->IsLensShown());
    MoveTo(310, 410);
    Frames(2);
    EXPECT_FALSE(room->IsLensShown());
}

TEST_F(LocationFormTest, StoreThenRestoreAndResetOnMismatch)
{
    const char* script = R"(
      <state name='startup'><state name='main'/></state>
      <state name='main'>
        <click>
          <hide result='door'><item name='door'/></hide>
          <show result='chest'><item name='box'/><delay><item name='-1'/></delay></show>
        </click>
      </state>)";
    WriteScript("room", script);
    cLocationForm* room = OpenRoom();
    ClickAt(110, 110);
    ClickAt(310, 410);
    EXPECT_TRUE(Visible(room->FindObject("box")));
    {
        cScopedLock lock(&m_scene->GetSceneLock());
        delete room; // stores itself
    }
    EXPECT_EQ(sGameState::Get().mainLocation, nullptr);
    EXPECT_EQ(Progress()->GetLocationStateName("room"), "main");

    room = OpenRoom();
    EXPECT_FALSE(Visible(room->FindObject("door")));
    EXPECT_TRUE(Visible(room->FindObject("box")));
    EXPECT_TRUE(Visible(room->FindObject("key1")));
    EXPECT_EQ(room->GetResumeCommand()->GetTypeName(), std::string("delay"));
    {
        cScopedLock lock(&m_scene->GetSceneLock());
        delete room;
    }
    // A stored tree that no longer fits the script: the location starts afresh.
    cMemoryStream& tree = Progress()->locations["room"].commandTree;
    ASSERT_GT(tree.GetSize(), 8u);
    tree.SetSize(tree.GetSize() - 1);
    room = OpenRoom();
    EXPECT_TRUE(Visible(room->FindObject("door")));
    EXPECT_FALSE(Visible(room->FindObject("box")));
}

// A location left and deleted gives back every resource it took: the model its objects draw is
// held while it stands and by nobody afterwards (the template it was built from is let go as soon as
// it is built), and a second visit takes them again.
TEST_F(LocationFormTest, DeletedLocationReleasesItsResources)
{
    WriteScript("room", "<state name='startup'/>");
    Mount();
    cResourceManager* resources = cResourceManager::GetInstance();
    const auto count = [&](const char* registry, const char* name)
    {
        cScopedLock lock(resources->GetLock());
        const tResourceRegistry& entries = resources->GetRegistry(registry);
        const auto it = entries.find(name);
        return it == entries.end() ? -1 : it->second->GetReferenceCount();
    };
    ASSERT_EQ(count("model", "quad"), 0);
    ASSERT_EQ(count("scene_resource", "room"), 0);
    for (int visit = 0; visit < 2; ++visit)
    {
        cLocationForm* room = OpenRoom();
        EXPECT_GT(count("model", "quad"), 0) << "visit " << visit;
        EXPECT_EQ(count("scene_resource", "room"), 0) << "visit " << visit;
        {
            cScopedLock lock(&m_scene->GetSceneLock());
            delete room;
        }
        EXPECT_EQ(count("model", "quad"), 0) << "visit " << visit;
        EXPECT_EQ(count("scene_resource", "room"), 0) << "visit " << visit;
    }
}

TEST_F(LocationFormTest, MissingScriptGivesAnEmptyLocation)
{
    cLocationForm* room = OpenRoom("room");
    EXPECT_EQ(room->GetResumeCommand(), nullptr);
    Frames(3);
    cLocationForm* nowhere = OpenRoom("location2\r\n");
    EXPECT_TRUE(nowhere->GetChildren().empty());
    EXPECT_EQ(sGameState::Get().mainLocation, nowhere);
    EXPECT_EQ(Progress()->currentLocation, "location2\r\n");
    Frames(3);
}

// A room whose scene is missing is shown empty; what the player carries and has earned stays.
TEST_F(LocationFormTest, MissingSceneKeepsTheProgress)
{
    Mount();
    cGameProgress* progress = Progress();
    progress->inventory = {{"lens", 2}};
    progress->stateMap["aim_door"] = 1;
    progress->textMap["aim_door"] = u"Open the door";
    progress->hintCharge = 0.25f;
    progress->music = "track01";
    progress->SetLocationStateName("room", "main");
    cLocationForm* nowhere = OpenRoom("location9");
    EXPECT_TRUE(nowhere->GetChildren().empty());
    EXPECT_EQ(sGameState::Get().mainLocation, nowhere);
    EXPECT_EQ(progress->currentLocation, "location9");
    ASSERT_EQ(progress->inventory.size(), 1u);
    EXPECT_EQ(progress->inventory[0].item, "lens");
    EXPECT_EQ(progress->inventory[0].count, 2);
    EXPECT_EQ(progress->stateMap.count("aim_door"), 1u);
    EXPECT_EQ(progress->textMap.count("aim_door"), 1u);
    EXPECT_FLOAT_EQ(progress->hintCharge, 0.25f);
    EXPECT_EQ(progress->music, "track01");
    EXPECT_EQ(progress->GetLocationStateName("room"), "main");
}

// A state the script does not declare leaves no current state and no name to store.
TEST_F(LocationFormTest, SetCurrentStateToAnUndeclaredNameLeavesNone)
{
    WriteScript("room", "<state name='startup'/><state name='main'/>");
    cLocationForm* room = OpenRoom();
    const struct
    {
        const char* name;
        const char* expectedName;
        bool hasState;
    } cases[] = {{"main", "main", true}, {"nowhere", "", false}, {"startup", "startup", true}, {"", "", false}};
    for (const auto& c : cases)
    {
        room->SetCurrentState(c.name);
        EXPECT_EQ(room->GetCurrentStateName(), c.expectedName) << c.name;
        EXPECT_EQ(room->GetState("") != nullptr, c.hasState) << c.name;
    }
    room->SetCurrentState("nowhere");
    {
        cScopedLock lock(&m_scene->GetSceneLock());
        delete room; // stores itself
    }
    EXPECT_EQ(Progress()->GetLocationStateName("room"), "");
}

// A close-up with nothing left to hint points the help arrow at its close button.
TEST_F(LocationFormTest, HintInAnEmptyCloseUpPointsAtItsCloseButton)
{
    cTestHome::WriteFile("data/hint.resource", R"(<?xml version="1.0" encoding="utf-8"?>
<resources>
  <resource name="window_help" type="scene_resource">
    <object name="arrow_d"/><object name="arrow_lt"/><object name="arrow_rt"/>
  </resource>
  <resource name="shelf" type="scene_resource">
    <geometry name="board" model="quad" background="true" ignore="true" local="1 0 0 0 1 0 0 0 1 400 300 20"/>
    <object name="border" local="1 0 0 0 1 0 0 0 1 600 500 0"><object name="close" local="1 0 0 0 1 0 0 0 1 40 30 0"/></object>
  </resource>
  <resource name="drawer" type="scene_resource">
    <geometry name="board" model="quad" background="true" ignore="true" local="1 0 0 0 1 0 0 0 1 400 300 20"/>
  </resource>
</resources>
)");
    WriteScript("room", "<state name='startup'/>");
    WriteScript("shelf", "<state name='startup'/>");
    WriteScript("drawer", "<state name='startup'/>");
    cLocationForm* room = OpenRoom();
    cHelpManager* help = nullptr;
    {
        cScopedLock lock(&m_scene->GetSceneLock());
        help = new cHelpManager(nullptr);
        help->GetLinks().SetParent(m_scene->GetRoot(), false);
    }
    help->Show();
    Frame(0.0f);
    Progress()->hintCharge = 1.0f;

    cLocationForm* shelf = room->GetCloseUp("shelf");
    room->OpenCloseUp(shelf);
    Frames(3);
    ASSERT_FALSE(help->IsArmed());
    EXPECT_TRUE(room->UseHint());
    EXPECT_TRUE(help->IsArmed());
    ASSERT_NE(help->GetArrow("rt"), nullptr);
    EXPECT_TRUE(Visible(help->GetArrow("rt")));
    const cVector3d at = help->GetHelpWindow()->GetTransform().GetWorldMatrix().GetTranslation();
    EXPECT_FLOAT_EQ(at.x, 640.0f);
    EXPECT_FLOAT_EQ(at.y, 530.0f);
    EXPECT_TRUE(Visible(shelf));
    EXPECT_FLOAT_EQ(Progress()->hintCharge, 1.0f);

    // Without a close button the close-up closes itself and the hint is not used.
    room->CloseCloseUp();
    Frames(3);
    cLocationForm* drawer = room->GetCloseUp("drawer");
    room->OpenCloseUp(drawer);
    Frames(3);
    EXPECT_FALSE(drawer->UseHint());
    Frames(3);
    EXPECT_FALSE(Visible(drawer));
}

// F5 and F6 in cheat mode go to the neighbouring numbered room through the map's transition.
TEST_F(LocationFormTest, CheatKeysGoToTheNeighbouringRoomThroughTheTransition)
{
    cTestHome::WriteFile("data/numbered.resource", R"(<?xml version="1.0" encoding="utf-8"?>
<resources>
  <resource name="diary" type="scene_resource"><object name="1"/><object name="close"/></resource>
  <resource name="location0" type="scene_resource"><geometry name="wall" model="quad" ignore="true"/></resource>
  <resource name="location1" type="scene_resource"><geometry name="wall" model="quad" ignore="true"/></resource>
  <resource name="location3" type="scene_resource"><geometry name="wall" model="quad" ignore="true"/></resource>
  <resource name="location13" type="scene_resource"><geometry name="wall" model="quad" ignore="true"/></resource>
  <resource name="location14" type="scene_resource"><geometry name="wall" model="quad" ignore="true"/></resource>
</resources>
)");
    for (const char* name : {"location0", "location1", "location3", "location13", "location14"})
        WriteScript(name, "<state name='startup'><state name='main'/></state><state name='main'/>");
    cProfileManager::GetInstance()->SetCheatMode(true);
    const struct
    {
        const char* room;
        int key;
        const char* expected; // the pending room, empty for none
    } cases[] = {
        {"location0", platform::KeyF6, "location1"}, {"location0", platform::KeyF5, ""},
        {"location1", platform::KeyF5, ""},          {"location3", platform::KeyF5, "location2"},
        {"location3", platform::KeyF6, "location4"}, {"location13", platform::KeyF6, "location14"},
        {"location14", platform::KeyF6, ""},         {"location14", platform::KeyF5, "location13"},
    };
    sGameState& game = sGameState::Get();
    for (const auto& c : cases)
    {
        const std::string label = std::string(c.room) + (c.key == platform::KeyF5 ? " F5" : " F6");
        cMapForm* map = nullptr;
        {
            cScopedLock lock(&m_scene->GetSceneLock());
            map = new cMapForm(nullptr);
        }
        cLocationForm* room = OpenRoom(c.room);
        Frames(2);
        // A loader already running keeps the request pending where the test can read it.
        game.loading = true;
        platform::Event key;
        key.type = platform::EventType::KeyDown;
        key.key = c.key;
        cInputManager::GetInstance()->HandleEvent(key);
        Frame();
        key.type = platform::EventType::KeyUp;
        cInputManager::GetInstance()->HandleEvent(key);
        Frame(0.0f);
        EXPECT_EQ(game.pendingLocation, c.expected) << label;
        EXPECT_EQ(Visible(map), *c.expected != 0) << label;
        if (*c.expected)
        {
            EXPECT_TRUE(map->IsTransitionMode()) << label;
            EXPECT_TRUE(game.leaveInstantly) << label;
        }
        game.loading = false;
        game.pendingLocation.clear();
        game.leaveInstantly = false;
        {
            cScopedLock lock(&m_scene->GetSceneLock());
            delete room;
            delete map;
        }
    }
}

TEST_F(LocationFormTest, AmbientPickWithAFixedSeed)
{
    WriteScript("room", "<state name='startup'/>");
    cLocationForm* room = OpenRoom();
    room->SetAmbientPeriod(1.0f);
    room->AddAmbientSound("wind", 0.0f);
    room->AddAmbientSound("gull", 2.0f);
    room->AddAmbientSound("bell", 1.0f);
    room->SetAmbientEnabled(true);
    auto picks = [&]()
    {
        SeedRandom(7);
        room->StepAmbient(100.0f); // the timer starts from the seed too
        std::vector<int> out;
        for (int i = 0; i < 400; ++i)
            if (int picked = room->StepAmbient(0.25f); picked >= 0)
                out.push_back(picked);
        return out;
    };
    const std::vector<int> first = picks();
    // One pick every 0.8 to 1.2 s: about 100 in 100 s.
    EXPECT_GE(first.size(), 80u);
    EXPECT_LE(first.size(), 125u);
    // Weight 0 is never above the threshold; the others are picked alike among the candidates.
    EXPECT_EQ(std::count(first.begin(), first.end(), 0), 0);
    EXPECT_GT(std::count(first.begin(), first.end(), 1), 20);
    EXPECT_GT(std::count(first.begin(), first.end(), 2), 20);
    EXPECT_EQ(picks(), first);
}
} // namespace

// A loader waits until the main thread has drawn its location off screen, every object of it, the
// hidden close-up too, so that the drawing states of the frames that show it are all met while the
// loading screen shows.
TEST_F(LocationFormTest, ALoadedLocationIsDrawnOffScreenBeforeItsFirstFrame)
{
    WriteScript("room", R"(
      <state name='startup'><state name='main'/></state>
      <state name='main'><click><sublocation result='door'><item name='room_closeup'/></sublocation></click></state>)");
    WriteScript("room_closeup", "<state name='startup'/>");
    Mount();
    platform::RecordingRenderDevice* device = cRecordingGraphics::Device();
    ASSERT_NE(device, nullptr);
    device->ClearCalls();
    cLocationLoader::SetWarming(true);
    ASSERT_TRUE(cLocationLoader::Start("room", false));
    cLocationLoader::WaitForLoader();
    cLocationLoader::SetWarming(false);
    const std::vector<platform::RecordedCall> warm = device->GetDraws();
    std::set<std::vector<std::uint32_t>> warmed;
    for (const platform::RecordedCall& draw : warm)
    {
        EXPECT_TRUE(draw.warming);
        warmed.insert(draw.drawingState);
    }
    ASSERT_FALSE(warmed.empty());

    // Handed over, shown, and drawn as the player sees it.
    device->ClearCalls();
    Frames(2, 0.0f);
    auto* room = dynamic_cast<cLocationForm*>(sGameState::Get().mainLocation);
    ASSERT_NE(room, nullptr);
    ASSERT_TRUE(Visible(room));
    cLocationForm* closeUp = room->GetCloseUps().at(0);
    ASSERT_FALSE(Visible(closeUp));
    m_scene->Render();
    const std::vector<platform::RecordedCall> shown = device->GetDraws();
    ASSERT_FALSE(shown.empty());
    // The hidden close-up was drawn off screen too.
    EXPECT_GT(warm.size(), shown.size());
    for (const platform::RecordedCall& draw : shown)
    {
        EXPECT_FALSE(draw.warming);
        EXPECT_TRUE(warmed.count(draw.drawingState)) << "a drawing state first met in a shown frame";
    }

    // The close-up opens: what it draws was met before too.
    Frames(8);
    ClickAt(110, 110);
    Frames(4);
    ASSERT_TRUE(Visible(closeUp));
    device->ClearCalls();
    m_scene->Render();
    const std::vector<platform::RecordedCall> closeUpFrame = device->GetDraws();
    EXPECT_GT(closeUpFrame.size(), shown.size());
    for (const platform::RecordedCall& draw : closeUpFrame)
        EXPECT_TRUE(warmed.count(draw.drawingState)) << "a drawing state first met in a shown frame";
}
