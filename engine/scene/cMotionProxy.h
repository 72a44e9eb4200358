#pragma once

#include "engine/core/NoCopy.h"
#include "engine/core/Types.h"
#include "engine/scene/cMotionPlayer.h"

#include <memory>
#include <string>

class cSceneObject;

// Plays, stops and queries motion clips by name over an object and its descendants.
// Objects without a player contribute nothing, false or 0 and still pass the operation on.
// The "any" queries that describe what is seen walk only visible children; the maxima and
// the commands reach every descendant.
class cMotionProxy : private NoCopy
{
public:
    explicit cMotionProxy(cSceneObject* owner);
    ~cMotionProxy();

    void PlayMotion(const std::string& name);
    void SetMotionLoop(const std::string& name, bool loop);
    void StopMotions();
    // Stops the players whose current clip is name; so do the next four for their action.
    void StopMotion(const std::string& name);
    void SetMotionTime(const std::string& name, f32 seconds);
    void SetMotionDirection(const std::string& name, bool forward);
    void ResumeMotion(const std::string& name);
    // The player takes its base pose from the object's current local matrix; the
    // descendants' players too when recursive.
    void CaptureBasePose(bool recursive);

    // Visible children only, ending at the first true.
    bool IsPlayingMotion(const std::string& name);
    bool IsAnyMotionPlaying();
    bool IsLoopingMotion(const std::string& name);
    // Every descendant, playing or not.
    bool IsCurrentMotion(const std::string& name);

    // Maxima over every descendant, starting from the object's own value.
    f32 GetMaxMotionLength();
    f32 GetMotionLength(const std::string& name);
    f32 GetMaxMotionTime();
    f32 GetMotionTime(const std::string& name);

    // This object's player only; "" without one.
    const std::string& GetCurrentMotionName() const;

    // A new player over the motion resource of that name, replacing the old one with its
    // clips. Made even when the resource is missing (the resource manager logs that), so
    // the object's clips are known but nothing plays.
    void CreatePlayer(const std::string& motionName);
    cMotionPlayer* GetPlayer() const { return m_player.get(); }

private:
    cSceneObject* m_owner;
    std::unique_ptr<cMotionPlayer> m_player;
};
