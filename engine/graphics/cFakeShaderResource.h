#pragma once

#include "engine/resources/cResource.h"

// Shader files ("fx") are registered so that their names resolve, but there is no shader path:
// loading does nothing, and the resource stays out of the shader registry, so every shader look-up
// finds nothing and drawing takes the fixed-function way.
class cFakeShaderResource : public cResource
{
public:
    static constexpr const char* kTypeName = "shader";
    // Searched by the shader look-ups; the base Register never writes to it.
    static constexpr const char* kRegistryName = "shader";

    cFakeShaderResource(const std::string& name, const cResourceSource& source);
    static cResource* Create(const std::string& name, const cResourceSource& source);

    bool Load() override { return true; }
    bool Unload() override { return true; }
    const char* GetTypeName() const override { return kTypeName; }
};
