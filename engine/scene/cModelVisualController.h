#pragma once

#include "engine/models/cModelInstance.h"
#include "engine/scene/cSceneControllerBase.h"

#include <string>

// What the controllers that show one model have in common (the mesh controller of "geometry" and
// the widgets, the render-target controller): an embedded model instance, bound by resource name,
// whose animator answers the animation requests on channel 0. Every animator operation is inert
// while the instance has no animator. Drawing, hit tests and the remaining queries are each
// controller's own.
class cModelVisualController : public cSceneControllerBase
{
public:
    explicit cModelVisualController(cSceneObject* owner);
    ~cModelVisualController() override;

    f32 GetAnimationLength() override;
    f32 GetAnimationTime() override;
    // Plays the clip on channel 0 with weight 1, no fades and no loop.
    void PlayAnimation(const std::string& clip) override;
    void SetAnimationLoop(const std::string& clip, bool loop) override;
    void SetAnimationTime(f32 seconds) override;
    void StopAnimation() override;
    bool IsAnimationPlaying() override;
    // Playing, and the current clip is that one (exact name).
    bool IsPlayingAnimation(const std::string& clip) override;
    bool IsAnimationLooping() override;
    // Advances a playing animator.
    void Update(f32 dt) override;
    // The owner's local box := the model's box, or the empty box without a model.
    void UpdateOwnerBounds() override;
    // Looks the model resource up by name and binds it (an empty or unknown name unbinds), then
    // updates the owner's bounds.
    void SetModel(const std::string& name) override;
    void SetAnimationSpeed(const std::string& clip, f32 value) override;
    void SetTextureOffset(f32 u, f32 v) override;

    cModelInstance& GetInstance() { return m_instance; }
    const cModelInstance& GetInstance() const { return m_instance; }

protected:
    cModelInstance m_instance;
};
