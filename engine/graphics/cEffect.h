#pragma once

#include "engine/core/Types.h"
#include "engine/math/cMatrix.h"

#include <string>

class cEffect;
class cTexture;

// One named parameter of an effect; a null handle means the effect has no such parameter.
struct cEffectParameter
{
    const cEffect* effect = nullptr;
    const void* handle = nullptr;

    bool IsValid() const { return handle != nullptr; }
};

// A shader effect as the drawing code sees it. The engine has no shader path: no resource type ever
// loads an effect, so drawing code that asks "has an effect?" always takes the fixed-function branch.
// The type exists so that such code compiles and reads as it would with shaders; an instance has no
// techniques, no parameters and no passes.
class cEffect
{
public:
    cEffect() = default;
    cEffect(const cEffect&) = delete;
    cEffect& operator=(const cEffect&) = delete;

    // Always the empty parameter: nothing was compiled, so nothing can be named.
    cEffectParameter GetParameter(const std::string& name) const;
    cEffectParameter GetPassAnnotation(u32 pass, const std::string& name) const;
    u32 GetPassCount() const { return 0; }

    // Nothing to set without parameters.
    void SetStageTexture(u32 stage, cTexture* texture) {}
    void SetColor(const f32 rgba[4]) {}
    // An array parameter of count matrices, such as a skin-matrix palette.
    void SetMatrixArray(const cEffectParameter& parameter, const cMatrix* matrices, u32 count) {}
    void SelectTechnique() {}
    // The loop condition around a draw, true once per pass. There is no technique, hence no pass: the
    // draw inside the loop never runs.
    bool NextPass() { return false; }
};
