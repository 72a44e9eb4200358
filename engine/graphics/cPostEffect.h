#pragma once

#include "engine/graphics/cDirectXGraphicsObject.h"

#include <string>

// A chain of full-screen effects drawn through the render-target stack. Effects come from shader
// resources, and the engine has none: the object types that would own a chain are not registered, so
// a chain is always empty. PushTargets pushes one target per effect (none) and Render draws nothing
// without an effect, exactly as a chain whose effects all failed to load.
class cPostEffect : public cDirectXGraphicsObject
{
public:
    cPostEffect() = default;

    // A comma-separated list of effect names; names that do not resolve to an effect are skipped.
    void SetEffects(const std::string& names) {}
    void PushTargets() {}
    void Render(float blend) {}
    bool HasEffects() const { return false; }
};
