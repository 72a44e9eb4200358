#pragma once

#include "engine/core/Types.h"
#include "engine/math/cMatrix.h"
#include "engine/math/cQuaternion.h"
#include "engine/math/cVector3d.h"
#include "engine/models/ModelData.h"

#include <string>
#include <vector>

class cSkeletalAnimator;

// One node of a skeletal animator's bone tree, kept flat in depth-first order so that a parent
// always comes before its children.
struct sSkeletalBone
{
    std::string name;
    u32 skinIndex = 0; // values not below the skin-bone count drive none
    int parent = -1;   // index in the flat tree; -1 for a root
    cMatrix local;
    cMatrix world;
    bool dirty = false;
};

// One skeletal clip of an animator: it samples the per-bone keys of the model between the clip's
// start and end key times and poses the bones it has keys for. Its state runs fading in, playing,
// fading out, stopped; the state and weight never change the pose, and every clip wraps at its
// duration.
class cSkeletalAnimationSet
{
public:
    enum eState
    {
        kFadingIn = 0,
        kPlaying = 1,
        kFadingOut = 2,
        kStopped = 3,
    };

    // Binds every channel to the first bone of that name in the animator's tree; channels of
    // bones the tree lacks are skipped.
    cSkeletalAnimationSet(cSkeletalAnimator* animator, const sModelSkelClip& clip,
                          const sModelChannels& channels);
    cSkeletalAnimationSet(const cSkeletalAnimationSet&) = delete;
    cSkeletalAnimationSet& operator=(const cSkeletalAnimationSet&) = delete;
    virtual ~cSkeletalAnimationSet();

    // Starts the clip from its first key; a set that is not stopped ignores it and keeps running.
    void Play(float weight, float fadeIn, float fadeOut, bool loop);
    // Starts the fade-out, unless it runs already or the set is stopped.
    void Stop();
    // Advances the time and the fades.
    void Update(float dt);
    // Sets the local matrix of every bound bone to the clip's pose at its time.
    void Evaluate();

    eState GetState() const { return m_state; }
    float GetTime() const { return m_time; }
    float GetDuration() const { return m_duration; }
    float GetWeight() const { return m_weight; }
    float GetTargetWeight() const { return m_targetWeight; }
    // The current weight as a share of the target weights of all sets in the animator's slots.
    void SetShare(float sumOfTargets);
    float GetShare() const { return m_share; }
    bool IsLooping() const { return m_loop; }
    const sModelSkelClip& GetClip() const { return *m_clip; }
    size_t GetBindingCount() const { return m_bindings.size(); }

private:
    struct sBinding
    {
        int bone;
        const std::vector<cVector3d>* scales;
        const std::vector<cQuaternion>* rotations;
        const std::vector<cVector3d>* translations;
    };

    float KeyTime(size_t key) const { return m_channels->keyTimes[key]; }
    // The key time the clip has reached, from its time and duration.
    float ClipPosition() const;
    void ResetKeys();

    const sModelSkelClip* m_clip;
    const sModelChannels* m_channels;
    cSkeletalAnimator* m_animator;
    std::vector<sBinding> m_bindings;
    eState m_state = kStopped;
    size_t m_firstKey = 0;
    size_t m_lastKey = 0;
    size_t m_previousKey = 0;
    size_t m_nextKey = 0;
    bool m_loop = false;
    float m_weight = 1.0f;
    float m_targetWeight = 1.0f;
    float m_share = 1.0f;
    float m_fadeIn = 0.0f;
    float m_fadeOut = 0.0f;
    float m_fadeTimer = 0.0f;
    float m_time = 0.0f;
    float m_duration = 1.0f;
};
