/*
 * Builds a mesh-driven figure that files itself into a character set and fits its texture to the
 * device. The constructor binds the properties, so reading "set" calls JoinSet, which may change
 * the figure's parent. OnLoaded later checks the texture size and may swap in a smaller one.
 */
#include "game/story/cCharacter.h"

#include "engine/graphics/cGraphics.h"
#include "engine/graphics/cTexture.h"
#include "engine/scene/cMeshController.h"
#include "game/location/cLocationForm.h"
#include "game/scenario/cScriptOwner.h"
#include "game/story/cCharacterSet.h"

cSceneObject* cCharacter::Create(const std::string& name, cSceneObject* parent)
{
    return new cCharacter(name, parent);
}

cCharacter::cCharacter(const std::string& name, cSceneObject* parent) : cSceneObject(name, parent)
{
    m_mesh = new cMeshController(this);
    SetController(m_mesh);
    PropertyMap& map = GetProperties().GetMap();
    map.BindInt("prob", &m_prob);
    map.BindStringAccessor("set", {}, MakeMemberDelegate(this, &cCharacter::JoinSet));
}

cCharacter::~cCharacter()
{
    m_lowTexture = {};
}

const char* cCharacter::GetTypeName() const
{
    return "character";
}

void cCharacter::JoinSet(const std::string& setName)
{
    // The location form is the script owner; anything else keeps the character where it is.
    cSceneObject* parent = GetParent();
    if (!parent || !dynamic_cast<cScriptOwner*>(parent))
        return;
    // A location form takes the figure through its own AddCharacter; another script owner gets the
    // set made directly among its children.
    if (auto* location = dynamic_cast<cLocationForm*>(parent))
    {
        location->AddCharacter(setName, this);
        return;
    }
    cCharacterSet::FindOrCreate(parent, setName)->AddCharacter(this);
}

void cCharacter::OnLoaded()
{
    cSceneObject::OnLoaded();
    cModelInstance* instance = m_mesh->GetModelInstance();
    if (!instance || instance->GetMaterials().empty())
        return;
    cMaterialController& material = instance->GetMaterials().front();
    // An override on the material wins over the texture its resource names, so the size checked is
    // that of the texture in use.
    cTexture* texture = material.GetOverride(0);
    if (!texture)
    {
        cTextureResource* resource = material.GetTextureResource(0);
        texture = resource ? resource->GetTexture() : nullptr;
    }
    if (!texture || !cGraphics::PeekInstance())
        return;
    const u32 maxSize = static_cast<u32>(cGraphics::PeekInstance()->GetMaxTextureSize());
    // The limit itself still fits: with a maximum of 2048, a 2048 by 2048 texture stays, while
    // 4096 by 1024 is swapped.
    if (texture->GetImageWidth() <= maxSize && texture->GetImageHeight() <= maxSize)
        return;
    // The handle is a member so that the texture stays referenced while the material uses it. If
    // it cannot be had, the material keeps the large one.
    m_lowTexture = cResourceHandle<cTextureResource>(material.GetTextureName(0) + "_low");
    if (m_lowTexture && m_lowTexture->GetTexture())
        material.SetTexture(0, m_lowTexture->GetTexture());
}
