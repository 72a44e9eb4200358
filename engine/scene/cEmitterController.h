#pragma once

#include "engine/particles/cEmitter.h"
#include "engine/particles/cEmitterResource.h"
#include "engine/resources/cResourceHandle.h"
#include "engine/scene/cSceneControllerBase.h"

#include <memory>
#include <string>

// The visual of an "emitter" object: a track-driven particle emitter made from an emitter resource,
// placed at the owner's world position and tinted by its world colour. It answers animation requests
// under one name only, the animation name stored in its emitter data; without an emitter (no resource,
// or an unknown one) it answers every request as the base does and draws nothing.
class cEmitterController : public cSceneControllerBase
{
public:
    explicit cEmitterController(cSceneObject* owner);
    ~cEmitterController() override;

    // Holds the emitter resource of that name (an empty name holds none silently, an unknown one none
    // with the manager's "not found" line), lets go of the one held before and builds a new emitter
    // from the data, looping as the data says.
    void SetEmitter(const std::string& name);

    f32 GetAnimationLength() override;
    f32 GetAnimationTime() override;
    // Only the emitter's own name plays: active, every layer's clock back to 0.
    void PlayAnimation(const std::string& clip) override;
    void SetAnimationLoop(const std::string& clip, bool loop) override;
    void StopAnimation() override;
    bool IsAnimationPlaying() override;
    bool IsPlayingAnimation(const std::string& clip) override;
    bool IsCurrentAnimation(const std::string& clip) override;
    const std::string& GetCurrentAnimationName() override;
    bool IsAnimationLooping() override;
    cEmitter* GetEmitter() override { return m_emitter.get(); }
    // World matrix identity: the particles are in world space.
    void Render() override;
    // The first call after construction is skipped: the emitter first runs on the object's second
    // update. Later ones move the emitter to the owner's world position and advance it.
    void Update(f32 dt) override;
    // speed := value / duration for the emitter's name; ignored for a duration of 0, which would make
    // the speed infinite.
    void SetAnimationSpeed(const std::string& clip, f32 value) override;

    cEmitterResource* GetResource() const { return m_resource.Get(); }
    bool IsSkippingUpdate() const { return m_skipUpdate; }

private:
    bool IsOwnName(const std::string& clip) const { return m_emitter && clip == m_emitter->GetName(); }

    std::unique_ptr<cEmitter> m_emitter;
    cResourceHandle<cEmitterResource> m_resource;
    bool m_skipUpdate = true;
    cMatrix m_drawMatrix;
};
