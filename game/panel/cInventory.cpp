#include "game/panel/cInventory.h"

#include "engine/core/TextUtils.h"
#include "engine/graphics/cGraphics.h"
#include "engine/math/cBoundingBox.h"
#include "engine/models/cModel.h"
#include "engine/models/cModelInstance.h"
#include "engine/models/cModelReference.h"
#include "engine/particles/cParticleSystem.h"
#include "engine/scene/cMeshController.h"
#include "engine/widgets/WidgetInput.h"

#include <algorithm>

namespace
{
// Fly-in phases, counted down from 1.1 s: fade in at the start, then two legs to the slot.
constexpr f32 kFlyTime = 1.1f;
constexpr f32 kFlyMoveStart = 0.8f;
constexpr f32 kFlyLastLeg = 0.4f;
// The trail lives half a second past the copy, so the model shows when its sparks are gone.
constexpr f32 kTrailLife = kFlyTime + 0.5f;
constexpr f32 kSlideTime = 0.5f;
constexpr f32 kFadeTime = 0.3f;
constexpr f32 kHoverScaleMax = 1.12f;
// Depths in front of the slot, whose z follows the panel: the item 40 and a fly-in copy 60 in front,
// so that the panel's own parts, drawn a little behind the slot, never hide them.
constexpr f32 kItemDepth = -40.0f;
constexpr f32 kFlyDepth = -60.0f;
// The count label stands in front of the item: the item's quad, clear where nothing is drawn, still
// fills the depth buffer and hid the label's upper half where they overlap.
constexpr f32 kCountDepth = -50.0f;

f32 Clamp01(f32 v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

cMatrix WithTranslation(cMatrix m, const cVector3d& t)
{
    m.SetTranslation(t);
    return m;
}
} // namespace

cSceneObject* cInventory::Create(const std::string& name, cSceneObject* parent)
{
    return new cInventory(name, parent);
}

cInventory::cInventory(const std::string& name, cSceneObject* parent)
    : cSceneObject(name, parent), m_meshController(new cMeshController(this))
{
    SetController(m_meshController);
}

cInventory::~cInventory() = default;

cVector3d cInventory::GetSlotCentre() const
{
    const cMatrix& world = GetTransform().GetWorldMatrix();
    cModelInstance* mesh = m_meshController->GetModelInstance();
    if (!mesh || !mesh->GetModel())
        return world.GetTranslation();
    cVector3d centre;
    mesh->GetModel()->GetBoundingBox().GetCenter(&centre);
    cVector3d out;
    TransformPoint(&out, centre, world);
    out.z = world.GetTranslation().z;
    return out;
}

cVector3d cInventory::ItemOffset(f32 scale) const
{
    if (!m_itemModel || !m_itemModel->GetModel())
        return {};
    cVector3d centre;
    m_itemModel->GetModel()->GetBoundingBox().GetCenter(&centre);
    return centre * scale;
}

void cInventory::OnLoaded()
{
    cSceneObject::OnLoaded();
    SetSortKeyRecursive(20);
}

const char* cInventory::GetTypeName() const
{
    return "inventory";
}

cSceneObject* cInventory::CountText() const
{
    return GetLinks().FindChild("count");
}

void cInventory::SetCountText(const std::string& text)
{
    if (cSceneObject* count = CountText())
        count->GetProperties().SetProperty("text", text);
}

void cInventory::SetItem(const std::string& name)
{
    GetTransform().SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    m_itemName = name;
    m_fadeTimer = -1.0f;
    m_total = 0;
    m_combineState = kCombineNone;
    m_arrived = false;
    if (cSceneObject* count = CountText())
        count->GetProperties().SetVisible(false);
    if (name.empty())
    {
        m_itemModel.reset();
        return;
    }
    cMatrix local = GetTransform().GetLocalMatrix();
    cVector3d t = local.GetTranslation();
    t.z = -40.0f;
    local.SetTranslation(t);
    GetTransform().SetLocalMatrix(local);
    m_itemModel = std::make_unique<cModelInstance>(cModelReference(name));
}

void cInventory::Empty()
{
    m_total = 0;
    m_itemModel.reset();
    FireEvent("drop");
}

i32 cInventory::AddCount(const cMatrix& start, bool fly, i32 delta, std::shared_ptr<cParticleSystem> trail)
{
    const i32 before = m_total;
    m_total += delta;
    if (delta > 0 && fly)
    {
        sInventoryFlyIn flyIn;
        if (m_itemModel)
            flyIn.modelCopy = std::make_unique<cModelInstance>(*m_itemModel);
        flyIn.start = start;
        flyIn.current = start;
        if (trail)
        {
            trail->SetLoop(false);
            trail->SetDuration(kTrailLife);
            trail->SetRemaining(kTrailLife);
        }
        flyIn.trail = std::move(trail);
        m_flyIns.push_back(std::move(flyIn));
    }
    else
    {
        trail.reset();
        m_arrived = true;
    }
    // Any add that leaves nothing empties the slot, once: a slot that never held anything (a
    // zero or negative first add) must not stay on the strip as an invisible ghost.
    if (m_total <= 0 && (before > 0 || m_itemModel))
    {
        Empty();
        SetCountText("");
        return m_total;
    }
    if (m_total < 0)
        m_total = 0;
    if (!fly || delta <= 0)
        ShowCount();
    else if (m_total <= 1)
        SetCountText("");
    return m_total;
}

// The label over the slot, in front of the strip: placed the same way whether the pieces flew
// in or were put there at once (a strip filled again from a saved game), so that the count of
// a restored slot is not left behind the bar.
void cInventory::ShowCount()
{
    cSceneObject* count = CountText();
    if (!count)
        return;
    count->SetSortKey(51);
    count->GetProperties().SetProperty("text", m_total > 1 ? IntToString(m_total) : std::string());
    count->GetProperties().SetVisible(true);
    cMatrix world = count->GetTransform().GetWorldMatrix();
    cVector3d at = world.GetTranslation();
    at.z = GetTransform().GetWorldMatrix().GetTranslation().z + kCountDepth;
    world.SetTranslation(at);
    count->GetTransform().SetWorldMatrix(world);
}

void cInventory::UpdateCountText()
{
    if (m_total > 0)
        SetCountText(m_total == 1 ? std::string() : IntToString(m_total));
}

void cInventory::Reset()
{
    m_itemModel.reset();
    m_flyIns.clear();
}

void cInventory::SetCombineState(i32 state, const std::string& pending)
{
    m_combineState = state;
    m_pendingItem = pending;
}

void cInventory::SlideTo(const cVector3d& target)
{
    if (m_combineState != kCombineNone)
        return;
    m_slideTimer = kSlideTime;
    m_slideDelta = target - GetTransform().GetWorldMatrix().GetTranslation();
    m_slideTarget = target;
}

bool cInventory::HandleInput()
{
    m_hovered = false;
    if (m_total <= 0)
        return false;
    cRay ray;
    m_hovered = HitTestVisual(*GetPickRay(&ray));
    if (m_hovered)
    {
        FireEvent("select");
        if (IsLeftPressed())
            FireEvent("click");
    }
    return false;
}

void cInventory::Update(f32 dt)
{
    cSceneObject::Update(dt);
    if (m_fadeTimer > 0.0f)
    {
        m_fadeTimer -= dt;
        GetTransform().SetColor(1.0f, 1.0f, 1.0f, Clamp01(m_fadeTimer / kFadeTime));
    }
    m_hoverScale = std::clamp(m_hoverScale + (m_hovered ? dt : -dt), 1.0f, kHoverScaleMax);
    UpdateFlyIns(dt);
    UpdateSlide(dt);
}

void cInventory::UpdateFlyIns(f32 dt)
{
    // The copy ends where the item model will stand: its centre on the slot's centre.
    const cVector3d slot = GetSlotCentre() - ItemOffset(1.0f);
    for (std::size_t i = 0; i < m_flyIns.size();)
    {
        sInventoryFlyIn& flyIn = m_flyIns[i];
        const f32 t = flyIn.timeLeft;
        flyIn.timeLeft = t - dt;
        if (t >= kFlyMoveStart)
            flyIn.color.a = 1.0f - Clamp01((flyIn.timeLeft - kFlyMoveStart) / (kFlyTime - kFlyMoveStart));
        else
        {
            const f32 rate = t >= kFlyLastLeg ? 0.7f / 0.4f : 0.3f / 0.4f;
            flyIn.progress = Clamp01(flyIn.progress + dt * rate);
            const cVector3d from = flyIn.start.GetTranslation();
            flyIn.current.SetTranslation(from + (slot - from) * flyIn.progress);
        }
        if (flyIn.trail)
        {
            const cVector3d at = flyIn.current.GetTranslation();
            flyIn.trail->SetTransform(WithTranslation(flyIn.trail->GetTransform(), {at.x, at.y, -1200.0f}));
            flyIn.trail->Update(dt);
        }
        if (flyIn.timeLeft < 0.0f && (!flyIn.trail || !flyIn.trail->IsActive()))
        {
            m_arrived = true;
            ShowCount();
            m_flyIns.erase(m_flyIns.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
}

void cInventory::UpdateSlide(f32 dt)
{
    if (m_slideTimer < 0.0f)
        return;
    cMatrix world = GetTransform().GetWorldMatrix();
    cVector3d at = world.GetTranslation() + m_slideDelta * (2.0f * dt);
    m_slideTimer -= dt;
    if (m_slideTimer < 0.0f)
    {
        m_slideTimer = -1.0f;
        at = m_slideTarget;
        const i32 state = m_combineState;
        m_combineState = kCombineNone;
        if (state == kCombineTakePending)
        {
            const std::size_t hash = m_pendingItem.find('#');
            const std::string name = m_pendingItem.substr(0, hash);
            const i32 count = hash == std::string::npos ? 1 : StringToInt(m_pendingItem.substr(hash + 1));
            SetItem(name);
            AddCount(cMatrix::Identity, false, count, nullptr);
        }
        else if (state == kCombineEmpty)
            Empty();
        else if (state == kCombineFade)
        {
            m_fadeTimer = kFadeTime;
            m_slideTimer = kFadeTime;
            m_slideDelta = {};
            m_combineState = kCombineEmpty;
        }
    }
    world.SetTranslation(at);
    GetTransform().SetWorldMatrix(world);
}

void cInventory::Render()
{
    cGraphics* graphics = cGraphics::GetInstance();
    for (sInventoryFlyIn& flyIn : m_flyIns)
    {
        if (flyIn.trail)
        {
            graphics->SetZEnable(false);
            flyIn.trail->Render();
            graphics->SetZEnable(true);
        }
        if (!flyIn.modelCopy)
            continue;
        cVector3d at = flyIn.current.GetTranslation();
        at.z = GetTransform().GetWorldMatrix().GetTranslation().z + kFlyDepth;
        graphics->SetWorldMatrix(WithTranslation(flyIn.current, at));
        flyIn.modelCopy->Draw(flyIn.color.r, flyIn.color.g, flyIn.color.b, flyIn.color.a);
    }
    if (!m_itemModel || !m_arrived || !m_itemModel->GetModel())
        return;
    // The model's box centre on the slot's centre at every hover scale, so that it grows in place.
    const cMatrix& world = GetTransform().GetWorldMatrix();
    const cVector3d target = GetSlotCentre();
    const cVector3d offset = ItemOffset(m_hoverScale);
    const cMatrix placed = WithTranslation(
        world, {target.x - offset.x, target.y - offset.y, target.z + kItemDepth - offset.z});
    const cMatrix scale(cVector3d(0.0f, 0.0f, 0.0f), cVector3d(m_hoverScale, m_hoverScale, m_hoverScale));
    graphics->SetWorldMatrix(scale * placed);
    const sColor& color = GetTransform().GetWorldColor();
    m_itemModel->Draw(color.r, color.g, color.b, color.a);
}
