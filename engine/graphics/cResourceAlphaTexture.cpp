/*
 * Reads the whole resource into memory, has LoadAlphaTexture build a texture from it and owns the
 * result until Unload or the next Load.
 */
#include "engine/graphics/cResourceAlphaTexture.h"

#include "engine/core/cLog.h"
#include "engine/core/cMemoryStream.h"
#include "engine/graphics/AlphaTexture.h"
#include "engine/graphics/cTexture.h"

cResourceAlphaTexture::cResourceAlphaTexture(const std::string& name, const cResourceSource& source)
    : cTextureResource(name, source)
{
}

cResourceAlphaTexture::~cResourceAlphaTexture() = default;

cResource* cResourceAlphaTexture::Create(const std::string& name, const cResourceSource& source)
{
    return new cResourceAlphaTexture(name, source);
}

bool cResourceAlphaTexture::Load()
{
    cMemoryStream bytes;
    if (!GetSource().ReadAll(&bytes))
        return false;
    m_texture.reset(LoadAlphaTexture(&bytes));
    // Both a null result and an empty texture count as a failed load; an empty one is still kept.
    return m_texture && !m_texture->IsEmpty();
}

bool cResourceAlphaTexture::Unload()
{
    m_texture.reset();
    return true;
}
