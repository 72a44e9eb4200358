/*
 * Binds one model to a scene object and turns animation requests into calls on that model's
 * animator. SetModel looks a resource up, gives it to the embedded instance and then copies the
 * model's box to the owner's transform, so that the bounds follow the bound shape. The playback
 * methods fetch the animator from the instance on each call and keep no pointer, so a change of
 * model leaves nothing stale here. Without an animator the commands do nothing and the queries
 * give 0 or false.
 */
#include "engine/scene/cModelVisualController.h"

#include "engine/core/TextUtils.h"
#include "engine/core/cLog.h"

#include "engine/models/cAnimator.h"
#include "engine/models/cModel.h"
#include "engine/models/cModelReference.h"
#include "engine/scene/cSceneObject.h"

namespace
{
// Scene objects animate one clip at a time, on the first channel.
constexpr int kChannel = 0;
} // namespace

cModelVisualController::cModelVisualController(cSceneObject* owner) : cSceneControllerBase(owner) {}

cModelVisualController::~cModelVisualController() = default;

f32 cModelVisualController::GetAnimationLength()
{
    const cAnimator* animator = m_instance.GetAnimator();
    return animator ? animator->GetLength() : 0.0f;
}

f32 cModelVisualController::GetAnimationTime()
{
    const cAnimator* animator = m_instance.GetAnimator();
    return animator ? animator->GetTime() : 0.0f;
}

void cModelVisualController::PlayAnimation(const std::string& clip)
{
    cAnimator* animator = m_instance.GetAnimator();
    if (!animator)
        return;
    sAnimPlayParams params;
    params.weight = 1.0f;
    params.clipName = clip;
    params.fadeIn = 0.0f;
    params.fadeOut = 0.0f;
    params.loop = false;
    animator->Play(kChannel, params);
}

void cModelVisualController::SetAnimationLoop(const std::string& clip, bool loop)
{
    if (cAnimator* animator = m_instance.GetAnimator())
        animator->SetClipLoop(clip, loop);
}

void cModelVisualController::SetAnimationTime(f32 seconds)
{
    if (cAnimator* animator = m_instance.GetAnimator())
        animator->SetTime(seconds);
}

void cModelVisualController::StopAnimation()
{
    if (cAnimator* animator = m_instance.GetAnimator())
        animator->Stop(kChannel);
}

bool cModelVisualController::IsAnimationPlaying()
{
    const cAnimator* animator = m_instance.GetAnimator();
    return animator && animator->IsRunning();
}

// Stricter than a comparison of names: a clip that is still current but no longer running gives
// false.
bool cModelVisualController::IsPlayingAnimation(const std::string& clip)
{
    const cAnimator* animator = m_instance.GetAnimator();
    return animator && animator->IsRunning() && animator->GetClipName() == clip;
}

bool cModelVisualController::IsAnimationLooping()
{
    const cAnimator* animator = m_instance.GetAnimator();
    return animator && animator->IsLooping();
}

void cModelVisualController::Update(f32 dt)
{
    cAnimator* animator = m_instance.GetAnimator();
    if (animator && animator->IsRunning())
        animator->Update(dt);
}

void cModelVisualController::UpdateOwnerBounds()
{
    if (!m_owner)
        return;
    const cModel* model = m_instance.GetModel();
    m_owner->GetTransform().SetLocalBounds(model ? model->GetBoundingBox() : cBoundingBox());
}

void cModelVisualController::SetModel(const std::string& name)
{
    {
        // The instance takes its own reference; the look-up's goes at the end of this block.
        const cModelReference model(name);
        // A failed look-up is bound as well, so the previous model does not stay in place under
        // the new name. An empty name takes the same path without a warning.
        m_instance.SetModel(model);
        // A model that is missing, empty or broken leaves the object invisible: say which.
        if (!model && !name.empty())
            LOG_WARNING("Object %s: its model \"%s\" could not be loaded, so the object is not drawn",
                        m_owner ? m_owner->GetName().c_str() : "", QuoteForLog(name).c_str());
    }
    // Has to follow the binding, because the box is read from the instance's current model.
    UpdateOwnerBounds();
}

// The value is passed on as the clip's duration.
void cModelVisualController::SetAnimationSpeed(const std::string& clip, f32 value)
{
    if (cAnimator* animator = m_instance.GetAnimator())
        animator->SetClipDuration(clip, value);
}

void cModelVisualController::SetTextureOffset(f32 u, f32 v)
{
    m_instance.SetTextureOffset(u, v);
}
