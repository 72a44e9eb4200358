#pragma once

#include "engine/math/cMatrix.h"
#include "engine/resources/cResourceHandle.h"
#include "engine/sound/cSoundResource.h"
#include "engine/text/cTextLayout.h"
#include "engine/windows/cGameWindow.h"
#include "game/panel/cItemList.h"
#include "game/panel/cPanelEffects.h"
#include "game/panel/cPanelFly.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class cInventory;
class cModelInstance;
class cOptionsMenu;
class cParticleSystem;

// The panel over every location: the inventory strip and the item on the cursor, the aims list,
// the hint button and its charge, the search list, the tooltip and the in-game options. One exists;
// the loading worker builds it and the game-wide state points at it.
class cGamePanel : public cGameWindow
{
public:
    // The panel hangs under the layer's "rt/target"; a null layer builds it detached.
    explicit cGamePanel(cSceneObject* effectLayer);
    ~cGamePanel() override;

    bool HandleInput() override;
    void Render() override;
    void Update(f32 dt) override;
    void SetState(i32 state) override;
    void Show() override;
    // Its own sounds, the hints' and the search list's, and its options window's, which hangs
    // elsewhere.
    void PrepareSounds() override;
    void CollectSounds(std::vector<cSoundResource*>& out) const override;
    // Hides the panel and the options window.
    void Close();

    // Queries other parts ask.
    bool IsObjectivesVisible() const;
    bool IsOptionsOrMapOpen() const;
    // Whether the panel takes this frame's click: the pointer is over the hint button or a held
    // item's slot, or a part of the panel took a click. The location asks in its input pass, which
    // runs before the panel's, so the pointer is tested here and now, not read from the last pass.
    bool WasClickedThisFrame();
    bool IsCursorOverHintButton();
    // Whether the pointer is over a part of the panel that shows: a child faded out to nothing
    // (the aim line once its "task" has played) leaves the location under it to the player.
    bool IsCursorOverShownPart();
    bool AreSlotsSliding() const;
    // The strip's fly-ins.
    bool AreItemsFlying() const;
    // Found objects still flying to the search list.
    bool AreFlyRecordsRunning() const { return !m_flies.empty(); }
    void SetTooltip(const std::u16string& text);
    const std::u16string& GetTooltip() const { return m_tooltip; }
    // How often the tooltip was laid out.
    u32 GetTooltipLayoutCount() const { return m_tooltipLayouts; }
    // Where a tooltip of that width stands for the cursor: moved off the bottom edge, kept left of x 1000.
    static cVector3d PlaceTooltip(f32 cursorX, f32 cursorY, f32 width);
    // Where the tooltip's text of that size is drawn in the world (y up) for a cursor on the
    // virtual screen (y down): its top left corner at the placed point.
    static cVector3d TooltipOrigin(f32 cursorX, f32 cursorY, f32 width, f32 height);
    void ShowRoomObjects(const std::string& location);
    void ClearItemList() { m_itemList.Clear(); }

    // The inventory.
    void AddInventoryItem(const cMatrix& start, const std::string& item, i32 count, bool fly);
    void RemoveInventoryItem(const std::string& item, i32 count);
    bool HasInventoryItem(const std::string& item, i32 count) const;
    const std::string& GetCursorItemName() const;
    void DropCursorItem();
    // The action's {attribute, value} pairs: the first value is the result, every value is consumed.
    void CombineItems(const std::vector<std::pair<std::string, std::string>>& arguments);
    void ResetInventory();
    void AttachToCursor(cSceneObject* object);
    // Null releases every attached object, the last first.
    void ReleaseCursorObject(cSceneObject* object);
    // Main thread. Starts each effect of the table once and draws it with the device warming (no
    // pixel changes), and a tooltip's text, so that the drawing states of the effects and the
    // tooltip are met while a loading screen shows, not in the frame that first shows one.
    void DrawEffectsOffScreen() const;
    std::shared_ptr<cParticleSystem> SpawnEffect(const std::string& name, const cVector3d& position,
                                                 cMatrix* out = nullptr) const;
    void FlyToPanel(const std::string& name, const cMatrix& from, const cModelInstance* model);

    // Aims, hints and search lists.
    void AddAim(const std::string& aim, const std::u16string& text, i32 number);
    void SolveAim(const std::string& aim);
    void OnAimsButton(cSceneObject* button = nullptr);
    void SetHintAllowed(bool allowed) { m_hintAllowed = allowed; }
    void ShowHint(f32 x, f32 y, const std::string& item);
    void AddIspyList(const std::string& name);
    void ShowIspyList(const std::string& name);
    void RemoveIspyList(const std::string& name);
    void GetIspyListChildren(std::vector<cSceneObject*>& out) const;
    void AddIspyItem(const std::string& name, const std::u16string& text);

    // Slot events.
    void OnSlotClick(cSceneObject* slot);
    void OnSlotSelect(cSceneObject* slot);
    void OnSlotDrop(cSceneObject* slot);
    // Buttons.
    void OnMenuButton(cSceneObject* button);
    void OnBackToMainMenu(cSceneObject* window);
    void OnHintButton(cSceneObject* button);
    void OnRoomButton(cSceneObject* button);

    const std::vector<cInventory*>& GetUsedSlots() const { return m_usedSlots; }
    const std::vector<cInventory*>& GetFreeSlots() const { return m_freeSlots; }
    cInventory* GetHeldSlot() const { return m_heldSlot; }
    cModelInstance* GetCursorItemModel() const { return m_cursorItem.get(); }
    cItemList& GetItemList() { return m_itemList; }
    const cPanelEffects& GetEffects() const { return m_effects; }
    const std::vector<cPanelFly>& GetFlies() const { return m_flies; }
    cOptionsMenu* GetOptionsWindow() const { return m_options; }
    f32 GetAimsLock() const { return m_aimsLock; }
    const std::map<std::string, cSceneObject*>& GetIspyLists() const { return m_ispyLists; }
    // The sorted, shown lines of the aims window that the last opening filled.
    const std::vector<std::string>& GetShownAims() const { return m_shownAims; }

private:
    // A named child of the template; a missing one is logged once and its use skipped.
    cSceneObject* Child(const std::string& path);
    cVector3d SlotHome(std::size_t index) const;
    void UpdateHintCharge(f32 dt);
    void CloseAims();
    bool IsDialogRunning() const;
    bool IsHintButtonUnderPointer();
    void PlayOnPanel(const std::string& clip);

    cOptionsMenu* m_options = nullptr;
    cPanelEffects m_effects;
    std::map<std::string, cSceneObject*> m_ispyLists;
    // Pictures this panel made, by list name, with the number of users.
    std::map<std::string, i32> m_ispyUsers;
    cSceneObject* m_hintFx = nullptr;
    cSceneObject* m_hintFx2 = nullptr;
    cResourceHandle<cSoundResource> m_hintSound;
    cResourceHandle<cSoundResource> m_hintFullSound;
    bool m_hintAllowed = true;
    std::u16string m_tooltip;
    cTextLayout m_tooltipLayout;
    std::vector<sTextVertex> m_tooltipVertices;
    u32 m_tooltipLayouts = 0;
    i32 m_tooltipFont = 6;
    std::vector<cPanelFly> m_flies;
    std::map<cSceneObject*, cMatrix> m_cursorSaved;
    std::vector<cSceneObject*> m_cursorObjects;
    cSceneObject* m_hintButton = nullptr;
    cSceneObject* m_objectives = nullptr;
    std::vector<cSceneObject*> m_aimWindows;
    cSceneObject* m_roomObjects = nullptr;
    f32 m_hintRate = 0.02f;
    f32 m_aimsLock = 0.0f;
    cSceneObject* m_strip = nullptr;
    std::vector<cMatrix> m_slotHomes;
    std::vector<cInventory*> m_usedSlots;
    std::vector<cInventory*> m_freeSlots;
    std::vector<cInventory*> m_allSlots;
    cItemList m_itemList;
    cInventory* m_heldSlot = nullptr;
    bool m_slotPicked = false;
    bool m_clickTaken = false;
    std::unique_ptr<cModelInstance> m_cursorItem;
    std::vector<std::string> m_missingLogged;
    std::vector<std::string> m_shownAims;
};
