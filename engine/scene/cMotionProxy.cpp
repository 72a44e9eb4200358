/*
 * Spreads motion commands and queries over a scene object and its descendants, each of which may
 * own a player. Commands visit the subtree and act on the players they find, either on all of them
 * or, through ForCurrent, on those whose current clip has the given name. Queries fold the
 * players' answers into one: true if one of them agrees, or the largest value. CreatePlayer has to
 * run, and clips have to be added to the new player, before PlayMotion has an effect on an object.
 * The proxy owns its player, and the owner's m_collect holds a plain pointer to it that must
 * change with it.
 */
#include "engine/scene/cMotionProxy.h"

#include "engine/resources/cResourceManager.h"
#include "engine/scene/SceneProxyWalk.h"
#include "engine/scene/cMotionResource.h"
#include "engine/scene/cSceneObject.h"

namespace
{

// Null for an object that never had CreatePlayer called, so the callers test the result.
cMotionPlayer* PlayerOf(cSceneObject* object)
{
    return object->GetMotionProxy().GetPlayer();
}

// Runs action on every player of the subtree whose current clip is name.
template <class F> void ForCurrent(cSceneObject* owner, const std::string& name, F&& action)
{
    proxy_walk::ForAll(owner,
                       [&](cSceneObject* object)
                       {
                           cMotionPlayer* player = PlayerOf(object);
                           if (player && player->IsCurrent(name))
                               action(player);
                       });
}

} // namespace

cMotionProxy::cMotionProxy(cSceneObject* owner) : m_owner(owner) {}

cMotionProxy::~cMotionProxy() = default;

// Each player looks the name up in its own clips. One that does not know it ignores the call and
// goes on with whatever it was playing.
void cMotionProxy::PlayMotion(const std::string& name)
{
    proxy_walk::ForAll(m_owner,
                       [&](cSceneObject* object)
                       {
                           if (cMotionPlayer* player = PlayerOf(object))
                               player->Play(name);
                       });
}

// Reaches the clip by name whether or not it is current, so the loop flag can be set before the
// clip is played.
void cMotionProxy::SetMotionLoop(const std::string& name, bool loop)
{
    proxy_walk::ForAll(m_owner,
                       [&](cSceneObject* object)
                       {
                           if (cMotionPlayer* player = PlayerOf(object))
                               player->SetLoop(name, loop);
                       });
}

// The players keep their clip and time, so ResumeMotion can continue from the same place.
void cMotionProxy::StopMotions()
{
    proxy_walk::ForAll(m_owner,
                       [](cSceneObject* object)
                       {
                           if (cMotionPlayer* player = PlayerOf(object))
                               player->Stop();
                       });
}

void cMotionProxy::StopMotion(const std::string& name)
{
    ForCurrent(m_owner, name, [](cMotionPlayer* player) { player->Stop(); });
}

void cMotionProxy::SetMotionTime(const std::string& name, f32 seconds)
{
    ForCurrent(m_owner, name, [&](cMotionPlayer* player) { player->SetTime(seconds); });
}

// PlayMotion sets the direction to forward when it starts a clip, so a backward run needs this
// call after it. The time stays where it is.
void cMotionProxy::SetMotionDirection(const std::string& name, bool forward)
{
    ForCurrent(m_owner, name, [&](cMotionPlayer* player) { player->SetForward(forward); });
}

void cMotionProxy::ResumeMotion(const std::string& name)
{
    ForCurrent(m_owner, name, [](cMotionPlayer* player) { player->Resume(); });
}

// The local matrix includes the pose a motion last wrote, so a capture in mid-motion makes that
// pose part of the base. With no rotation and scale 1, a base at x 5 and a position key of 2 give
// x 7; after a capture there, the same key gives 9.
void cMotionProxy::CaptureBasePose(bool recursive)
{
    auto capture = [](cSceneObject* object)
    {
        if (cMotionPlayer* player = PlayerOf(object))
            player->CaptureBasePose(object->GetTransform().GetLocalMatrix());
    };
    if (recursive)
        proxy_walk::ForAll(m_owner, capture);
    else
        capture(m_owner);
}

bool cMotionProxy::IsPlayingMotion(const std::string& name)
{
    // The second argument limits the walk to visible children; IsCurrentMotion passes false to
    // reach hidden ones too.
    return proxy_walk::Any(m_owner, true,
                           [&](cSceneObject* object)
                           {
                               cMotionPlayer* player = PlayerOf(object);
                               return player && player->IsPlaying() && player->IsCurrent(name);
                           });
}

bool cMotionProxy::IsAnyMotionPlaying()
{
    return proxy_walk::Any(m_owner, true,
                           [](cSceneObject* object)
                           {
                               cMotionPlayer* player = PlayerOf(object);
                               return player && player->IsPlaying();
                           });
}

bool cMotionProxy::IsLoopingMotion(const std::string& name)
{
    return proxy_walk::Any(m_owner, true,
                           [&](cSceneObject* object)
                           {
                               cMotionPlayer* player = PlayerOf(object);
                               // IsCurrent is true only when a clip is chosen, so the clip pointer
                               // is not null here. A stopped clip still counts as looping, because
                               // the playing flag is not tested.
                               return player && player->IsCurrent(name) && player->GetCurrentClip()->loop;
                           });
}

bool cMotionProxy::IsCurrentMotion(const std::string& name)
{
    return proxy_walk::Any(m_owner, false,
                           [&](cSceneObject* object)
                           {
                               cMotionPlayer* player = PlayerOf(object);
                               return player && player->IsCurrent(name);
                           });
}

// Looks at the chosen clips, running or stopped; a player that has not chosen one counts as 0.
f32 cMotionProxy::GetMaxMotionLength()
{
    return proxy_walk::Max(m_owner,
                           [](cSceneObject* object)
                           {
                               cMotionPlayer* player = PlayerOf(object);
                               return player && player->GetCurrentClip() ? player->GetCurrentClip()->length
                                                                         : 0.0f;
                           });
}

// Unlike the maximum above, this searches the clip tables, so it answers before the motion is
// played. If two objects hold the clip with lengths 1.5 and 2, the result is 2.
f32 cMotionProxy::GetMotionLength(const std::string& name)
{
    return proxy_walk::Max(m_owner,
                           [&](cSceneObject* object)
                           {
                               cMotionPlayer* player = PlayerOf(object);
                               return player ? player->GetClipLength(name) : 0.0f;
                           });
}

// A stopped player still reports the time at which it stopped.
f32 cMotionProxy::GetMaxMotionTime()
{
    return proxy_walk::Max(m_owner,
                           [](cSceneObject* object)
                           {
                               cMotionPlayer* player = PlayerOf(object);
                               return player ? player->GetTime() : 0.0f;
                           });
}

f32 cMotionProxy::GetMotionTime(const std::string& name)
{
    return proxy_walk::Max(m_owner,
                           [&](cSceneObject* object)
                           {
                               cMotionPlayer* player = PlayerOf(object);
                               return player && player->IsCurrent(name) ? player->GetTime() : 0.0f;
                           });
}

const std::string& cMotionProxy::GetCurrentMotionName() const
{
    // Static, because the method returns a reference that must outlive the call. A name that comes
    // from a player lasts only until CreatePlayer replaces that player.
    static const std::string empty;
    return m_player ? m_player->GetCurrentName() : empty;
}

void cMotionProxy::CreatePlayer(const std::string& motionName)
{
    // The reference obtained here passes to the player, whose destructor releases it, so it is not
    // released in this method.
    cMotionResource* resource = cResourceManager::GetInstance()->GetResource<cMotionResource>(motionName);
    // The new player first: it takes its base pose from the matrix the old one left.
    auto player = std::make_unique<cMotionPlayer>(&m_owner->GetTransform(), resource);
    m_player = std::move(player);
    // The assignment above destroyed the old player, so this plain pointer has to be renewed
    // before anything reads it.
    m_owner->m_collect->player = m_player.get();
    m_owner->WakeUpdate();
}
