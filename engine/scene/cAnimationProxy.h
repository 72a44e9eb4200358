#pragma once

#include "engine/core/NoCopy.h"
#include "engine/core/Types.h"

#include <string>

class cSceneObject;

// Fans model-animation calls out to the visual controllers of an object and its
// descendants. Objects without a controller contribute nothing, false or 0 and still pass
// the operation on. The "any" queries walk only visible children; the maxima and the
// commands reach every descendant.
class cAnimationProxy : private NoCopy
{
public:
    explicit cAnimationProxy(cSceneObject* owner);

    void PlayAnimation(const std::string& name);
    void SetAnimationLoop(const std::string& name, bool loop);
    void StopAnimations();
    // Only controllers whose current animation is name; so for SetAnimationPhaseOf.
    void StopAnimation(const std::string& name);
    void SetAnimationPhase(f32 fraction);
    void SetAnimationPhaseOf(const std::string& name, f32 fraction);

    // Visible children only, ending at the first true.
    bool IsPlayingAnimation(const std::string& name);
    bool IsAnyAnimationPlaying();
    bool IsLoopingAnimation(const std::string& name);

    // Maxima over every descendant, starting from the object's own value.
    f32 GetMaxAnimationLength();
    f32 GetAnimationLength(const std::string& name);
    f32 GetMaxAnimationTime();

private:
    cSceneObject* m_owner;
};
