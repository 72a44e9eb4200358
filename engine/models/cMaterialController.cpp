#include "engine/models/cMaterialController.h"

#include "engine/core/cPathInfo.h"
#include "engine/graphics/GraphicsHelpers.h"
#include "engine/graphics/cEffect.h"
#include "engine/graphics/cTexture.h"
#include "engine/graphics/sRenderState.h"
#include "engine/models/ModelData.h"
#include "platform/RenderDevice.h"

#include <algorithm>

std::string GetTextureNameFromPath(const std::string& path)
{
    // Model files made on either kind of system may use either separator.
    std::string engineForm = path;
    std::replace(engineForm.begin(), engineForm.end(), '/', '\\');
    std::string name = cPathInfo(engineForm).GetName();
    for (char& c : name)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return name;
}

cMaterialController::cMaterialController(const sModelSubset& subset)
    : m_startIndex(subset.startIndex), m_primitiveCount(subset.triangleCount)
{
    m_textures.reserve(subset.textures.size());
    for (const std::string& path : subset.textures)
    {
        const std::string name = GetTextureNameFromPath(path);
        // An empty name is no texture, and not worth a "not found" line.
        m_textures.push_back(name.empty() ? cResourceHandle<cTextureResource>()
                                          : cResourceHandle<cTextureResource>(name));
    }
    m_overrides.assign(subset.textures.size(), nullptr);
}

cMaterialController::~cMaterialController() = default;

std::string cMaterialController::GetTextureName(u32 stage) const
{
    const cTextureResource* resource = GetTextureResource(stage);
    return resource ? resource->GetName() : std::string();
}

cTextureResource* cMaterialController::GetTextureResource(u32 stage) const
{
    return stage < m_textures.size() ? m_textures[stage].Get() : nullptr;
}

cTexture* cMaterialController::GetOverride(u32 stage) const
{
    return stage < m_overrides.size() ? m_overrides[stage] : nullptr;
}

void cMaterialController::SetTexture(u32 stage, cTexture* texture)
{
    if (stage < m_overrides.size())
        m_overrides[stage] = texture;
}

void cMaterialController::SetTextureOffset(f32 u, f32 v)
{
    m_offsetU = u;
    m_offsetV = v;
}

cTexture* cMaterialController::ChooseTexture(u32 stage) const
{
    if (m_overrides[stage])
        return m_overrides[stage];
    const cTextureResource* resource = m_textures[stage].Get();
    return resource ? resource->GetTexture() : nullptr;
}

void cMaterialController::ApplyOffset(cTexture* texture) const
{
    // Offsets are in image units; the image may fill only part of its allocation.
    cMatrix& matrix = texture->GetTextureMatrix();
    matrix.m[2][0] = matrix.m[0][0] * m_offsetU;
    matrix.m[2][1] = matrix.m[1][1] * m_offsetV;
}

void cMaterialController::BindTextures()
{
    const u32 count = GetStageCount();
    for (u32 stage = 0; stage < count; ++stage)
    {
        cTexture* texture = ChooseTexture(stage);
        if (texture)
        {
            ApplyOffset(texture);
            texture->Bind(stage);
        }
        else if (stage == 0)
        {
            // Stage 0 is never switched off. A first stage whose texture is missing (not in the
            // data, or an override taken away) would otherwise keep the texture of whatever was
            // drawn before and show another object's picture; it is cleared instead and samples
            // as plain white. This departs on purpose from keeping the previous binding.
            if (platform::RenderDevice* device = GetRenderState().device)
                device->SetTexture(0, platform::kNoTexture);
        }
        else
        {
            UnbindTextureStage(stage);
        }
    }
    for (u32 stage = count; stage < u32(kTextureStageCount); ++stage)
        UnbindTextureStage(stage);
}

void cMaterialController::BindTexturesToEffect(cEffect* effect)
{
    if (!effect)
    {
        BindTextures();
        return;
    }
    const u32 count = GetStageCount();
    for (u32 stage = 0; stage < count; ++stage)
    {
        if (cTexture* texture = ChooseTexture(stage))
        {
            ApplyOffset(texture);
            effect->SetStageTexture(stage, texture);
        }
    }
}
