#pragma once

#include "engine/core/Types.h"
#include "engine/graphics/cTextureResource.h"
#include "engine/resources/cResourceHandle.h"

#include <string>
#include <vector>

class cEffect;
class cTexture;
struct sModelSubset;

// The textures of one submesh, one per texture stage, and the range of the model's index list
// drawn with them. Stage textures come from the texture resources named by the submesh; an
// override set on a stage (a render target, say) is bound in the resource's place. The texture
// offset moves the texture coordinates of every stage: sprite sheets and button atlases show a
// cell of their texture this way.
class cMaterialController
{
public:
    // Takes the submesh's range and looks up one texture resource per texture path: the path's
    // file name without directory and extension, lower-cased. A path with an empty file name, or
    // whose resource is not found, leaves its stage empty.
    explicit cMaterialController(const sModelSubset& subset);
    // Copies take a reference of their own on every stage texture.
    cMaterialController(const cMaterialController& other) = default;
    cMaterialController& operator=(const cMaterialController& other) = default;
    virtual ~cMaterialController();

    // The name of the stage's texture resource; empty for an empty stage or one past the list.
    std::string GetTextureName(u32 stage) const;
    // Binds texture on the stage instead of the stage's resource (null: the resource again).
    // Stages past the material's stage count are ignored.
    void SetTexture(u32 stage, cTexture* texture);
    void SetTextureOffset(f32 u, f32 v);

    // Binds every stage: the override or the resource's texture, with the offset scaled into the
    // texture's matrix; an empty stage is unbound. Stages above the material's count are unbound
    // too, so that nothing of an earlier draw shows through.
    void BindTextures();
    // The same choice of textures handed to an effect; without an effect, BindTextures.
    void BindTexturesToEffect(cEffect* effect);

    u32 GetStartIndex() const { return m_startIndex; }
    u32 GetPrimitiveCount() const { return m_primitiveCount; }
    // One stage per texture path of the submesh.
    u32 GetStageCount() const { return u32(m_textures.size()); }
    f32 GetTextureOffsetU() const { return m_offsetU; }
    f32 GetTextureOffsetV() const { return m_offsetV; }
    // Null for an empty stage or one past the list.
    cTextureResource* GetTextureResource(u32 stage) const;
    cTexture* GetOverride(u32 stage) const;

private:
    // The texture bound on the stage: the override, else the resource's texture; null for neither.
    cTexture* ChooseTexture(u32 stage) const;
    // Writes the offset into the texture's matrix, scaled like the image within its allocation.
    void ApplyOffset(cTexture* texture) const;

    u32 m_startIndex = 0;
    u32 m_primitiveCount = 0;
    f32 m_offsetU = 0.0f;
    f32 m_offsetV = 0.0f;
    std::vector<cResourceHandle<cTextureResource>> m_textures;
    std::vector<cTexture*> m_overrides;
};

// The resource name a model's texture path refers to: the file name without directory ("\" or
// "/") and extension, lower-cased. "Textures\Btn_Atlas.PNG" gives "btn_atlas".
std::string GetTextureNameFromPath(const std::string& path);
