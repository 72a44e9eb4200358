#pragma once

#include "engine/core/NoCopy.h"
#include "engine/core/Types.h"
#include "engine/math/cMatrix.h"
#include "engine/math/cVector3d.h"
#include "engine/scene/cMotionClip.h"

#include <map>
#include <string>
#include <vector>

class cMotionKeyData;
class cMotionResource;
class cTransform;
struct sSceneMotionDesc;

// Plays named clips of one motion resource on one object's transform. The keys are applied
// in the frame of the base pose: local := scale (base plus key) x key rotation x key
// position x base rotation x base translation. Colour keys replace the local colour.
class cMotionPlayer : private NoCopy
{
public:
    // Takes over one reference to resource (may be null) and gives it back when destroyed.
    // The base pose is taken from the target's local matrix.
    cMotionPlayer(cTransform* target, cMotionResource* resource);
    virtual ~cMotionPlayer();

    // Adds each record as a clip; a record named like an existing clip replaces it.
    void AddMotions(const std::vector<sSceneMotionDesc>& records);

    // Starts the clip from time 0, forward; a looping clip that is already playing goes on.
    // Nothing for an unknown clip or a resource without key times.
    void Play(const std::string& name);
    // Moves the current clip to that time (wrapped when looping, else clamped) and writes
    // its pose. A non-looping clip set to its end stops.
    void SetTime(f32 seconds);
    // Moves the current clip on by dt seconds in its direction and writes the pose.
    void Advance(f32 dt);
    void Stop() { m_playing = false; }
    // Plays on from the current time, when a clip was ever chosen.
    void Resume();
    void SetLoop(const std::string& name, bool loop);

    // 0 for an unknown clip.
    f32 GetClipLength(const std::string& name) const;
    // The time when name is the current clip, else 0.
    f32 GetTimeOf(const std::string& name) const;
    // Takes a new base pose: the scale is the length of rows 0 to 2, the rotation their
    // normalised directions (the identity when one has length 0), plus the translation.
    void CaptureBasePose(const cMatrix& local);

    bool IsPlaying() const { return m_playing; }
    bool IsForward() const { return m_forward; }
    void SetForward(bool forward) { m_forward = forward; }
    f32 GetTime() const { return m_time; }
    // Null until Play chose a clip.
    const cMotionClip* GetCurrentClip() const { return m_currentClip; }
    const std::string& GetCurrentName() const { return m_currentName; }
    bool IsCurrent(const std::string& name) const { return m_currentClip && m_currentName == name; }
    cMotionResource* GetResource() const { return m_resource; }
    const cMatrix& GetBaseMatrix() const { return m_baseMatrix; }
    const cVector3d& GetBaseScale() const { return m_baseScale; }

private:
    // The key data when there is at least one key time, else null: nothing can be played.
    const cMotionKeyData* GetPlayableKeys() const;
    void ApplyPose(const cMotionKeyData& keys, f32 s);

    std::map<std::string, cMotionClip> m_clips;
    cMotionResource* m_resource = nullptr;
    cTransform* m_target = nullptr;
    cMatrix m_baseMatrix;
    cVector3d m_baseScale{1.0f, 1.0f, 1.0f};
    const cMotionClip* m_currentClip = nullptr;
    std::string m_currentName;
    i32 m_windowStart = 0;
    i32 m_nextKey = 0;
    i32 m_previousKey = 0;
    i32 m_windowEnd = 0;
    bool m_playing = false;
    bool m_forward = true;
    f32 m_time = 0.0f;
};
