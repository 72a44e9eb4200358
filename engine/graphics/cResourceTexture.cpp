/*
 * Reads the whole resource into memory and builds a managed-pool texture from it, which the
 * resource owns until Unload.
 */
#include "engine/graphics/cResourceTexture.h"

#include "engine/core/cLog.h"
#include "engine/core/cMemoryStream.h"
#include "engine/graphics/cTexture.h"

cResourceTexture::cResourceTexture(const std::string& name, const cResourceSource& source)
    : cTextureResource(name, source)
{
}

cResourceTexture::~cResourceTexture() = default;

cResource* cResourceTexture::Create(const std::string& name, const cResourceSource& source)
{
    return new cResourceTexture(name, source);
}

bool cResourceTexture::Load()
{
    cMemoryStream bytes;
    // A failed read returns before m_texture is touched, so only a decoding failure leaves an
    // empty texture behind.
    if (!GetSource().ReadAll(&bytes))
        return false;
    m_texture = std::make_unique<cTexture>(&bytes, 0, true);
    // The empty texture stays, so drawing goes on; the failure is still one.
    return !m_texture->IsEmpty();
}

bool cResourceTexture::Unload()
{
    m_texture.reset();
    return true;
}
