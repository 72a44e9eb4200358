#include "game/scenario/commands/cAnimation.h"

#include "engine/scene/cAnimationProxy.h"
#include "engine/scene/cMotionProxy.h"
#include "engine/scene/cSceneObject.h"
#include "game/scenario/cScriptOwner.h"

const char* cAnimation::GetTypeName() const
{
    return "animation";
}

cCommand* cAnimation::Create(const char* kind, cScriptOwner* owner)
{
    return new cAnimation(kind, owner);
}

void cAnimation::Start()
{
    // The location form is the script owner and a scene object.
    auto* location = dynamic_cast<cSceneObject*>(GetOwner());
    if (!location)
        return;
    location->GetAnimationProxy().PlayAnimation(m_name);
    location->GetMotionProxy().PlayMotion(m_name);
}
