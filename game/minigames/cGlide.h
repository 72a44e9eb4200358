#pragma once

#include "engine/core/Types.h"
#include "engine/math/cVector3d.h"

// A straight glide back to a start translation over a fixed time (the fan's magnet, the key's cloth,
// the periscope). The owner applies the returned position to whichever matrix it moves.
class cGlide
{
public:
    // Starts from `from` towards `to`; a duration of 0 or less ends at once.
    void Start(const cVector3d& from, const cVector3d& to, f32 duration);
    // Advances by dt and returns the position: linear from `from` to `to`, exactly `to` once the time
    // has run out.
    cVector3d Step(f32 dt);
    void Stop() { m_timer = 0.0f; }

    bool IsRunning() const { return m_timer > 0.0f; }
    const cVector3d& GetTarget() const { return m_target; }
    f32 GetDuration() const { return m_duration; }

private:
    cVector3d m_target;
    // From the target to where the glide began.
    cVector3d m_offset;
    f32 m_duration = 0.0f;
    f32 m_timer = 0.0f;
};
