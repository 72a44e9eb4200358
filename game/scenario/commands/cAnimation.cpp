#include "game/scenario/commands/cAnimation.h"

#include "engine/scene/cAnimationProxy.h"
#include "engine/scene/cMotionProxy.h"
#include "engine/scene/cSceneObject.h"
#include "game/location/cLocationForm.h"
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
    cLocationForm* form = cLocationForm::FromOwner(GetOwner());
    if (form)
        form->GetActivity().Clear();
    location->GetAnimationProxy().PlayAnimation(m_name.str());
    location->GetMotionProxy().PlayMotion(m_name.str());
    // A looping clip would never end, so "delay 0" does not wait for it.
    if (form && !location->GetAnimationProxy().IsLoopingAnimation(m_name.str()) &&
        !location->GetMotionProxy().IsLoopingMotion(m_name.str()))
        form->GetActivity().AddAnimation(m_name.str());
}
