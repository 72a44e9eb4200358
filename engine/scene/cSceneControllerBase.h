#pragma once

#include "engine/core/NoCopy.h"
#include "engine/core/Types.h"
#include "engine/math/cBoundingBox.h"
#include "engine/math/cMatrix.h"
#include "engine/math/cRay.h"
#include "engine/math/cVector3d.h"

#include <string>

class cEmitter;
class cModelInstance;
class cParticleSystem;
class cSceneObject;
class cTextLayout;

// The visual of a scene object: it draws, animates and hit-tests its owner. An
// object owns at most one and deletes it with itself. Every operation is inert
// here (zero, false, null, nothing), so a controller overrides only what it does.
// Rays are in the owner's object space.
class cSceneControllerBase : public NoCopy
{
public:
    explicit cSceneControllerBase(cSceneObject* owner) : m_owner(owner) {}

    virtual f32 GetAnimationLength() { return 0.0f; }
    virtual f32 GetAnimationTime() { return 0.0f; }
    virtual void PlayAnimation(const std::string& clip) {}
    virtual void ResumeAnimation() {}
    virtual void SetAnimationLoop(const std::string& clip, bool loop) {}
    virtual void SetAnimationTime(f32 seconds) {}
    // fraction of the clip's length
    virtual void SetAnimationPhase(f32 fraction) {}
    virtual void StopAnimation() {}
    virtual bool IsAnimationPlaying() { return false; }
    virtual bool IsPlayingAnimation(const std::string& clip) { return false; }
    virtual bool IsCurrentAnimation(const std::string& clip) { return false; }
    virtual const std::string& GetCurrentAnimationName() { return NoAnimationName(); }
    virtual bool IsAnimationLooping() { return false; }
    virtual bool IntersectRay(const cRay& ray, cVector3d* point) { return false; }
    virtual bool HitTest(const cRay& ray) { return false; }
    virtual cModelInstance* GetModelInstance() { return nullptr; }
    virtual cModelInstance* QueryModelInstance() { return nullptr; }
    virtual cParticleSystem* GetParticleSystem() { return nullptr; }
    virtual cTextLayout* GetTextLayout() { return nullptr; }
    virtual const cMatrix& GetLocalMatrix() { return cMatrix::Identity; }
    virtual const cBoundingBox& GetBounds()
    {
        static const cBoundingBox empty;
        return empty;
    }
    virtual cEmitter* GetEmitter() { return nullptr; }
    virtual ~cSceneControllerBase() = default;
    virtual void Render() {}
    virtual void Update(f32 dt) {}
    virtual void UpdateOwnerBounds() {}
    virtual void SetModel(const std::string& name) {}
    virtual void SetAnimationSpeed(const std::string& clip, f32 value) {}
    virtual void SetTextureOffset(f32 u, f32 v) {}

    cSceneObject* GetOwner() const { return m_owner; }

protected:
    // Not owned: the owner outlives its controller.
    cSceneObject* m_owner;
    // The current animation name of a controller without an animator: one shared empty name, so
    // that a controller is two pointers and the scene's update, which calls every controller, reads
    // fewer lines.
    static const std::string& NoAnimationName()
    {
        static const std::string none;
        return none;
    }
};
