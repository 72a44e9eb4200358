#pragma once

#include "engine/models/cEmitterResource.h"
#include "engine/resources/cResourceHandle.h"
#include "engine/scene/cSceneControllerBase.h"

#include <string>

// The visual of an "emitter" object: a track-driven particle emitter made from an emitter resource,
// placed at the owner's world position and tinted by its world colour. It answers animation
// requests under one name only, the name stored in its emitter data.
//
// The emitter runtime does not exist yet. Until it does, the controller holds the resource it is
// given but builds no emitter; with no data there is no name to answer to, so it answers every
// animation request as the base does (0, false, the empty name) and draws nothing. Once the runtime
// exists, SetEmitter builds it from the resource's data (loop flag from the data) and the animation
// operations, GetEmitter, Update (after the skipped first call) and Render gain their behaviour.
// SetAnimationSpeed will then set speed := value / duration only for a duration above 0: a zero
// duration would make the speed infinite and the length NaN, so such a call is ignored.
class cEmitterController : public cSceneControllerBase
{
public:
    explicit cEmitterController(cSceneObject* owner);
    ~cEmitterController() override;

    // Holds the emitter resource of that name (an empty name holds none silently, an unknown one
    // none with the manager's "not found" line) and lets go of the one held before.
    void SetEmitter(const std::string& name);
    // The first call after construction is skipped: the emitter first runs on the object's second
    // update.
    void Update(f32 dt) override;

    cEmitterResource* GetResource() const { return m_resource.Get(); }
    bool IsSkippingUpdate() const { return m_skipUpdate; }

private:
    cResourceHandle<cEmitterResource> m_resource;
    bool m_skipUpdate = true;
};
