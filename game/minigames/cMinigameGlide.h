#pragma once

#include "engine/core/Types.h"
#include "engine/math/cMatrix.h"
#include "engine/math/cVector3d.h"

class cSceneObject;

// A linear glide of an object's world translation back to a start pose over a duration, shared by the
// puzzles whose pieces return on their own (the periscope's view, the fan's magnet, the key's cloth).
class cMinigameGlide
{
public:
    // Starts from the object's current world translation towards start's translation; duration 0 or less
    // puts it there at the next Advance.
    void Start(cSceneObject* object, const cMatrix& start, f32 duration);
    // The duration of a glide of the given length at a speed of secondsPerUnit.
    static f32 DurationFor(const cSceneObject* object, const cMatrix& start, f32 secondsPerUnit);
    // Moves on by dt; true in the call where the glide ends, with the object's world matrix set to start.
    bool Advance(f32 dt);
    void Stop() { m_object = nullptr; }
    bool IsActive() const { return m_object != nullptr; }

private:
    cSceneObject* m_object = nullptr;
    cMatrix m_start;
    cVector3d m_offset;
    f32 m_timer = 0.0f;
    f32 m_duration = 0.0f;
};
