#pragma once

#include "engine/resources/cResource.h"

class cTexture;

// The texture interface every drawing class asks for by name: "texture" and "alpha_texture"
// resources share the "itexture" registry, so either kind is found through
// cResourceManager::GetResource<cTextureResource>.
class cTextureResource : public cResource
{
public:
    static constexpr const char* kRegistryName = "itexture";

    cTextureResource(const std::string& name, const cResourceSource& source);

    void Register() override;
    void Unregister() override;
    const char* GetTypeName() const override { return kRegistryName; }

    // Null while unloaded; an empty texture when the file could not be read.
    virtual cTexture* GetTexture() const = 0;

    // Reloads every referenced texture (after a change of the texture format code), keeping every
    // reference count as it was. Runs under the resource lock, so no loader thread can take or give
    // back a reference halfway through.
    static void ReloadAll();
};

// Registers the types "texture" (bmp, jpg, png, dds, tga, pvr), "alpha_texture" (aimg) and the
// placeholder "shader" (fx) with the resource manager; the graphics device calls it on creation.
void RegisterTextureResourceTypes();
