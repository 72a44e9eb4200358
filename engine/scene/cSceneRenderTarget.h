#pragma once

#include "engine/math/sColor.h"
#include "engine/scene/cSceneManager.h"
#include "engine/scene/cSceneObject.h"

#include <string>
#include <vector>

class cRenderTargetController;

// The object type "render_target": while active (its model animation plays, or "force" is set) its
// subtree is drawn into an off-screen target filled with "fill_color", which is then shown on the
// object's model or on a full-screen quad. The subtree is coloured by the object's parent, while the
// object's own colour (from its template, motions and fades) tints only what shows the target.
// While inactive it is a plain group: its children draw straight onto the screen.
//
// Properties: "fill_color" (hexadecimal ARGB in, decimal out; 0x303030 at first) and "force" (bool).
class cSceneRenderTarget : public cSceneObject
{
public:
    static constexpr i32 kSortKey = 10;
    static constexpr u32 kDefaultFillColor = 0x303030;
    static constexpr size_t kOwnListReserve = 30000;

    // Creator of the type "render_target" for the type registry.
    static cSceneObject* Create(const std::string& name, cSceneObject* parent);

    cSceneRenderTarget(const std::string& name, cSceneObject* parent);

    const char* GetTypeName() const override;
    // Draws the collected subtree into the target and shows it; nothing when it was collected
    // inactive.
    void Render() override;
    // Active: one entry for this object in the outer list, and the visible children into a list of
    // its own, sorted as the scene sorts. Inactive: as any object.
    void CollectRenderEntries(cRenderList& list, cCamera*& currentCamera) override;
    void Update(f32 dt) override;

    bool IsActive();
    u32 GetFillColor() const { return m_fillColor; }
    bool IsForced() const { return m_force; }
    void SetForced(bool on) { m_force = on; }
    // The subtree's entries of the last collection, in collection order.
    const cRenderList& GetOwnRenderList() const { return m_ownList; }
    // Null only when game code has installed a controller of another kind.
    cRenderTargetController* GetTargetController() const;

private:
    u32 m_fillColor = kDefaultFillColor;
    bool m_force = false;
    cRenderList m_ownList;
    std::vector<cSceneManager::sRenderOrderKey> m_order;
    // Render targets the subtree left pushed during the last update (post effects do that).
    i32 m_pushed = 0;
    // The last collection took the active way; Render draws only then.
    bool m_collectedActive = false;
    // The object's own colour, kept while its local colour carries the parent's for the subtree.
    sColor m_ownColor;
    bool m_holdsParentColor = false;
};
