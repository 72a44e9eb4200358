/*
 * Fades an object through its alpha: Start arms the countdown, Step spends it frame by frame, and
 * Finish settles the final visibility, which Step leaves alone.
 */
#include "game/location/cObjectFade.h"

#include "engine/scene/cSceneObject.h"

#include <algorithm>

namespace
{
void MakeVisible(cSceneObject* object, bool visible)
{
    cSceneProperties& properties = object->GetProperties();
    // Only a change from hidden to visible marks the object fresh.
    if (visible && !properties.IsVisible())
        properties.SetFresh(true);
    properties.SetVisible(visible);
}
} // namespace

cObjectFade::cObjectFade(cSceneObject* object, bool fadeIn) : m_object(object), m_fadeIn(fadeIn) {}

void cObjectFade::Start()
{
    m_remaining = kLength;
    MakeVisible(m_object, true);
    m_object->GetTransform().SetColor(1.0f, 1.0f, 1.0f, m_fadeIn ? 0.0f : 1.0f);
}

bool cObjectFade::Step(f32 dt)
{
    m_remaining -= dt;
    // With 0.5 s left this is 1, with 0.25 s it is 0.5; the clamp makes the end exactly 0, which
    // the return test relies on.
    const f32 a = std::clamp(m_remaining * 2.0f, 0.0f, 1.0f);
    m_object->GetTransform().SetColor(1.0f, 1.0f, 1.0f, m_fadeIn ? 1.0f - a : a);
    return a == 0.0f;
}

void cObjectFade::Finish()
{
    MakeVisible(m_object, m_fadeIn);
    m_object->GetTransform().SetColor(1.0f, 1.0f, 1.0f, m_fadeIn ? 1.0f : 0.0f);
}
