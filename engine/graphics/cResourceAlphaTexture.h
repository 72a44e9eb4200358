#pragma once

#include "engine/graphics/cTextureResource.h"

#include <memory>

// A texture from an "aimg" container: a colour image with its alpha taken from a mask image.
class cResourceAlphaTexture : public cTextureResource
{
public:
    static constexpr const char* kTypeName = "alpha_texture";

    cResourceAlphaTexture(const std::string& name, const cResourceSource& source);
    ~cResourceAlphaTexture() override;
    static cResource* Create(const std::string& name, const cResourceSource& source);

    // A container whose colour image cannot be read leaves the resource without a texture.
    bool Load() override;
    bool Unload() override;
    const char* GetTypeName() const override { return kTypeName; }

    cTexture* GetTexture() const override { return m_texture.get(); }

private:
    std::unique_ptr<cTexture> m_texture;
};
