#include "engine/scene/cSceneObject.h"

#include "engine/core/cLog.h"
#include "engine/core/cScopedLock.h"
#include "engine/core/cSlotPool.h"
#include "engine/core/cThread.h"
#include "engine/math/cMatrix.h"
#include "engine/scene/cAnimationProxy.h"
#include "engine/scene/cMotionPlayer.h"
#include "engine/scene/cMotionProxy.h"
#include "engine/scene/cSceneControllerBase.h"
#include "engine/scene/cSceneManager.h"
#include "engine/scene/cSceneNodeDesc.h"
#include "engine/scene/cSceneVisitor.h"

#include <atomic>
#include <mutex>
#include <new>
#include <typeinfo>
#include <vector>

namespace
{
std::atomic<cSceneObject::DeletionHook> s_deletionHook{nullptr};

// Objects at or below this opacity are skipped whole by the render collection.
constexpr f32 kMinVisibleAlpha = 0.0001f;

// How many children ahead of the one a pass is at have their lines asked for. A large scene does not
// fit the caches, and a walk that waits for each object in turn waits on memory most of the time.
// What an object points at (its controller, its list of children) is asked for nearer, once the
// object's own first line has had time to arrive.
constexpr std::size_t kPrefetchAhead = 8;
constexpr std::size_t kPrefetchPointedAhead = 4;
constexpr std::size_t kPrefetchBelowAhead = 2;
constexpr std::size_t kPrefetchBelow = 4;

// The update walk reads the nodes and calls the visuals, both in the order the objects were made (the
// visuals come from their own pool): the walk asks for neither ahead, the processor's own prefetching
// of lines in a row does it better than a walk along the sibling chains would.

// The collection nodes of every object: handed out in the order they are asked for (a tree built
// depth-first gets them in the order of its walk), and those of deleted objects are taken again first,
// the last given back first (a subtree is deleted last child first, so a tree built in its place gets
// them in walk order again).
class cCollectNodePool
{
public:
    sSceneCollectNode* Take(cSceneObject* object)
    {
        sSceneCollectNode* node = new (m_slots.Take()) sSceneCollectNode();
        node->object = object;
        return node;
    }

    void Give(sSceneCollectNode* node)
    {
        node->~sSceneCollectNode();
        m_slots.Give(node);
    }

private:
    static constexpr std::size_t kBlockNodes = 4096;
    cSlotPool m_slots{sizeof(sSceneCollectNode), alignof(sSceneCollectNode), kBlockNodes};
};

cCollectNodePool& CollectNodes()
{
    // Never destroyed: objects may outlive the static objects of the program (singletons torn down at
    // exit).
    static cCollectNodePool* pool = new cCollectNodePool();
    return *pool;
}
} // namespace

cSceneObject* cSceneObject::Create(const std::string& name, cSceneObject* parent)
{
    return new cSceneObject(name, parent);
}

void cSceneObject::SetDeletionHook(DeletionHook hook)
{
    s_deletionHook.store(hook);
}

cSceneObject::cSceneObject(const std::string& name, cSceneObject* parent)
    : m_links(this), m_collect(CollectNodes().Take(this)), m_motionProxy(this), m_properties(this),
      m_animationProxy(this), m_name(name)
{
    m_transform.SetDrawValuesCopy(&m_collect->world);
    m_links.SetParent(parent, false);
    UpdateWorld(true, true);
    PropertyMap& map = m_properties.GetMap();
    map.BindInt("sort", &m_collect->sortKey);
    map.BindBool("light_rec", &m_collect->lightRec);
}

cSceneObject::~cSceneObject()
{
    if (auto it = m_events.find("on_delete"); it != m_events.end() && it->second)
    {
        // A copy: the handler may replace itself while it runs.
        cSceneEventHandler handler = it->second;
        handler->Invoke(this);
    }
    if (DeletionHook hook = s_deletionHook.load())
        hook(this);
    m_links.SetParent(nullptr, false);
    // Children go while this object is still whole, so that their "on_delete"
    // handlers may still look at their parent.
    m_links.DeleteChildren();
    // The motion player goes with its proxy, after the body; it holds nothing the controller needs.
    m_controller.reset();
    m_collect->controller = nullptr;
    // Nothing after the body reads it: the members left own no children and set no flags.
    m_transform.SetDrawValuesCopy(nullptr);
    CollectNodes().Give(m_collect);
    m_collect = nullptr;
}

void cSceneObject::OnLoaded() {}

void cSceneObject::OnPreInput() {}

bool cSceneObject::HandleInput()
{
    return false;
}

void cSceneObject::RefreshState() {}

void cSceneObject::SetModel(const std::string& name)
{
    if (m_controller)
        m_controller->SetModel(name);
}

i32 cSceneObject::Accept(cSceneVisitor* visitor)
{
    return 0;
}

const char* cSceneObject::GetTypeName() const
{
    return "object";
}

void cSceneObject::Render()
{
    if (m_controller)
        m_controller->Render();
}

std::atomic<u32> cSceneObject::s_visualChanges{0};

void cSceneObject::RenderEntry(const sRenderEntry& entry, u32 visualChanges)
{
    if (!entry.plain || entry.visualsAt != visualChanges)
        entry.object->Render();
    else if (entry.visual)
        entry.visual->Render();
}

void cSceneObject::PrefetchLines(const cSceneObject* object)
{
    const char* start = reinterpret_cast<const char*>(object);
    for (int line = 0; line < kWorldLines; ++line)
        __builtin_prefetch(start + 64 * line);
}

void cSceneObject::PrefetchAhead(const std::vector<cSceneObject*>& children, std::size_t index)
{
    // Two steps, the second reading only what the first asked for a few children earlier: the
    // child's own lines, then what it points at (its list of children).
    const std::size_t count = children.size();
    if (index + kPrefetchAhead < count)
        PrefetchLines(children[index + kPrefetchAhead]);
    if (index + kPrefetchPointedAhead < count)
    {
        const std::vector<cSceneObject*>& below =
            children[index + kPrefetchPointedAhead]->m_links.GetChildren();
        if (!below.empty())
            __builtin_prefetch(below.data());
    }
    if (index + kPrefetchBelowAhead < count)
    {
        const std::vector<cSceneObject*>& below =
            children[index + kPrefetchBelowAhead]->m_links.GetChildren();
        for (std::size_t i = 0; i < below.size() && i < kPrefetchBelow; ++i)
            PrefetchLines(below[i]);
    }
}

void cSceneObject::PrefetchFirst(const std::vector<cSceneObject*>& children)
{
    // The first children have had no turn ahead of them. What they point at is left to the walk:
    // reading it now would wait for the lines just asked for.
    for (std::size_t i = 0; i < children.size() && i < kPrefetchAhead; ++i)
        PrefetchLines(children[i]);
}

bool cSceneObject::IsPlain(sSceneCollectNode& node)
{
    if (node.collection == sSceneCollectNode::kCollectionUnknown)
        node.collection = typeid(*node.object) == typeid(cSceneObject) ? sSceneCollectNode::kCollectionBase
                                                                       : sSceneCollectNode::kCollectionOwn;
    return node.collection == sSceneCollectNode::kCollectionBase;
}

sRenderEntry cSceneObject::MakeEntry(const sSceneCollectNode& node, cCamera* camera, u64 order)
{
    // A type whose kind is not known yet draws through the object, which is always right.
    const bool plain = node.collection == sSceneCollectNode::kCollectionBase;
    return {node.object,        camera, order,        plain ? node.controller : nullptr,
            GetVisualChanges(), plain,  node.lightRec};
}

sRenderEntry cSceneObject::MakeRenderEntry(cCamera* camera)
{
    return MakeEntry(*m_collect, camera,
                     cSceneManager::MakeRenderOrder(m_collect->sortKey, m_transform.GetWorldDepth()));
}

void cSceneObject::CollectEveryRenderEntry(cRenderList& list)
{
    if (m_controller || m_alwaysCollect)
        list.push_back(MakeRenderEntry(nullptr));
    for (cSceneObject* child : m_links.GetChildren())
        child->CollectEveryRenderEntry(list);
}

void cSceneObject::CollectRenderEntries(cRenderList& list, cCamera*& currentCamera)
{
    CollectNode(*m_collect, list, currentCamera);
}

void cSceneObject::CollectNode(sSceneCollectNode& node, cRenderList& list, cCamera*& currentCamera)
{
    // Written so that a NaN alpha skips too.
    if (!(node.world.alpha > kMinVisibleAlpha))
        return;
    if (node.draws)
        list.push_back(
            MakeEntry(node, currentCamera, cSceneManager::MakeRenderOrder(node.sortKey, node.world.depth)));
    for (sSceneCollectNode* child = node.firstChild; child; child = child->nextSibling)
    {
        if (!child->visible || child->fresh)
            continue;
        const std::size_t begin = list.size();
        // Only the plain type is known to collect as the walk does; any other is asked through its
        // table.
        if (IsPlain(*child))
            CollectNode(*child, list, currentCamera);
        else
            child->object->CollectRenderEntries(list, currentCamera);
        if (child->drawLayer != 0)
            cSceneManager::AddDrawLayerRange(list, begin, list.size(), child->drawLayer);
    }
}

void cSceneObject::CollectInto(cSceneObject* object, cRenderList& list, cCamera*& currentCamera)
{
    const std::size_t begin = list.size();
    object->CollectRenderEntries(list, currentCamera);
    if (const u32 layer = object->m_collect->drawLayer; layer != 0)
        cSceneManager::AddDrawLayerRange(list, begin, list.size(), layer);
}

void cSceneObject::Update(f32 dt)
{
    UpdateNode(*m_collect, dt);
}

void cSceneObject::UpdateNode(sSceneCollectNode& node, f32 dt)
{
    // Only the plain type is known to do nothing more in its update than what is looked at here.
    const bool canIdle = !node.controller && !node.player && IsPlain(node);
    // Idle unless the walk below finds work; a handler run during it that wakes an object here or
    // below clears the flag again (every ancestor of the walk's position that may end idle is idle
    // until its end). An object with work of its own ends busy whatever the walk finds, and its
    // flag is left as it is.
    // The flags are written only when they change: an update that leaves the object as it was
    // leaves its line clean, so that it need not be written back when the caches drop it.
    if (canIdle && !node.updateIdle)
        node.updateIdle = true;
    bool idle = canIdle;

    if (node.fresh)
        node.object->m_properties.SetFresh(false);
    if (node.controller)
        node.controller->Update(dt);
    if (cMotionPlayer* player = node.player; player && player->IsPlaying())
        player->Advance(dt);

    if (!node.walkValid)
        node.walkValid = true;
    // The children's nodes are chained in the order of the children, and while the walk stays valid
    // the children have not changed: the child at index is the one of the node the walk is at. A
    // tree is built depth-first, so its nodes lie in the order of this walk.
    std::size_t index = 0;
    for (sSceneCollectNode* child = node.firstChild; child;)
    {
        if (child->deleted)
        {
            // The next child moves into this position; it is looked at next, whatever
            // the deletion did to the walk-valid flag.
            cSceneLinks& links = node.object->m_links;
            delete links.TakeChildAt(index);
            const std::vector<cSceneObject*>& children = links.GetChildren();
            child = index < children.size() ? children[index]->m_collect : nullptr;
            continue;
        }
        if (child->visible)
        {
            if (!child->updateIdle)
            {
                // A plain object's update is this one; any other type is asked through its table.
                if (IsPlain(*child))
                    UpdateNode(*child, dt);
                else
                    child->object->Update(dt);
            }
            idle = idle && child->updateIdle;
        }
        if (!node.walkValid)
        {
            idle = false;
            break;
        }
        child = child->nextSibling;
        ++index;
    }
    const bool nowIdle = node.updateIdle && idle;
    if (nowIdle != node.updateIdle)
        node.updateIdle = nowIdle;
}

void cSceneObject::WakeUpdate()
{
    m_collect->updateIdle = false;
    for (cSceneObject* parent = m_links.GetParent(); parent && parent->m_collect->updateIdle;
         parent = parent->GetParent())
        parent->m_collect->updateIdle = false;
}

void cSceneObject::RenderSubtree()
{
    if (!m_properties.IsVisible())
        return;
    if (m_controller)
        m_controller->Render();
    for (cSceneObject* child : m_links.GetChildren())
    {
        const cSceneProperties& p = child->m_properties;
        if (p.IsVisible() && !p.IsFresh())
            child->RenderSubtree();
    }
}

void cSceneObject::ApplyDesc(const cSceneNodeDesc& node)
{
    if (!node.model.empty())
        SetModel(node.model);
    if (m_controller)
        for (const sSceneAnimationDesc& animation : node.animations)
            m_controller->SetAnimationSpeed(animation.name, animation.speed);

    m_transform.SetLocalMatrix(node.local);
    m_transform.SetColor(node.color);
    bool force = true;
    m_transform.UpdateWorldMatrix(force);
    force = true;
    m_transform.UpdateWorldColor(force);

    if (!node.motion.empty())
        m_motionProxy.CreatePlayer(node.motion);
    if (cMotionPlayer* player = m_motionProxy.GetPlayer())
        player->AddMotions(node.motions);

    for (const sScenePropertyDesc& property : node.properties)
        m_properties.SetProperty(property.name, property.value);

    cSceneManager* manager = cSceneManager::GetInstance();
    const u32 required =
        manager->HasShaderCapability() ? cSceneNodeDesc::kShaderMustBe : cSceneNodeDesc::kShaderMustNotBe;
    for (const cSceneNodeDesc& childNode : node.children)
    {
        // Each child loads its model and pictures: a build its worker drops stops here.
        if (cThread::IsBuildStopRequested())
            break;
        if (childNode.shaderRequirement != cSceneNodeDesc::kShaderAny &&
            childNode.shaderRequirement != required)
            continue;
        cSceneObject* child = nullptr;
        if (childNode.typeIndex >= 0 && childNode.typeIndex < manager->GetTypeRegistry().GetCount())
        {
            child = manager->GetTypeRegistry().CreateByIndex(childNode.typeIndex, childNode.name, this);
        }
        else
        {
            LOG_WARNING("Scene node \"%s\" under \"%s\" has no known type; built as a plain object",
                        childNode.name.c_str(), m_name.c_str());
            child = Create(childNode.name, this);
        }
        if (!child)
        {
            LOG_ERROR("Scene node \"%s\" under \"%s\" could not be created", childNode.name.c_str(),
                      m_name.c_str());
            continue;
        }
        cSceneProperties& p = child->m_properties;
        p.SetEnabled(childNode.enable);
        p.SetFresh(!p.IsVisible() && childNode.visible && !p.IsEffectiveVisible());
        p.SetVisible(childNode.visible);
        child->ApplyDesc(childNode);
    }

    OnLoaded();
}

void cSceneObject::UpdateWorld(bool forceMatrix, bool forceColour)
{
    UpdateWorldFrom(forceMatrix, forceColour, true);
}

void cSceneObject::UpdateWorldFrom(bool forceMatrix, bool forceColour, bool forceFlags)
{
    // Nothing here or below changed and nothing above forces a level: the subtree is as the last
    // world update left it.
    if (!forceMatrix && !forceColour && !forceFlags && !m_transform.IsStale())
        return;
    m_transform.ClearStale();
    m_transform.UpdateWorldMatrix(forceMatrix);
    m_transform.UpdateWorldColor(forceColour);
    const cSceneObject* parent = m_links.GetParent();
    const bool parentVisible = !parent || parent->m_properties.IsEffectiveVisible();
    const bool parentEnabled = !parent || parent->m_properties.IsEffectiveEnabled();
    const bool visible = m_properties.IsVisible() && parentVisible;
    const bool enabled = m_properties.IsEnabled() && parentEnabled;
    const bool flagsChanged =
        visible != m_properties.IsEffectiveVisible() || enabled != m_properties.IsEffectiveEnabled();
    m_properties.SetEffective(visible, enabled);
    const std::vector<cSceneObject*>& children = m_links.GetChildren();
    PrefetchFirst(children);
    for (std::size_t i = 0; i < children.size(); ++i)
    {
        PrefetchAhead(children, i);
        children[i]->UpdateWorldFrom(forceMatrix, forceColour, flagsChanged);
    }
}

void cSceneObject::ProcessInput(bool modal)
{
    cSceneManager* manager = cSceneManager::GetInstance();
    OnPreInput();
    if (!modal || manager->GetTopModalWindow() == this || manager->IsLiveBesideTopModal(this))
        modal = HandleInput();

    m_links.SetWalkValid(true);
    const std::vector<cSceneObject*>& children = m_links.GetChildren();
    for (std::size_t i = 0; i < children.size(); ++i)
    {
        if (manager->IsInputConsumed())
            break;
        cSceneObject* child = children[i];
        if (child->m_properties.IsVisible() && child->m_properties.IsEnabled())
            child->ProcessInput(modal);
        if (!m_links.IsWalkValid())
            break;
    }
}

cRay* cSceneObject::GetPickRay(cRay* out)
{
    const cMatrix& inverse = m_transform.GetInverseWorld();
    const cRay& ray = cSceneManager::GetInstance()->GetPickRay();
    cVector3d origin;
    cVector3d end;
    TransformPoint(&origin, ray.origin, inverse);
    TransformPoint(&end, ray.origin + ray.direction, inverse);
    *out = cRay(origin, end - origin);
    return out;
}

bool cSceneObject::HitTest()
{
    cRay ray;
    GetPickRay(&ray);
    if (m_controller && m_controller->HitTest(ray))
        return true;
    for (cSceneObject* child : m_links.GetChildren())
    {
        const cSceneProperties& p = child->m_properties;
        if (p.IsVisible() && p.IsEnabled() && child->HitTest())
            return true;
    }
    return false;
}

bool cSceneObject::IsCursorOverBounds()
{
    cRay ray;
    GetPickRay(&ray);
    // The distance is the entry, or the exit when the ray starts inside; negative only when the
    // whole box lies behind the ray.
    f32 distance = 0.0f;
    return m_transform.GetLocalBounds().IntersectRay(ray, &distance) && distance >= 0.0f;
}

bool cSceneObject::HitTestVisual(const cRay& ray)
{
    return m_controller && m_controller->HitTest(ray);
}

void cSceneObject::FlagForDeletion()
{
    // Without a scene manager there is no scene and no pass to race with.
    if (cSceneManager* manager = cSceneManager::PeekInstance())
    {
        cScopedLock lock(&manager->GetSceneLock());
        m_collect->deleted = true;
        WakeUpdate();
        return;
    }
    m_collect->deleted = true;
    WakeUpdate();
}

void cSceneObject::SetModal(bool on, cSceneObject* beside)
{
    cSceneManager::GetInstance()->SetModalObject(this, on, beside);
}

void cSceneObject::MoveInParent(bool toFirst)
{
    if (cSceneObject* parent = m_links.GetParent())
        parent->m_links.MoveChild(this, toFirst);
}

bool cSceneObject::IsAnimating()
{
    return m_motionProxy.IsAnyMotionPlaying() || m_animationProxy.IsAnyAnimationPlaying();
}

void cSceneObject::SetEventHandler(const std::string& event, const cSceneEventHandler& handler)
{
    m_events[event] = handler;
}

cSceneEventHandler& cSceneObject::GetEventHandler(const std::string& event)
{
    return m_events[event];
}

void cSceneObject::FireEvent(const std::string& event)
{
    auto it = m_events.find(event);
    if (it == m_events.end() || !it->second)
        return;
    cSceneEventHandler handler = it->second;
    handler->Invoke(this);
}

void cSceneObject::SetSortKeyRecursive(i32 key)
{
    m_collect->sortKey = key;
    for (cSceneObject* child : m_links.GetChildren())
        child->SetSortKeyRecursive(key);
}

void cSceneObject::SetController(cSceneControllerBase* controller)
{
    // Before the old visual goes: a draw list collected earlier must not call it.
    s_visualChanges.fetch_add(1, std::memory_order_relaxed);
    m_controller.reset(controller);
    m_collect->controller = controller;
    m_collect->draws = controller || m_alwaysCollect;
    WakeUpdate();
}
