#pragma once

#include "engine/core/NoCopy.h"
#include "engine/core/Types.h"
#include "engine/math/cBoundingBox.h"
#include "engine/math/cMatrix.h"
#include "engine/math/cRay.h"
#include "engine/math/cVector3d.h"

#include <cstddef>
#include <new>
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

    // Visuals come from a pool of their own, so that visuals made in a row (a template's objects,
    // each with its visual) lie in a row whatever is allocated between them: the update calls them
    // in the order they were made and the draw walk in draw order, and a large scene's visuals then
    // fill a few megabytes instead of lying one per object all over the heap. Sized: a visual is
    // deleted through its virtual destructor, which passes its own type's size. Any thread.
    static void* operator new(std::size_t size);
    static void operator delete(void* visual, std::size_t size);
    // Types aligned beyond the pool's blocks come from the heap.
    static void* operator new(std::size_t size, std::align_val_t alignment);
    static void operator delete(void* visual, std::size_t size, std::align_val_t alignment);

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
