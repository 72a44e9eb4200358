#pragma once

#include "engine/graphics/cTextureResource.h"
#include "engine/resources/cResourceHandle.h"
#include "engine/scene/cSceneObject.h"

#include <string>

class cMeshController;

// The scene-object type "character": one of several alternative idle figures of a location, of
// which its set shows one at a time. "prob" is its weight; "set" names its group and, while the
// location's template is applied, moves it under that group's set. A figure whose texture is
// larger than the device takes swaps in "<texture>_low".
class cCharacter : public cSceneObject
{
public:
    static cSceneObject* Create(const std::string& name, cSceneObject* parent);

    cCharacter(const std::string& name, cSceneObject* parent);
    ~cCharacter() override;

    void OnLoaded() override;
    const char* GetTypeName() const override;

    // The weight, never below 0.
    i32 GetWeight() const { return m_prob < 0 ? 0 : m_prob; }
    cTextureResource* GetLowTexture() const { return m_lowTexture.Get(); }

private:
    // Joins the set of that name of the location it stands in; a character outside a location
    // stays on its own.
    void JoinSet(const std::string& setName);

    cResourceHandle<cTextureResource> m_lowTexture;
    cMeshController* m_mesh;
    i32 m_prob = 1;
};
