#pragma once

#include "engine/core/Singletone.h"
#include "engine/core/Types.h"
#include "engine/core/cScopedLock.h"
#include "engine/core/cTypeRegistry.h"
#include "engine/math/cRay.h"
#include "engine/scene/cSceneObject.h"

#include <bit>
#include <cmath>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class cSceneCamera;

// Object type name -> creator (name, parent) -> new object.
using cSceneTypeRegistry = cTypeRegistry<cSceneObject, const std::string&, cSceneObject*>;

// Owns the one scene: the root "root" and, as its first child, the default camera object
// "camera". It creates object types by name, guards the tree with the scene lock, attaches
// trees that other threads built, keeps the modal objects and the pick ray, and runs the
// three passes of every frame, in this order: ProcessInput, Update, Render.
//
// Threads: the passes run on the main thread, each under the scene lock for its whole
// length. Other threads build detached trees and hand them over with QueueSetParent; they
// touch attached objects only while holding the scene lock.
class cSceneManager : public Singletone<cSceneManager>
{
public:
    // A render entry's place in the draw order (see MakeRenderOrder); index is its position in
    // the collection. layerStart: the first entry of a draw layer above the scene's own, before
    // which the depth buffer is cleared, so that nothing drawn before can hide the layer.
    struct sRenderOrderKey
    {
        u64 order = 0;
        u32 index = 0;
        bool layerStart = false;
    };

    static constexpr size_t kRenderListReserve = 50000;

    cSceneManager();
    ~cSceneManager() override;

    // The input pass: clears the input-consumed flag, then walks the tree (modal objects
    // first) until something consumes the input.
    void ProcessInput();
    // Attaches what was queued, then updates the tree (deleting flagged objects) and
    // refreshes world matrices, colours and the effective flags.
    void Update(f32 dt);
    // Collects the visible objects, switches the lights they reach, sorts and draws them.
    // Between the graphics device's BeginFrame and EndFrame.
    void Render();
    // The three steps of Render, each on its own: the collection of the render list (and the lights
    // it reaches), the draw order of a list, and the draw walk over a list in that order.
    void CollectRenderList();
    // Entries inside a draw layer's range of the list (see cSceneObject::SetDrawLayer) come after
    // every entry of lower layers; the ranges of the list are used up.
    static void MakeDrawOrder(const cRenderList& list, std::vector<sRenderOrderKey>& order);
    // The entries [begin, end) of the list were collected inside an object of that draw layer. Kept
    // (on the collecting thread) until the list's next draw order is made or its collection starts
    // again.
    static void AddDrawLayerRange(const cRenderList& list, size_t begin, size_t end, u32 layer);
    static void ForgetDrawLayerRanges(const cRenderList& list);
    // The layer above every one given so far, which the object's subtree is drawn in from now on.
    void RaiseDrawLayer(cSceneObject* object);
    void DrawInOrder(const cRenderList& list, const std::vector<sRenderOrderKey>& order);

    // Main thread, between frames or inside one. Draws every object of the subtree once, shown or
    // not, in draw order, with the device warming: no pixel changes, but the driver meets every
    // drawing state the subtree uses, so that the frames that show it later do not stop for that.
    // The subtree may be detached (a location built on a loader thread that waits meanwhile).
    void DrawOffScreen(cSceneObject* root);

    // Any thread. The next Update makes object the last child of newParent (keeping its
    // local matrix), then calls done with it, on the main thread under the scene lock.
    void QueueSetParent(cSceneObject* object, cSceneObject* newParent, const cSceneEventHandler& done);

    // Deletes every object of the scene but the root and the camera, and every tree still
    // queued, under the scene lock. The game calls it after its loop, while every service
    // the objects' destructors use still lives.
    void DeleteScene();
    // Removes the object from the modal list; with on, appends it as the new top. With on, beside
    // names an object drawn over it that keeps taking input while it is the top (a puzzle keeps the
    // game panel at its side live: a button lit beside it does what it shows).
    void SetModalObject(cSceneObject* object, bool on, cSceneObject* beside = nullptr);
    // The newest modal object that is effectively visible; null when there is none.
    cSceneObject* GetTopModalWindow() const;
    // Whether the input walk asks the object although a modal object is the top: it is the one
    // the top modal object keeps live beside it.
    bool IsLiveBesideTopModal(const cSceneObject* object) const;
    size_t GetModalCount() const { return m_modal.size(); }

    // The world update of the object's subtree, forced at every level.
    void ForceUpdateWorld(cSceneObject* object);

    cSceneTypeRegistry& GetTypeRegistry() { return m_types; }
    // -1 for a name not registered.
    i32 FindTypeIndex(const std::string& name) const { return m_types.FindIndex(name); }
    // As FindTypeIndex, for names read from templates: the first look-up of each unknown
    // name logs a warning (its nodes become plain objects). Safe on loader threads.
    i32 FindTemplateTypeIndex(const std::string& name);
    // "" for an index no name has.
    std::string GetTypeName(i32 index) const { return m_types.GetName(index); }

    cSceneObject* GetRoot() const { return m_root.get(); }
    cSceneCamera* GetCamera() const { return m_camera; }
    cCriticalSection& GetSceneLock() { return m_lock; }

    // The ray through the cursor, set by the camera object visited last in the input walk.
    const cRay& GetPickRay() const { return m_pickRay; }
    void SetPickRay(const cRay& ray) { m_pickRay = ray; }

    // Set by whatever took this frame's input; it ends the input walk, and the update of the same
    // frame reads it so that a press taken by a button is no click on what lies under it.
    bool IsInputConsumed() const { return m_inputConsumed; }
    void SetInputConsumed(bool consumed) { m_inputConsumed = consumed; }

    // Whether the device runs shaders. Nothing sets it, so shader-only object types are not
    // registered and template nodes that need shaders are not built.
    bool HasShaderCapability() const;

    // The entries of the last Render, in collection order; valid until the next Update.
    const cRenderList& GetRenderList() const { return m_renderList; }

    // Sort key and world z packed into one number that ascends in draw order: sort key
    // ascending, then the larger z (farther) first. A NaN z counts as 0. Inline: the collection
    // takes one for every object it lists.
    static u64 MakeRenderOrder(i32 sortKey, f32 z)
    {
        // One integer compare per step of the sort instead of two float-and-int ones. A NaN has no
        // place in an order (it would break the sort), and -0 must tie with +0.
        if (std::isnan(z) || z == 0.0f)
            z = 0.0f;
        const u32 bits = std::bit_cast<u32>(z);
        // Floats ordered as unsigned integers: negatives reversed below the positives.
        const u32 ascending = (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
        const u32 key = u32(sortKey) ^ 0x80000000u;
        return (u64(key) << 32) | u64(~ascending);
    }
    // Sorts into draw order; entries equal in both keys keep their collection order, which is
    // tree order.
    static void SortRenderOrder(std::vector<sRenderOrderKey>& keys);

private:
    struct sQueuedParent
    {
        cSceneObject* object = nullptr;
        cSceneObject* newParent = nullptr;
        cSceneEventHandler done;
    };

    void RegisterBuiltinTypes();
    void ApplyQueuedParents();
    // At exit: deletes the queued objects that nothing else owns, each once.
    void DeleteQueuedObjects();
    static void OnObjectDeleted(cSceneObject* object);

    cCriticalSection m_lock;
    cSceneTypeRegistry m_types;
    // Unknown template element names already warned about, under their own lock.
    std::mutex m_unknownTypesLock;
    std::set<std::string> m_unknownTypes;
    std::vector<sQueuedParent> m_queue;
    std::unique_ptr<cSceneObject> m_root;
    cSceneCamera* m_camera = nullptr; // owned by the tree
    cRay m_pickRay;
    std::vector<cSceneObject*> m_modal;
    // The last draw layer given (see RaiseDrawLayer).
    u32 m_drawLayers = 0;
    // Modal object -> the object it keeps live beside it.
    std::vector<std::pair<cSceneObject*, cSceneObject*>> m_beside;
    cRenderList m_renderList;
    std::vector<sRenderOrderKey> m_order;
    bool m_inputConsumed = false;
};
