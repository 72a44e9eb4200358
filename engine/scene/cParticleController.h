#pragma once

#include "engine/particles/cParticleResource.h"
#include "engine/particles/cParticleSystem.h"
#include "engine/resources/cResourceHandle.h"
#include "engine/scene/cSceneControllerBase.h"

#include <memory>
#include <string>

// The visual of a "psystem" object: a particle system made from a particle resource, emitting at the
// owner's world matrix and drawn without a depth test. In parent mode its particles spawn inside the
// model of the owner's parent. Without a system (no resource, or an unknown one) it answers every
// request as the base does and draws nothing.
class cParticleController : public cSceneControllerBase
{
public:
    explicit cParticleController(cSceneObject* owner);
    ~cParticleController() override;

    // Holds the particle resource of that name (an empty or unknown name holds none), lets go of the one
    // held before and builds a new system from its description.
    void SetModel(const std::string& name) override;

    f32 GetAnimationLength() override;
    // The remaining time of the sequence.
    f32 GetAnimationTime() override;
    // Spawn model (parent mode), no edge spawning, then the sequence of that name.
    void PlayAnimation(const std::string& clip) override;
    // The loop flag, whatever the name.
    void SetAnimationLoop(const std::string& clip, bool loop) override;
    // A looping sequence runs one more pass, then ends.
    void StopAnimation() override;
    bool IsAnimationPlaying() override;
    bool IsAnimationLooping() override;
    cParticleSystem* GetParticleSystem() override { return m_system.get(); }
    void Render() override;
    // The first call after construction is skipped: the system first runs on the object's second
    // update. Later ones hand it the owner's world matrix (and in parent mode the parent's current
    // model) and advance it.
    void Update(f32 dt) override;
    // Duration and remaining time := value.
    void SetAnimationSpeed(const std::string& clip, f32 value) override;

    void SetParentMode(bool on) { m_parentMode = on; }
    bool IsParentMode() const { return m_parentMode; }
    // What particles spawn inside when the system plays: in parent mode the model instance of the
    // owner's parent's controller, else (or when there is none) nothing.
    cModelInstance* FindSpawnModel() const;

    cParticleResource* GetResource() const { return m_resource.Get(); }
    bool IsSkippingUpdate() const { return m_skipUpdate; }

private:
    std::unique_ptr<cParticleSystem> m_system;
    cResourceHandle<cParticleResource> m_resource;
    bool m_parentMode = false;
    bool m_skipUpdate = true;
};
