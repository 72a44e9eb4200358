#include "engine/scene/cSceneManager.h"

#include "engine/core/cLog.h"

#include "engine/graphics/cCamera.h"
#include "engine/graphics/cGraphics.h"
#include "engine/graphics/cLightList.h"
#include "engine/graphics/sRenderState.h"
#include "engine/scene/cMotionResource.h"
#include "engine/scene/cSceneCamera.h"
#include "engine/scene/cSceneEmitter.h"
#include "engine/scene/cSceneGeometry.h"
#include "engine/scene/cSceneLight.h"
#include "engine/scene/cScenePSystem.h"
#include "engine/scene/cSceneRenderTarget.h"
#include "engine/scene/cSceneResource.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <unordered_set>
#include <utility>

namespace
{
// Below this many entries a merge sort beats the radix sort's counting.
constexpr size_t kRadixSortFrom = 64;

struct sDrawLayerRange
{
    const cRenderList* list = nullptr;
    size_t begin = 0;
    size_t end = 0;
    u32 layer = 0;
};

// The draw layers' ranges of the lists being collected on this thread: few (one per modal window
// shown), and none at all in most frames.
std::vector<sDrawLayerRange>& DrawLayerRanges()
{
    thread_local std::vector<sDrawLayerRange> ranges;
    return ranges;
}
} // namespace

cSceneManager::cSceneManager()
{
    // Nothing here may ask for the scene manager: the singleton is not published until
    // the constructor returns.
    m_root.reset(new cSceneObject("root", nullptr));
    RegisterBuiltinTypes();
    RegisterMotionResourceType();
    RegisterSceneResourceType();
    m_renderList.reserve(kRenderListReserve);
    m_order.reserve(kRenderListReserve);
    m_camera = new cSceneCamera("camera", m_root.get());
    cSceneObject::SetDeletionHook(&cSceneManager::OnObjectDeleted);
}

cSceneManager::~cSceneManager()
{
    cScopedLock lock(&m_lock);
    cSceneObject::SetDeletionHook(nullptr);
    m_modal.clear();
    m_beside.clear();
    m_renderList.clear();
    DeleteQueuedObjects();
    m_camera = nullptr;
    m_root.reset();
    // "on_delete" handlers of the tree may have queued more.
    DeleteQueuedObjects();
}

i32 cSceneManager::FindTemplateTypeIndex(const std::string& name)
{
    const i32 index = m_types.FindIndex(name);
    if (index >= 0)
        return index;
    std::lock_guard<std::mutex> guard(m_unknownTypesLock);
    if (m_unknownTypes.insert(name).second)
        LOG_WARNING("Scene templates: no scene type is registered for \"%s\"; its nodes are built as plain "
                    "objects",
                    name.c_str());
    return index;
}

void cSceneManager::RegisterBuiltinTypes()
{
    // Indices follow registration order. The text and widget types sit a layer above and are
    // added by RegisterWidgetTypes; shader-only types need a capability nothing sets.
    m_types.Register("object", &cSceneObject::Create);
    m_types.Register("geometry", &cSceneGeometry::Create);
    m_types.Register("camera", &cSceneCamera::Create);
    m_types.Register("render_target", &cSceneRenderTarget::Create);
    m_types.Register("psystem", &cScenePSystem::Create);
    m_types.Register("emitter", &cSceneEmitter::Create);
    m_types.Register("scene_light", &cSceneLight::Create);
}

bool cSceneManager::HasShaderCapability() const
{
    return GetRenderState().shaderCapable;
}

void cSceneManager::ProcessInput()
{
    cScopedLock lock(&m_lock);
    m_inputConsumed = false;
    m_root->ProcessInput(GetTopModalWindow() != nullptr);
}

void cSceneManager::Update(f32 dt)
{
    cScopedLock lock(&m_lock);
    ApplyQueuedParents();
    m_root->Update(dt);
    m_root->UpdateWorld(false, false);
}

void cSceneManager::Render()
{
    cScopedLock lock(&m_lock);
    CollectRenderList();
    MakeDrawOrder(m_renderList, m_order);
    DrawInOrder(m_renderList, m_order);
}

void cSceneManager::CollectRenderList()
{
    cScopedLock lock(&m_lock);
    m_renderList.clear();
    ForgetDrawLayerRanges(m_renderList);
    cCamera* current = nullptr;
    cLightList* lights = cLightList::GetInstance();
    lights->ClearCollected();
    m_root->CollectRenderEntries(m_renderList, current);
    lights->ApplyCollected();
}

void cSceneManager::MakeDrawOrder(const cRenderList& list, std::vector<sRenderOrderKey>& order)
{
    // The keys were taken as the objects were collected: only the list is read here, in order.
    order.clear();
    std::vector<sDrawLayerRange>& ranges = DrawLayerRanges();
    const bool layered = std::any_of(ranges.begin(), ranges.end(),
                                     [&](const sDrawLayerRange& range) { return range.list == &list; });
    if (!layered)
    {
        for (size_t i = 0; i < list.size(); ++i)
            order.push_back({list[i].order, u32(i)});
        SortRenderOrder(order);
        return;
    }
    // Each entry in the highest layer whose range holds it; then layer by layer, each sorted on its own.
    thread_local std::vector<u32> layerOf;
    layerOf.assign(list.size(), 0);
    std::vector<u32> layers{0};
    for (const sDrawLayerRange& range : ranges)
    {
        if (range.list != &list)
            continue;
        for (size_t i = range.begin; i < std::min(range.end, list.size()); ++i)
            layerOf[i] = std::max(layerOf[i], range.layer);
        layers.push_back(range.layer);
    }
    ForgetDrawLayerRanges(list);
    std::sort(layers.begin(), layers.end());
    layers.erase(std::unique(layers.begin(), layers.end()), layers.end());
    thread_local std::vector<sRenderOrderKey> part;
    for (const u32 layer : layers)
    {
        part.clear();
        for (size_t i = 0; i < list.size(); ++i)
            if (layerOf[i] == layer)
                part.push_back({list[i].order, u32(i)});
        SortRenderOrder(part);
        if (layer != 0 && !part.empty())
            part.front().layerStart = true;
        order.insert(order.end(), part.begin(), part.end());
    }
}

void cSceneManager::AddDrawLayerRange(const cRenderList& list, size_t begin, size_t end, u32 layer)
{
    if (begin < end && layer != 0)
        DrawLayerRanges().push_back({&list, begin, end, layer});
}

void cSceneManager::ForgetDrawLayerRanges(const cRenderList& list)
{
    std::vector<sDrawLayerRange>& ranges = DrawLayerRanges();
    std::erase_if(ranges, [&](const sDrawLayerRange& range) { return range.list == &list; });
}

void cSceneManager::RaiseDrawLayer(cSceneObject* object)
{
    if (object)
        object->SetDrawLayer(++m_drawLayers);
}

void cSceneManager::DrawInOrder(const cRenderList& list, const std::vector<sRenderOrderKey>& order)
{
    cScopedLock lock(&m_lock);
    cGraphics* graphics = cGraphics::GetInstance();
    const bool lighting = graphics->IsLightingEnabled();
    bool lightingNow = lighting;
    cCamera* applied = nullptr;
    const u32 visualChanges = cSceneObject::GetVisualChanges();
    // The draw order jumps about the scene, and at a hundred thousand objects each step would wait on
    // memory twice in a row: for the list's entry, then for the visual it names. So the walk goes
    // twice. The first copies the entries in draw order, asking for each some places ahead, so that the
    // waits of many overlap (nothing is called meanwhile to hold them up). The second draws from that
    // copy, which it reads in order, asking for the visual of an entry far ahead, so that the waits of
    // many entries overlap here too. The entry holds what the walk reads of a plain object, so neither
    // the object nor its node is read at all.
    constexpr size_t kEntryAhead = 32;
    constexpr size_t kVisualAhead = 64;
    const size_t count = order.size();
    // The copy's storage is kept from frame to frame, so that a frame allocates nothing; taken out
    // while the walk runs, so that a draw that draws a list of its own gets storage of its own.
    thread_local std::vector<sRenderEntry> spare;
    std::vector<sRenderEntry> inOrder;
    inOrder.swap(spare);
    inOrder.resize(count);
    for (size_t k = 0; k < count; ++k)
    {
        if (k + kEntryAhead < count)
        {
            // An entry is not a whole line: every other one lies across two, and both are asked for.
            const char* ahead = reinterpret_cast<const char*>(&list[order[k + kEntryAhead].index]);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + sizeof(sRenderEntry) - 1);
        }
        inOrder[k] = list[order[k].index];
    }
    for (size_t k = 0; k < count; ++k)
    {
        if (k + kVisualAhead < count)
        {
            const sRenderEntry& ahead = inOrder[k + kVisualAhead];
            __builtin_prefetch(ahead.plain && ahead.visualsAt == visualChanges
                                   ? static_cast<const void*>(ahead.visual)
                                   : ahead.object);
        }
        const sRenderEntry& entry = inOrder[k];
        if (order[k].layerStart)
            graphics->ClearDepth();
        if (entry.camera && entry.camera != applied)
        {
            entry.camera->Apply();
            applied = entry.camera;
        }
        const bool lightRec = entry.plain ? entry.lightRec : entry.object->GetLightRec();
        if (lighting && lightRec != lightingNow)
        {
            lightingNow = lightRec;
            graphics->SetLighting(lightingNow);
        }
        cSceneObject::RenderEntry(entry, visualChanges);
    }
    spare.swap(inOrder);
    // Also when no entry switched it off: the draws may have changed the stage setup that
    // going back to lighting restores.
    if (lighting)
        graphics->SetLighting(true);
}

void cSceneManager::DrawOffScreen(cSceneObject* root)
{
    cGraphics* graphics = cGraphics::PeekInstance();
    platform::RenderDevice* device = graphics ? graphics->GetDevice() : nullptr;
    if (!root || !device)
        return;
    cScopedLock lock(&m_lock);
    ForceUpdateWorld(root);
    cRenderList list;
    root->CollectEveryRenderEntry(list);
    std::vector<sRenderOrderKey> order;
    const bool wasWarming = device->IsWarming();
    device->SetWarming(true);
    MakeDrawOrder(list, order);
    DrawInOrder(list, order);
    device->SetWarming(wasWarming);
}

void cSceneManager::SortRenderOrder(std::vector<sRenderOrderKey>& keys)
{
    const size_t count = keys.size();
    if (count < kRadixSortFrom)
    {
        std::stable_sort(keys.begin(), keys.end(),
                         [](const sRenderOrderKey& a, const sRenderOrderKey& b)
                         { return a.order < b.order; });
        return;
    }
    // A radix sort, least significant byte first: every pass is stable, so the whole is a stable sort
    // on the full key, at a cost per entry that does not grow with the scene. A byte that every key
    // shares needs no pass (a flat 2D scene is one counting walk). The scratch buffer keeps its size
    // from frame to frame, so a frame allocates nothing.
    constexpr int kBytes = 8;
    u32 counts[kBytes][256] = {};
    for (const sRenderOrderKey& key : keys)
        for (int b = 0; b < kBytes; ++b)
            ++counts[b][(key.order >> (8 * b)) & 0xFF];
    thread_local std::vector<sRenderOrderKey> scratch;
    scratch.resize(count);
    sRenderOrderKey* from = keys.data();
    sRenderOrderKey* to = scratch.data();
    for (int b = 0; b < kBytes; ++b)
    {
        u32* offsets = counts[b];
        const int shift = 8 * b;
        if (offsets[(from[0].order >> shift) & 0xFF] == count)
            continue;
        u32 offset = 0;
        for (u32& c : counts[b])
        {
            const u32 n = c;
            c = offset;
            offset += n;
        }
        for (size_t i = 0; i < count; ++i)
            to[offsets[(from[i].order >> shift) & 0xFF]++] = from[i];
        std::swap(from, to);
    }
    if (from != keys.data())
        std::copy(from, from + count, keys.data());
}

void cSceneManager::QueueSetParent(cSceneObject* object, cSceneObject* newParent,
                                   const cSceneEventHandler& done)
{
    if (!object)
        return;
    cScopedLock lock(&m_lock);
    m_queue.push_back({object, newParent, done});
}

void cSceneManager::ApplyQueuedParents()
{
    if (m_queue.empty())
        return;
    // Taken out first: a done handler that queues more gets its entries applied next frame,
    // and the vector is never changed while it is walked.
    std::vector<sQueuedParent> queue;
    queue.swap(m_queue);
    for (sQueuedParent& entry : queue)
    {
        // Queuing an object twice for the same parent attaches it once: re-parenting to
        // the current parent changes nothing.
        entry.object->GetLinks().SetParent(entry.newParent, false);
        if (entry.done)
            entry.done->Invoke(entry.object);
    }
}

void cSceneManager::DeleteScene()
{
    cScopedLock lock(&m_lock);
    m_renderList.clear();
    DeleteQueuedObjects();
    // Last child first; each deletion unlinks itself, and "on_delete" handlers may delete others.
    for (;;)
    {
        cSceneObject* victim = nullptr;
        for (cSceneObject* child : m_root->GetChildren())
            if (child != m_camera)
                victim = child;
        if (!victim)
            break;
        delete victim;
    }
    // "on_delete" handlers may have queued more.
    DeleteQueuedObjects();
}

void cSceneManager::DeleteQueuedObjects()
{
    // Only detached objects are deleted, each once: one queued twice is one object, and one
    // already under another queued object (or in the scene) belongs to its parent. Every
    // parent is read before anything is deleted.
    std::vector<cSceneObject*> detached;
    std::unordered_set<cSceneObject*> seen;
    for (const sQueuedParent& entry : m_queue)
    {
        if (seen.insert(entry.object).second && !entry.object->GetParent())
            detached.push_back(entry.object);
    }
    m_queue.clear();
    for (cSceneObject* object : detached)
        delete object;
}

void cSceneManager::SetModalObject(cSceneObject* object, bool on, cSceneObject* beside)
{
    cScopedLock lock(&m_lock);
    auto it = std::find(m_modal.begin(), m_modal.end(), object);
    if (it != m_modal.end())
        m_modal.erase(it);
    m_beside.erase(std::remove_if(m_beside.begin(), m_beside.end(),
                                  [&](const auto& entry) { return entry.first == object; }),
                   m_beside.end());
    if (on && object)
    {
        m_modal.push_back(object);
        RaiseDrawLayer(object);
        if (beside)
            m_beside.emplace_back(object, beside);
    }
    else if (object && !object->KeepsDrawLayer())
        object->SetDrawLayer(0);
}

bool cSceneManager::IsLiveBesideTopModal(const cSceneObject* object) const
{
    if (m_beside.empty() || !object)
        return false;
    const cSceneObject* top = GetTopModalWindow();
    return std::any_of(m_beside.begin(), m_beside.end(),
                       [&](const auto& entry) { return entry.first == top && entry.second == object; });
}

cSceneObject* cSceneManager::GetTopModalWindow() const
{
    // An entry whose window was hidden while it was modal (a slider under the pointer) must not
    // keep blocking the scene: the newest one still shown is the top.
    // Visibility is read up the chain rather than from the effective flag, which only the next
    // world update would refresh.
    for (auto it = m_modal.rbegin(); it != m_modal.rend(); ++it)
    {
        bool shown = *it != nullptr;
        for (const cSceneObject* o = *it; o && shown; o = o->GetParent())
            shown = o->GetProperties().IsVisible();
        if (shown)
            return *it;
    }
    return nullptr;
}

void cSceneManager::ForceUpdateWorld(cSceneObject* object)
{
    if (object)
        object->UpdateWorld(true, true);
}

void cSceneManager::OnObjectDeleted(cSceneObject* object)
{
    if (cSceneManager* manager = PeekInstance())
    {
        manager->SetModalObject(object, false);
        auto& beside = manager->m_beside;
        beside.erase(std::remove_if(beside.begin(), beside.end(),
                                    [&](const auto& entry) { return entry.second == object; }),
                     beside.end());
    }
}
