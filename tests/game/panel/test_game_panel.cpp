// The game panel on the recording device with a small "gamepanel" template: the strip and its
// service, combining, the aims window by count, the hint charge, the tooltip near the edges, the
// search-list flights, and templates or effects that are missing.
#include "PanelFixture.h"

#include "engine/core/TextUtils.h"
#include "engine/graphics/cGraphics.h"
#include "engine/graphics/sRenderState.h"
#include "engine/math/cBoundingBox.h"
#include "engine/models/cModel.h"
#include "engine/models/cModelInstance.h"
#include "engine/particles/cParticleSystem.h"
#include "engine/profiles/cProfileManager.h"
#include "engine/resources/cTextManager.h"
#include "engine/resources/cXmlResource.h"
#include "engine/scene/cSceneControllerBase.h"
#include "engine/scene/cSceneManager.h"
#include "engine/widgets/WidgetTypes.h"
#include "engine/windows/cOptionsMenu.h"
#include "game/cGameProgress.h"
#include "game/panel/cGamePanel.h"
#include "game/panel/cInventory.h"
#include "game/sGameState.h"

#include <memory>

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

namespace
{
// Builds count sibling elements named prefix0, prefix1 and so on; a count of 0 gives an empty
// string. Inner and attributes are pasted in unescaped, so the caller must pass well-formed XML.
// For example ("object", "text_items_", 2) gives objects text_items_0 and text_items_1.
std::string Numbered(const std::string& element, const std::string& prefix, int count,
                     const std::string& inner = "", const std::string& attributes = "")
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += "<" + element + " name=\"" + prefix + std::to_string(i) + "\" " + attributes + ">" + inner +
               "</" + element + ">";
    return out;
}

// Assembles three resources in one file: the panel, a second search list "shelf_list" with a
// "lamp" of its own, and the options window with its two sliders. The child names must match the
// paths the tests look up, such as "diary/lines_parent/lamp".
std::string PanelTemplate()
{
    std::string slots;
    // Slot i stands at local x 80 * i under a parent at x 100, so the home places in the world are
    // 100, 180, 260 and so on up to 500. The position checks in the tests are computed from these
    // numbers.
    for (int i = 0; i < 6; ++i)
        slots += "<inventory name=\"inventory_" + std::to_string(i) +
                 "\" model=\"key\" local=\"1 0 0 0 1 0 0 0 1 " + std::to_string(80 * i) +
                 " 0 0\"><object name=\"count\"/></inventory>";
    std::string windows;
    // Five windows, objectives_00 to objectives_04, each with the same five text lines. Five lines
    // are fewer than the six aims one test adds, which is how the cut-off of the list gets
    // checked.
    for (int i = 0; i < 5; ++i)
        windows += "<object name=\"objectives_0" + std::to_string(i) + "\">" +
                   Numbered("object", "text_aim_", 5) + "</object>";
    return R"(<?xml version="1.0" encoding="utf-8"?>
<resources>
  <resource name="gamepanel" type="scene_resource">
    <object name="slots_parent" local="1 0 0 0 1 0 0 0 1 100 700 0">)" +
           slots + R"(</object>
    <object name="menu_button"/><object name="hint_button"/><object name="room_button"/>
    <object name="button_aims_back"><object name="aims"/></object>
    <object name="objectives"/>)" +
           windows + R"(
    <object name="text_aim"/><object name="orvella_get_aim"/><object name="orvella_solve_aim"/>
    <object name="hint_fx"/><object name="hint_fx_2"/>
    <object name="clothes"><object name="coat" hall="true"/><object name="hat" attic="true"/></object>
    <object name="diary"><object name="lines_parent">)" +
           Numbered("object", "text_items_", 4) +
           R"(<object name="lamp" local="1 0 0 0 1 0 0 0 1 300 200 0"/></object></object>
  </resource>
  <resource name="shelf_list" type="scene_resource">)" +
           Numbered("object", "text_items_", 2) +
           R"(<object name="lamp" local="1 0 0 0 1 0 0 0 1 200 100 0"/></resource>
  <resource name="options" type="scene_resource"><object name="window_options">
    <slider name="music" min="0" max="100"/><slider name="sound" min="0" max="100"/>
  </object></resource>
</resources>
)";
}

// Holds a phrase for "key" alone; the tooltip expected when the pointer selects that slot comes
// from here.
const char* const kPanelTexts = R"(<?xml version="1.0" encoding="utf-8"?>
<texts><group><group name="texts"><group name="default"><group name="inventory">
  <phrase name="key" text="An old key"/>
</group></group></group></group></texts>
)";

// Adds to PanelFixture a selected profile, its progress and a shown panel in the scene tree. Tests
// act on the panel directly and check both what it shows and what it wrote to the progress, since
// the two can differ.
class GamePanelTest : public PanelFixture
{
protected:
    // PanelFixture::SetUp calls this before it mounts "data", so the files are in place when the
    // group is read. Writing them later, in this class's SetUp, would come after the mount.
    void WriteExtraData() override
    {
        cTestHome::WriteFile("data/panel.resource",
                             UseFullTemplate() ? PanelTemplate() : std::string(R"(<?xml version="1.0"?>
<resources><resource name="gamepanel" type="scene_resource"><object name="hint_button"/></resource></resources>
)"));
        cTestHome::WriteFile("data/texts_panel.xml", kPanelTexts);
    }
    // Read while the files are being written, so a subclass picks its template by overriding this
    // and needs no SetUp of its own.
    virtual bool UseFullTemplate() const { return true; }

    // The order matters: the base mounts the data, then texts are loaded, a profile is created and
    // selected, and only then is the panel built, because it works on the current profile's
    // progress.
    void SetUp() override
    {
        PanelFixture::SetUp();
        cTextManager::GetInstance()->LoadTexts(cResourceHandle<cXmlResource>("texts_panel"));
        cProfileManager* profiles = cProfileManager::GetInstance();
        profiles->Init(&cGameProgress::Create, nullptr, cGameProgress::kProfileVersion);
        ASSERT_TRUE(profiles->CreateProfile(u"Tester"));
        ASSERT_TRUE(profiles->SelectProfile(u"Tester"));
        progress = cGameProgress::GetCurrent();
        ASSERT_NE(progress, nullptr);
        // Keeps what the constructor logs, so that a test can check it after SetUp has returned.
        // The capture must end before a test starts another, as googletest allows one stderr
        // capture at a time.
        CaptureStderr();
        panel = new cGamePanel(nullptr);
        constructionLog = GetCapturedStderr();
        cSceneManager* scene = cSceneManager::GetInstance();
        // The parent change is queued, so a scene update follows before Show. Both updates here
        // have zero length, so each test starts with no time elapsed.
        scene->QueueSetParent(panel, scene->GetRoot(), cSceneEventHandler());
        scene->Update(0.0f);
        panel->Show();
        scene->Update(0.0f);
    }

    // One scene frame; the panel updates only while it is shown.
    void Steps(int n, float dt)
    {
        for (int i = 0; i < n; ++i)
            cSceneManager::GetInstance()->Update(dt);
    }
    // Returns -1 when there is no entry, which keeps "entry removed" apart from "entry left with a
    // count of 0". The removal tests depend on that difference.
    i32 ProgressCount(const std::string& item) const
    {
        for (const auto& entry : progress->inventory)
            if (entry.item == item)
                return entry.count;
        return -1;
    }
    // A wrong path gives the text "<missing>", so the comparison in the test fails with a readable
    // value and no null pointer is followed.
    std::string Text(const std::string& path)
    {
        cSceneObject* object = panel->GetLinks().FindByPath(path);
        return object ? object->GetProperties().GetProperty("text") : "<missing>";
    }
    // Lists item names in the order of the used slots, which is left to right along the strip;
    // comparing the whole vector checks contents and order together.
    std::vector<std::string> UsedItems() const
    {
        std::vector<std::string> out;
        for (const cInventory* slot : panel->GetUsedSlots())
            out.push_back(slot->GetItemName());
        return out;
    }

    // The selected profile's own progress object, not a copy: tests edit it to set up a state, and
    // the panel's changes show in it at once.
    cGameProgress* progress = nullptr;
    cGamePanel* panel = nullptr;
    std::string constructionLog;
};

TEST_F(GamePanelTest, BuildsFromTheTemplate)
{
    EXPECT_EQ(sGameState::Get().gamePanel, panel);
    EXPECT_TRUE(sGameState::Get().panelExists);
    EXPECT_EQ(panel->GetFreeSlots().size(), 6u);
    EXPECT_EQ(panel->GetSortKey(), 100);
    // One entry for each effect in kEffectsDesc: "fly_effect", "ispy" and "diary_enable".
    EXPECT_EQ(panel->GetEffects().GetTable().size(), 3u);
    EXPECT_EQ(panel->GetIspyLists().at(""), panel->GetLinks().FindByPath("diary/lines_parent"));
    // "coat" carries the attribute hall="true" in the template, and the room's name passed here
    // selects objects by that attribute.
    panel->ShowRoomObjects("hall");
    EXPECT_TRUE(panel->GetLinks().FindByPath("clothes/coat")->GetProperties().IsVisible());
}

// The panel's menu button opens the options with the volumes the configuration holds.
TEST_F(GamePanelTest, MenuButtonShowsTheConfiguredVolumes)
{
    cOptionsMenu* options = panel->GetOptionsWindow();
    ASSERT_NE(options, nullptr);
    Steps(1, 0.0f);
    const struct
    {
        const char* music;
        const char* sound;
        const char* musicCur;
        const char* soundCur;
    } cases[] = {{"1.0", "1.0", "100", "100"}, {"0.6", "0.25", "60", "25"}, {"0", "0.5", "0", "50"}};
    for (const auto& c : cases)
    {
        cConfig::GetInstance()->SetValue("music_volume", c.music);
        cConfig::GetInstance()->SetValue("sound_volume", c.sound);
        panel->OnMenuButton(nullptr);
        Steps(1, 0.0f);
        EXPECT_TRUE(options->GetProperties().IsVisible()) << c.music;
        cSceneObject* music = options->GetLinks().FindByPath("window_options/music");
        cSceneObject* sound = options->GetLinks().FindByPath("window_options/sound");
        ASSERT_NE(music, nullptr);
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(music->GetProperties().GetProperty("cur"), c.musicCur) << c.music;
        EXPECT_EQ(sound->GetProperties().GetProperty("cur"), c.soundCur) << c.sound;
        // Showing the values writes none back.
        EXPECT_EQ(cConfig::GetInstance()->GetValue("music_volume"), c.music);
        // The qualified name calls cGameWindow's Hide itself, past any override in cOptionsMenu.
        // The steps after it give the window one second of scene time before the next case opens
        // it again.
        panel->GetOptionsWindow()->cGameWindow::Hide();
        Steps(10, 0.1f);
    }
}

// Follows one strip through stacking, ignored calls, over-removal and the slide that closes the
// gap, checking the progress beside the slots at each stage.
TEST_F(GamePanelTest, AddRemoveAndSlideLeft)
{
    panel->AddInventoryItem(cMatrix::Identity, "key", 1, false);
    panel->AddInventoryItem(cMatrix::Identity, "rope", 2, false);
    panel->AddInventoryItem(cMatrix::Identity, "cup", 1, false);
    // The second "key" joins the slot that already holds one: its total becomes 2, no fourth slot
    // is used and the order stays as it was.
    panel->AddInventoryItem(cMatrix::Identity, "key", 1, false);
    EXPECT_EQ(UsedItems(), (std::vector<std::string>{"key", "rope", "cup"}));
    EXPECT_EQ(panel->GetUsedSlots()[0]->GetTotal(), 2);
    EXPECT_EQ(ProgressCount("key"), 2);
    // The count asked for is a minimum: with two ropes in the slot, 2 is satisfied and 3 is not.
    EXPECT_TRUE(panel->HasInventoryItem("rope", 2));
    EXPECT_FALSE(panel->HasInventoryItem("rope", 3));
    // New items stand at their home places along the strip.
    Steps(1, 0.0f);
    // The third slot: strip at 100 plus local 160 gives 260.
    EXPECT_FLOAT_EQ(panel->GetUsedSlots()[2]->GetTransform().GetWorldMatrix().GetTranslation().x, 260.0f);

    // Zero pieces, an item the strip does not show and the empty name change nothing.
    panel->AddInventoryItem(cMatrix::Identity, "ghost", 0, false);
    panel->RemoveInventoryItem("ghost", 1);
    panel->RemoveInventoryItem("", 1);
    EXPECT_EQ(ProgressCount("ghost"), -1);
    EXPECT_EQ(panel->GetUsedSlots().size(), 3u);

    // Removing more than the slot holds frees it; the slots to its right slide left.
    panel->RemoveInventoryItem("key", 5);
    EXPECT_EQ(ProgressCount("key"), -1);
    EXPECT_EQ(UsedItems(), (std::vector<std::string>{"rope", "cup"}));
    // Two of the six slots are still in use, so the freed one has gone back to the free list.
    EXPECT_EQ(panel->GetFreeSlots().size(), 4u);
    // The slide is already running when the removal returns, before any scene step.
    EXPECT_TRUE(panel->AreSlotsSliding());
    // Six steps of 0.125 s give 0.75 s, enough for the slide to finish: "rope" goes from 180 to
    // 100 and "cup" from 260 to 180.
    Steps(6, 0.125f);
    EXPECT_FALSE(panel->AreSlotsSliding());
    EXPECT_FLOAT_EQ(panel->GetUsedSlots()[0]->GetTransform().GetWorldMatrix().GetTranslation().x, 100.0f);
    EXPECT_FLOAT_EQ(panel->GetUsedSlots()[1]->GetTransform().GetWorldMatrix().GetTranslation().x, 180.0f);
}

TEST_F(GamePanelTest, SlidesFollowThePanelMovedInDepth)
{
    panel->AddInventoryItem(cMatrix::Identity, "key", 1, false);
    panel->AddInventoryItem(cMatrix::Identity, "rope", 1, false);
    // The panel is brought in front of a location after it was built.
    panel->GetTransform().SetLocalMatrix(cMatrix(cVector3d(0.0f, 0.0f, -1185.0f)));
    Steps(1, 0.0f);
    panel->RemoveInventoryItem("key", 1);
    Steps(6, 0.125f);
    const cInventory* rope = panel->GetUsedSlots()[0];
    const cVector3d at = rope->GetTransform().GetWorldMatrix().GetTranslation();
    EXPECT_FLOAT_EQ(at.x, 100.0f);
    EXPECT_NEAR(at.z, -1185.0f, 1e-3f);
    // The item stands on the middle of the slot's shape, at the slot's depth.
    const cVector3d centre = rope->GetSlotCentre();
    EXPECT_NEAR(centre.z, at.z, 1e-3f);
    // The cast is needed only because the slot is held through a const pointer here; nothing is
    // changed through it.
    cModelInstance* mesh = const_cast<cInventory*>(rope)->GetController()->GetModelInstance();
    ASSERT_NE(mesh, nullptr);
    if (mesh->GetModel())
    {
        cVector3d box;
        mesh->GetModel()->GetBoundingBox().GetCenter(&box);
        // Adding the box centre to the slot's position is enough because the template gives the
        // slots and the strip no rotation or scale.
        EXPECT_NEAR(centre.x, at.x + box.x, 1e-3f);
        EXPECT_NEAR(centre.y, at.y + box.y, 1e-3f);
    }
}

// Seven different items for six slots. The seventh is counted in the progress but gets no slot,
// and HasInventoryItem answers from the strip, so it reports false for an item the progress does
// hold.
TEST_F(GamePanelTest, FullStripKeepsTheItemInTheProgressOnly)
{
    for (const char* item : {"a", "b", "c", "d", "e", "f", "g"})
        panel->AddInventoryItem(cMatrix::Identity, item, 1, false);
    EXPECT_EQ(panel->GetUsedSlots().size(), 6u);
    EXPECT_EQ(ProgressCount("g"), 1);
    EXPECT_FALSE(panel->HasInventoryItem("g", 1));
}

TEST_F(GamePanelTest, CursorItemPickAndDrop)
{
    panel->AddInventoryItem(cMatrix::Identity, "key", 1, false);
    panel->AddInventoryItem(cMatrix::Identity, "rope", 1, false);
    panel->OnSlotClick(panel->GetUsedSlots()[0]);
    EXPECT_EQ(panel->GetCursorItemName(), "key");
    EXPECT_TRUE(panel->WasClickedThisFrame());
    // A second pick while one is held does nothing; the pick of this frame survives a drop.
    panel->OnSlotClick(panel->GetUsedSlots()[1]);
    EXPECT_EQ(panel->GetCursorItemName(), "key");
    panel->DropCursorItem();
    EXPECT_EQ(panel->GetCursorItemName(), "key");
    // HandleInput ends the frame in which the click was made. After it the same DropCursorItem
    // call that was ignored above really empties the cursor.
    panel->HandleInput();
    panel->DropCursorItem();
    EXPECT_EQ(panel->GetCursorItemName(), "");
    EXPECT_EQ(panel->GetCursorItemModel(), nullptr);
    // The strip keeps showing it; hovering names it.
    EXPECT_EQ(panel->GetUsedSlots().size(), 2u);
    panel->OnSlotSelect(panel->GetUsedSlots()[0]);
    EXPECT_EQ(panel->GetTooltip(), u"An old key");
}

TEST_F(GamePanelTest, CombineThreeIntoOne)
{
    for (const char* item : {"rope", "key", "hook", "cup"})
        panel->AddInventoryItem(cMatrix::Identity, item, 1, false);
    Steps(1, 0.0f);
    // An empty list must be accepted and change nothing.
    panel->CombineItems({});
    // The key "item" repeats, so the order of the pairs carries the meaning: the first names the
    // result and the rest are used up. The ingredients are deliberately listed in another order
    // than they have on the strip.
    panel->CombineItems({{"item", "grapple"}, {"item", "rope"}, {"item", "hook"}, {"item", "key"}});
    // The progress changes at once, before any step; the strip catches up only while the animation
    // runs.
    EXPECT_EQ(ProgressCount("grapple"), 1);
    EXPECT_EQ(ProgressCount("rope"), -1);
    EXPECT_EQ(ProgressCount("hook"), -1);
    Steps(10, 0.125f);
    // The result takes the leftmost place and "cup", which was not an ingredient, stays behind it.
    EXPECT_EQ(UsedItems(), (std::vector<std::string>{"grapple", "cup"}));
    EXPECT_EQ(panel->GetUsedSlots()[0]->GetTotal(), 1);
    Steps(6, 0.125f);
    // "cup" began in the fourth slot at 100 + 3 * 80 = 340 and ends in the second at 180.
    EXPECT_FLOAT_EQ(panel->GetUsedSlots()[1]->GetTransform().GetWorldMatrix().GetTranslation().x, 180.0f);
}

TEST_F(GamePanelTest, RestoredProgressAndStripAgree)
{
    // A restore adds every saved entry again without flight; no zero entry makes a ghost slot.
    progress->inventory = {{"key", 2}, {"rope", 1}};
    panel->ResetInventory();
    // A copy is needed because AddInventoryItem writes into progress->inventory; looping over the
    // live list while it is refilled would not work. Clearing the list first keeps the counts from
    // being added twice.
    const auto saved = progress->inventory;
    progress->inventory.clear();
    for (const auto& entry : saved)
        panel->AddInventoryItem(cMatrix::Identity, entry.item, entry.count, false);
    EXPECT_EQ(progress->inventory, saved);
    EXPECT_EQ(UsedItems(), (std::vector<std::string>{"key", "rope"}));
    panel->RemoveInventoryItem("rope", 1);
    EXPECT_EQ(UsedItems(), (std::vector<std::string>{"key"}));
    // The entry for "rope" is gone altogether, not kept with a count of 0, so a later restore has
    // nothing to make an empty slot from.
    EXPECT_EQ(progress->inventory.size(), 1u);
}

TEST_F(GamePanelTest, AimsWindowByCount)
{
    struct sCase
    {
        int aims;
        const char* window;
        std::vector<std::string> lines;
    };
    // The window depends on how many aims are active: one aim opens objectives_02, two open
    // objectives_01 and six open objectives_04. With six, only the first five in list order are
    // shown, so "aim 5" is left out.
    const sCase cases[] = {
        {1, "objectives_02", {"aim 0"}},
        {2, "objectives_01", {"aim 0", "aim 10"}},
        {6, "objectives_04", {"aim 0", "aim 10", "aim 2", "aim 3", "aim 4"}},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.aims);
        progress->stateMap.clear();
        progress->textMap.clear();
        // Numbers order the list by their digits: "10" before "2".
        const int numbers[] = {1, 10, 2, 3, 4, 5};
        // The aim at index 1 gets the number 10 and the text "aim 10". Sorted as digits the
        // numbers run 1, 10, 2, 3, 4, 5; sorted by value, 10 would come last and be the one cut
        // off.
        for (int i = 0; i < c.aims; ++i)
            panel->AddAim("aim" + std::to_string(i), u"aim " + ToUtf16(std::to_string(i == 1 ? 10 : i)),
                          numbers[i]);
        // The single line on the panel shows the aim added last: "aim 0" for one aim, "aim 10" for
        // two and "aim 5" for six.
        EXPECT_EQ(Text("text_aim"), "aim " + std::to_string(c.aims == 1       ? 0
                                                            : c.aims - 1 == 1 ? 10
                                                                              : c.aims - 1));
        panel->OnAimsButton();
        EXPECT_TRUE(panel->GetLinks().FindChild(c.window)->GetProperties().IsVisible());
        EXPECT_EQ(panel->GetShownAims(), c.lines);
        EXPECT_EQ(Text(std::string(c.window) + "/text_aim_0"), c.lines[0]);
        // Closes the window directly and not with OnAimsButton, since closing by the button starts
        // a 0.3 s lock and no time passes before the next case presses it again.
        panel->SetModal(false);
    }
}

TEST_F(GamePanelTest, AimsOpenModalAndCloseWithALock)
{
    // With no aims in the progress the button opens nothing.
    panel->OnAimsButton();
    EXPECT_NE(cSceneManager::GetInstance()->GetTopModalWindow(), panel);
    progress->stateMap["find_key"] = 0;
    panel->AddAim("find_key", u"Find the key", 0);
    // Adding an aim moves its state from 0 to 1, active; 2, further down, means solved.
    EXPECT_EQ(progress->stateMap["find_key"], 1);
    panel->OnAimsButton();
    EXPECT_EQ(cSceneManager::GetInstance()->GetTopModalWindow(), panel);
    EXPECT_TRUE(panel->IsObjectivesVisible());
    panel->OnAimsButton();
    EXPECT_NE(cSceneManager::GetInstance()->GetTopModalWindow(), panel);
    EXPECT_FLOAT_EQ(panel->GetAimsLock(), 0.3f);
    // Locked for 0.3 s.
    panel->OnAimsButton();
    EXPECT_NE(cSceneManager::GetInstance()->GetTopModalWindow(), panel);
    // Three steps make 0.375 s, just past the 0.3 s lock, so the next press opens the window
    // again.
    Steps(3, 0.125f);
    panel->OnAimsButton();
    EXPECT_EQ(cSceneManager::GetInstance()->GetTopModalWindow(), panel);
    // Solving an aim that was never added stores it as solved.
    panel->SolveAim("never");
    EXPECT_EQ(progress->stateMap["never"], 2);
    // A missing text is logged and the aim is active all the same.
    CaptureStderr();
    panel->AddAim("no_text", u"", 0);
    EXPECT_NE(GetCapturedStderr().find("Aim 'no_text' not found."), std::string::npos);
    EXPECT_EQ(progress->stateMap["no_text"], 1);
}

TEST_F(GamePanelTest, ShowAddsTheSavedAimsAgain)
{
    progress->stateMap["open_door"] = 1;
    // The saved text carries the aim's number before the "#". Show must split the two, so the line
    // reads "Open the door" without "3#".
    progress->textMap["open_door"] = u"3#Open the door";
    panel->Show();
    EXPECT_EQ(progress->stateMap["open_door"], 1);
    EXPECT_EQ(Text("text_aim"), "Open the door");
    EXPECT_EQ(panel->GetLinks().FindChild("text_aim")->GetSortKey(), 10);
}

TEST_F(GamePanelTest, HintChargeFillsInFiftySeconds)
{
    progress->hintCharge = 0.0f;
    Steps(1, 0.0f);
    // 50 s of steps of 1/64 s fill it.
    Steps(50 * 64 - 10, 1.0f / 64.0f);
    EXPECT_LT(progress->hintCharge, 1.0f);
    EXPECT_GT(progress->hintCharge, 0.99f);
    EXPECT_FALSE(panel->GetLinks().FindChild("hint_button")->GetProperties().IsEnabled());
    // This makes 3210 steps, ten more than needed: the charge must stop at 1 and not run on to
    // about 1.003.
    Steps(20, 1.0f / 64.0f);
    EXPECT_FLOAT_EQ(progress->hintCharge, 1.0f);
    EXPECT_TRUE(panel->GetLinks().FindChild("hint_button")->GetProperties().IsEnabled());
    // A full charge is not enough by itself; the button also needs the hint to be allowed.
    panel->SetHintAllowed(false);
    Steps(1, 1.0f / 64.0f);
    EXPECT_FALSE(panel->GetLinks().FindChild("hint_button")->GetProperties().IsEnabled());
}

TEST_F(GamePanelTest, TooltipIsLaidOutOncePerText)
{
    const u32 before = panel->GetTooltipLayoutCount();
    panel->SetTooltip(u"A door");
    panel->SetTooltip(u"A door");
    // Setting the same text twice costs one layout. Clearing the text afterwards is a change too
    // and counts as another.
    EXPECT_EQ(panel->GetTooltipLayoutCount(), before + 1);
    panel->SetTooltip(u"");
    EXPECT_EQ(panel->GetTooltipLayoutCount(), before + 2);
}

TEST(GamePanelTooltip, StaysOnScreenNearTheEdges)
{
    struct sCase
    {
        f32 x, y, width;
        cVector3d at;
    };
    // Two rules are at work. Below y 730 the label moves 40 right and 50 up: 731 gives (140, 681),
    // while 730 itself stays put. The right end may not pass x 1000: 900 + 200 is too far, so x
    // becomes 800. The fifth case needs both rules and gives (800, 710).
    const sCase cases[] = {
        {100, 100, 200, {100, 100, 0}}, {100, 731, 200, {140, 681, 0}}, {100, 730, 200, {100, 730, 0}},
        {900, 100, 200, {800, 100, 0}}, {900, 760, 200, {800, 710, 0}}, {1020, 400, 0, {1000, 400, 0}},
    };
    for (const sCase& c : cases)
        EXPECT_EQ(cGamePanel::PlaceTooltip(c.x, c.y, c.width), c.at) << c.x << ", " << c.y;
}

TEST_F(GamePanelTest, FoundObjectsFlyToTheList)
{
    panel->ShowIspyList("");
    // "cup_1" becomes a text line of the list, while "lamp" below is a picture in it. That
    // difference decides which kind of flight FlyToPanel starts.
    panel->AddIspyItem("cup_1", u"Cup");
    const cModelInstance found;
    // On a line: the "ispy" effect plays where the object was found.
    panel->FlyToPanel("cup_1", cMatrix(cVector3d(500.0f, 300.0f, -100.0f)), &found);
    ASSERT_EQ(panel->GetFlies().size(), 1u);
    EXPECT_EQ(panel->GetFlies()[0].GetFlyingObject(), nullptr);
    // The flight keeps a model instance of its own, so it does not depend on the caller's object
    // staying alive.
    EXPECT_NE(panel->GetFlies()[0].GetModel(), &found);
    // A silhouette: "diary_enable" carries it in; it fades in over the first half of the flight.
    panel->FlyToPanel("lamp", cMatrix(cVector3d(500.0f, 300.0f, -100.0f)), &found);
    ASSERT_EQ(panel->GetFlies().size(), 2u);
    cSceneObject* lamp = panel->GetLinks().FindByPath("diary/lines_parent/lamp");
    EXPECT_EQ(panel->GetFlies()[1].GetFlyingObject(), lamp);
    EXPECT_FLOAT_EQ(lamp->GetTransform().GetColor().a, 0.0f);
    EXPECT_TRUE(panel->AreFlyRecordsRunning());
    // Without a model nothing flies (an item taken into the inventory off the list).
    panel->FlyToPanel("lamp", cMatrix::Identity, nullptr);
    EXPECT_EQ(panel->GetFlies().size(), 2u);
    Steps(4, 0.125f);
    EXPECT_FLOAT_EQ(lamp->GetTransform().GetColor().a, 1.0f);
    // With the four steps before, 2.125 s have passed and both flights must be over.
    Steps(13, 0.125f);
    EXPECT_FALSE(panel->AreFlyRecordsRunning());
}

// The location that opened a list may go while a found object still flies to the list's
// silhouette: the flight ends without touching the deleted picture (ASan).
TEST_F(GamePanelTest, AListRemovedDuringAFlightLeavesTheFlightWithoutItsSilhouette)
{
    panel->AddIspyList("shelf_list");
    Steps(1, 0.0f);
    panel->ShowIspyList("shelf_list");
    const cModelInstance found;
    panel->FlyToPanel("lamp", cMatrix(cVector3d(500.0f, 300.0f, -100.0f)), &found);
    ASSERT_EQ(panel->GetFlies().size(), 1u);
    ASSERT_NE(panel->GetFlies()[0].GetFlyingObject(), nullptr);
    // The diary's list has a "lamp" as well; checking the parent proves that the flight took the
    // one from the list being shown.
    EXPECT_EQ(panel->GetFlies()[0].GetFlyingObject()->GetParent(), panel->GetIspyLists().at("shelf_list"));
    panel->RemoveIspyList("shelf_list");
    EXPECT_EQ(panel->GetIspyLists().count("shelf_list"), 0u);
    // Removing the list clears the flight's pointer at once, while the record itself keeps running
    // to its normal end.
    EXPECT_EQ(panel->GetFlies()[0].GetFlyingObject(), nullptr);
    EXPECT_TRUE(panel->AreFlyRecordsRunning());
    Steps(20, 0.125f);
    EXPECT_FALSE(panel->AreFlyRecordsRunning());
}

TEST_F(GamePanelTest, CursorObjectsFollowAndReturn)
{
    auto* object = new cSceneObject("rope_end", cSceneManager::GetInstance()->GetRoot());
    object->GetTransform().SetLocalMatrix(cMatrix(cVector3d(10.0f, 20.0f, 30.0f)));
    Steps(1, 0.0f);
    panel->AttachToCursor(object);
    object->GetTransform().SetWorldMatrix(cMatrix(cVector3d(99.0f, 99.0f, 30.0f)));
    // Attaching an object that is already attached must not record its place again. If it did, the
    // release below would put it at (99, 99, 30) and not at its starting place.
    panel->AttachToCursor(object);
    panel->HandleInput();
    // Following the cursor changes x and y only; the object keeps its own depth.
    EXPECT_FLOAT_EQ(object->GetTransform().GetWorldMatrix().GetTranslation().z, 30.0f);
    panel->ReleaseCursorObject(nullptr);
    EXPECT_EQ(object->GetTransform().GetWorldMatrix().GetTranslation(), cVector3d(10.0f, 20.0f, 30.0f));
}

// The world is drawn with y up and the cursor counts its y down from the top: the tooltip's line
// hangs from the placed point, so that a label stands at the object under the cursor.
TEST(GamePanelTooltip, HangsFromTheCursorInTheWorld)
{
    ASSERT_NE(cRecordingGraphics::Start(), nullptr);
    struct sCase
    {
        f32 x, y, width, height;
        cVector3d at;
    };
    // The height is taken from the placed point, with y flipped in the 768 high picture: 768 - 498
    // - 19 = 251. PlaceTooltip's edge rules come first: (100, 731) becomes (140, 681), and 768 -
    // 681 - 20 = 67.
    const sCase cases[] = {
        {68, 498, 140, 19, {68, 251, 0}},  {512, 100, 80, 19, {512, 649, 0}},
        {100, 731, 200, 20, {140, 67, 0}}, {900, 0, 200, 19, {800, 749, 0}},
    };
    for (const sCase& c : cases)
        EXPECT_EQ(cGamePanel::TooltipOrigin(c.x, c.y, c.width, c.height), c.at) << c.x << ", " << c.y;
    cRecordingGraphics::Stop();
}

// In full screen the back buffer has the screen's size and the game viewport shows the 1024 x 768
// picture scaled in it (between bars when the shapes differ); the input manager gives the cursor in
// back-buffer pixels. What follows the cursor (cursor objects, the cursor item, the tooltip) is
// laid out on the virtual screen, so the cursor is brought there first.
TEST_F(GamePanelTest, CursorObjectsFollowTheCursorOnTheVirtualScreenInFullScreen)
{
    struct sCase
    {
        const char* screen;
        sViewportRect viewport;
        int cursorX, cursorY;
        cVector3d at;
    };
    // The viewport's corner is subtracted, the rest is scaled to 1024 x 768 and y is flipped. For
    // cursor (1500, 1150) in 1600 x 1200: x = 1500 * 0.64 = 960 and y = 768 - 1150 * 0.64 = 32. On
    // the left bar, 100 - 240 is negative, so x is held at 0.
    const sCase cases[] = {
        {"1024 x 768", {0, 0, 1024, 768, 0, 1}, 300, 200, {300, 568, 30}},
        {"1600 x 1200", {0, 0, 1600, 1200, 0, 1}, 800, 600, {512, 384, 30}},
        {"1600 x 1200, near the bottom right", {0, 0, 1600, 1200, 0, 1}, 1500, 1150, {960, 32, 30}},
        {"1280 x 960", {0, 0, 1280, 960, 0, 1}, 640, 120, {512, 672, 30}},
        {"1920 x 1080, between bars", {240, 0, 1440, 1080, 0, 1}, 960, 540, {512, 384, 30}},
        {"1920 x 1080, on the left bar", {240, 0, 1440, 1080, 0, 1}, 100, 540, {0, 384, 30}},
    };
    auto* object = new cSceneObject("rope_end", cSceneManager::GetInstance()->GetRoot());
    object->GetTransform().SetLocalMatrix(cMatrix(cVector3d(10.0f, 20.0f, 30.0f)));
    Steps(1, 0.0f);
    panel->AttachToCursor(object);
    const i32 virtualRect[4] = {0, 0, 1024, 768};
    cGraphics::GetInstance()->SetVirtualRect(virtualRect);
    // The viewport is shared render state, so it is saved here and put back after the loop.
    const sViewportRect saved = GetRenderState().gameViewport;
    cInputManager* input = cInputManager::GetInstance();
    for (const sCase& c : cases)
    {
        GetRenderState().gameViewport = c.viewport;
        platform::Event motion;
        motion.type = platform::EventType::MouseMotion;
        motion.x = c.cursorX;
        motion.y = c.cursorY;
        input->HandleEvent(motion);
        // The event has to pass through the input manager's update before HandleInput reads the
        // cursor; the object moves in HandleInput, with no scene step needed.
        input->Update(0.0f);
        panel->HandleInput();
        EXPECT_EQ(object->GetTransform().GetWorldMatrix().GetTranslation(), c.at) << c.screen;
    }
    GetRenderState().gameViewport = saved;
    panel->ReleaseCursorObject(nullptr);
}

// Runs the same SetUp with a template that has only "hint_button", to show that the panel can be
// built and used when nearly everything it looks for is absent.
class GamePanelBareTest : public GamePanelTest
{
protected:
    bool UseFullTemplate() const override { return false; }
    void WriteExtraData() override
    {
        GamePanelTest::WriteExtraData();
        // Written after the full table from PanelFixture::SetUp and under the same name, so it
        // replaces it. No particle file called "gone" is ever created.
        cTestHome::WriteFile("data/effects_desc.xml",
                             "<effects><effect name=\"fly_effect\" particles=\"gone\"/>");
    }
};

TEST_F(GamePanelBareTest, MissingChildrenAndEffectsAreLoggedAndSkipped)
{
    // These three messages come from the constructor, whose output SetUp captured; the capture
    // started below covers only the calls made in this test.
    EXPECT_NE(constructionLog.find("no inventory slots"), std::string::npos) << constructionLog;
    EXPECT_NE(constructionLog.find("the template has no \"objectives\""), std::string::npos)
        << constructionLog;
    EXPECT_NE(constructionLog.find("no particle file \"gone\""), std::string::npos) << constructionLog;
    CaptureStderr();
    // Asks for a flight although there is no slot to fly to. The item must still be counted in the
    // progress, as the last two checks confirm, while the strip does not have it.
    panel->AddInventoryItem(cMatrix(cVector3d(1, 2, 3)), "key", 1, true);
    panel->AddAim("aim", u"Aim", 0);
    panel->OnAimsButton();
    panel->ShowHint(10.0f, 20.0f, "key");
    panel->FlyToPanel("lamp", cMatrix::Identity, nullptr);
    panel->Show();
    Steps(4, 0.125f);
    panel->Close();
    Steps(4, 0.125f);
    const std::string log = GetCapturedStderr();
    // Each missing child is named once.
    EXPECT_EQ(log.find("the template has no \"objectives\""), std::string::npos) << log;
    EXPECT_EQ(ProgressCount("key"), 1);
    EXPECT_FALSE(panel->HasInventoryItem("key", 1));
}
} // namespace
