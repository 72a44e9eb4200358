#pragma once

#include "engine/core/NoCopy.h"
#include "engine/core/Types.h"
#include "engine/core/cDelegate.h"
#include "engine/core/cSharedPointer.h"
#include "engine/math/cRay.h"
#include "engine/scene/cAnimationProxy.h"
#include "engine/scene/cMotionProxy.h"
#include "engine/scene/cSceneLinks.h"
#include "engine/scene/cSceneProperties.h"
#include "engine/scene/cTransform.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class cCamera;
class cMotionPlayer;
class cSceneControllerBase;
class cSceneNodeDesc;
class cSceneObject;
class cSceneVisitor;

// One handler per event name; fired with the object that owns the event.
using cSceneEventHandler = cSharedPointer<cDelegate<cSceneObject*>>;

struct sSceneCollectNode;

// One object to draw, with the camera object current when it was collected (null:
// whatever camera the device has) and its place in the draw order (see
// cSceneManager::MakeRenderOrder), taken while the collection had the object's lines at hand.
// What the draw walk calls is taken then too, so that the walk, which visits the entries all over the
// scene, reads neither the object nor its node: for a plain object (plain set), whose drawing is its
// visual's alone, the visual (null: nothing to draw) and the object's lighting flag. The visual holds
// while no object's visual has been replaced since (visualsAt, see cSceneObject::GetVisualChanges);
// otherwise, and for every other type, the walk asks the object itself.
struct sRenderEntry
{
    cSceneObject* object = nullptr;
    cCamera* camera = nullptr;
    u64 order = 0;
    cSceneControllerBase* visual = nullptr;
    u32 visualsAt = 0;
    bool plain = false;
    bool lightRec = false;
};
using cRenderList = std::vector<sRenderEntry>;

// What the render collection reads of an object, kept out of the object in a pool of such nodes: a large
// scene's walk then reads a few dense lines in the order the objects were made (a tree is built
// depth-first, the order of the walk) instead of lines spread over the heap, one page apart. The
// object's own fields stay the ones its other users read; these are copies (but the sort key, which
// lives here) kept by the setters, and the children's chain follows the order of its children.
// The draw walk, which visits objects in draw order (all over the scene), reads the copies of the
// render entries instead (see sRenderEntry). The update walk reads the node, which holds its flags here
// alone: a plain object's update reads its node and calls its visual and motion player, and its own lines are
// read only when there is more to do.
struct alignas(64) sSceneCollectNode
{
    enum : u8
    {
        kCollectionUnknown, // not looked at yet
        kCollectionBase,    // a plain object: collected by the walk itself
        kCollectionOwn      // a type that may collect its own way: asked through its virtual operation
    };

    cSceneObject* object = nullptr;
    sSceneCollectNode* firstChild = nullptr;
    sSceneCollectNode* nextSibling = nullptr;
    // A copy of the object's visual (its controller).
    cSceneControllerBase* controller = nullptr;
    // A copy of its motion proxy's player.
    cMotionPlayer* player = nullptr;
    sWorldDrawValues world;
    i32 sortKey = 0;
    bool visible = true;
    bool fresh = false;
    // A controller or the always-collect flag.
    bool draws = false;
    // Whether the object is a plain one (see the enum); the same for the render collection and the
    // update walk.
    u8 collection = kCollectionUnknown;
    // A copy of the object's lighting flag.
    bool lightRec = false;
    // The object's update flags, kept here alone: flagged for deletion; its subtree idle (see
    // cSceneObject::Update); its children's walk still valid (see cSceneLinks).
    bool deleted = false;
    bool updateIdle = false;
    bool walkValid = true;
    // The layer the object's subtree is drawn in (see cSceneObject::SetDrawLayer); 0: none of its own.
    u32 drawLayer = 0;
};
static_assert(sizeof(sSceneCollectNode) == 64, "one cache line per node");

// The node of the scene graph. Every widget, text, camera, window and effect is one.
// It owns its children, its visual (controller) and its two proxies; names need not
// be unique. Objects are built detached on any thread and attached through the scene
// manager's re-parent queue; once attached, an object is deleted only by its parent's
// update after FlagForDeletion.
class alignas(64) cSceneObject : public NoCopy
{
public:
    // Creator of the type "object" for the type registry.
    static cSceneObject* Create(const std::string& name, cSceneObject* parent);

    // A null parent makes a detached object; otherwise it is appended as the parent's last child.
    cSceneObject(const std::string& name, cSceneObject* parent);

    // The virtual operations, in their fixed order; subclasses append theirs after them.
    // At the end of ApplyDesc, after the children are built.
    virtual void OnLoaded();
    // First thing for every object the input walk visits.
    virtual void OnPreInput();
    // The object's input handler; the result is the modal state its children are walked with.
    virtual bool HandleInput();
    // After SetEnabled, so that widgets show their state.
    virtual void RefreshState();
    // Forwards to the controller.
    virtual void SetModel(const std::string& name);
    // Base objects ignore visitors and answer 0.
    virtual i32 Accept(cSceneVisitor* visitor);
    virtual const char* GetTypeName() const;
    virtual ~cSceneObject();
    // Draws this object alone through its controller.
    virtual void Render();
    // Appends {object, camera} for this object and its drawable subtree. The camera
    // reference is shared by the whole walk: a camera object stores itself there.
    virtual void CollectRenderEntries(cRenderList& list, cCamera*& currentCamera);
    virtual void Update(f32 dt);
    // Draws the visible, non-fresh subtree at once, without sorting (render targets).
    virtual void RenderSubtree();

    // The entry of this object for a draw list, its place in the draw order taken now.
    sRenderEntry MakeRenderEntry(cCamera* camera);
    // Appends an entry for every object of the subtree that draws, shown or not, transparent or
    // not: what the subtree may draw in any of its states.
    void CollectEveryRenderEntry(cRenderList& list);

    // Builds the object's state and children from a template node.
    void ApplyDesc(const cSceneNodeDesc& node);

    // The world update of this object and its whole subtree: a change at one level
    // forces every level below it; the effective flags are recomputed everywhere. Subtrees
    // in which nothing changed since their last world update are passed by whole.
    void UpdateWorld(bool forceMatrix, bool forceColour);
    // The input walk: depth-first in child order, a parent before its children,
    // ending when the scene's input-consumed flag is set.
    void ProcessInput(bool modal);

    // The scene's pick ray in this object's local space (direction not normalised).
    cRay* GetPickRay(cRay* out);
    // The pick ray hits this object's visual or one of a visible, enabled descendant.
    bool HitTest();
    bool HitTestVisual(const cRay& ray);
    // The pick ray crosses the object's own local bounds ahead of its origin, or starts inside
    // them; neither the visual nor the children are asked. A box wholly behind the ray misses.
    bool IsCursorOverBounds();

    // Something changed what an update of this object does (a child added, shown or flagged for
    // deletion, the fresh flag set, a controller or motion player installed): the update walk
    // visits it again, and every ancestor on the way, instead of passing it by as idle.
    void WakeUpdate();

    // Under the scene lock; the parent's next update deletes the object. Any thread.
    void FlagForDeletion();
    bool IsFlaggedForDeletion() const { return m_collect->deleted; }

    // Beside: an object that keeps taking input while this one is the top modal object.
    void SetModal(bool on, cSceneObject* beside = nullptr);
    void MoveInParent(bool toFirst);
    bool IsAnimating();

    // Replaces any earlier handler of that event.
    void SetEventHandler(const std::string& event, const cSceneEventHandler& handler);
    // The event's entry, made empty on first mention.
    cSceneEventHandler& GetEventHandler(const std::string& event);
    // Invokes the event's handler, if one is set, with this object.
    void FireEvent(const std::string& event);

    const std::string& GetName() const { return m_name; }
    cSceneLinks& GetLinks() { return m_links; }
    const cSceneLinks& GetLinks() const { return m_links; }
    cSceneObject* GetParent() const { return m_links.GetParent(); }
    const std::vector<cSceneObject*>& GetChildren() const { return m_links.GetChildren(); }
    cSceneProperties& GetProperties() { return m_properties; }
    const cSceneProperties& GetProperties() const { return m_properties; }
    cTransform& GetTransform() { return m_transform; }
    const cTransform& GetTransform() const { return m_transform; }

    i32 GetSortKey() const { return m_collect->sortKey; }
    void SetSortKey(i32 key) { m_collect->sortKey = key; }
    // A layer of its own for the object's subtree: everything in a layer is drawn after every entry of
    // lower layers (the scene's own is 0), whatever their sort keys; within a layer the sort keys and
    // depths order the entries as usual, and a layer inside a higher one takes the higher. An object
    // that becomes modal is given the next layer (cSceneManager::SetModalObject), so a window that
    // takes the input alone is seen whole over what it was opened on.
    u32 GetDrawLayer() const { return m_collect->drawLayer; }
    void SetDrawLayer(u32 layer) { m_collect->drawLayer = layer; }
    // Whether the object keeps its draw layer when it stops being modal: a window stays over what it
    // covered while it disappears.
    virtual bool KeepsDrawLayer() const { return false; }
    // Collects the object as its parent's walk does: inside a range of its layer when it has one.
    static void CollectInto(cSceneObject* object, cRenderList& list, cCamera*& currentCamera);
    void SetSortKeyRecursive(i32 key);
    // Kept in the node alone: the collection copies it into the render entry.
    bool GetLightRec() const { return m_collect->lightRec; }
    void SetLightRec(bool on) { m_collect->lightRec = on; }
    bool IsAlwaysCollect() const { return m_alwaysCollect; }
    // Draws the entry's object as its Render does, reading the object itself only when the entry does
    // not tell that it is a plain object (whose Render draws its visual and nothing else).
    // visualChanges is GetVisualChanges() as the walk began.
    static void RenderEntry(const sRenderEntry& entry, u32 visualChanges);
    // Counts the visuals installed, on every object and thread, so that an entry knows whether the
    // visual it copied is still its object's.
    static u32 GetVisualChanges() { return s_visualChanges.load(std::memory_order_relaxed); }
    void SetAlwaysCollect(bool on)
    {
        m_alwaysCollect = on;
        m_collect->draws = m_controller || on;
    }

    cSceneControllerBase* GetController() const { return m_controller.get(); }
    // Takes ownership; the controller installed before is deleted.
    void SetController(cSceneControllerBase* controller);
    cAnimationProxy& GetAnimationProxy() { return m_animationProxy; }
    cMotionProxy& GetMotionProxy() { return m_motionProxy; }

    // Called by every destructor, after "on_delete" and before the object leaves its
    // parent. The scene manager installs one to drop the object from its modal list,
    // and clears it before it tears the scene down.
    using DeletionHook = void (*)(cSceneObject*);
    static void SetDeletionHook(DeletionHook hook);

private:
    // UpdateWorld, visiting only where something changed, a level is forced, or the effective
    // flags above changed.
    void UpdateWorldFrom(bool forceMatrix, bool forceColour, bool forceFlags);
    // The update of the object of that node (what Update does for a plain object), over its children's
    // nodes.
    static void UpdateNode(sSceneCollectNode& node, f32 dt);
    // Whether the node's object is a plain one, found out on the first question: the type of an object
    // never changes, but a constructor still running does not know it yet.
    static bool IsPlain(sSceneCollectNode& node);
    // The lines of an object the world update reads (see the layout below).
    static constexpr int kWorldLines = 3;
    // Asks for the first kWorldLines cache lines of an object.
    static void PrefetchLines(const cSceneObject* object);
    // The entry of the node's object.
    static sRenderEntry MakeEntry(const sSceneCollectNode& node, cCamera* camera, u64 order);
    // The render collection from that node, over its children's nodes.
    static void CollectNode(sSceneCollectNode& node, cRenderList& list, cCamera*& currentCamera);
    // At the child at index of the world update's walk: asks for the lines of the children some places
    // ahead and for what those a few places nearer point at, so that they arrive while the walk is
    // still elsewhere.
    static void PrefetchAhead(const std::vector<cSceneObject*>& children, std::size_t index);
    // Before a walk over the children: asks for the lines of the first ones, which have had no turn
    // ahead.
    static void PrefetchFirst(const std::vector<cSceneObject*>& children);

    // Laid out for the passes over the whole scene, which at ten thousand objects and more wait on
    // memory rather than compute: the object starts on a cache line (alignas above), and the world
    // update reads its first three lines only (the table pointer, links, node and controller; the
    // motion player, the state flags, the transform's flags, world depth and colour; the world
    // matrix). The update walk, the render collection and the draw walk read the object's node
    // instead (m_collect), and the object's first line only for a type other than the plain one.
    // Names, events, the property slots and the rest of the transform, which a frame never reads,
    // come after.
    cSceneLinks m_links;
    // Owned: taken from the pool as the object is made, given back as it goes.
    sSceneCollectNode* m_collect = nullptr;
    std::unique_ptr<cSceneControllerBase> m_controller;
    bool m_alwaysCollect = false;
    cMotionProxy m_motionProxy;
    cSceneProperties m_properties;
    cTransform m_transform;
    cAnimationProxy m_animationProxy;
    std::string m_name;
    cDelegateMap<cSceneObject*> m_events;
    // The named properties of m_properties, kept out of the lines the passes read.
    PropertyMap m_propertyMap;
    static std::atomic<u32> s_visualChanges;
    friend class cMotionProxy;
    friend class cSceneProperties;
    friend class cSceneLinks;
};
