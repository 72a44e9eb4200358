#pragma once

#include "engine/core/Types.h"
#include "engine/math/cVector3d.h"

#include <memory>

class cModelInstance;
class cParticleSystem;
class cSceneObject;

// A found object flying to the search list: its effect moves from where it was found to the
// list's silhouette (or stays where it was found), and the silhouette fades in on the way.
class cPanelFly
{
public:
    // The record owns its copy of the found model (the location may go first); the system, when
    // it is the "ispy" effect, emits from that copy.
    cPanelFly(const cVector3d& start, const cVector3d& end, cSceneObject* flying, const cModelInstance* model,
              std::shared_ptr<cParticleSystem> system, f32 duration, bool emitFromModel);
    ~cPanelFly();
    cPanelFly(cPanelFly&&) noexcept;
    cPanelFly& operator=(cPanelFly&&) noexcept;

    void Update(f32 dt);
    void Render();
    // Over once its system is no longer active; a missing effect is over at once, with the
    // silhouette shown where it belongs.
    bool IsFinished() const;

    cModelInstance* GetModel() const { return m_model.get(); }
    cParticleSystem* GetSystem() const { return m_system.get(); }
    cSceneObject* GetFlyingObject() const { return m_flying; }
    // The flight goes on without moving the object, which is about to be deleted.
    void ForgetFlyingObject() { m_flying = nullptr; }
    f32 GetTime() const { return m_time; }

private:
    void PlaceFlying(const cVector3d& at, f32 alpha);

    cVector3d m_start;
    cVector3d m_end;
    cSceneObject* m_flying = nullptr;
    std::unique_ptr<cModelInstance> m_model;
    std::shared_ptr<cParticleSystem> m_system;
    f32 m_time = 0.0f;
    f32 m_duration = 0.8f;
};
