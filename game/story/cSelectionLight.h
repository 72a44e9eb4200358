#pragma once

#include "engine/particles/cParticleResource.h"
#include "engine/resources/cResourceHandle.h"
#include "engine/scene/cSceneObject.h"

#include <memory>

class cMeshController;
class cParticleSystem;

// The scene-object type "light": a glow (its own mesh, with the particle system
// "gamepanel.p_selection" running over it) under a clickable object, shown while the pointer is
// over that object or while a help points at it. Of several lights under hovered objects the one
// nearest the camera wins; the others fade out over 0.1 s.
class cSelectionLight : public cSceneObject
{
public:
    static constexpr f32 kFadeSeconds = 0.1f;

    static cSceneObject* Create(const std::string& name, cSceneObject* parent);

    cSelectionLight(const std::string& name, cSceneObject* parent);
    ~cSelectionLight() override;

    bool HandleInput() override;
    const char* GetTypeName() const override;
    void Render() override;
    void Update(f32 dt) override;

    // The setter of "light": this light becomes the selected one, whatever the value.
    void Select();
    bool IsSelected() const;
    cParticleSystem* GetParticleSystem() const { return m_system.get(); }

private:
    void OnLight(bool* value) { Select(); }
    void DrawMesh(f32 alpha);

    cMeshController* m_mesh;
    cResourceHandle<cParticleResource> m_resource;
    std::unique_ptr<cParticleSystem> m_system;
    f32 m_fadeTimer = -1.0f;
};
