#pragma once

#include "engine/graphics/cTextureResource.h"

#include <memory>

// A texture from an image file: BMP, JPEG, PNG, DDS, TGA or PVR, recognised by content.
class cResourceTexture : public cTextureResource
{
public:
    static constexpr const char* kTypeName = "texture";

    cResourceTexture(const std::string& name, const cResourceSource& source);
    ~cResourceTexture() override;
    static cResource* Create(const std::string& name, const cResourceSource& source);

    // Loads in the configured texture format; a damaged file still gives a (empty) texture.
    bool Load() override;
    bool Unload() override;
    const char* GetTypeName() const override { return kTypeName; }

    cTexture* GetTexture() const override { return m_texture.get(); }

private:
    std::unique_ptr<cTexture> m_texture;
};
