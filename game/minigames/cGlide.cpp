/*
 * A glide is its target plus an offset that shrinks with the time left: halfway through, half the
 * offset remains.
 */
#include "game/minigames/cGlide.h"

#include "engine/core/TextUtils.h"

void cGlide::Start(const cVector3d& from, const cVector3d& to, f32 duration)
{
    m_target = to;
    m_offset = from - to;
    m_duration = duration;
    m_timer = duration;
}

cVector3d cGlide::Step(f32 dt)
{
    m_timer -= dt;
    if (m_timer <= 0.0f)
        return m_target;
    return m_target + m_offset * Clamp(m_timer / m_duration, 0.0f, 1.0f);
}
