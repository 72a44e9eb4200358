/*
 * Plays the clip of one name through both the animation and the motion proxy of the script's
 * owner, then marks it as looping in each. Unlike cAnimation it leaves the location's activity
 * alone, so it adds nothing for a "delay 0" to wait on.
 */
#include "game/scenario/commands/cAnimationLoop.h"

#include "engine/scene/cAnimationProxy.h"
#include "engine/scene/cMotionProxy.h"
#include "engine/scene/cSceneObject.h"
#include "game/scenario/cScriptOwner.h"

const char* cAnimationLoop::GetTypeName() const
{
    return "animation_loop";
}

cCommand* cAnimationLoop::Create(const char* kind, cScriptOwner* owner)
{
    return new cAnimationLoop(kind, owner);
}

void cAnimationLoop::Start()
{
    // An owner that is not a scene object gives null here, and the command does nothing.
    auto* location = dynamic_cast<cSceneObject*>(GetOwner());
    if (!location)
        return;
    location->GetAnimationProxy().PlayAnimation(m_name.str());
    location->GetAnimationProxy().SetAnimationLoop(m_name.str(), true);
    location->GetMotionProxy().PlayMotion(m_name.str());
    location->GetMotionProxy().SetMotionLoop(m_name.str(), true);
}
