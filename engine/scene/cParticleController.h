#pragma once

#include "engine/models/cParticleResource.h"
#include "engine/resources/cResourceHandle.h"
#include "engine/scene/cSceneControllerBase.h"

#include <string>

// The visual of a "psystem" object: a particle system made from a particle resource, emitting at
// the owner's world matrix and drawn without a depth test. In parent mode its particles spawn inside
// the model of the owner's parent.
//
// The particle-system runtime does not exist yet. Until it does, the controller holds the resource
// it is given but builds no system, so it answers every animation request as the base does (0,
// false, nothing) and draws nothing. Once the runtime exists, SetModel builds the system from the
// resource's data and these gain their behaviour: PlayAnimation (spawn model from
// FindSpawnModel, edge spawning off, then play the sequence), SetAnimationLoop, StopAnimation,
// the length, time, playing and looping queries, SetAnimationSpeed (duration and remaining time),
// GetParticleSystem, Update after the skipped first call, and Render with the depth test off.
class cParticleController : public cSceneControllerBase
{
public:
    explicit cParticleController(cSceneObject* owner);
    ~cParticleController() override;

    // Holds the particle resource of that name (an empty or unknown name holds none) and lets go
    // of the one held before.
    void SetModel(const std::string& name) override;
    // The first call after construction is skipped: the system first runs on the object's second
    // update.
    void Update(f32 dt) override;

    void SetParentMode(bool on) { m_parentMode = on; }
    bool IsParentMode() const { return m_parentMode; }
    // What particles spawn inside when the system plays: in parent mode the model instance of the
    // owner's parent's controller, else (or when there is none) nothing.
    cModelInstance* FindSpawnModel() const;

    cParticleResource* GetResource() const { return m_resource.Get(); }
    bool IsSkippingUpdate() const { return m_skipUpdate; }

private:
    cResourceHandle<cParticleResource> m_resource;
    bool m_parentMode = false;
    bool m_skipUpdate = true;
};
