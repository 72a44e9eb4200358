#pragma once

#include "engine/windows/cGameWindow.h"
#include "game/location/cLocationActivity.h"
#include "game/location/cObjectFade.h"
#include "game/location/sAmbientSound.h"
#include "game/location/sIspyGroup.h"
#include "game/scenario/cHintEvent.h"
#include "game/scenario/cScriptOwner.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class cCharacter;
class cCharacterSet;
class cGameProgress;
class cMinigameBase;
class cModelInstance;
class cPopupForm;
struct sProgressRecord;

// One location of the game: a room (the main location, which lives under the effect layer's
// "rt/target") or a close-up of a part of it (a child of the location that made it). Built from
// the scene template and the script that carry its name, usually on the location loader's
// thread; from then on the main thread shows it, feeds it input, runs its script every frame
// and saves it into the player's progress.
//
// A form's game-wide effects (the main-location pointer, the panel, the search state) happen
// only while it is the game's main location, so a room that is still closing never touches the
// room that replaced it.
class cLocationForm : public cGameWindow, public cScriptOwner
{
public:
    static constexpr f32 kCloseUpFadeTime = 0.15f;

    // A null parent makes a main location, any other a close-up of that location for life. A main
    // location takes over the game at once unless takeOverNow is false: one built off the main
    // thread leaves that to the main thread's TakeOverGame.
    cLocationForm(const std::string& name, cLocationForm* parent, bool takeOverNow = true);
    ~cLocationForm() override;

    // The location a script command runs in; null for other owners.
    static cLocationForm* FromOwner(cScriptOwner* owner);
    static cLocationForm* GetMainLocation();

    // The clock delays measure with, in seconds; tests put in their own.
    using tClock = double (*)();
    static void SetClock(tClock clock);
    static double GetTime();

    bool IsCloseUp() const { return m_closeUp; }
    bool IsMainLocation() const;
    // The main location, or a close-up (at any depth) of it: not a room that is closing.
    bool IsShownRoomOrCloseUp() const;
    cLocationForm* GetParentLocation() const { return m_parentLocation; }

    // Makes this main location the game's: the main and next location, the panel's strip and
    // cursor, and the script restored from the progress or reset (which hides the panel). Only on
    // the main thread, between frames: the room on screen and the panel use all of it.
    void TakeOverGame();
    // The two ways the script starts.
    bool RestoreFromProgress();
    void Reset();

    // Window slots.
    bool HandleInput() override;
    void Update(f32 dt) override;
    void CollectRenderEntries(cRenderList& list, cCamera*& currentCamera) override;
    bool IsAppearFinished(f32 dt) override;
    bool IsWorkingFinished(f32 dt) override { return cGameWindow::IsWorkingFinished(dt); }
    bool IsDisappearFinished(f32 dt) override;
    void OnClosed() override;
    void EnterState(i32 state) override;
    void Show() override;
    // Its own sounds, the ambient ones and those its script's commands start.
    void CollectSounds(std::vector<cSoundResource*>& out) const override;
    // The close: a page turn or an instant leave for the main location, a fade for a close-up.
    void Close();
    void Hide() override { Close(); }

    using cGameWindow::GetState;
    using cScriptOwner::GetState;

    // cScriptOwner.
    const std::string& GetScriptName() const override { return GetName(); }
    cLocationForm* GetLocationForm() override { return this; }
    // Dotted path: each segment a direct child of the object reached so far; "parent" at any
    // place stands for this location's own parent object.
    cSceneObject* FindObject(const std::string& path) override { return FindObject(path, nullptr); }
    cSceneObject* FindObject(const std::string& path, cSceneObject* from);
    bool HasInventoryItem(const std::string& item, int count) override;

    // Texts and hints.
    std::u16string GetObjectText(const std::string& objectName) const;
    void AddAim(const std::string& aim, int arg);
    void SolveAim(const std::string& aim);
    void CollectHints(std::vector<cHintEvent>& out);
    // Only the events of one type for a named object (the filtered walk); for an empty name
    // every event, sorted by type.
    void CollectHintEvents(std::vector<cHintEvent>& out, const std::string& objectName, int type);
    void PreloadModel(const std::string& model);

    // Close-ups.
    cLocationForm* GetCloseUp(const std::string& name);
    void OpenCloseUp(cLocationForm* closeUp);
    int CloseCloseUp();
    cLocationForm* GetOpenCloseUp() const { return m_openCloseUp; }
    const std::vector<cLocationForm*>& GetCloseUps() const { return m_closeUps; }

    // The hidden-object search.
    void AddIspyItem(const std::string& objectName);
    void AddRandomIspyItems(unsigned count);
    static void EnterIspyMode();
    static void SetIspyListOpen(const std::string& listName, bool open, bool instant);
    const std::vector<sIspyGroup>& GetIspyGroups() const { return m_ispyGroups; }
    const std::vector<sIspyGroup>& GetActiveIspyGroups() const { return m_activeIspyGroups; }
    void ClearActiveIspyGroups() { m_activeIspyGroups.clear(); }
    i32 GetFoundCount() const { return m_foundCount; }
    i32 GetTargetCount() const { return m_targetCount; }
    void SetTargetCount(i32 count) { m_targetCount = count; }
    void EnableIspyHelp() { m_ispyHelpEnabled = true; }

    // Windows made while the script is parsed; the minigame factory makes the puzzles.
    cMinigameBase* CreateMinigame(const std::string& name);
    // The comics (movie) window of that name, made under this form unless it has one.
    void AddComics(const std::string& name);
    void AddMovie(const std::string& name);
    // Shows the window of that name and returns it; null when the form has none.
    cPopupForm* ShowComics(const std::string& name);
    cPopupForm* ShowMovie(const std::string& name);
    // The set of that name, made under this form when absent, takes the character.
    cCharacterSet* AddCharacter(const std::string& setName, cCharacter* character);

    // Activity and fades.
    void StartFade(cSceneObject* object, bool fadeIn);
    cLocationActivity& GetActivity() { return m_activity; }
    size_t GetFadeCount() const { return m_fades.size(); }

    // Game actions.
    static void SetPendingLocation(const std::string& name);
    static void CloseMainLocation();
    static void ReturnToMainMenu(bool fromPanel);
    bool UseHint();
    static void UseMainHint();
    static void SetPanelShown(bool show);
    void AddToCursor(const std::string& path);
    void RemoveFromCursor(const std::string& path);
    void AddInventoryItem(const std::string& item, int count);
    void RemoveInventoryItem(const std::string& item, int count);
    void AddAmbientSound(const std::string& sound, f32 weight);

    // Saving: the whole form, its objects and its close-ups, then one profile write.
    void StoreStates();

    // What the input pass saw, for the script's click commands.
    const std::string& GetClickedName() const { return m_clickedName; }
    const std::string& GetHoveredName() const { return m_hoveredName; }
    const std::string& GetLastClickedName() const { return m_lastClickedName; }
    void SetLastClickedName(const std::string& name) { m_lastClickedName = name; }
    bool WasClickedThisFrame() const { return m_clickedThisFrame; }
    void SetClickTaken() { m_clickTaken = true; }
    bool IsLensShown() const { return m_lensShown; }
    // The inventory item hanging on the cursor; the panel holds it, none without a panel.
    static std::string GetCursorItemName();
    void SetRenderForward(cSceneObject* object) { m_renderForward = object; }
    // The "onshow" action waits for the next Show and consumes it.
    bool TakeShown();
    void SetAmbientEnabled(bool on) { m_ambientEnabled = on; }
    void SetAmbientPeriod(f32 seconds) { m_ambientPeriod = seconds; }
    // One ambient step: the timer runs down and may pick and play a sound; the picked entry's
    // index, or -1.
    int StepAmbient(f32 dt);

    const std::vector<cSceneObject*>& GetTopLevelObjects() const { return m_topLevel; }
    const std::vector<cSceneObject*>& GetClickables() const { return m_clickables; }
    cSceneObject* GetBackground() const { return m_background; }
    bool IsClosed() const { return m_closed; }

private:
    void OnCloseClicked(cSceneObject* sender);
    void ReactToWrongClick();
    // The full dotted path below the main location; empty when the object is outside it.
    std::string PathFromMainLocation(cSceneObject* object) const;
    void ResetObjects();
    void PickIspyItem();
    void PickClickable();
    // Whether the clickable object NAME is enabled and shown, so that a click could reach it now.
    bool IsClickableNow(const std::string& name) const;
    void EndSearch();
    // The search of the saved progress, as the player left it (see the definition).
    void RestoreSearch(const sProgressRecord& saved);

    // Ambient sounds.
    f32 m_ambientPeriod = 0.0f;
    f32 m_ambientWeight = 0.0f;
    std::vector<sAmbientSound> m_ambient;
    std::vector<std::unique_ptr<cModelInstance>> m_preloaded;
    std::vector<std::unique_ptr<cObjectFade>> m_fades;
    std::vector<cSceneObject*> m_topLevel;
    std::vector<sIspyGroup> m_ispyGroups;
    std::vector<sIspyGroup> m_activeIspyGroups;
    std::vector<cLocationForm*> m_closeUps;
    // Children of this form, deleted with it.
    std::map<std::string, cPopupForm*> m_comics;
    std::map<std::string, cPopupForm*> m_movies;
    std::map<std::string, cCharacterSet*> m_characterSets;
    cLocationActivity m_activity;
    cResourceHandle<cSoundResource> m_music;
    cResourceHandle<cSoundResource> m_ispySound;
    bool m_ambientEnabled = false;
    bool m_justClose = false;
    bool m_ispyHelpEnabled = false;
    bool m_lensShown = false;
    f32 m_ispyHelpTimer = 0.0f;
    f32 m_cursorTimer = 0.0f;
    i32 m_targetCount = 0;
    i32 m_foundCount = 0;
    f32 m_ambientTimer = 0.0f;
    std::vector<cSceneObject*> m_clickables;
    f32 m_closeUpFadeTimer = 0.0f;
    bool m_closed = false;
    bool m_hasTemplate = false; // a room without its scene is shown empty and changes no progress
    // "startup" was made the command to resume by a reset and has not run yet.
    bool m_startupPending = false;
    bool m_updatedOnce = false;
    bool m_shown = false;
    // The show's log line waits for the room's second update, a frame after its show: the hard
    // log's first entry in a while costs the file system a tenth of a millisecond, and the show's
    // frame is long already. The pictures still waiting are counted at the show.
    int m_showLogUpdates = 0;
    size_t m_showLogWaiting = 0;
    cSceneObject* m_renderForward = nullptr;
    std::string m_clickedName;
    // A plain click made while the script waited for the room to settle, for the state's next
    // run.
    std::string m_settleClick;
    std::string m_hoveredName;
    std::string m_lastClickedName;
    bool m_clickTaken = false;
    cSceneObject* m_background = nullptr;
    cLocationForm* m_openCloseUp = nullptr;
    bool m_clickedThisFrame = false;
    bool m_closeUp = false;
    cLocationForm* m_parentLocation = nullptr;
    // Nested StoreStates calls write the profile once, at the end of the outermost.
    static inline int s_storeDepth = 0;
};
