#pragma once

#include "engine/math/cVector3d.h"
#include "engine/scene/cSceneObject.h"
#include "game/panel/sInventoryFlyIn.h"

#include <memory>
#include <string>
#include <vector>

class cMeshController;
class cModelInstance;
class cParticleSystem;

// The scene type "inventory": one slot of the game panel's strip. It shows one item's model with a
// count label, grows under the pointer, flies new pieces in and plays the combine steps. Its owner
// hears of it through the events "click", "select" (every hovered frame) and "drop" (emptied).
class cInventory : public cSceneObject
{
public:
    enum eCombineState
    {
        kCombineNone = 0,
        kCombineTakePending = 1,
        kCombineEmpty = 2,
        kCombineFade = 3,
    };

    static cSceneObject* Create(const std::string& name, cSceneObject* parent);

    cInventory(const std::string& name, cSceneObject* parent);
    ~cInventory() override;

    void OnLoaded() override;
    bool HandleInput() override;
    const char* GetTypeName() const override;
    // The fly-in copies and the item model; the slot's own mesh is only its hit shape.
    void Render() override;
    void Update(f32 dt) override;

    // Shows the item (its model is the model resource of that name); the empty name frees the slot.
    void SetItem(const std::string& name);
    // Adds delta pieces; with fly and delta > 0 they arrive along a flight from start, the trail
    // following them. The new total.
    i32 AddCount(const cMatrix& start, bool fly, i32 delta, std::shared_ptr<cParticleSystem> trail);
    // Slides to a world position in 0.5 s; ignored during a combine.
    void SlideTo(const cVector3d& target);
    void UpdateCountText();
    // Drops the item model and the pending fly-ins.
    void Reset();

    // The combine step to take when the running slide ends; pending is "name" or "name#count".
    void SetCombineState(i32 state, const std::string& pending = std::string());

    const std::string& GetItemName() const { return m_itemName; }
    i32 GetTotal() const { return m_total; }
    i32 GetCombineState() const { return m_combineState; }
    bool IsArrived() const { return m_arrived; }
    bool IsHovered() const { return m_hovered; }
    f32 GetHoverScale() const { return m_hoverScale; }
    f32 GetSlideTimer() const { return m_slideTimer; }
    f32 GetFadeTimer() const { return m_fadeTimer; }
    bool HasFlyIns() const { return !m_flyIns.empty(); }
    const std::vector<sInventoryFlyIn>& GetFlyIns() const { return m_flyIns; }
    cModelInstance* GetItemModel() const { return m_itemModel.get(); }
    // The centre of the slot's mesh in the world, at the slot's own depth (its origin without a mesh).
    cVector3d GetSlotCentre() const;

private:
    cSceneObject* CountText() const;
    void SetCountText(const std::string& text);
    void ShowCount();
    void UpdateFlyIns(f32 dt);
    void UpdateSlide(f32 dt);
    // The item model's box centre at that scale (zero without a model).
    cVector3d ItemOffset(f32 scale) const;
    // Total 0, no model, and "drop" raised.
    void Empty();

    i32 m_combineState = kCombineNone;
    std::string m_pendingItem;
    std::vector<sInventoryFlyIn> m_flyIns;
    bool m_arrived = false;
    bool m_hovered = false;
    cMeshController* m_meshController; // owned as the slot's controller
    std::string m_itemName;
    i32 m_total = 0;
    f32 m_slideTimer = -1.0f;
    f32 m_fadeTimer = -1.0f;
    cVector3d m_slideTarget;
    cVector3d m_slideDelta;
    f32 m_hoverScale = 1.0f;
    std::unique_ptr<cModelInstance> m_itemModel;
};
