/*
 * Runs one room of the game, or a close-up nested in a room, from building its scene and script
 * through play to saving and deletion. The constructor sorts the template's children into search
 * items and clickables, and TakeOverGame makes a room the main location and restores or resets it.
 * While it is on screen, HandleInput notes what the cursor is over and what was clicked, and
 * Update hands that to the script, steps the fades, ends a finished search and starts the loader
 * for the next room. A close-up is the same class with a parent; its searches and cursor objects
 * are kept by the main location. Flags in sGameState and the current progress tie the forms, the
 * panel and the loader together.
 */
#include "game/location/cLocationForm.h"

#include "engine/core/cLog.h"
#include "engine/core/cScopedLock.h"
#include "engine/core/cThread.h"
#include "engine/core/cWin32Application.h"
#include "engine/cursor/cCursorManager.h"
#include "engine/graphics/cGraphics.h"
#include "engine/input/cInputManager.h"
#include "engine/math/Random.h"
#include "engine/models/cModelInstance.h"
#include "engine/models/cModelReference.h"
#include "engine/profiles/cProfileManager.h"
#include "engine/resources/cTextManager.h"
#include "engine/resources/cXmlResource.h"
#include "engine/scene/cAnimationProxy.h"
#include "engine/scene/cMotionProxy.h"
#include "engine/scene/cSceneControllerBase.h"
#include "engine/scene/cSceneManager.h"
#include "engine/sound/cSoundManager.h"
#include "engine/sound/cSoundPlayer.h"
#include "engine/windows/MessageBoxes.h"
#include "engine/windows/cOptionsMenu.h"
#include "game/cGameProgress.h"
#include "game/location/cLocationLoader.h"
#include "game/minigames/cMinigameBase.h"
#include "game/minigames/cMinigameFactory.h"
#include "game/panel/cGamePanel.h"
#include "game/sGameState.h"
#include "game/scenario/cStateDeclaration.h"
#include "game/scenario/commands/cDelay.h"
#include "game/scenario/commands/cSoundNameCommand.h"
#include "game/scenario/sHintContext.h"
#include "game/story/cCharacter.h"
#include "game/story/cCharacterSet.h"
#include "game/story/cDialogManager.h"
#include "game/story/cHelpManager.h"
#include "game/story/cMapForm.h"
#include "game/story/cMovieForm.h"
#include "game/story/cPressKeyForm.h"
#include "platform/KeyCodes.h"
#include "platform/RenderDevice.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace
{
// While set, this replaces the application's clock in GetTime.
cLocationForm::tClock s_clock = nullptr;

// The game panel, once the loading worker has built it.
cGamePanel* Panel()
{
    // The cast gives null for an empty slot and for an object of another class alike, so callers
    // need one test for both.
    return dynamic_cast<cGamePanel*>(sGameState::Get().gamePanel);
}

cDialogManager* Dialogs()
{
    return dynamic_cast<cDialogManager*>(sGameState::Get().dialogManager);
}

cHelpManager* Help()
{
    return dynamic_cast<cHelpManager*>(sGameState::Get().helpManager);
}

bool IsDialogBusy()
{
    cDialogManager* dialogs = Dialogs();
    return dialogs && dialogs->IsBusy();
}

bool IsHelpArmed()
{
    cHelpManager* help = Help();
    return help && help->IsArmed();
}

// The in-game options or the map are over the location.
bool IsOptionsOrMapOpen()
{
    cGamePanel* panel = Panel();
    return panel && panel->IsOptionsOrMapOpen();
}

bool IsObjectivesVisible()
{
    cGamePanel* panel = Panel();
    return panel && panel->IsObjectivesVisible();
}

void SetTooltip(const std::u16string& text)
{
    if (cGamePanel* panel = Panel())
        panel->SetTooltip(text);
}

double SteadySeconds()
{
    using namespace std::chrono;
    // The steady clock does not jump when the system time is changed.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The fresh flag is set only on the change from hidden to visible. Showing an object that is
// already visible leaves the flag as it was, and hiding clears it.
void SetShown(cSceneObject* object, bool visible)
{
    cSceneProperties& properties = object->GetProperties();
    if (visible && !properties.IsVisible())
        properties.SetFresh(true);
    if (!visible)
        properties.SetFresh(false);
    properties.SetVisible(visible);
}

cGameWindow* AsWindow(cSceneObject* object)
{
    return dynamic_cast<cGameWindow*>(object);
}

bool IsWindowWorking(cSceneObject* object)
{
    cGameWindow* window = AsWindow(object);
    return window && window->GetState() == cGameWindow::kWorking;
}

// Null, or an object that is not a window, is passed over, so callers hand in the slots of the
// game state without testing them.
void CloseWindow(cSceneObject* object)
{
    if (cGameWindow* window = AsWindow(object))
        window->Hide();
}

void StopAllSounds()
{
    if (cSoundPlayer* player = cSoundPlayer::PeekInstance())
        player->StopAllSounds();
}

// Gives null without an input manager, which the callers read as "nothing pressed".
const sInputRecord* Record(int device)
{
    cInputManager* input = cInputManager::PeekInstance();
    return input ? &input->GetRecord(device) : nullptr;
}

bool LeftPressed()
{
    const sInputRecord* mouse = Record(cInputManager::kMouse);
    return mouse && mouse->IsPressed(cInputManager::kMouseLeft);
}

// Cheat keys work only in cheat mode.
bool CheatPressed(int key)
{
    cProfileManager* profiles = cProfileManager::PeekInstance();
    if (!profiles || !profiles->IsCheatMode())
        return false;
    const sInputRecord* keyboard = Record(cInputManager::kKeyboard);
    return keyboard && keyboard->IsPressed(key);
}

void SetCursor(const char* name)
{
    if (cCursorManager* cursors = cCursorManager::PeekInstance())
        cursors->SetCursor(name);
}

bool IsCursorOverPanel()
{
    cSceneObject* panel = sGameState::Get().gamePanel;
    // The game panel leaves the clicks on what it does not show to the location.
    if (auto* gamePanel = dynamic_cast<cGamePanel*>(panel))
        return gamePanel->IsCursorOverShownPart();
    // Reached with an empty slot or a panel of another class; there the whole visible window
    // counts, not just its shown parts.
    return panel && panel->GetProperties().IsVisible() && panel->HitTest();
}

// Depth for picking: a smaller z is nearer to the player, so the pick loops keep the smallest.
f32 WorldZ(cSceneObject* object)
{
    return object->GetTransform().GetWorldMatrix().GetTranslation().z;
}

// Only the depth changes. The rest of the world matrix is read and written back, so the object
// stays where it is on screen whatever its parent does.
void SetWorldZ(cSceneObject* object, f32 z)
{
    cMatrix world = object->GetTransform().GetWorldMatrix();
    cVector3d translation = world.GetTranslation();
    translation.z = z;
    world.SetTranslation(translation);
    object->GetTransform().SetWorldMatrix(world);
}

// A location's names are "location" and a number; anything else gives 0.
int LocationNumber(const std::string& name)
{
    static const std::string kPrefix = "location";
    // The bare prefix has no number and is refused by the length test. "location12" gives 12, and
    // "locationx" gives 0 because atoi finds no digits.
    if (name.size() <= kPrefix.size() || name.compare(0, kPrefix.size(), kPrefix) != 0)
        return 0;
    return std::atoi(name.c_str() + kPrefix.size());
}
} // namespace

// A parent makes the form a close-up. With takeOverNow false a room is built without touching the
// running game, and TakeOverGame has to be called later. m_activity merely stores the address of
// m_fades, so it does not matter which of the two members is built first.
cLocationForm::cLocationForm(const std::string& name, cLocationForm* parent, bool takeOverNow)
    : cGameWindow(name, nullptr, false), m_activity(this, &m_fades), m_closeUp(parent != nullptr),
      m_parentLocation(parent)
{
    m_ispySound = FindSound("i_spy");
    m_hasTemplate = BuildFromTemplate(name);
    if (cThread::IsBuildStopRequested())
    {
        // Its loader was stopped and deletes it whole: the objects and the script are left out.
    }
    else if (m_hasTemplate)
    {
        for (cSceneObject* child : GetChildren())
        {
            if (child->GetProperties().GetProperty("background") == "true")
            {
                // The first child marked as background wins and ends the loop. m_justClose is read
                // by HandleInput, which then closes a close-up on a click anywhere off the panel.
                m_background = child;
                const std::string& justClose = child->GetProperties().GetProperty("just_close");
                m_justClose = justClose == "1" || justClose == "true";
                break;
            }
        }
        for (cSceneObject* child : GetChildren())
        {
            // This list is what StoreStates saves and RestoreFromProgress restores. It is filled
            // before the script is built, so close-ups and other children added later stay out of
            // it.
            m_topLevel.push_back(child);
            cSceneProperties& properties = child->GetProperties();
            if (properties.GetProperty("ispy") == "true")
            {
                // Items with the same text share a group. Three objects that all read "coin"
                // become one group, which counts as one find once the third has been taken.
                const std::u16string text = GetObjectText(child->GetName());
                auto group = std::find_if(m_ispyGroups.begin(), m_ispyGroups.end(),
                                          [&](const sIspyGroup& g) { return g.text == text; });
                if (group == m_ispyGroups.end())
                    m_ispyGroups.push_back({text, {child}});
                else
                    group->items.push_back(child);
                // A search item is part of the picture from the start but cannot be picked until
                // AddIspyItem or AddRandomIspyItems enables it.
                properties.SetEnabled(false);
                SetShown(child, true);
            }
            else if (properties.GetProperty("ignore") != "true" && !dynamic_cast<cCharacterSet*>(child))
            {
                // Character sets show their figures by themselves and take no clicks.
                m_clickables.push_back(child);
                // Other clickables start hidden and disabled and stay so until something turns
                // them on. One marked as a tooltip is left as the template has it, and
                // ResetObjects later shows and enables it.
                if (properties.GetProperty("tooltip") != "true")
                {
                    properties.SetEnabled(false);
                    SetShown(child, false);
                }
            }
        }
        // The script is looked up under the same name as the template.
        cResourceHandle<cXmlResource> script(name);
        if (script)
            BuildStates(script->GetRoot());
        else
            KV2_LOG(2, "Location '%s' error. Script not found.\n", name.c_str());
    }
    else
    {
        KV2_LOG(2, "Location '%s' error. Template not found.\n", name.c_str());
    }

    if (!m_closeUp && takeOverNow)
        TakeOverGame();
    SetChildEventHandler("border/close", "on_click",
                         cSceneEventHandler(MakeMemberDelegate(this, &cLocationForm::OnCloseClicked)));
}

// Makes this room the game's main location and then either restores it from the progress or resets
// it to the start of its script. A close-up returns at once, since it lives inside a room that has
// done this already.
void cLocationForm::TakeOverGame()
{
    if (m_closeUp)
        return;
    // The room still on screen reads these, and the panel is drawn, between the frames.
    cScopedLock lock(&cSceneManager::GetInstance()->GetSceneLock());
    sGameState& game = sGameState::Get();
    // Without a template the pointer stays null, so the panel steps below are skipped and the
    // player's strip is left alone.
    cGamePanel* panel = m_hasTemplate ? Panel() : nullptr;
    if (panel)
        panel->ResetInventory();
    // This has to come before the restore or reset: SetIspyListOpen works on GetMainLocation and
    // would otherwise change the previous room, or nothing.
    game.mainLocation = this;
    game.nextLocation = this;
    game.leaveInstantly = false;
    if (panel)
        panel->ReleaseCursorObject(nullptr);
    cGameProgress* progress = cGameProgress::GetCurrent();
    if (!m_hasTemplate)
    {
        // Without its scene the room has nothing to restore, and a reset would wipe the
        // player's strip, aims and hint charge for a fault of the data.
    }
    else if (RestoreFromProgress() && progress)
    {
        // The strip is filled again from the progress, which the panel then keeps.
        if (panel)
        {
            // The saved list is taken out before the loop, because the panel may write to
            // progress->inventory while entries are being added.
            const std::vector<sProgressRecord::sInventoryEntry> inventory = std::move(progress->inventory);
            progress->inventory.clear();
            for (const sProgressRecord::sInventoryEntry& entry : inventory)
                panel->AddInventoryItem(cMatrix::Identity, entry.item, entry.count, false);
        }
        RestoreSearch(*progress);
        Update(0.0f);
    }
    else
    {
        Reset();
    }
    // Recorded whichever branch ran above, so the progress names the room the player is in.
    if (progress)
        progress->currentLocation = GetName();
    // A name left over from the last room would make this one leave again in its first Update.
    game.pendingLocation.clear();
    m_closed = false;
}

cLocationForm::~cLocationForm()
{
    StopAllSounds();
    if (IsMainLocation())
    {
        if (cGamePanel* panel = Panel())
            panel->ReleaseCursorObject(nullptr);
        // Saving has to come before DeleteStates, which removes the command tree being stored, and
        // while mainLocation still points here, because StoreStates writes the search only for the
        // main location.
        StoreStates();
        cScopedLock lock(&cSceneManager::GetInstance()->GetSceneLock());
        sGameState& game = sGameState::Get();
        game.mainLocation = nullptr;
        // nextLocation may already name the room that takes over, and then it must be kept.
        if (game.nextLocation == this)
            game.nextLocation = nullptr;
    }
    sGameState& game = sGameState::Get();
    if (game.closingLocation == this)
        game.closingLocation = nullptr;
    // The fades are dropped here without being finished; Close has finished those of a form that
    // was closed in the usual way.
    m_fades.clear();
    DeleteStates();
}

cLocationForm* cLocationForm::FromOwner(cScriptOwner* owner)
{
    return owner ? owner->GetLocationForm() : nullptr;
}

cLocationForm* cLocationForm::GetMainLocation()
{
    return dynamic_cast<cLocationForm*>(sGameState::Get().mainLocation);
}

void cLocationForm::SetClock(tClock clock)
{
    s_clock = clock;
}

// The clock given to SetClock comes first, then the application's, and last the steady clock when
// no application is running.
double cLocationForm::GetTime()
{
    if (s_clock)
        return s_clock();
    if (cWin32Application* application = cWin32Application::PeekInstance())
        return application->GetTime();
    // This clock counts from an arbitrary point, so only the difference between two readings means
    // anything.
    return SteadySeconds();
}

bool cLocationForm::IsMainLocation() const
{
    return !m_closeUp && sGameState::Get().mainLocation == this;
}

// Climbs from a close-up through its parents up to the room and asks whether that is the main one.
// A close-up opened from a close-up of the main room therefore gives true as well.
bool cLocationForm::IsShownRoomOrCloseUp() const
{
    const cLocationForm* form = this;
    while (form->m_closeUp && form->m_parentLocation)
        form = form->m_parentLocation;
    return form->IsMainLocation();
}

// Brings back the saved state, its command tree, the objects and then the close-ups. The form is
// changed step by step, so after a false it may be half restored; the caller has to follow with
// Reset, as TakeOverGame does.
bool cLocationForm::RestoreFromProgress()
{
    cGameProgress* progress = cGameProgress::GetCurrent();
    if (!progress)
        return false;
    const std::string stateName = progress->GetLocationStateName(GetName());
    if (stateName.empty())
        return false;
    // A saved state that the script does not contain cannot be resumed, so the room starts over.
    if (GetStates().find(stateName) == GetStates().end())
        return false;
    SetCurrentState(stateName);
    cStateDeclaration* state = GetState("");
    if (!state || !progress->RestoreCommandTree(GetName(), *state) ||
        !progress->RestoreObjects(GetName(), m_topLevel))
        return false;
    for (cLocationForm* closeUp : m_closeUps)
    {
        // One close-up that cannot be restored fails the whole room, which then starts afresh
        // instead of mixing restored parts with new ones.
        if (!closeUp->RestoreFromProgress())
            return false;
    }
    return true;
}

// The search comes back whole: the list on the panel, each item still to find once, the counts.
// Whatever the panel still shows of an earlier search (a trip to the main menu leaves it) goes
// first. A saved search whose list was lost (as older saves hold it) opens its list again, and one
// with nothing left to find ends, so that the script waiting on it goes on.
void cLocationForm::RestoreSearch(const sProgressRecord& saved)
{
    sGameState& game = sGameState::Get();
    if (cGamePanel* panel = Panel())
        panel->ClearItemList();
    m_activeIspyGroups.clear();
    game.searchMode = false;
    // Does nothing if the list is already closed, because SetIspyListOpen returns early when there
    // is no change.
    SetIspyListOpen("", false, true);
    const std::vector<std::string> items = saved.activeSearchItems;
    // Copied before the list is opened: SetIspyListOpen writes currentSearchList into the current
    // progress, which is the same record that saved refers to when TakeOverGame calls this.
    const std::string list = saved.currentSearchList;
    if (saved.searchListOpen || (saved.searchMode && !items.empty()))
        SetIspyListOpen(list, true, true);
    // Opening the list above may have added some of these already. AddIspyItem refuses an object
    // that is in its group, so none is listed twice.
    for (const std::string& item : items)
    {
        if (!item.empty())
            AddIspyItem(item);
    }
    // The mode and counts are written after the list is open, because opening it sets the found
    // count to 0 and counts the targets anew. A search saved with 3 of 8 found would otherwise
    // come back with 0 found and a target of just the items still visible.
    game.searchMode = saved.searchMode;
    m_foundCount = saved.searchFoundCount;
    m_targetCount = saved.searchTargetCount;
    if (game.searchMode && m_activeIspyGroups.empty())
    {
        KV2_LOG(2, "Location '%s': the saved search has nothing left to find; it ends\n", GetName().c_str());
        EndSearch();
    }
}

// Takes the room and its close-ups back to the start of their scripts. For a room this also wipes
// the progress that play in it has built up, such as the strip, the aims, the music and the loops.
void cLocationForm::Reset()
{
    // Otherwise a "delay 0" of the new run would wait for fades and sounds of the old one.
    m_activity.Clear();
    sGameState& game = sGameState::Get();
    cGameProgress* progress = cGameProgress::GetCurrent();
    // All this belongs to the room as a whole, so the Reset of a close-up leaves it alone.
    if (!m_closeUp)
    {
        if (progress)
        {
            progress->loopSounds.clear();
            progress->cursorObjects.clear();
            progress->stateMap.clear();
            progress->textMap.clear();
            progress->music.clear();
            // 1 is a full charge; UseHint puts it to 0 when a hint is spent.
            progress->hintCharge = 1.0f;
            progress->inventory.clear();
        }
        if (cGamePanel* panel = Panel())
        {
            // The panel keeps the strip itself once it exists, so clearing the progress alone
            // would leave the old items on it.
            panel->ResetInventory();
            panel->ClearItemList();
        }
        m_activeIspyGroups.clear();
        game.searchMode = false;
        SetIspyListOpen("", false, false);
    }
    if (progress)
        progress->panelShown = false;
    if (cSceneObject* panel = game.gamePanel; panel && !m_closeUp && panel->GetProperties().IsVisible())
        SetShown(panel, false);
    if (m_openCloseUp)
    {
        // Hidden outright instead of through Close, so no fade-out runs on a close-up that is
        // reset further down.
        SetShown(m_openCloseUp, false);
        m_openCloseUp = nullptr;
    }
    ResetObjects();

    // The trees of all the states go back to their start, not just the current one, since the
    // script may enter any of them again.
    for (const auto& state : GetStates())
        state.second->Reset();
    // "startup" is the command to resume, run once by the next script run (Show's, which then goes
    // on into the state it chose, or the next frame's for a room already shown). Run here, a
    // command that waits in it (a puzzle, a close-up) would start before the room shows, and the trees reset
    // after it would start it a second time on Show.
    auto startup = GetStates().find("startup");
    if (startup != GetStates().end())
    {
        SetCurrentState("startup");
        SetResumeCommand(startup->second);
        m_startupPending = true;
    }
    else
    {
        // With no "startup" there is no resume command, and Update runs no script until one is
        // set.
        SetCurrentState("");
        SetResumeCommand(nullptr);
    }
    for (cLocationForm* closeUp : m_closeUps)
        closeUp->Reset();
}

// Puts the objects back to how a fresh room has them: clickables hidden and disabled unless they
// are tooltips, search items visible but not yet pickable.
void cLocationForm::ResetObjects()
{
    for (cSceneObject* object : m_clickables)
    {
        const bool tooltip = object->GetProperties().GetProperty("tooltip") == "true";
        object->GetProperties().SetEnabled(tooltip);
        SetShown(object, tooltip);
        // White and opaque again, whatever tint or transparency was left on the object.
        object->GetTransform().SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    }
    for (const sIspyGroup& group : m_ispyGroups)
    {
        for (cSceneObject* item : group.items)
        {
            item->GetProperties().SetEnabled(false);
            // An item found earlier was faded out by PickIspyItem, so it has to be shown again.
            SetShown(item, true);
            item->GetTransform().SetColor(1.0f, 1.0f, 1.0f, 1.0f);
        }
    }
}

// Prepares the form for the screen: drops leftover clicks and timers, brings up the windows that
// go with a room, starts music and loops and finally runs the script. The windows come first
// because the script may use them straight away.
void cLocationForm::Show()
{
    // For the first half second the cursor is left as it is; after that Update checks for the lens
    // in each frame it gets that far.
    m_cursorTimer = 0.5f;
    m_lensShown = false;
    m_renderForward = nullptr;
    m_ambientEnabled = true;
    m_clickedName.clear();
    // A click kept for a settling script belongs to the earlier showing and must not fire in this
    // one.
    m_settleClick.clear();
    m_shown = true;
    cGameWindow::Show();
    // The pause varies by a fifth either way, so a period of 10 seconds gives pauses from 8 to 12.
    m_ambientTimer = RandomFloatInRange(0.8f * m_ambientPeriod, 1.2f * m_ambientPeriod);
    m_clickedThisFrame = false;
    // Lets one pass of Update go by before a click outside the background may close a close-up;
    // otherwise the click that opened it could close it again at once.
    m_updatedOnce = false;
    sGameState& game = sGameState::Get();
    cGameProgress* progress = cGameProgress::GetCurrent();
    if (!m_closeUp)
    {
        // Its pictures were sent to the GPU while it loaded behind the map; what still waits is
        // sent by the frame that first draws the room, and makes that frame long.
        if (cGraphics* graphics = cGraphics::PeekInstance(); graphics && graphics->GetDevice())
        {
            m_showLogWaiting = graphics->GetDevice()->GetWaitingTextureCount();
            // Update counts this down and writes the log line on its second pass, when the room
            // has had a frame to draw.
            m_showLogUpdates = 2;
        }
        if (cGamePanel* panel = Panel())
            panel->SetHintAllowed(true);
        // Silences what the last room left before the music and loops of this one start below.
        StopAllSounds();
        if (cSceneObject* effect = game.effectLayer)
        {
            effect->GetTransform().SetWorldMatrix(cMatrix());
            if (cGameWindow* window = AsWindow(effect))
                window->Show();
            // The page turn that took the last room away left the layer's subtree with the world
            // matrices of its last frame (scaled): the depths of the panel and the dialogues below
            // are taken against the layer as it stands now.
            effect->UpdateWorld(true, false);
        }
        const bool panelShown = progress && progress->panelShown;
        if (cSceneObject* panel = game.gamePanel)
        {
            // The panel is touched only where it differs from the progress, so one that is already
            // up does not go through its showing again.
            if (panelShown && !panel->GetProperties().IsVisible())
                SetPanelShown(true);
            else if (!panelShown && panel->GetProperties().IsVisible())
                CloseWindow(panel);
            // The panel's show brings the strip in; a search under way has its list up instead.
            if (game.searchListOpen && panel->GetProperties().IsVisible())
                panel->GetMotionProxy().PlayMotion("ispy_open");
        }
        if (cSceneObject* dialogs = game.dialogManager)
        {
            dialogs->MoveInParent(false);
            // A smaller z is nearer, so -1050 puts the dialogues in front of the panel, which
            // SetPanelShown places at -1000.
            SetWorldZ(dialogs, -1050.0f);
            if (cGameWindow* window = AsWindow(dialogs))
                window->Show();
        }
        if (cSceneObject* help = game.helpManager)
        {
            help->MoveInParent(false);
            if (cGameWindow* window = AsWindow(help))
                window->Show();
        }
        // The room button opens the diary from now on; a "map" action asks for the transition.
        if (auto* map = dynamic_cast<cMapForm*>(game.mapWindow))
            map->SetNextMode(false);
    }
    if (progress)
    {
        // An empty name starts nothing here.
        if (!progress->music.empty())
        {
            m_music.SetByName(progress->music.c_str());
            if (cSoundManager* sounds = cSoundManager::PeekInstance(); sounds && m_music)
                sounds->PlayMusic(m_music);
        }
        if (cSoundPlayer* player = cSoundPlayer::PeekInstance())
        {
            for (const std::string& loop : progress->loopSounds)
            {
                // A close-up opened again must not stack another copy of every loop.
                const cResourceHandle<cSoundResource> sound = FindSound(loop);
                if (sound && !player->HasSound(sound))
                    player->PlaySound(sound, true);
            }
        }
    }
    // After a Reset the script runs twice: once through "startup", then once more for the state
    // that "startup" chose. A restored room has no such flag and runs once.
    if (m_startupPending)
    {
        m_startupPending = false;
        RunScript();
    }
    RunScript();
}

// Starts the leaving of a room or a close-up. A room normally waits for the page turn, or goes at
// once with its windows when leaveInstantly is set. A close-up just hides and stays in m_closeUps,
// ready to be opened again.
void cLocationForm::Close()
{
    m_shown = false;
    sGameState& game = sGameState::Get();
    if (!m_closeUp)
    {
        // Update deletes a closed room while this still points to it, and clears it then.
        game.closingLocation = this;
        if (!game.leaveInstantly)
        {
            CloseWindow(game.effectLayer);
            // Just the state changes here. IsDisappearFinished holds the room until the effect
            // layer's "disappear" has played out.
            cGameWindow::SetState(kDisappear);
        }
        else
        {
            GetTransform().SetColor(0.0f, 0.0f, 0.0f, 0.0f);
            cGameWindow::Hide();
            CloseWindow(game.gamePanel);
            CloseWindow(game.dialogManager);
            CloseWindow(game.helpManager);
        }
    }
    else
    {
        cGameWindow::Hide();
    }
    // Fades are brought to their end and not simply dropped, so that the save below finds the
    // objects where the fades were taking them.
    for (const auto& fade : m_fades)
        fade->Finish();
    m_fades.clear();
    if (IsMainLocation())
        StoreStates();
}

void cLocationForm::EnterState(i32 state)
{
    // Entering the same state again must not restart the fade or the "main" motion.
    if (state == GetState())
        return;
    cGameWindow::EnterState(state);
    if (state == kAppear || state == kDisappear)
    {
        // A close-up fades by its own alpha, from 0 when it appears and from 1 when it leaves. A
        // room stays opaque in both cases, because the page turn makes the change for it.
        m_closeUpFadeTimer = m_closeUp ? kCloseUpFadeTime : 0.0f;
        GetTransform().SetColor(1.0f, 1.0f, 1.0f, (m_closeUp && state == kAppear) ? 0.0f : 1.0f);
    }
    else if (state == kWorking)
    {
        // The idle motion and animation start once the form is working, not while it is still
        // appearing.
        GetMotionProxy().PlayMotion("main");
        GetAnimationProxy().PlayAnimation("main");
    }
}

bool cLocationForm::IsAppearFinished(f32 dt)
{
    if (!m_closeUp)
        return cGameWindow::IsAppearFinished(dt);
    // Alpha is 1 minus the share of time left: with a quarter of kCloseUpFadeTime to go it is
    // 0.75. The clamp keeps a long frame that overshoots the end from pushing it above 1.
    m_closeUpFadeTimer -= dt;
    GetTransform().SetColor(1.0f, 1.0f, 1.0f,
                            1.0f - std::clamp(m_closeUpFadeTimer / kCloseUpFadeTime, 0.0f, 1.0f));
    if (m_closeUpFadeTimer >= 0.0f)
        return false;
    // The fade being over is not enough; the base class may still hold the form back.
    return cGameWindow::IsAppearFinished(dt);
}

// A room is finished when the page turn is, and a close-up when its own fade and the base class
// are. Until this gives true the form stays in its disappearing state.
bool cLocationForm::IsDisappearFinished(f32 dt)
{
    if (!m_closeUp)
    {
        sGameState& game = sGameState::Get();
        // The page turns by a motion, an animation or both; the room goes with the page.
        if (cSceneObject* effect = game.effectLayer;
            effect && (effect->GetAnimationProxy().IsPlayingAnimation("disappear") ||
                       effect->GetMotionProxy().IsPlayingMotion("disappear")))
            return false;
        // The room that replaced this one owns the windows now.
        if (IsMainLocation() || game.mainLocation == nullptr)
        {
            CloseWindow(game.gamePanel);
            CloseWindow(game.dialogManager);
            CloseWindow(game.helpManager);
            if (game.gamePanel)
                SetShown(game.gamePanel, false);
            if (game.dialogManager)
                SetShown(game.dialogManager, false);
        }
        return true;
    }
    m_closeUpFadeTimer -= dt;
    // The reverse of the appearing: alpha is the share of time left, so with a quarter to go it is
    // 0.25.
    GetTransform().SetColor(1.0f, 1.0f, 1.0f, std::clamp(m_closeUpFadeTimer / kCloseUpFadeTime, 0.0f, 1.0f));
    if (m_closeUpFadeTimer >= 0.0f)
        return false;
    return cGameWindow::IsDisappearFinished(dt);
}

// Merely notes the end; Update sees the flag and marks the room for deletion. A close-up is left
// out because GetCloseUp hands the same object out again.
void cLocationForm::OnClosed()
{
    if (!m_closeUp)
        m_closed = true;
}

// While m_renderForward is set it is drawn in place of the whole form.
void cLocationForm::CollectRenderEntries(cRenderList& list, cCamera*& currentCamera)
{
    if (m_renderForward)
        m_renderForward->CollectRenderEntries(list, currentCamera);
    else
        cGameWindow::CollectRenderEntries(list, currentCamera);
}

void cLocationForm::OnCloseClicked(cSceneObject*)
{
    // While a close-up is open over this form, the form's own close button has no effect.
    if (!m_openCloseUp)
        Close();
}

// Reads the flag and clears it, so one Show is reported once. Close clears it too, so a form shown
// and closed before anyone asked is not reported.
bool cLocationForm::TakeShown()
{
    const bool shown = m_shown;
    m_shown = false;
    return shown;
}

// ---- Input and frame ----

bool cLocationForm::HandleInput()
{
    // Each path through this method returns false. Clicks reach the script by way of m_clickedName
    // and m_clickedThisFrame, which Update reads, and not through the return value.
    if (GetState() != kWorking)
        return false;
    m_clickedThisFrame = false;
    // A dialogue, the options, the map or the aims list take the clicks.
    if (IsDialogBusy() || IsOptionsOrMapOpen() || IsObjectivesVisible())
        return false;
    m_clickedName.clear();
    // With a close-up open, the form beneath picks nothing, not even a tooltip.
    if (m_openCloseUp)
        return false;
    sGameState& game = sGameState::Get();
    if (!IsHelpArmed())
        game.selectedLight = nullptr;
    // The cheat drops a running search and starts the whole room over, even when it is pressed in
    // a close-up.
    if (CheatPressed(platform::KeyF2))
    {
        SetIspyListOpen("", false, false);
        if (cGamePanel* panel = Panel())
            panel->ClearItemList();
        m_activeIspyGroups.clear();
        game.searchMode = false;
        if (cLocationForm* main = GetMainLocation())
            main->Reset();
    }
    if (!m_closeUp && (CheatPressed(platform::KeyF5) || CheatPressed(platform::KeyF6)))
    {
        const bool next = CheatPressed(platform::KeyF6);
        const int number = LocationNumber(GetName());
        // F6 goes up as far as location14 and F5 down to location1. A room without a number counts
        // as 0, so F5 does nothing there and F6 leads to location1. With both keys down F6 wins.
        if (next ? number < 14 : number > 1)
        {
            if (cGameWindow* map = AsWindow(game.mapWindow))
                map->Show();
            // The name set below is picked up by the Update of the main room, which closes the
            // room without a page turn because of this flag.
            game.leaveInstantly = true;
            SetPendingLocation("location" + std::to_string(next ? number + 1 : number - 1));
            return false;
        }
    }
    // Filled again by PickClickable. During a search it stays empty, so the lens does not appear.
    m_hoveredName.clear();
    if (LeftPressed())
    {
        m_clickedThisFrame = true;
        // Returning here keeps the same click from also picking an object in the close-up that it
        // closes.
        if (m_justClose && m_closeUp && !IsCursorOverPanel())
        {
            Close();
            return false;
        }
    }
    if (game.searchMode)
    {
        SetTooltip(std::u16string());
        PickIspyItem();
    }
    else
    {
        PickClickable();
    }
    return false;
}

// Takes the nearest enabled search item under a click, sends it flying to the panel and fades it
// out of the room. The groups shrink as items go, and an empty group is what moves the found
// count.
void cLocationForm::PickIspyItem()
{
    if (!m_clickedThisFrame)
        return;
    cSceneObject* panel = sGameState::Get().gamePanel;
    // Finds are not taken while the list is still sliding in.
    if (panel && panel->GetMotionProxy().IsPlayingMotion("ispy_open"))
        return;
    // With the count full, the search is just waiting for the list to stop moving, so further
    // clicks are ignored. A target of 0 means no count was set, and the search then ends when the
    // groups run out.
    if (m_targetCount != 0 && m_foundCount == m_targetCount)
        return;
    cSceneObject* best = nullptr;
    size_t bestGroup = 0;
    f32 bestZ = 0.0f;
    for (size_t g = 0; g < m_activeIspyGroups.size(); ++g)
    {
        for (cSceneObject* item : m_activeIspyGroups[g].items)
        {
            if (!item->GetProperties().IsEnabled() || std::string(item->GetTypeName()) == "light")
                continue;
            const f32 z = WorldZ(item);
            // Comparing depths first spares the hit test for an item that could not win. Of two
            // items under the cursor at 300 and 200 the one at 200 is taken, and on a tie the
            // earlier one stays.
            if (best && z >= bestZ)
                continue;
            if (!item->HitTest())
                continue;
            best = item;
            bestGroup = g;
            bestZ = z;
        }
    }
    if (!best)
        return;
    // A find puts the help arrow off for 20 seconds. Opening or closing a list sets 9, and an
    // arrow that was just shown is followed by 30.
    m_ispyHelpTimer = 20.0f;
    PlaySoundOnce(m_ispySound);
    // Disabled before the fade starts, so a second click cannot find the same item while it is
    // still visible.
    best->GetProperties().SetEnabled(false);
    if (cGamePanel* gamePanel = Panel())
    {
        // It flies from just in front of where it was found.
        cMatrix from = best->GetTransform().GetWorldMatrix();
        cVector3d at = from.GetTranslation();
        at.z -= 100.0f;
        from.SetTranslation(at);
        cSceneControllerBase* visual = best->GetController();
        // An item without a visual still flies, with no model handed over.
        gamePanel->FlyToPanel(best->GetName(), from, visual ? visual->QueryModelInstance() : nullptr);
    }
    std::vector<cSceneObject*>& items = m_activeIspyGroups[bestGroup].items;
    // The item came out of this very group in the loop above, so the search for it cannot miss.
    items.erase(std::find(items.begin(), items.end(), best));
    StartFade(best, false);
    // A group counts once, when its last item goes: two candles with the same text need two clicks
    // but add 1 to m_foundCount.
    if (items.empty())
    {
        m_activeIspyGroups.erase(m_activeIspyGroups.begin() + std::ptrdiff_t(bestGroup));
        ++m_foundCount;
    }
}

// Finds the nearest visible and enabled clickable under the cursor and sets the tooltip and the
// hovered name from it. The clicked name is set as well if the button went down this frame.
void cLocationForm::PickClickable()
{
    cSceneObject* best = nullptr;
    f32 bestZ = 0.0f;
    for (cSceneObject* object : m_clickables)
    {
        const cSceneProperties& properties = object->GetProperties();
        if (!properties.IsEnabled() || !properties.IsVisible())
            continue;
        const f32 z = WorldZ(object);
        if (best && z >= bestZ)
            continue;
        // As in PickIspyItem, the hit test comes last, and just for objects nearer than the best
        // so far.
        if (!object->HitTest())
            continue;
        best = object;
        bestZ = z;
    }
    if (!best)
    {
        SetTooltip(std::u16string());
        return;
    }
    // The panel took this frame's click (its hint button is under the cursor).
    cGamePanel* panel = Panel();
    if (panel && panel->WasClickedThisFrame())
        return;
    SetTooltip(GetObjectText(best->GetName()));
    m_hoveredName = best->GetName();
    // An object behind the panel still gives its tooltip, but a click on the panel is not passed
    // on to the room.
    if (m_clickedThisFrame && !IsCursorOverPanel())
    {
        m_clickedName = best->GetName();
        // m_clickedName lasts for one run of the script, while this one stays, so that
        // AddInventoryItem can later let a piece fly from the object.
        m_lastClickedName = best->GetName();
    }
}

// Meant for a click that was kept for a while: the object may have been hidden or disabled since
// then, and then the click is dropped.
bool cLocationForm::IsClickableNow(const std::string& name) const
{
    return std::any_of(m_clickables.begin(), m_clickables.end(),
                       [&](const cSceneObject* object)
                       {
                           const cSceneProperties& properties = object->GetProperties();
                           return object->GetName() == name && properties.IsEnabled() &&
                                  properties.IsVisible();
                       });
}

// Counts down to the next ambient sound and plays one picked by weight. Returns its index in
// m_ambient, or -1 when none was due.
int cLocationForm::StepAmbient(f32 dt)
{
    if (!m_ambientEnabled)
        return -1;
    m_ambientTimer -= dt;
    if (m_ambientTimer >= 0.0f || m_ambient.empty())
        return -1;
    m_ambientTimer = RandomFloatInRange(0.8f * m_ambientPeriod, 1.2f * m_ambientPeriod);
    // A random share of the average weight. With weights 1 and 3, a sum of 4 and two sounds, the
    // average is 2: a draw of 0.25 gives 0.5 and lets both in, while 0.75 gives 1.5 and lets in
    // just the heavier one.
    const f32 threshold = RandomFloat() * m_ambientWeight / f32(m_ambient.size());
    std::vector<int> candidates;
    for (size_t i = 0; i < m_ambient.size(); ++i)
    {
        if (m_ambient[i].weight > threshold)
            candidates.push_back(int(i));
    }
    // When no weight lies above the threshold, as with weights that are all 0, each sound gets the
    // same chance.
    int picked = candidates.empty() ? int(RandomInt(0, u32(m_ambient.size())))
                                    : candidates[RandomInt(0, u32(candidates.size()))];
    if (cSoundPlayer* player = cSoundPlayer::PeekInstance())
        player->PlaySound(m_ambient[size_t(picked)].sound, false);
    return picked;
}

// One frame of the form, in an order that matters. The cursor and the click outside a close-up
// come first, then the script gets the click, and after it an unused cursor item goes back and a
// pending room is started. The early returns leave the script and the fades standing still.
void cLocationForm::Update(f32 dt)
{
    if (m_showLogUpdates > 0 && --m_showLogUpdates == 0)
        LOG_TEXT("Location '%s' shows with %u pictures still to send to the GPU", GetName().c_str(),
                 static_cast<unsigned>(m_showLogWaiting));
    sGameState& game = sGameState::Get();
    if (GetState() == kDisappear || GetState() == kClosed)
    {
        // A leaving form gets nothing but the base update, which carries it to its closed state.
        // OnClosed then sets m_closed, and the room is marked for deletion.
        cGameWindow::Update(dt);
        if (m_closed && game.closingLocation == this)
        {
            StopAllSounds();
            FlagForDeletion();
            game.closingLocation = nullptr;
        }
        return;
    }
    // The room stands still while the map window is working.
    if (IsWindowWorking(game.mapWindow))
        return;
    // A search that goes on without a find gets an arrow at the list now and then.
    if (game.searchMode && m_ispyHelpEnabled && !IsHelpArmed())
    {
        m_ispyHelpTimer -= dt;
        if (m_ispyHelpTimer < 0.0f)
        {
            cSceneObject* panel = game.gamePanel;
            if (cHelpManager* help = Help())
                help->ShowHelp("rt", "", panel ? panel->GetLinks().FindByPath("help_hint") : nullptr,
                               nullptr);
            m_ispyHelpTimer = 30.0f;
        }
    }
    // The cursor: a lens over an object that leads into a close-up.
    m_cursorTimer -= dt;
    if (GetState() == kWorking && !m_openCloseUp && m_cursorTimer < 0.0f && !game.loading && !IsDialogBusy())
    {
        cSceneObject* modal = cSceneManager::GetInstance()->GetTopModalWindow();
        bool lens = false;
        // The lens is also withheld while a help arrow is armed or while a modal window other than
        // this form is on top.
        if (!m_hoveredName.empty() && !IsHelpArmed() && (!modal || modal == this))
        {
            std::vector<cHintEvent> events;
            CollectHintEvents(events, m_hoveredName, 3);
            lens = !events.empty();
        }
        m_lensShown = lens;
        SetCursor(lens ? "lens" : "cursor");
    }
    if (IsOptionsOrMapOpen())
        return;
    // A click outside a close-up's background closes it; a background with no box to be outside
    // of (no visual, or an empty box) never does.
    if (m_updatedOnce && m_clickedThisFrame && m_closeUp && m_background &&
        m_background->GetProperties().IsEnabled() && m_background->GetController() &&
        !m_background->GetTransform().GetLocalBounds().IsEmpty() && !m_background->IsCursorOverBounds())
    {
        // The click was meant for a window lying over the close-up, so it neither closes the
        // close-up nor reaches its script.
        if (IsDialogBusy() || IsObjectivesVisible() || IsCursorOverPanel())
            return;
        // A close-up that is still appearing is not closed by the click.
        if (GetState() == kWorking)
            Close();
        return;
    }
    m_updatedOnce = true;
    StepAmbient(dt);
    cLocationForm* main = GetMainLocation();
    cGamePanel* panel = Panel();
    const bool optionsShown =
        panel && panel->GetOptionsWindow() && panel->GetOptionsWindow()->GetProperties().IsVisible();
    // The script belongs to the innermost open form, so one with a close-up over it waits. It also
    // stands still during a search, under the options, while a help arrow is armed and until the
    // main room has finished appearing.
    if (!optionsShown && main && main->GetState() == kWorking && !IsHelpArmed() && !m_openCloseUp &&
        GetResumeCommand() && !game.searchMode)
    {
        // Lowered before the run and read after it, to learn whether a command made use of the
        // click.
        m_clickTaken = false;
        // For a room reset while on screen, the run below is the one that goes through "startup".
        // With the flag left set, a later Show would run the script once too often.
        m_startupPending = false;
        // While the script only waits for the room to settle (a "delay" of 0: items flying to
        // the strip, fades), nothing else of the state can take a click; a plain one made then
        // is kept for the state's next run from its top instead of being lost, as long as what
        // was clicked is still there to click. One made with an item is answered at once, as
        // anywhere: the item goes back to the strip in that frame.
        const auto* settling = dynamic_cast<const cDelay*>(GetResumeCommand());
        const bool waitsToSettle =
            settling && !settling->IsWaitingForClick() && settling->GetSeconds() == 0.0f;
        if (!waitsToSettle)
        {
            // A fresh click goes before the kept one, which is used only when this frame brought
            // none.
            if (m_clickedName.empty() && IsClickableNow(m_settleClick))
                m_clickedName = m_settleClick;
            // Forgotten whether it was used or not, so a kept click gets a single try.
            m_settleClick.clear();
        }
        RunScript();
        // A "map" from here on, the cheats' among them, is the transition between rooms; the
        // room button asks for the diary itself.
        if (auto* map = dynamic_cast<cMapForm*>(game.mapWindow))
            map->SetNextMode(true);
        // An item used where no command wanted it earns a comment.
        if (waitsToSettle && !m_clickTaken && !m_clickedName.empty() && GetCursorItemName().empty())
            m_settleClick = m_clickedName;
        else if (!m_clickTaken && !m_clickedName.empty() && !GetCursorItemName().empty())
            ReactToWrongClick();
        // The script has had its one look at the click; left in place, the name could be acted on
        // again next frame.
        m_clickedName.clear();
    }
    // Twice per update, as the game always did: ambient sounds come twice as often.
    StepAmbient(dt);
    if (CheatPressed(platform::KeyF4))
    {
        // The cheat fills the hint, and the panel then plays its glow.
        if (cGameProgress* progress = cGameProgress::GetCurrent())
            progress->hintCharge = 1.0f;
        if (cSceneObject* panel = game.gamePanel)
        {
            panel->GetAnimationProxy().PlayAnimation("glow");
            panel->GetMotionProxy().PlayMotion("glow");
        }
    }
    // The list's lines finish crossing out and sliding before the search ends.
    const bool listMoving =
        panel && (!panel->GetItemList().GetFades().empty() || !panel->GetItemList().GetMoves().empty());
    // F3 ends the search in whichever location or close-up of the game's room is on screen.
    if ((IsShownRoomOrCloseUp() && CheatPressed(platform::KeyF3)) ||
        (IsMainLocation() && game.searchMode && m_foundCount != 0 &&
         (m_foundCount == m_targetCount || m_activeIspyGroups.empty()) && !listMoving))
        EndSearch();
    // A close-up can close by itself, through its button or a click beside it, without telling
    // this form. Its visibility is therefore polled, and from here on the form takes clicks again.
    if (m_openCloseUp && !m_openCloseUp->GetProperties().IsVisible())
        m_openCloseUp = nullptr;
    cGameWindow::Update(dt);
    for (size_t i = 0; i < m_fades.size();)
    {
        // After an erase the next fade slides into position i, so the index moves on only when
        // nothing was removed. Leaving the list is also how m_activity learns that a fade is over.
        if (m_fades[i]->Step(dt))
        {
            m_fades[i]->Finish();
            m_fades.erase(m_fades.begin() + std::ptrdiff_t(i));
        }
        else
        {
            ++i;
        }
    }
    // An item on the cursor that no command used goes back to the strip.
    cHelpManager* help = Help();
    // This comes after the script has run, so a command has had its chance to take the item. A
    // click replayed by the help manager does not send the item back.
    if (m_clickedThisFrame && !m_openCloseUp && !(help && help->IsReplayingClick()))
    {
        if (cGamePanel* gamePanel = Panel())
            gamePanel->DropCursorItem();
    }
    // While a loader is at work the name stays where it is and is taken in a later frame.
    if (IsMainLocation() && !game.loading)
    {
        std::string pending;
        {
            // Taken once: this room stays the main one until the next is inserted, frames after
            // its loader has ended.
            cScopedLock lock(&cSceneManager::GetInstance()->GetSceneLock());
            // The lock covers just the swap; the rest works on the local copy and does not hold up
            // other threads.
            pending.swap(game.pendingLocation);
        }
        if (!pending.empty())
        {
            game.closingLocation = this;
            // A room that is already on its way out must not be closed a second time.
            if (GetState() == kWorking)
                Close();
            if (cDialogManager* dialogs = Dialogs())
                dialogs->HideSpeakerWindows();
            if (cGameProgress* progress = cGameProgress::GetCurrent())
                progress->currentLocation = pending;
            cLocationLoader::Start(pending, false);
        }
    }
    // A form that was closing or closed when the update began returned near the top, so this is
    // for one that closed in the course of it.
    if (!m_closeUp && m_closed && GetState() != kDisappear)
    {
        StopAllSounds();
        FlagForDeletion();
    }
    // A click counts for one update; left set, it would send the cursor item back again and again.
    m_clickedThisFrame = false;
}

// Ends just the mode. The list stays open on the panel until SetIspyListOpen closes it, and the
// counts are left as they are.
void cLocationForm::EndSearch()
{
    // Names left unfound go with the search.
    if (cGamePanel* panel = Panel())
        panel->ClearItemList();
    m_activeIspyGroups.clear();
    sGameState::Get().searchMode = false;
}

std::string cLocationForm::GetCursorItemName()
{
    cGamePanel* panel = Panel();
    return panel ? panel->GetCursorItemName() : std::string();
}

void cLocationForm::ReactToWrongClick()
{
    cDialogManager* dialogs = Dialogs();
    // A dialogue that is already running is not interrupted. The remainder runs from 0 to 14, so
    // the name is one of "wrong1" to "wrong15".
    if (dialogs && !dialogs->IsBusy())
        dialogs->StartDialog("special", "wrong" + std::to_string(Random() % 15 + 1));
}

// ---- Objects, texts, hints ----

cSceneObject* cLocationForm::FindObject(const std::string& path, cSceneObject* from)
{
    // Walks a dotted path one name at a time: "desk.drawer.key" finds the child desk, then drawer
    // inside it, then key. A name that is missing on the way gives null.
    cSceneObject* base = from ? from : this;
    const size_t dot = path.find('.');
    if (dot == std::string::npos)
        return base->GetLinks().FindChild(path);
    const std::string head = path.substr(0, dot);
    // The word "parent" counts only in front of a dot, and it means this form's own parent,
    // whichever object the walk has reached.
    cSceneObject* next = head == "parent" ? GetParent() : base->GetLinks().FindChild(head);
    if (!next)
        return nullptr;
    return FindObject(path.substr(dot + 1), next);
}

bool cLocationForm::HasInventoryItem(const std::string& item, int count)
{
    // The panel holds the strip once it exists, so its answer goes before that of the progress.
    if (cGamePanel* panel = Panel())
        return panel->HasInventoryItem(item, count);
    cGameProgress* progress = cGameProgress::GetCurrent();
    if (!progress)
        return false;
    for (const auto& entry : progress->inventory)
    {
        // The first entry with the name decides; counts of several entries are not added up.
        if (entry.item == item)
            return entry.count >= count;
    }
    return false;
}

std::u16string cLocationForm::GetObjectText(const std::string& objectName) const
{
    cTextManager* texts = cTextManager::PeekInstance();
    // Texts are filed under the location's name, so objects with the same name in two rooms can
    // read differently.
    return texts ? texts->FindText("default", GetName(), objectName) : std::u16string();
}

void cLocationForm::AddAim(const std::string& aim, int arg)
{
    cTextManager* texts = cTextManager::PeekInstance();
    if (cGamePanel* panel = Panel())
    {
        // With a panel the aim is handed over whole, and the progress is written here only when
        // there is none.
        panel->AddAim(aim, texts ? texts->FindText("aims", GetName(), aim) : std::u16string(), arg);
        return;
    }
    cGameProgress* progress = cGameProgress::GetCurrent();
    if (!progress)
        return;
    if (texts)
        progress->textMap[aim] = texts->FindText("aims", GetName(), aim);
    progress->stateMap[aim] = arg;
}

// Without a panel the aim is marked with 2 in the same map where AddAim stores the caller's
// number.
void cLocationForm::SolveAim(const std::string& aim)
{
    if (cGamePanel* panel = Panel())
        panel->SolveAim(aim);
    else if (cGameProgress* progress = cGameProgress::GetCurrent())
        progress->stateMap[aim] = 2;
}

void cLocationForm::CollectHints(std::vector<cHintEvent>& out)
{
    // Starts at the command the script will resume with, not at the whole state.
    if (cCommand* resume = GetResumeCommand())
        resume->CollectHints(out, false);
}

// Works in two ways. With an object name it gives the hints about that object that have the given
// type. With an empty name it gives all the hints of the state, sorted by type, and the type
// argument plays no part.
void cLocationForm::CollectHintEvents(std::vector<cHintEvent>& out, const std::string& objectName, int type)
{
    out.clear();
    cStateDeclaration* state = GetState("");
    if (!state)
        return;
    if (!objectName.empty())
    {
        // The filter is shared by the whole program, so it is set for this one walk and emptied
        // straight after. Left set, it would narrow the next caller's hints as well.
        sHintContext::Get().filterName = objectName;
        state->CollectHints(out, true);
        sHintContext::Get().filterName.clear();
        out.erase(
            std::remove_if(out.begin(), out.end(), [type](const cHintEvent& e) { return e.type != type; }),
            out.end());
    }
    else
    {
        state->CollectHints(out, false);
        // The stable sort keeps hints of one type in the order the script gave them, so the first
        // entry, which UseHint shows, is the earliest one of the lowest type.
        std::stable_sort(out.begin(), out.end(),
                         [](const cHintEvent& a, const cHintEvent& b) { return a.type < b.type; });
    }
}

void cLocationForm::PreloadModel(const std::string& model)
{
    if (cThread::IsBuildStopRequested())
        return;
    cModelReference reference(model);
    // The instance is kept in m_preloaded as long as the form lives. A name that leads to no model
    // is passed over.
    if (reference)
        m_preloaded.push_back(std::make_unique<cModelInstance>(reference));
}

// ---- Sounds ----

void cLocationForm::CollectSounds(std::vector<cSoundResource*>& out) const
{
    // Adds the sounds this form can play to what the base class collects. Duplicates are not
    // removed, so a sound started by two commands is listed twice.
    cGameWindow::CollectSounds(out);
    out.push_back(m_ispySound.Get());
    for (const sAmbientSound& ambient : m_ambient)
        out.push_back(ambient.sound.Get());
    // The script's trees, walked with a list: a state may nest deep.
    std::vector<const cCommand*> pending;
    for (const auto& state : GetStates())
        if (state.second)
            pending.push_back(state.second);
    while (!pending.empty())
    {
        // Taken from the end, so commands are visited in no particular script order, which does
        // not matter for a plain collection.
        const cCommand* command = pending.back();
        pending.pop_back();
        // A command that names a sound without starting it is left out.
        if (const auto* sound = dynamic_cast<const cSoundNameCommand*>(command);
            sound && sound->StartsSound())
            out.push_back(sound->GetSound().Get());
        for (const cCommand* child : command->GetChildren())
            if (child)
                pending.push_back(child);
    }
}

// ---- Close-ups ----

cLocationForm* cLocationForm::GetCloseUp(const std::string& name)
{
    // A close-up is built on its first request and handed out again later, so it keeps its objects
    // and script state between visits. Being in m_closeUps is what lets Reset, RestoreFromProgress
    // and StoreStates reach it.
    for (cLocationForm* closeUp : m_closeUps)
    {
        if (closeUp->GetName() == name)
            return closeUp;
    }
    auto* closeUp = new cLocationForm(name, this);
    m_closeUps.push_back(closeUp);
    // Makes the close-up a child of this form, so a "parent." path in it leads here. The
    // destructor does not delete what is in m_closeUps.
    closeUp->GetLinks().SetParent(this, false);
    return closeUp;
}

void cLocationForm::OpenCloseUp(cLocationForm* closeUp)
{
    SetTooltip(std::u16string());
    SetCursor("cursor");
    // Set before Show, because Show runs the close-up's script at once and whatever that calls
    // must find the close-up already open.
    m_openCloseUp = closeUp;
    closeUp->Show();
}

// Closes the close-up open over this form or, when none is open and this is a close-up itself,
// closes this one. Gives 1 if something was closed and 0 for a room with nothing open.
int cLocationForm::CloseCloseUp()
{
    if (m_openCloseUp)
    {
        m_openCloseUp->Close();
        m_openCloseUp = nullptr;
        return 1;
    }
    if (!m_closeUp)
        return 0;
    Close();
    return 1;
}

// ---- The hidden-object search ----

void cLocationForm::AddIspyItem(const std::string& objectName)
{
    // An unknown or hidden object is left out, because the player could not find it.
    cSceneObject* object = GetLinks().FindChild(objectName);
    if (!object || !object->GetProperties().IsVisible())
        return;
    // The group is formed from the active items with the same text, not copied from m_ispyGroups,
    // so a script may ask for just some of the objects that share it.
    const std::u16string text = GetObjectText(objectName);
    auto group = std::find_if(m_activeIspyGroups.begin(), m_activeIspyGroups.end(),
                              [&](const sIspyGroup& g) { return g.text == text; });
    // Listed twice, one find would leave the other behind and the search could never end.
    if (group != m_activeIspyGroups.end() &&
        std::find(group->items.begin(), group->items.end(), object) != group->items.end())
        return;
    if (group == m_activeIspyGroups.end())
        m_activeIspyGroups.push_back({text, {object}});
    else
        group->items.push_back(object);
    // On the list means it can be found: the search picks enabled items only, and a script that
    // opens a list or adds an item should not have to enable each one as well.
    object->GetProperties().SetEnabled(true);
    if (cGamePanel* panel = Panel())
        panel->AddIspyItem(objectName, text);
}

void cLocationForm::AddRandomIspyItems(unsigned count)
{
    // A search belongs to the room, so a close-up passes the request on.
    if (m_closeUp)
    {
        if (cLocationForm* main = GetMainLocation())
            main->AddRandomIspyItems(count);
        return;
    }
    // Works on a copy from which each picked group is removed. No group can come up twice, and
    // m_ispyGroups stays whole for later searches.
    std::vector<sIspyGroup> copy;
    for (const sIspyGroup& group : m_ispyGroups)
    {
        const bool active = std::any_of(m_activeIspyGroups.begin(), m_activeIspyGroups.end(),
                                        [&](const sIspyGroup& a) { return a.text == group.text; });
        if (!active && !group.items.empty() && group.items.front()->GetProperties().IsVisible())
            copy.push_back(group);
    }
    // Stops early when the groups run out: asking for 5 with 3 left adds 3.
    for (unsigned n = 0; n < count && !copy.empty(); ++n)
    {
        const size_t index = size_t(Random()) % copy.size();
        cGamePanel* panel = Panel();
        for (cSceneObject* item : copy[index].items)
        {
            item->GetProperties().SetEnabled(true);
            if (panel)
                panel->AddIspyItem(item->GetName(), copy[index].text);
        }
        m_activeIspyGroups.push_back(copy[index]);
        copy.erase(copy.begin() + std::ptrdiff_t(index));
    }
}

// Starts the search on the items already listed for the main location; a list or some random items
// must have been added before.
void cLocationForm::EnterIspyMode()
{
    cLocationForm* main = GetMainLocation();
    sGameState& game = sGameState::Get();
    // With nothing listed the mode is not entered. Update ends a search only after at least one
    // find, so an empty one would go on for good.
    if (!main || game.searchMode || main->m_activeIspyGroups.empty())
        return;
    game.searchMode = true;
    main->m_foundCount = 0;
    // The first search with its help on points once at the guide of the room.
    cGameProgress* progress = cGameProgress::GetCurrent();
    cSceneObject* guide = main->GetLinks().FindChild("indian");
    cHelpManager* help = Help();
    if (progress && !progress->searchHelpShown && main->m_ispyHelpEnabled && guide && help)
    {
        help->ShowHelp("rt", "", guide, nullptr);
        // Kept in the progress, so later searches and rooms do not show this arrow again.
        progress->searchHelpShown = true;
    }
}

// Opens or closes the search list on the panel. It works on the main location even when a close-up
// calls it, and instant skips the sliding.
void cLocationForm::SetIspyListOpen(const std::string& listName, bool open, bool instant)
{
    cLocationForm* main = GetMainLocation();
    if (!main)
        return;
    sGameState& game = sGameState::Get();
    // Done even if the list is already as asked, so that a later inventory piece does not fly from
    // an object clicked before the search.
    main->m_lastClickedName.clear();
    if (open == game.searchListOpen)
        return;
    main->m_foundCount = 0;
    main->m_ispyHelpTimer = 9.0f;
    game.searchListOpen = open;
    cSceneObject* panel = game.gamePanel;
    if (open)
    {
        if (cGameProgress* progress = cGameProgress::GetCurrent())
            progress->currentSearchList = listName;
        cGamePanel* listPanel = Panel();
        if (listPanel)
            listPanel->ShowIspyList(listName);
        // A named list starts its count from 0. Without a name the old target stays, and the items
        // counted below are added to it.
        if (!listName.empty())
            main->m_targetCount = 0;
        // The shown list picture: its lines and backgrounds aside, each child names a hidden item.
        std::vector<cSceneObject*> children;
        if (listPanel)
            listPanel->GetIspyListChildren(children);
        for (cSceneObject* child : children)
        {
            if (child->GetName().find("text_items_") != std::string::npos ||
                child->GetProperties().GetProperty("background") == "true")
                continue;
            cSceneObject* twin = main->GetLinks().FindChild(child->GetName());
            // Objects already gone from the room are not counted, so a list of 6 pictures with one
            // object hidden gives a target of 5.
            if (!twin || !twin->GetProperties().IsVisible())
                continue;
            // The picture on the list is hidden, and AddIspyItem puts the item's text on the panel
            // instead.
            SetShown(child, false);
            ++main->m_targetCount;
            main->AddIspyItem(child->GetName());
        }
        if (panel)
        {
            if (!instant)
            {
                panel->GetMotionProxy().PlayMotion("ispy_open");
            }
            else
            {
                panel->GetMotionProxy().PlayMotion("ispy_close");
                panel->GetMotionProxy().StopMotions();
            }
        }
        if (listPanel)
            listPanel->SetTooltip(std::u16string());
    }
    else if (panel)
    {
        if (!instant && panel->GetProperties().IsVisible())
        {
            panel->GetMotionProxy().PlayMotion("ispy_close");
        }
        else
        {
            // The opening motion starts from the closed pose. Playing it, updating by zero time
            // and stopping leaves the panel closed without any visible movement.
            panel->GetMotionProxy().PlayMotion("ispy_open");
            panel->Update(0.0f);
            panel->GetMotionProxy().StopMotions();
        }
    }
}

cMinigameBase* cLocationForm::CreateMinigame(const std::string& name)
{
    // Gives null once the loader has been told to stop, so a caller has to expect that.
    if (cThread::IsBuildStopRequested())
        return nullptr;
    return cMinigameFactory::GetInstance()->Create(name, name, this);
}

// ---- Activity ----

void cLocationForm::StartFade(cSceneObject* object, bool fadeIn)
{
    // m_fades owns the fade and m_activity gets a plain pointer to it. The pointer stays good when
    // the vector grows, because only the unique_ptr is moved and not the fade.
    m_fades.push_back(std::make_unique<cObjectFade>(object, fadeIn));
    m_fades.back()->Start();
    // From now on a "delay 0" in the script waits until this fade is over.
    m_activity.AddFade(m_fades.back().get());
}

// ---- Game actions ----

void cLocationForm::SetPendingLocation(const std::string& name)
{
    // Leaves just the name. The Update of the main location takes it, closes the room and starts
    // the loader; a second request before that replaces the first.
    cScopedLock lock(&cSceneManager::GetInstance()->GetSceneLock());
    sGameState::Get().pendingLocation = name;
}

// Leaves the room without naming a next one, so no loader is started from here.
void cLocationForm::CloseMainLocation()
{
    StopAllSounds();
    if (cLocationForm* main = GetMainLocation())
        main->Close();
    HideDialogs();
}

void cLocationForm::ReturnToMainMenu(bool fromPanel)
{
    StopAllSounds();
    sGameState& game = sGameState::Get();
    // Set before Close, which reads it. From the panel the room leaves with its page turn,
    // otherwise at once.
    game.leaveInstantly = !fromPanel;
    if (cLocationForm* main = GetMainLocation())
        main->Close();
    if (cGameWindow* menu = AsWindow(game.mainMenu))
    {
        menu->Show();
        menu->GetMotionProxy().PlayMotion("working");
        menu->GetAnimationProxy().PlayAnimation("working");
        menu->GetMotionProxy().PlayMotion("appear");
        menu->GetAnimationProxy().PlayAnimation("appear");
    }
    SetCursor("cursor");
}

// Gives one hint, trying the search first, then the open close-up, then this form's script. False
// comes only from a close-up that had nothing to offer and closed itself; the form beneath then
// goes on to its own hints.
bool cLocationForm::UseHint()
{
    sGameState& game = sGameState::Get();
    cGameProgress* progress = cGameProgress::GetCurrent();
    if (game.searchListOpen)
    {
        // The charge is spent only when there is an item to point at, which is the first of the
        // first group.
        if (!m_activeIspyGroups.empty() && progress)
            progress->hintCharge = 0.0f;
        if (cGamePanel* panel = Panel();
            panel && !m_activeIspyGroups.empty() && !m_activeIspyGroups[0].items.empty())
        {
            const cVector3d at =
                m_activeIspyGroups[0].items[0]->GetTransform().GetWorldMatrix().GetTranslation();
            panel->ShowHint(at.x, at.y, std::string());
        }
        return true;
    }
    if (m_openCloseUp && m_openCloseUp->UseHint())
        return true;
    std::vector<cHintEvent> events;
    // An empty name asks for all the hints sorted by type, and the first of them is shown.
    CollectHintEvents(events, "", 0);
    if (!events.empty())
    {
        if (progress)
            progress->hintCharge = 0.0f;
        if (cGamePanel* panel = Panel())
            panel->ShowHint(events[0].position.x, events[0].position.y, events[0].item);
        return true;
    }
    // A room with nothing to hint at does nothing, and the charge stays as it was.
    if (!m_closeUp)
        return true;
    // Nothing left here: the arrow shows the way out.
    if (cSceneObject* close = GetLinks().FindByPath("border/close"))
    {
        if (cHelpManager* help = Help())
            help->ShowHelp("rt", "", close, nullptr);
        return true;
    }
    Close();
    return false;
}

void cLocationForm::UseMainHint()
{
    if (cLocationForm* main = GetMainLocation())
        main->UseHint();
}

// Shows or closes the panel and records that in the progress, where the next Show reads it.
// Without a main location nothing happens.
void cLocationForm::SetPanelShown(bool show)
{
    cLocationForm* main = GetMainLocation();
    if (!main)
        return;
    sGameState& game = sGameState::Get();
    cGameProgress* progress = cGameProgress::GetCurrent();
    cSceneObject* panel = game.gamePanel;
    if (!show)
    {
        CloseWindow(panel);
        if (progress)
            progress->panelShown = false;
        return;
    }
    if (panel)
    {
        panel->MoveInParent(false);
        SetWorldZ(panel, -1000.0f);
        if (cGameWindow* window = AsWindow(panel))
            window->Show();
    }
    if (cGamePanel* gamePanel = Panel())
        gamePanel->ShowRoomObjects(main->GetName());
    if (progress)
    {
        // A copy, because AddToCursor can add to progress->cursorObjects, and that would upset a
        // loop over the list itself.
        const std::vector<std::string> paths = progress->cursorObjects;
        for (const std::string& path : paths)
            main->AddToCursor(path);
        progress->panelShown = true;
    }
}

// Climbs from the object to the main location and joins the names with dots, so a key in the
// drawer of a desk gives "desk.drawer.key". FindObject on the main location reads such a path
// back. The result is empty for the main location itself and for anything outside it.
std::string cLocationForm::PathFromMainLocation(cSceneObject* object) const
{
    cSceneObject* main = sGameState::Get().mainLocation;
    std::string path;
    for (cSceneObject* at = object; at; at = at->GetParent())
    {
        if (at == main)
            return path;
        path = path.empty() ? at->GetName() : at->GetName() + "." + path;
    }
    return std::string();
}

void cLocationForm::AddToCursor(const std::string& path)
{
    cSceneObject* object = FindObject(path);
    cGameProgress* progress = cGameProgress::GetCurrent();
    if (!object || !progress)
        return;
    // The given path starts at this form, which may be a close-up. The progress stores it from the
    // main location, because SetPanelShown looks it up from there.
    const std::string full = PathFromMainLocation(object);
    if (full.empty())
        return;
    // Listed once, so putting the same object on the cursor again when the panel is shown does not
    // make the list grow.
    if (std::find(progress->cursorObjects.begin(), progress->cursorObjects.end(), full) ==
        progress->cursorObjects.end())
        progress->cursorObjects.push_back(full);
    if (cGamePanel* panel = Panel())
        panel->AttachToCursor(object);
}

void cLocationForm::RemoveFromCursor(const std::string& path)
{
    cGameProgress* progress = cGameProgress::GetCurrent();
    if (!progress)
        return;
    // An empty path takes all objects off the cursor.
    if (path.empty())
    {
        if (cGamePanel* panel = Panel())
            panel->ReleaseCursorObject(nullptr);
        progress->cursorObjects.clear();
        return;
    }
    cSceneObject* object = FindObject(path);
    if (!object)
        return;
    const std::string full = PathFromMainLocation(object);
    auto& list = progress->cursorObjects;
    // A path that is not in the list changes nothing. An object outside the main location gives an
    // empty path, which AddToCursor does not let into the list.
    list.erase(std::remove(list.begin(), list.end(), full), list.end());
    if (cGamePanel* panel = Panel())
        panel->ReleaseCursorObject(object);
}

void cLocationForm::AddInventoryItem(const std::string& item, int count)
{
    // The panel keeps the inventory once it exists; until then the progress alone does.
    cGamePanel* panel = Panel();
    if (!panel)
    {
        if (cGameProgress* progress = cGameProgress::GetCurrent())
            progress->AddInventory(item, count);
        return;
    }
    // The piece flies from the middle of the object last clicked.
    cSceneObject* clicked = m_lastClickedName.empty() ? nullptr : GetLinks().FindChild(m_lastClickedName);
    // With nothing clicked, or the clicked object not among the children, the piece starts from
    // the identity matrix.
    cMatrix start = cMatrix::Identity;
    if (clicked)
    {
        cVector3d position = clicked->GetTransform().GetWorldMatrix().GetTranslation();
        const cBoundingBox& bounds = clicked->GetTransform().GetLocalBounds();
        // An empty box has no centre to add, so the object's origin is used.
        if (!bounds.IsEmpty())
        {
            cVector3d centre;
            bounds.GetCenter(&centre);
            position = position + centre;
        }
        start.SetTranslation(position);
    }
    panel->AddInventoryItem(start, item, count, clicked != nullptr);
    if (clicked)
        panel->FlyToPanel(m_lastClickedName, cMatrix::Identity, nullptr);
}

void cLocationForm::RemoveInventoryItem(const std::string& item, int count)
{
    if (cGamePanel* panel = Panel())
        panel->RemoveInventoryItem(item, count);
    else if (cGameProgress* progress = cGameProgress::GetCurrent())
    {
        // Only an item the progress holds can lose pieces.
        const bool held = std::any_of(progress->inventory.begin(), progress->inventory.end(),
                                      [&](const auto& entry) { return entry.item == item; });
        // A negative count takes pieces away.
        if (held)
            progress->AddInventory(item, -count);
    }
}

void cLocationForm::AddAmbientSound(const std::string& sound, f32 weight)
{
    // The sum is kept here so that StepAmbient can work out the average weight without a loop.
    m_ambientWeight += weight;
    m_ambient.push_back({FindSound(sound), weight});
}

// ---- Story windows and characters ----

void cLocationForm::AddComics(const std::string& name)
{
    // Each name gets one window, and asking for it again changes nothing.
    if (!name.empty() && m_comics.find(name) == m_comics.end())
        m_comics[name] = new cPressKeyForm(name, this);
}

void cLocationForm::AddMovie(const std::string& name)
{
    if (!name.empty() && m_movies.find(name) == m_movies.end())
        m_movies[name] = new cMovieForm(name, this);
}

namespace
{
// Gives null for a name that was not added before. The tooltip is cleared either way.
cPopupForm* ShowPopup(const std::map<std::string, cPopupForm*>& windows, const std::string& name)
{
    if (cGamePanel* panel = Panel())
        panel->SetTooltip(std::u16string());
    const auto found = windows.find(name);
    if (found == windows.end())
        return nullptr;
    found->second->Show();
    return found->second;
}
} // namespace

cPopupForm* cLocationForm::ShowComics(const std::string& name)
{
    return ShowPopup(m_comics, name);
}

cPopupForm* cLocationForm::ShowMovie(const std::string& name)
{
    return ShowPopup(m_movies, name);
}

cCharacterSet* cLocationForm::AddCharacter(const std::string& setName, cCharacter* character)
{
    // A reference into the map: the first use of a name creates an empty slot, and the assignment
    // below fills that slot directly.
    cCharacterSet*& set = m_characterSets[setName];
    if (!set)
        set = cCharacterSet::FindOrCreate(this, setName);
    set->AddCharacter(character);
    return set;
}

// ---- Saving ----

namespace
{
// Copies an object and, by recursion, everything beneath it into the record.
void StoreObjectState(sProgressRecord::sObjectRecord& record, cSceneObject* object)
{
    record.name = object->GetName();
    record.enabled = object->GetProperties().IsEnabled();
    record.visible = object->GetProperties().IsVisible();
    record.motion = object->GetMotionProxy().GetCurrentMotionName();
    cSceneControllerBase* visual = object->GetController();
    // An animation that has stopped is stored as an empty name, so the save does not claim that it
    // is playing.
    record.animation =
        visual && visual->IsAnimationPlaying() ? visual->GetCurrentAnimationName() : std::string();
    // The record may hold the children of an earlier save, which would otherwise be doubled.
    record.children.clear();
    record.children.reserve(object->GetChildren().size());
    for (cSceneObject* child : object->GetChildren())
    {
        record.children.emplace_back();
        StoreObjectState(record.children.back(), child);
    }
}
} // namespace

// Writes the script position, the objects and the close-ups into the progress and then saves it.
// It needs the states and objects intact, so the destructor calls it before taking anything apart.
void cLocationForm::StoreStates()
{
    cGameProgress* progress = cGameProgress::GetCurrent();
    if (!progress)
        return;
    // Counts the nested calls for close-ups so that just the outermost one saves: a room with two
    // close-ups stores three forms but calls Save once.
    ++s_storeDepth;
    progress->SetLocationStateName(GetName(), GetCurrentStateName());
    if (cStateDeclaration* state = GetState(""))
        progress->StoreCommandTree(GetName(), *state);
    // The counts and active groups are the main location's. A close-up writing its own here would
    // overwrite them.
    if (IsMainLocation())
    {
        sGameState& game = sGameState::Get();
        progress->searchMode = game.searchMode;
        progress->searchListOpen = game.searchListOpen;
        progress->searchFoundCount = m_foundCount;
        progress->searchTargetCount = m_targetCount;
        progress->activeSearchItems.clear();
        for (const sIspyGroup& group : m_activeIspyGroups)
            for (cSceneObject* item : group.items)
                progress->activeSearchItems.push_back(item->GetName());
    }
    sProgressRecord::sObjectRecord& objects = progress->locations[GetName()].objects;
    objects.children.clear();
    // The same list in the same order is handed to RestoreObjects when the room comes back.
    for (cSceneObject* object : m_topLevel)
    {
        objects.children.emplace_back();
        StoreObjectState(objects.children.back(), object);
    }
    for (cLocationForm* closeUp : m_closeUps)
        closeUp->StoreStates();
    if (--s_storeDepth == 0)
        progress->Save();
}
