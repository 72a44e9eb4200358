/*
 * Carries an object to a start pose in a straight line at even speed: each step adds a share dt /
 * duration of the offset measured at Start, until the timer runs out.
 */
#include "game/minigames/cMinigameGlide.h"

#include "engine/scene/cSceneObject.h"

void cMinigameGlide::Start(cSceneObject* object, const cMatrix& start, f32 duration)
{
    m_object = object;
    m_start = start;
    m_offset = start.GetTranslation() - object->GetTransform().GetWorldMatrix().GetTranslation();
    m_timer = duration;
    m_duration = duration;
}

f32 cMinigameGlide::DurationFor(const cSceneObject* object, const cMatrix& start, f32 secondsPerUnit)
{
    const cVector3d offset =
        start.GetTranslation() - object->GetTransform().GetWorldMatrix().GetTranslation();
    return offset.Length() * secondsPerUnit;
}

bool cMinigameGlide::Advance(f32 dt)
{
    if (!m_object)
        return false;
    m_timer -= dt;
    if (m_timer <= 0.0f || !(m_duration > 0.0f))
    {
        // The exact matrix replaces the summed steps, so rounding or a too long last dt leaves no
        // error.
        m_object->GetTransform().SetWorldMatrix(m_start);
        m_object = nullptr;
        return true;
    }
    cMatrix world = m_object->GetTransform().GetWorldMatrix();
    world.SetTranslation(world.GetTranslation() + m_offset * (dt / m_duration));
    m_object->GetTransform().SetWorldMatrix(world);
    return false;
}
