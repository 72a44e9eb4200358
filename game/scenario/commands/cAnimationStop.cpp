/*
 * Stops what cAnimation and cAnimationLoop start on the script's owner, working on the animation
 * and motion proxies as a pair. The name decides between one clip and all of them.
 */
#include "game/scenario/commands/cAnimationStop.h"

#include "engine/scene/cAnimationProxy.h"
#include "engine/scene/cMotionProxy.h"
#include "engine/scene/cSceneObject.h"
#include "game/scenario/cScriptOwner.h"

const char* cAnimationStop::GetTypeName() const
{
    return "animation_stop";
}

cCommand* cAnimationStop::Create(const char* kind, cScriptOwner* owner)
{
    return new cAnimationStop(kind, owner);
}

void cAnimationStop::Start()
{
    auto* location = dynamic_cast<cSceneObject*>(GetOwner());
    if (!location)
        return;
    // An empty name means everything, so it must be handled before the stop by name below.
    if (m_name.empty())
    {
        location->GetAnimationProxy().StopAnimations();
        location->GetMotionProxy().StopMotions();
        return;
    }
    location->GetAnimationProxy().StopAnimation(m_name.str());
    location->GetMotionProxy().StopMotion(m_name.str());
}
