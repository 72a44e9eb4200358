/*
 * Keeps a text laid out inside an area, the viewport or a model's box, and draws it with its
 * owner's transform and colour. Changes of text, font, alignment or shortening end in SetText,
 * which lays the text out into storage owned here; Render reuses that result. Property slots on
 * the owner hold delegates to the controller until its destructor clears them. Update advances a
 * counter by which Render reveals the letters one after another.
 */
#include "engine/text/cTextController.h"

#include "engine/core/PropertyMap.h"
#include "engine/graphics/cGraphics.h"
#include "engine/models/cModel.h"
#include "engine/models/cModelReference.h"
#include "engine/resources/cTextManager.h"
#include "engine/scene/cSceneObject.h"
#include "engine/text/cGraphicsText.h"

#include <algorithm>
#include <limits>

namespace
{
// Time between two steps of the appearance. A step adds 2 vertices to the counter and a letter has
// 4, so a letter takes two steps.
constexpr f32 kAppearStep = 0.05f;

// An extent truncated to int. A model's box may be wider than an int holds, and converting such a
// float is undefined: it is clamped to the int range (NaN gives 0).
i32 AreaExtent(f32 extent)
{
    // 2^31 is exact as a float while the largest i32 is not, so the upper test is >=; -2^31 is
    // itself a valid i32, so the lower one is a strict <.
    constexpr f32 kTwoTo31 = 2147483648.0f;
    if (extent != extent)
        return 0;
    if (extent >= kTwoTo31)
        return std::numeric_limits<i32>::max();
    if (extent < -kTwoTo31)
        return std::numeric_limits<i32>::min();
    return i32(extent);
}

// Size only, with the corner at 0: the area's position comes in through m_local when drawing.
void AreaRect(const cBoundingBox& area, i32 rect[4])
{
    rect[0] = 0;
    rect[1] = 0;
    rect[2] = AreaExtent(area.max.x - area.min.x);
    rect[3] = AreaExtent(area.max.y - area.min.y);
}
} // namespace

cTextController::cTextController(cSceneObject* owner) : cSceneControllerBase(owner)
{
    // The cached viewport, no device call: controllers are made on loader threads.
    m_area = cGraphics::GetInstance()->GetFullViewportBox();
    m_local = cMatrix(m_area.min);
    PropertyMap& map = owner->GetProperties().GetMap();
    map.BindBool("appear_text", &m_appearText);
    map.BindBool("anim_text", &m_animText);
    map.BindBoolAccessor("anim_restart", {}, MakeMemberDelegate(this, &cTextController::OnRestart));
    map.BindBoolAccessor("short_text", {}, MakeMemberDelegate(this, &cTextController::OnShortText));
    for (const char* name : {"appear_text", "anim_text", "anim_restart", "short_text"})
        RememberBinding(name);
}

cTextController::~cTextController()
{
    PropertyMap& map = m_owner->GetProperties().GetMap();
    // The slots hold delegates to this object and must not keep them after it is gone. A slot that
    // has since been bound to something else is left as it is.
    for (const auto& [name, bound] : m_bindings)
    {
        PropertySlot* slot = map.FindSlot(name);
        if (slot && slot->GetValue().Get() == bound.Get())
            slot->Bind(cSharedPointer<PropertyValue>());
    }
}

// Call after binding: it keeps the value the slot holds now, which the destructor compares.
void cTextController::RememberBinding(const char* name)
{
    if (PropertySlot* slot = m_owner->GetProperties().GetMap().FindSlot(name))
        m_bindings.emplace_back(name, slot->GetValue());
}

void cTextController::BindTextProperties(bool withText)
{
    PropertyMap& map = m_owner->GetProperties().GetMap();
    map.BindStringAccessor("alignment", {}, MakeMemberDelegate(this, &cTextController::OnAlignment));
    map.BindStringAccessor("text_id", {}, MakeMemberDelegate(this, &cTextController::OnTextId));
    map.BindIntAccessor("font_id", {}, MakeMemberDelegate(this, &cTextController::OnFontId));
    if (withText)
        map.BindWStringAccessor("text", {}, MakeMemberDelegate(this, &cTextController::OnText));
    for (const char* name : {"alignment", "text_id", "font_id"})
        RememberBinding(name);
    if (withText)
        RememberBinding("text");
}

bool cTextController::IsAnimationPlaying()
{
    return m_animText && m_appearText && m_counter < m_layout.vertexCount;
}

bool cTextController::IntersectRay(const cRay& ray, cVector3d*)
{
    return m_owner->GetTransform().GetLocalBounds().IntersectsSegment(ray);
}

bool cTextController::HitTest(const cRay& ray)
{
    return m_owner->GetTransform().GetLocalBounds().IntersectsSegment(ray);
}

void cTextController::SetModel(const std::string& name)
{
    cModelReference model(name);
    if (!model)
        return;
    // Lines are broken against the new area at the next SetText.
    m_area = model.GetModel()->GetBoundingBox();
    m_local = cMatrix(m_area.min);
}

void cTextController::SetText(const std::u16string& text)
{
    m_text = text;
    // Without a font id the text is only kept; SetFontId lays it out later.
    if (m_fontId < 0)
        return;
    // This may reallocate and leave the old m_layout.vertices dangling, so both branches below set
    // the pointer again.
    m_storage.assign(m_text.empty() ? 0 : TextVertexCapacity(m_text.size()), sTextVertex{});
    if (m_text.empty())
    {
        m_layout.vertexCount = 0;
        m_layout.vertices = nullptr;
        m_layout.vertexCapacity = 0;
        return;
    }
    i32 rect[4];
    AreaRect(m_area, rect);
    m_layout.vertexCount = 0;
    m_layout.alignment = m_alignment;
    m_layout.vertices = m_storage.data();
    m_layout.vertexCapacity = u32(m_storage.size());
    cGraphicsText::GetInstance()->BuildText(m_fontId, rect, &m_layout, m_text,
                                            m_shortText ? u32(kLayoutCut) : 0u);
    ++m_layoutCount;

    // Hit tests use the area grown by half the text around the origin.
    cBoundingBox box = m_area;
    if (!m_layout.bounds.IsEmpty())
    {
        const cVector3d half = m_layout.bounds.max * 0.5f;
        box.AddPoint(cVector3d(-half.x, -half.y, -half.z));
        box.AddPoint(half);
    }
    m_owner->GetTransform().SetLocalBounds(box);

    // With animation on, the counter is kept and a new text goes on appearing from there.
    if (!m_animText)
    {
        m_counter = 0;
        m_timer = kAppearStep;
    }
    if (m_appearText)
        Update(0.0f);
}

void cTextController::SetFontId(i32 id)
{
    m_fontId = id;
    if (!m_text.empty())
        SetText(m_text);
}

void cTextController::SetAlignment(const std::string& letters)
{
    // The first letter is horizontal, the second vertical: "ct" is centred at the top. An unknown
    // or absent letter gives 0, which means left or bottom.
    i32 horizontal = 0;
    if (!letters.empty())
        horizontal = letters[0] == 'c' ? kAlignCenter : (letters[0] == 'r' ? kAlignRight : 0);
    i32 vertical = 0;
    if (letters.size() >= 2)
        vertical = letters[1] == 'c' ? kAlignMiddle : (letters[1] == 't' ? kAlignTop : 0);
    m_alignment = horizontal | vertical;
    SetText(m_text);
}

void cTextController::SetTextId(const std::string& path)
{
    SetText(cTextManager::GetInstance()->GetText(path));
}

void cTextController::SetShortText(bool on)
{
    if (on == m_shortText)
        return;
    m_shortText = on;
    SetText(m_text);
}

void cTextController::RestartAppear()
{
    m_timer = kAppearStep;
    m_counter = 0;
    if (m_appearText)
        Update(0.0f);
}

void cTextController::Update(f32 dt)
{
    if ((!m_animText && dt != 0.0f) || !m_appearText || m_counter >= m_layout.vertexCount)
        return;
    // One call makes at most one step, however large dt is; time left over is not carried on.
    m_timer -= dt;
    if (m_timer < 0.0f)
    {
        m_timer = kAppearStep;
        m_counter += 2;
    }
    // Once the last vertex is reached the flag is dropped, and Render no longer limits the count.
    if (m_counter >= m_layout.vertexCount)
        m_appearText = false;
}

void cTextController::Render()
{
    if (m_storage.empty() || m_layout.vertexCount <= 0)
        return;
    // Must come before DrawText, which multiplies the alignment offset onto the world matrix.
    cGraphics::GetInstance()->SetWorldMatrix(m_local * m_owner->GetTransform().GetWorldMatrix());
    cGraphicsText* renderer = cGraphicsText::GetInstance();
    i32 saved[4];
    // The renderer is shared, so its rectangle is borrowed and put back at the end.
    std::copy(renderer->GetTextRect(), renderer->GetTextRect() + 4, saved);
    i32 rect[4];
    AreaRect(m_area, rect);
    renderer->SetTextRect(rect);
    // While the text appears, only the whole quads the counter has reached are drawn.
    cTextLayout shown = m_layout;
    // A counter of 6 gives 6 / 4 * 4 = 4, one letter; the half-reached second one waits.
    if (m_appearText)
        shown.vertexCount = std::min(m_layout.vertexCount, m_counter / 4 * 4);
    const sColor& color = m_owner->GetTransform().GetWorldColor();
    const f32 rgba[4] = {color.r, color.g, color.b, color.a};
    renderer->DrawText(shown, rgba);
    renderer->SetTextRect(saved);
}
