/*
 * Passes animation commands and queries from one scene object to the controllers on it and its
 * descendants. Each method is a single walk from SceneProxyWalk.h with a small lambda: ForAll for
 * commands, Any for yes-or-no queries, Max for lengths and times. The proxy keeps no animation
 * state, so each answer is worked out afresh from the controllers. The lambdas can capture
 * arguments by reference because the walk ends before the method returns.
 */
#include "engine/scene/cAnimationProxy.h"

#include "engine/scene/SceneProxyWalk.h"
#include "engine/scene/cSceneControllerBase.h"
#include "engine/scene/cSceneObject.h"

// The owner is not owned here. It must not be null and must outlive the proxy, since the walks use
// it unchecked.
cAnimationProxy::cAnimationProxy(cSceneObject* owner) : m_owner(owner) {}

void cAnimationProxy::PlayAnimation(const std::string& name)
{
    // The name goes to every controller unfiltered; each decides for itself whether it has such an
    // animation. An emitter controller, for one, ignores any name but its own.
    proxy_walk::ForAll(m_owner,
                       [&](cSceneObject* object)
                       {
                           if (cSceneControllerBase* controller = object->GetController())
                               controller->PlayAnimation(name);
                       });
}

void cAnimationProxy::SetAnimationLoop(const std::string& name, bool loop)
{
    proxy_walk::ForAll(m_owner,
                       [&](cSceneObject* object)
                       {
                           if (cSceneControllerBase* controller = object->GetController())
                               controller->SetAnimationLoop(name, loop);
                       });
}

void cAnimationProxy::StopAnimations()
{
    proxy_walk::ForAll(m_owner,
                       [](cSceneObject* object)
                       {
                           if (cSceneControllerBase* controller = object->GetController())
                               controller->StopAnimation();
                       });
}

void cAnimationProxy::StopAnimation(const std::string& name)
{
    proxy_walk::ForAll(m_owner,
                       [&](cSceneObject* object)
                       {
                           cSceneControllerBase* controller = object->GetController();
                           // The name test keeps controllers that are on another animation
                           // running, unlike StopAnimations.
                           if (controller && controller->IsCurrentAnimation(name))
                               controller->StopAnimation();
                       });
}

void cAnimationProxy::SetAnimationPhase(f32 fraction)
{
    proxy_walk::ForAll(m_owner,
                       [&](cSceneObject* object)
                       {
                           // The fraction applies to each controller's own length, so clips of
                           // different lengths get different times: for mesh controllers 0.25
                           // means time 1 in a clip of length 4 and 0.5 in one of length 2.
                           if (cSceneControllerBase* controller = object->GetController())
                               controller->SetAnimationPhase(fraction);
                       });
}

void cAnimationProxy::SetAnimationPhaseOf(const std::string& name, f32 fraction)
{
    proxy_walk::ForAll(m_owner,
                       [&](cSceneObject* object)
                       {
                           cSceneControllerBase* controller = object->GetController();
                           if (controller && controller->IsCurrentAnimation(name))
                               controller->SetAnimationPhase(fraction);
                       });
}

bool cAnimationProxy::IsPlayingAnimation(const std::string& name)
{
    // The true argument skips hidden children with their subtrees. The owner itself is asked even
    // when hidden.
    return proxy_walk::Any(m_owner, true,
                           [&](cSceneObject* object)
                           {
                               cSceneControllerBase* controller = object->GetController();
                               return controller && controller->IsPlayingAnimation(name);
                           });
}

bool cAnimationProxy::IsAnyAnimationPlaying()
{
    return proxy_walk::Any(m_owner, true,
                           [](cSceneObject* object)
                           {
                               cSceneControllerBase* controller = object->GetController();
                               return controller && controller->IsAnimationPlaying();
                           });
}

bool cAnimationProxy::IsLoopingAnimation(const std::string& name)
{
    return proxy_walk::Any(m_owner, true,
                           [&](cSceneObject* object)
                           {
                               cSceneControllerBase* controller = object->GetController();
                               // Both tests must hold on the same controller: one object playing
                               // the clip once and another looping a different clip give false.
                               return controller && controller->IsPlayingAnimation(name) &&
                                      controller->IsAnimationLooping();
                           });
}

f32 cAnimationProxy::GetMaxAnimationLength()
{
    // Hidden descendants count here, so the result can be above 0 while IsAnyAnimationPlaying
    // returns false. Controllers that are not playing add 0: lengths 1.5 playing, 4 stopped and 2
    // playing give 2.
    return proxy_walk::Max(m_owner,
                           [](cSceneObject* object)
                           {
                               cSceneControllerBase* controller = object->GetController();
                               return controller && controller->IsAnimationPlaying()
                                          ? controller->GetAnimationLength()
                                          : 0.0f;
                           });
}

f32 cAnimationProxy::GetAnimationLength(const std::string& name)
{
    return proxy_walk::Max(m_owner,
                           [&](cSceneObject* object)
                           {
                               cSceneControllerBase* controller = object->GetController();
                               // Asks for the current animation, not a playing one, so a stopped
                               // emitter still reports its length under its own name. A result of
                               // 0 can also mean that no controller has this animation.
                               return controller && controller->IsCurrentAnimation(name)
                                          ? controller->GetAnimationLength()
                                          : 0.0f;
                           });
}

f32 cAnimationProxy::GetMaxAnimationTime()
{
    // The largest time and the largest length may come from different controllers: with one at
    // time 1 of length 5 and another at time 2 of length 3, this returns 2 while
    // GetMaxAnimationLength returns 5.
    return proxy_walk::Max(m_owner,
                           [](cSceneObject* object)
                           {
                               cSceneControllerBase* controller = object->GetController();
                               return controller && controller->IsAnimationPlaying()
                                          ? controller->GetAnimationTime()
                                          : 0.0f;
                           });
}
