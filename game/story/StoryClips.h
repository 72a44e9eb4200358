#pragma once

#include <string>

class cSceneObject;

// The story windows start every clip twice under one name, as a motion and as a model
// animation, and a template may carry either, both or none. These walk the object and its
// descendants.
namespace StoryClips
{
// Motion first, then animation.
void PlayMotionThenAnimation(cSceneObject* object, const std::string& name);
// Animation first, then motion.
void PlayAnimationThenMotion(cSceneObject* object, const std::string& name);
void Stop(cSceneObject* object, const std::string& name);
bool IsPlaying(cSceneObject* object, const std::string& name);
bool IsAnyPlaying(cSceneObject* object);
} // namespace StoryClips
