#pragma once

#include "engine/math/cMatrix.h"

#include <map>
#include <string>

class cEffect;
class cModelControllerBase;

// A request to play a clip. The model controller asks for weight 1, no fades and no loop; the
// sprite-sheet and morphing animators take only the clip name and read loop and duration from the
// clip and the override maps.
struct sAnimPlayParams
{
    float weight = 1.0f;
    std::string clipName;
    float fadeIn = 0.0f;
    float fadeOut = 0.0f;
    bool loop = false;
};

// Animates the model of one model controller. The controller updates it every frame, forwards the
// scene object's animation requests to it, and reads the playing flag, time, length and clip name.
class cAnimator
{
public:
    explicit cAnimator(cModelControllerBase* controller);
    cAnimator(const cAnimator&) = delete;
    cAnimator& operator=(const cAnimator&) = delete;
    virtual ~cAnimator();

    // True when the animator rewrites vertices, so the controller gives it a private vertex buffer.
    virtual bool NeedsOwnVertexBuffer() const { return false; }
    // The animator's own vertex copy, when it keeps one.
    virtual const void* GetVertexData() const { return nullptr; }
    virtual bool IsLooping() const = 0;
    // Whether the clip on a blending channel runs; animators without channels say false.
    virtual bool IsPlaying(int channel) const { return false; }
    virtual float GetChannelValue(int channel) const { return 0.0f; }
    // The skinning matrix of a bone; the identity for animators without bones.
    virtual const cMatrix* GetBoneMatrix(const std::string& name) const { return &cMatrix::Identity; }

    // Moves the current clip to t seconds.
    virtual void SetTime(float seconds) = 0;
    virtual void Update(float dt) = 0;
    // A clip the animator does not know changes nothing.
    virtual void Play(int channel, const sAnimPlayParams& params) = 0;
    // Overrides the loop flag of that clip from its next Play on.
    virtual void SetClipLoop(const std::string& clip, bool loop);
    // Sets the loop flag of the clip being played.
    virtual void SetLoop(bool loop) {}
    virtual void Resume(int channel) = 0;
    virtual void Stop(int channel) = 0;
    // Overrides the duration of that clip from its next Play on.
    virtual void SetClipDuration(const std::string& clip, float seconds);
    // Hands the animator's state to a shader effect before drawing.
    virtual void SetEffect(cEffect* effect) = 0;
    // A new animator of the same class over the same model data, bound to controller.
    virtual cAnimator* Clone(cModelControllerBase* controller) const = 0;

    cModelControllerBase* GetController() const { return m_controller; }
    // The clip played last; empty before the first Play.
    const std::string& GetClipName() const { return m_clipName; }
    // True from Play or Resume until Stop or the end of a clip that does not loop.
    bool IsRunning() const { return m_playing; }
    float GetTime() const { return m_time; }
    // The current clip's length in seconds where the animator knows one, else 0.
    float GetLength() const { return m_length; }

protected:
    // The override of the clip, when one was set.
    const float* FindClipDuration(const std::string& clip) const;
    const bool* FindClipLoop(const std::string& clip) const;

    cModelControllerBase* m_controller;
    std::map<std::string, float> m_clipDurations;
    std::map<std::string, bool> m_clipLoops;
    std::string m_clipName;
    bool m_playing = false;
    float m_time = 0.0f;
    float m_length = 0.0f;
};
