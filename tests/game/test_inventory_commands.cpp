// The inventory, item and aim commands of a location script with the game panel built from a small
// template: the strip and the progress agree, tests read the strip, aims go through the panel, the
// search list gets its lines, "hint" gives the location back, and the panel's hint button and
// cursor item reach the location.
#include "LocationFixture.h"

#include "engine/core/cXmlDocument.h"
#include "engine/math/Random.h"
#include "game/panel/cGamePanel.h"
#include "game/panel/cInventory.h"
#include "game/scenario/cStateDeclaration.h"
#include "game/story/cDialogManager.h"
#include "platform/KeyCodes.h"

#include <string>
#include <vector>

namespace
{
std::string PanelTemplate()
{
    std::string slots;
    for (int i = 0; i < 3; ++i)
        slots += "<inventory name=\"inventory_" + std::to_string(i) +
                 "\" model=\"quad\"><object name=\"count\"/></inventory>";
    return R"(<?xml version="1.0" encoding="utf-8"?>
<resources>
  <resource name="gamepanel" type="scene_resource">
    <object name="slots_parent">)" +
           slots + R"(</object>
    <geometry name="veil" model="quad" visible="false" local="1 0 0 0 1 0 0 0 1 100 100 -10"/>
    <button name="hint_button" model="quad" local="1 0 0 0 1 0 0 0 1 300 400 -10"/><object name="text_aim"/><object name="hint_fx"/><object name="hint_fx_2"/>
    <object name="diary"><object name="lines_parent"><object name="text_items_0"/><object name="text_items_1"/><object name="text_items_2"/></object></object>
  </resource>
  <resource name="shelf" type="scene_resource">
    <object name="text_items_0"/><object name="key1"/><object name="lamp"/><object name="ghost"/>
    <object name="back" background="true"/>
  </resource>
</resources>
)";
}

const char* const kAimTexts = R"(<?xml version="1.0" encoding="utf-8"?>
<texts><group><group name="texts"><group name="aims"><group name="room">
  <phrase name="find_key" text="Find the key"/>
</group></group></group></group></texts>
)";

// Every wrong-click comment, and two dialogues of the room.
std::string Strings()
{
    std::string wrong;
    for (int i = 1; i <= 15; ++i)
        wrong +=
            "<dialog name=\"wrong" + std::to_string(i) + "\"><phrase name=\"hero\" text=\"No.\"/></dialog>";
    return R"(<?xml version="1.0" encoding="utf-8"?>
<texts><group><group name="dialogs">
  <group name="special">)" +
           wrong + R"(</group>
  <group name="room">
    <dialog name="talk"><phrase name="hero" text="Hello."/></dialog>
    <dialog name="other"><phrase name="hero" text="One."/><phrase name="hero" text="Two."/></dialog>
  </group>
</group></group></texts>
)";
}

class InventoryCommandsTest : public LocationFixture
{
protected:
    void SetUp() override
    {
        LocationFixture::SetUp();
        cTestHome::WriteFile("data/panel.resource", PanelTemplate());
        cTestHome::WriteFile("data/texts_aims.xml", kAimTexts);
        cTestHome::WriteFile("data/strings.xml", Strings());
        m_scene->GetTypeRegistry().Register("inventory", &cInventory::Create);
        WriteScript("room", "<state name='startup'/>");
        WriteScript("room_closeup", "<state name='startup'/>");
        room = OpenRoom();
        cTextManager::GetInstance()->LoadTexts(cResourceHandle<cXmlResource>("texts_aims"));
        panel = new cGamePanel(nullptr);
        {
            cScopedLock lock(&m_scene->GetSceneLock());
            panel->GetLinks().SetParent(m_scene->GetRoot(), false);
        }
        panel->Show();
        Frame(0.0f);
    }

    // Runs one script text as the state "t" from the top; single quotes stand for double quotes.
    void Run(const std::string& commands)
    {
        std::string text = "<script><state name='t'>" + commands + "</state></script>";
        std::replace(text.begin(), text.end(), '\'', '"');
        cXmlDocument document;
        ASSERT_TRUE(document.Parse(text));
        room->BuildStates(document.GetRoot());
        room->SetCurrentState("t");
        room->GetState("")->Run();
    }

    // "item:count" for every used slot, in strip order.
    std::string Strip() const
    {
        std::string out;
        for (const cInventory* slot : panel->GetUsedSlots())
            out += (out.empty() ? "" : ",") + slot->GetItemName() + ":" + std::to_string(slot->GetTotal());
        return out;
    }
    static std::string Held()
    {
        std::string out;
        for (const auto& entry : Progress()->inventory)
            out += (out.empty() ? "" : ",") + entry.item + ":" + std::to_string(entry.count);
        return out;
    }

    cLocationForm* room = nullptr;
    cGamePanel* panel = nullptr;
};

TEST_F(InventoryCommandsTest, InventoryCommandsKeepStripAndProgressAlike)
{
    struct sCase
    {
        const char* script;
        const char* strip;
    };
    // Steps in order; after each the strip and the progress hold the same.
    const sCase cases[] = {
        {"<addinventory><item name='key#3'/></addinventory>", "key:3"},
        {"<addinventory><item name='key#'/></addinventory>", "key:3"},
        {"<addinventory><item name='rope#-2'/></addinventory>", "key:3"},
        {"<addinventory><item name=''/></addinventory>", "key:3"},
        {"<addinventory><item name='rope'/></addinventory>", "key:3,rope:1"},
        {"<addinventory><item name='key'/></addinventory>", "key:4,rope:1"},
        {"<dropinventory><item name='ghost'/></dropinventory>", "key:4,rope:1"},
        {"<dropinventory><item name=''/></dropinventory>", "key:4,rope:1"},
        {"<dropinventory><item name='key#2'/></dropinventory>", "key:2,rope:1"},
        {"<dropinventory><item name='key#5'/></dropinventory>", "rope:1"},
        // Everything after the first "#" is the count text.
        {"<addinventory><item name='cup#2#5'/></addinventory>", "rope:1,cup:2"},
    };
    for (const sCase& c : cases)
    {
        Run(c.script);
        EXPECT_EQ(Strip(), c.strip) << c.script;
        EXPECT_EQ(Held(), c.strip) << c.script;
    }
    // Without a clicked object nothing flies.
    EXPECT_FALSE(panel->AreItemsFlying());
}

TEST_F(InventoryCommandsTest, IsInInventoryAsksTheStrip)
{
    Run("<addinventory><item name='key#2'/></addinventory>");
    Run("<addinventory><item name='a'/></addinventory>");
    ASSERT_EQ(Strip(), "key:2,a:1");
    struct sCase
    {
        const char* items;
        bool held;
    };
    const sCase cases[] = {
        {"<item name='key'/>", true},
        {"<item name='key#2'/>", true},
        {"<item name='key#3'/>", false},
        {"<item name='rope'/>", false},
        {"<item name='key'/><item name='rope'/>", false},
        {"<item name='key#1'/><item name='a'/>", true},
        // The count follows the last "#": the item "a#b" is not held.
        {"<item name='a#b#1'/>", false},
        {"<item name='a#1'/>", true},
    };
    cSceneObject* door = room->FindObject("door");
    for (const sCase& c : cases)
    {
        // The if/else idiom: the door shows only on the "true" branch.
        Run(std::string("<hide><item name='door'/><isininventory>") + c.items +
            "<show result='true'><item name='door'/></show></isininventory></hide>");
        EXPECT_EQ(Visible(door), c.held) << c.items;
    }
}

TEST_F(InventoryCommandsTest, PieceFliesFromTheClickedObject)
{
    room->SetLastClickedName("door");
    Run("<addinventory><item name='key'/></addinventory>");
    EXPECT_EQ(Strip(), "key:1");
    EXPECT_TRUE(panel->AreItemsFlying());
    ASSERT_FALSE(panel->GetUsedSlots()[0]->GetFlyIns().empty());
    Frames(20);
    EXPECT_FALSE(panel->AreItemsFlying());
    EXPECT_EQ(Strip(), "key:1");
}

// "delay 0" waits for the panel first: the piece's flight into the strip holds the script.
TEST_F(InventoryCommandsTest, DelayZeroWaitsForAPieceFlyingIn)
{
    cSceneObject* box = room->FindObject("box");
    ASSERT_FALSE(Visible(box));
    room->SetLastClickedName("door");
    Run("<addinventory><item name='key'/><delay><item name='0'/><show><item "
        "name='box'/></show></delay></addinventory>");
    // The frames' script steps go on from the running state.
    room->SetResumeCommand(room->GetState(""));
    ASSERT_TRUE(panel->AreItemsFlying());
    Frames(2);
    EXPECT_TRUE(panel->AreItemsFlying());
    EXPECT_FALSE(Visible(box));
    for (int i = 0; i < 40 && panel->AreItemsFlying(); ++i)
        Frame();
    ASSERT_FALSE(panel->AreItemsFlying());
    Frames(2);
    EXPECT_TRUE(Visible(box));
}

// Opening a close-up takes the room's tooltip away with it.
TEST_F(InventoryCommandsTest, OpeningACloseUpClearsTheTooltip)
{
    MoveTo(150, 150);
    Frame(0.0f);
    ASSERT_EQ(panel->GetTooltip(), u"Door");
    Run("<sublocation><item name='room_closeup'/></sublocation>");
    ASSERT_NE(room->GetOpenCloseUp(), nullptr);
    EXPECT_TRUE(panel->GetTooltip().empty());
}

// A search that reaches its target with names still unfound takes them off the list when it ends.
TEST_F(InventoryCommandsTest, TheEndOfASearchEmptiesTheList)
{
    panel->ShowIspyList("");
    // Three of the four groups on the list's three lines, one to find.
    SeedRandom(1);
    Run("<command><item name='ispy' a='random' b='1' c='9'/><command><item name='ispy' "
        "a='collect'/></command></command>");
    ASSERT_TRUE(sGameState::Get().searchMode);
    ASSERT_EQ(panel->GetItemList().GetEntries().size(), 3u);
    ClickAt(750, 150);
    EXPECT_EQ(room->GetFoundCount(), 1);
    for (int i = 0; i < 40 && sGameState::Get().searchMode; ++i)
        Frame();
    EXPECT_FALSE(sGameState::Get().searchMode);
    EXPECT_TRUE(panel->GetItemList().GetEntries().empty());
    EXPECT_TRUE(panel->GetItemList().GetShownLines().empty());
}

// Cheat F3 ends the search with a close-up open over the room, and the list goes with it.
TEST_F(InventoryCommandsTest, CheatF3EndsTheSearchFromACloseUp)
{
    panel->ShowIspyList("");
    Run("<command><item name='ispy' a='random' b='3' c='9'/><command><item name='ispy' "
        "a='collect'/></command></command>");
    ASSERT_TRUE(sGameState::Get().searchMode);
    ASSERT_FALSE(panel->GetItemList().GetEntries().empty());
    room->OpenCloseUp(room->GetCloseUp("room_closeup"));
    Frames(3);
    ASSERT_NE(room->GetOpenCloseUp(), nullptr);
    cProfileManager::GetInstance()->SetCheatMode(true);
    platform::Event key;
    key.type = platform::EventType::KeyDown;
    key.key = platform::KeyF3;
    cInputManager::GetInstance()->HandleEvent(key);
    Frame();
    key.type = platform::EventType::KeyUp;
    cInputManager::GetInstance()->HandleEvent(key);
    Frame();
    EXPECT_FALSE(sGameState::Get().searchMode);
    EXPECT_TRUE(room->GetActiveIspyGroups().empty());
    EXPECT_TRUE(panel->GetItemList().GetEntries().empty());
}

TEST_F(InventoryCommandsTest, AimsGoThroughThePanel)
{
    Run("<addaim><item name='find_key' arg='3'/><item name='unknown'/></addaim>");
    EXPECT_EQ(Progress()->stateMap["find_key"], 1);
    EXPECT_EQ(Progress()->textMap["find_key"], u"3#Find the key");
    EXPECT_EQ(Progress()->stateMap["unknown"], 1);
    Run("<removeaim><item name='find_key'/><item name='never'/></removeaim>");
    EXPECT_EQ(Progress()->stateMap["find_key"], 2);
    EXPECT_EQ(Progress()->stateMap["never"], 2);
    // Solved before it was added: a later "addaim" changes nothing.
    Run("<addaim><item name='never'/><item name='find_key'/></addaim>");
    EXPECT_EQ(Progress()->stateMap["never"], 2);
    EXPECT_EQ(Progress()->stateMap["find_key"], 2);
}

TEST_F(InventoryCommandsTest, AddItemFillsTheSearchList)
{
    // The list's lines are those of the shown list picture.
    panel->ShowIspyList("");
    Run("<additem><item name='key1'/><item name='key3'/><item name='nothing'/></additem>");
    ASSERT_EQ(room->GetActiveIspyGroups().size(), 2u);
    std::vector<std::string> lines;
    for (const sItemListEntry& entry : panel->GetItemList().GetEntries())
        lines.push_back(entry.text);
    EXPECT_EQ(lines, (std::vector<std::string>{"Key", "key"}));
    // What the list asks for can be found; what it does not stays out of reach.
    EXPECT_TRUE(room->GetLinks().FindChild("key1")->GetProperties().IsEnabled());
    EXPECT_TRUE(room->GetLinks().FindChild("key3")->GetProperties().IsEnabled());
    EXPECT_FALSE(room->GetLinks().FindChild("key2")->GetProperties().IsEnabled());
    // "random" without a number picks nothing; with one it adds unlisted groups.
    Run("<additem><item name='random'/></additem>");
    EXPECT_EQ(room->GetActiveIspyGroups().size(), 2u);
    Run("<additem><item name='random'/><item name='1'/></additem>");
    EXPECT_EQ(room->GetActiveIspyGroups().size(), 3u);
    EXPECT_EQ(panel->GetItemList().GetEntries().size(), 3u);
}

TEST_F(InventoryCommandsTest, HintWithoutItsDialogueGivesTheLocationBack)
{
    panel->SetTooltip(u"Door");
    // No dialogue runs, so it finishes in its first frame with the location enabled again.
    Run("<hint><item name='nothing_to_say'/></hint>");
    EXPECT_TRUE(room->GetProperties().IsEnabled());
    EXPECT_TRUE(panel->GetTooltip().empty());
}

TEST_F(InventoryCommandsTest, PanelReachesTheLocation)
{
    // The cursor item is the panel's.
    Run("<addinventory><item name='key'/></addinventory>");
    EXPECT_EQ(cLocationForm::GetCursorItemName(), "");
    panel->OnSlotClick(panel->GetUsedSlots()[0]);
    EXPECT_EQ(cLocationForm::GetCursorItemName(), "key");

    // The hint button uses the main location's hint: with something to do the charge is spent.
    WriteScript("room", "");
    Run("<click><addinventory result='door'><item name='rope'/></addinventory></click>");
    Progress()->hintCharge = 1.0f;
    panel->OnHintButton(nullptr);
    EXPECT_EQ(Progress()->hintCharge, 0.0f);
    // Nothing to do: the charge stays.
    Run("");
    Progress()->hintCharge = 1.0f;
    panel->OnHintButton(nullptr);
    EXPECT_EQ(Progress()->hintCharge, 1.0f);
}

// The hint button pressed as a player presses it, the pointer on its drawn place and the click
// through the input manager and the scene's input pass: with something to do the charge is spent;
// a click beside it leaves the charge alone.
TEST_F(InventoryCommandsTest, TheHintButtonClickedWhereItIsDrawnSpendsTheCharge)
{
    WriteScript("room", "");
    Run("<click><addinventory result='door'><item name='rope'/></addinventory></click>");
    Progress()->hintCharge = 1.0f;
    Frame(0.0f);
    ClickAt(600, 600);
    EXPECT_EQ(Progress()->hintCharge, 1.0f);
    // The button is a quad of 128 with its corner at (300, 400).
    ClickAt(364, 464);
    EXPECT_EQ(Progress()->hintCharge, 0.0f);
}

// As a player would: the key is taken from the strip by a click on its slot and used on the door by
// a click there. A part of the panel over the door takes the click while it shows, and leaves it to
// the door once it has faded out (the aim line does so after its "task").
TEST_F(InventoryCommandsTest, AnItemTakenFromTheStripIsUsedOnTheObjectClickedWithIt)
{
    Run("<addinventory><item name='key'/></addinventory>");
    cXmlDocument document;
    ASSERT_TRUE(document.Parse(R"(<script><state name="use"><click name="key">
        <dropinventory result="door"><item name="key"/><hide><item name="door"/></hide></dropinventory>
      </click></state></script>)"));
    room->BuildStates(document.GetRoot());
    room->SetCurrentState("use");
    room->SetResumeCommand(room->GetState(""));
    cSceneObject* veil = panel->GetLinks().FindChild("veil");
    ASSERT_NE(veil, nullptr);
    veil->GetProperties().SetVisible(true);
    Frame(0.0f);

    struct
    {
        float alpha;
        bool used;
    } const cases[] = {{1.0f, false}, {0.0f, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.alpha);
        veil->GetTransform().SetColor(1.0f, 1.0f, 1.0f, c.alpha);
        Frame(0.0f);
        ClickAt(50, 50);
        ASSERT_EQ(cLocationForm::GetCursorItemName(), "key");
        // The pointer comes to rest on the door before the click, as a player's does: the panel
        // reads the slot under it in its own input pass, after the location's.
        MoveTo(150, 150);
        Frame(0.0f);
        EXPECT_EQ(panel->IsCursorOverShownPart(), !c.used);
        ClickAt(150, 150);
        EXPECT_EQ(Visible(room->GetLinks().FindChild("door")), !c.used);
        EXPECT_EQ(Strip(), c.used ? "" : "key:1");
        // Used or not, the cursor is empty again.
        EXPECT_EQ(cLocationForm::GetCursorItemName(), "");
    }
}

// The location's input pass runs before the panel's, yet a click belongs to what lies under the
// pointer in the click's own frame: a pointer that leaves a slot for the door and clicks there in
// one frame reaches the door, without an item and with one, and one that comes onto the hint
// button (over the chest) and clicks there in one frame leaves the chest alone.
TEST_F(InventoryCommandsTest, AClickGoesToWhatIsUnderThePointerInItsOwnFrame)
{
    Run("<addinventory><item name='key'/></addinventory>");
    cXmlDocument document;
    ASSERT_TRUE(document.Parse(R"(<script><state name="use">
        <click name="key">
          <dropinventory result="door"><item name="key"/><hide><item name="door"/></hide></dropinventory>
        </click>
        <click>
          <hide result="door"><item name="door"/></hide>
          <hide result="chest"><item name="chest"/></hide>
        </click></state></script>)"));
    room->BuildStates(document.GetRoot());
    room->SetCurrentState("use");
    room->SetResumeCommand(room->GetState(""));
    cSceneObject* door = room->GetLinks().FindChild("door");
    ASSERT_TRUE(Visible(door));
    Frame(0.0f);

    // The pointer rests on the key's slot, which names it; the plain click on the door comes with
    // the move there.
    MoveTo(50, 50);
    Frame(0.0f);
    ASSERT_TRUE(panel->WasClickedThisFrame());
    ClickAt(150, 150);
    EXPECT_FALSE(Visible(door));
    EXPECT_EQ(Strip(), "key:1");

    // The key is taken from its slot; the next click, on the door, comes with the move there.
    door->GetProperties().SetVisible(true);
    Frame(0.0f);
    ClickAt(50, 50);
    ASSERT_EQ(cLocationForm::GetCursorItemName(), "key");
    ASSERT_TRUE(panel->WasClickedThisFrame());
    ClickAt(150, 150);
    EXPECT_FALSE(Visible(door));
    EXPECT_EQ(Strip(), "");
    EXPECT_EQ(cLocationForm::GetCursorItemName(), "");

    // From bare wall onto the hint button in one frame: the chest under it is neither named nor clicked.
    MoveTo(600, 600);
    Frame(0.0f);
    EXPECT_FALSE(panel->WasClickedThisFrame());
    Mouse(platform::EventType::MouseMotion, 310, 410);
    Mouse(platform::EventType::MouseButtonDown, 310, 410);
    Frame();
    EXPECT_TRUE(panel->WasClickedThisFrame());
    EXPECT_EQ(room->GetHoveredName(), "");
    EXPECT_EQ(room->GetClickedName(), "");
    Mouse(platform::EventType::MouseButtonUp, 310, 410);
    Frame(0.0f);
    EXPECT_TRUE(Visible(room->GetLinks().FindChild("chest")));
}

TEST_F(InventoryCommandsTest, IspyStartShowsItsListPictureAndCountsItsItems)
{
    panel->SetTooltip(u"Door");
    // The picture is made while the script is read and shown when the search list opens.
    Run("<command><item name='ispy' a='start' b='shelf'/></command>");
    ASSERT_EQ(panel->GetIspyLists().count("shelf"), 1u);
    cSceneObject* shelf = panel->GetIspyLists().at("shelf");
    EXPECT_TRUE(Visible(shelf));
    EXPECT_EQ(panel->GetItemList().GetSource(), shelf);
    EXPECT_EQ(Progress()->currentSearchList, "shelf");
    // Its children that name a visible hidden item of the room are what the search asks for;
    // lines, backgrounds and names the room lacks are not.
    EXPECT_EQ(room->GetTargetCount(), 2);
    EXPECT_EQ(room->GetActiveIspyGroups().size(), 2u);
    EXPECT_FALSE(Visible(shelf->GetLinks().FindChild("key1")));
    EXPECT_FALSE(Visible(shelf->GetLinks().FindChild("lamp")));
    EXPECT_TRUE(Visible(shelf->GetLinks().FindChild("ghost")));
    EXPECT_TRUE(Visible(shelf->GetLinks().FindChild("back")));
    // The listed items can be found at once, without a script enabling them.
    EXPECT_TRUE(room->GetLinks().FindChild("key1")->GetProperties().IsEnabled());
    EXPECT_TRUE(room->GetLinks().FindChild("lamp")->GetProperties().IsEnabled());
    EXPECT_FALSE(room->GetLinks().FindChild("key3")->GetProperties().IsEnabled());
    EXPECT_TRUE(panel->GetTooltip().empty());
    Frame(0.0f);
    EXPECT_EQ(shelf->GetParent(), panel->GetLinks().FindChild("diary"));
    // The picture goes with the command that asked for it.
    Run("");
    EXPECT_EQ(panel->GetIspyLists().count("shelf"), 0u);
}

TEST_F(InventoryCommandsTest, PanelActionsReachThePanel)
{
    Frames(3);
    ASSERT_EQ(panel->GetState(), cGameWindow::kWorking);
    Run("<command><item name='hide_panel'/></command>");
    EXPECT_FALSE(Progress()->panelShown);
    Frames(5);
    EXPECT_FALSE(Visible(panel));
    Run("<command><item name='show_panel'/></command>");
    EXPECT_TRUE(Progress()->panelShown);
    EXPECT_TRUE(Visible(panel));

    // The cursor carries the door, and lets it go.
    Run("<command><item name='add_to_cursor' a='door'/></command>");
    EXPECT_EQ(Progress()->cursorObjects, (std::vector<std::string>{"door"}));
    Run("<command><item name='remove_cursor'/></command>");
    EXPECT_TRUE(Progress()->cursorObjects.empty());

    // Two pieces become one; without items nothing happens.
    Run("<addinventory><item name='rope'/></addinventory>");
    Run("<addinventory><item name='hook'/></addinventory>");
    Run("<command><item name='combine'/></command>");
    EXPECT_EQ(Strip(), "rope:1,hook:1");
    Run("<command><item name='combine' a='grapple' b='rope' c='hook'/></command>");
    Frames(16, 0.125f);
    EXPECT_EQ(Strip(), "grapple:1");
}

TEST_F(InventoryCommandsTest, ComicsClearTheTooltip)
{
    panel->SetTooltip(u"Door");
    Run("<command><item name='comics' a='strip'/></command>");
    EXPECT_TRUE(panel->GetTooltip().empty());
}

TEST_F(InventoryCommandsTest, HoverSetsTheTooltipAndAFoundItemFliesToTheList)
{
    MoveTo(150, 150);
    Frame(0.0f);
    EXPECT_EQ(panel->GetTooltip(), u"Door");
    MoveTo(950, 700);
    Frame(0.0f);
    EXPECT_TRUE(panel->GetTooltip().empty());

    panel->ShowIspyList("");
    // The list has three lines for the room's four groups: the draw decides which are listed.
    SeedRandom(1);
    Run("<command><item name='ispy' a='random' b='0' c='9'/><command><item name='ispy' "
        "a='collect'/></command></command>");
    ASSERT_TRUE(sGameState::Get().searchMode);
    ClickAt(750, 150);
    EXPECT_EQ(room->GetFoundCount(), 1);
    // The find crosses its line off.
    bool crossed = false;
    for (const sItemListEntry& entry : panel->GetItemList().GetEntries())
        crossed |= entry.text == "key" && entry.count == 0;
    EXPECT_TRUE(crossed);
}

// While the script waits for the room to settle (a fade here), a plain click is kept and taken by
// the state's next run once the room has settled, unless what was clicked is gone by then; a click
// made with an item is answered at once, and the item goes back to the strip.
TEST_F(InventoryCommandsTest, AClickMadeWhileTheRoomSettlesIsTakenOnceItHasSettled)
{
    Run("<addinventory><item name='key'/></addinventory>");
    cXmlDocument document;
    ASSERT_TRUE(document.Parse(R"(<script>
        <state name="settle"><hidefade><item name="key3"/>
          <delay><item name="0"/><hide><item name="box"/><state name="use"/></hide></delay>
        </hidefade></state>
        <state name="use">
          <click name="key">
            <dropinventory result="door"><item name="key"/><hide><item name="door"/></hide></dropinventory>
          </click>
          <click>
            <hide result="door"><item name="door"/></hide>
            <hide result="box"><item name="chest"/></hide>
          </click>
        </state></script>)"));
    room->BuildStates(document.GetRoot());
    cSceneObject* door = room->GetLinks().FindChild("door");
    cSceneObject* box = room->GetLinks().FindChild("box");
    cSceneObject* chest = room->GetLinks().FindChild("chest");
    cSceneObject* fading = room->GetLinks().FindChild("key3");

    struct
    {
        const char* name;
        float x, y; // where the click falls: the door or the box
        bool withKey;
        bool doorShown, chestShown;
    } const cases[] = {
        {"a plain click on the door", 180, 180, false, false, true},
        {"a plain click on what the settling hides", 380, 180, false, true, true},
        {"the key used on the door", 180, 180, true, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (cSceneObject* object : {door, box, chest, fading})
        {
            object->GetProperties().SetVisible(true);
            object->GetTransform().SetColor(1.0f, 1.0f, 1.0f, 1.0f);
        }
        for (cSceneObject* object : {door, box, chest})
            object->GetProperties().SetEnabled(true);
        room->SetCurrentState("settle");
        room->SetResumeCommand(room->GetState(""));
        Frame(0.0f);
        if (c.withKey)
        {
            ClickAt(50, 50);
            ASSERT_EQ(cLocationForm::GetCursorItemName(), "key");
            MoveTo(c.x, c.y);
            Frame(0.0f);
        }
        // The fade of half a second runs: the click falls while the room settles.
        ASSERT_TRUE(room->GetActivity().IsBusy());
        ClickAt(c.x, c.y);
        ASSERT_TRUE(room->GetActivity().IsBusy());
        EXPECT_TRUE(Visible(door));
        Frames(8);
        ASSERT_EQ(room->GetCurrentStateName(), "use");
        EXPECT_FALSE(Visible(box));
        EXPECT_EQ(Visible(door), c.doorShown);
        EXPECT_EQ(Visible(chest), c.chestShown);
        // The key is never used here: it is back in the strip.
        EXPECT_EQ(Strip(), "key:1");
        EXPECT_EQ(cLocationForm::GetCursorItemName(), "");
    }
}

TEST_F(InventoryCommandsTest, AnItemWhereNoCommandWantsItEarnsACommentAndDialoguesFollowTheirAlias)
{
    Run("<addinventory><item name='key'/></addinventory>");
    panel->OnSlotClick(panel->GetUsedSlots()[0]);
    ASSERT_EQ(cLocationForm::GetCursorItemName(), "key");
    cDialogManager* dialogs = nullptr;
    {
        cScopedLock lock(&m_scene->GetSceneLock());
        dialogs = new cDialogManager(nullptr);
    }
    dialogs->Show();
    Frame(0.0f);
    // Only the chest takes a plain click; the door is clicked with the key on the cursor.
    cXmlDocument document;
    ASSERT_TRUE(document.Parse(
        R"(<script><state name="w"><click><hide result="chest"><item name="chest"/></hide></click></state></script>)"));
    room->BuildStates(document.GetRoot());
    room->SetCurrentState("w");
    room->SetResumeCommand(room->GetState(""));
    ASSERT_FALSE(dialogs->IsBusy());
    ClickAt(150, 150);
    EXPECT_TRUE(dialogs->IsBusy());
    EXPECT_EQ(dialogs->GetShownSpeakers().size(), 1u);
    // The unused key went back to the strip.
    EXPECT_EQ(cLocationForm::GetCursorItemName(), "");

    dialogs->HideSpeakerWindows();
    Run("<changedialog><item name='talk'/><item name='x'/><item name='other'/></changedialog>");
    Run("<hint><item name='talk'/></hint>");
    EXPECT_EQ(dialogs->GetQueue().size(), 2u);
}
} // namespace
