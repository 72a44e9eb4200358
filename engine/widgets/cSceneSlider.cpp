#include "engine/widgets/cSceneSlider.h"

#include "engine/core/PropertyMap.h"
#include "engine/core/TextUtils.h"
#include "engine/core/cLog.h"
#include "engine/input/cInputManager.h"
#include "engine/scene/cMeshController.h"
#include "engine/scene/cSceneManager.h"
#include "engine/widgets/WidgetInput.h"

#include <cmath>

cSceneObject* cSceneSlider::Create(const std::string& name, cSceneObject* parent)
{
    return new cSceneSlider(name, parent);
}

cSceneSlider::cSceneSlider(const std::string& name, cSceneObject* parent) : cSceneObject(name, parent)
{
    SetController(new cMeshController(this));
    GetEventHandler("on_change");
    PropertyMap& map = GetProperties().GetMap();
    map.BindBool("vertical", &m_vertical);
    map.BindIntAccessor("min", {}, MakeMemberDelegate(this, &cSceneSlider::OnMin));
    map.BindIntAccessor("max", {}, MakeMemberDelegate(this, &cSceneSlider::OnMax));
    map.BindIntAccessor("cur", MakeMemberDelegate(this, &cSceneSlider::ReadCur),
                        MakeMemberDelegate(this, &cSceneSlider::OnCur));
}

void cSceneSlider::OnLoaded()
{
    m_loaded = true;
    m_thumb = GetLinks().FindChildByProperty("object", "button");
    m_tracker = GetLinks().FindChildByProperty("object", "tracker");
    if (!m_thumb)
    {
        m_thumbMissingLogged = true;
        LOG_ERROR("Slider \"%s\" has no child with \"object\" = \"button\": it takes no input",
                  GetName().c_str());
        return;
    }
    m_trackBox = m_tracker ? m_tracker->GetTransform().GetLocalBounds() : GetTransform().GetLocalBounds();
    const cBoundingBox& thumb = m_thumb->GetTransform().GetLocalBounds();
    m_origin = m_trackBox.min + thumb.max;
    m_travel = m_trackBox.max - m_trackBox.min;
    m_travel.x -= (thumb.max.x - thumb.min.x) * 0.5f;
    m_travel.y -= (thumb.max.y - thumb.min.y) * 0.5f;
    m_lastOffset = cVector3d(0.0f, 0.0f, 0.0f);
    SetValue(m_cur);
}

void cSceneSlider::SetMin(i32 value)
{
    m_min = value;
    SetValue(m_cur);
}

void cSceneSlider::SetMax(i32 value)
{
    m_max = value;
    SetValue(m_cur);
}

void cSceneSlider::SetValue(i32 value)
{
    if (value < m_min)
        value = m_min;
    else if (value > m_max)
        value = m_max;
    m_cur = value;
    if (m_thumb)
    {
        // An empty range reads as the start.
        const f32 t = m_max > m_min ? f32(i64(value) - m_min) / f32(i64(m_max) - m_min) : 0.0f;
        const cVector3d offset =
            m_vertical ? cVector3d(0.0f, -m_travel.y * t, 0.0f) : cVector3d(m_travel.x * t, 0.0f, 0.0f);
        // World matrices are fresh from here down even before the first scene update.
        UpdateWorld(false, false);
        cTransform& thumb = m_thumb->GetTransform();
        thumb.SetWorldMatrix(thumb.GetWorldMatrix() * cMatrix(offset - m_lastOffset));
        m_lastOffset = offset;
    }
    if (m_firing)
        return;
    m_firing = true;
    FireEvent("on_change");
    m_firing = false;
}

bool cSceneSlider::HandleInput()
{
    if (!m_thumb)
    {
        if (m_loaded && !m_thumbMissingLogged)
        {
            m_thumbMissingLogged = true;
            LOG_ERROR("Slider \"%s\" has no thumb and ignores input", GetName().c_str());
        }
        return false;
    }
    const cVector3d& pick = cSceneManager::GetInstance()->GetPickRay().origin;
    const cMatrix& world = GetTransform().GetWorldMatrix();
    f32 px = pick.x - world.m[3][0] - m_origin.x;
    f32 py = pick.y - world.m[3][1] - m_origin.y;
    const f32 range = f32(i64(m_max) - m_min);
    // A drag starts only on a press that lands on the thumb and ends with the button: a slider that
    // took the pointer merely resting on its thumb as a drag kept the input of the next click,
    // wherever it landed (a press made and let go within one frame still reads as down in it).
    // A drag the slider lost sight of (hidden while the button was down) ends: the button it sees
    // now may be held since another press.
    const u32 frame = cInputManager::GetInstance()->GetFrameCount();
    const bool sawLastFrame = frame == m_inputFrame + 1 || frame == m_inputFrame;
    m_inputFrame = frame;
    if (m_dragging && !sawLastFrame)
    {
        m_dragging = false;
        SetModal(false);
    }
    if (!m_dragging)
    {
        if (!IsLeftPressed() || !HitsOwnBounds(m_thumb))
            return false;
        m_dragging = true;
        SetModal(true);
        // The thumb keeps the place under the pointer where it is grabbed: it then moves as far as
        // the pointer does, not first by the distance from that place to the point its value maps
        // to.
        const f32 t = m_max > m_min ? f32(i64(m_cur) - m_min) / range : 0.0f;
        m_grab = cVector3d(px - m_travel.x * t, py - (1.0f - t) * m_travel.y, 0.0f);
        return false;
    }
    if (!IsLeftDown())
    {
        m_dragging = false;
        SetModal(false);
        return false;
    }
    px -= m_grab.x;
    py -= m_grab.y;
    f32 r = 0.0f;
    if (m_vertical && m_travel.y > 0.0f)
        r = (1.0f - Clamp(py, 0.0f, m_travel.y) / m_travel.y) * range;
    else if (!m_vertical && m_travel.x > 0.0f)
        r = Clamp(px, 0.0f, m_travel.x) * range / m_travel.x;
    // The nearest value: a pointer back at the grab point gives the value it had.
    const i32 value = i32(i64(m_min) + std::llround(r));
    if (value != m_cur)
        SetValue(value);
    return false;
}
