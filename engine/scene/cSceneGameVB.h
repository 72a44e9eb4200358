#pragma once

#include "engine/scene/cSceneObject.h"

#include <string>

class cTextureResource;
class cVertexBuffer;

// The object type "game_vb": a scene object that draws a vertex buffer filled by game code (not in
// the type registry; game code builds it directly).
class cSceneGameVB : public cSceneObject
{
public:
    cSceneGameVB(const std::string& name, cSceneObject* parent);

    const char* GetTypeName() const override;

    // The buffer is drawn with this texture (null: none); the object holds a reference of its own.
    void SetTexture(cTextureResource* texture);
    // The buffer to format and fill; it is drawn as a triangle list. Null only when game code has
    // installed a controller of another kind.
    cVertexBuffer* GetVertexBuffer();
};
