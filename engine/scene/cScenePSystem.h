#pragma once

#include "engine/scene/cSceneObject.h"

#include <string>

class cParticleController;

// The object type "psystem": a particle system drawn through a particle controller. Properties
// (write-only): "particles", the particle resource's name; "mode", where exactly "parent" makes the
// particles spawn inside the parent's model.
class cScenePSystem : public cSceneObject
{
public:
    static constexpr i32 kSortKey = 100;

    // Creator of the type "psystem" for the type registry.
    static cSceneObject* Create(const std::string& name, cSceneObject* parent);

    cScenePSystem(const std::string& name, cSceneObject* parent);

    const char* GetTypeName() const override;

    // Null only when game code has installed a controller of another kind.
    cParticleController* GetParticleController() const;

private:
    void OnParticlesSet(const std::string& name);
    void OnModeSet(const std::string& mode);
};
