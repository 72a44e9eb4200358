/*
 * Starts, stops and queries a clip through an object's motion and animation proxies under one
 * shared name. A null object is accepted everywhere: the play and stop calls do nothing, and the
 * queries answer false.
 */
#include "game/story/StoryClips.h"

#include "engine/scene/cAnimationProxy.h"
#include "engine/scene/cMotionProxy.h"
#include "engine/scene/cSceneObject.h"

namespace StoryClips
{
void PlayMotionThenAnimation(cSceneObject* object, const std::string& name)
{
    if (!object)
        return;
    object->GetMotionProxy().PlayMotion(name);
    object->GetAnimationProxy().PlayAnimation(name);
}

void PlayAnimationThenMotion(cSceneObject* object, const std::string& name)
{
    if (!object)
        return;
    object->GetAnimationProxy().PlayAnimation(name);
    object->GetMotionProxy().PlayMotion(name);
}

void Stop(cSceneObject* object, const std::string& name)
{
    if (!object)
        return;
    object->GetMotionProxy().StopMotion(name);
    object->GetAnimationProxy().StopAnimation(name);
}

// Either half is enough: if the motion ends first, the clip still counts as playing until its
// animation is over too.
bool IsPlaying(cSceneObject* object, const std::string& name)
{
    return object && (object->GetMotionProxy().IsPlayingMotion(name) ||
                      object->GetAnimationProxy().IsPlayingAnimation(name));
}

// Unlike IsPlaying, this ignores names, so an unrelated clip also keeps it true.
bool IsAnyPlaying(cSceneObject* object)
{
    return object && (object->GetAnimationProxy().IsAnyAnimationPlaying() ||
                      object->GetMotionProxy().IsAnyMotionPlaying());
}
} // namespace StoryClips
