#pragma once

#include "engine/graphics/cVertexBuffer.h"
#include "engine/scene/cSceneControllerBase.h"

class cTextureResource;

// The visual of a "game_vb" object: a vertex buffer that game code formats and fills, drawn as a
// triangle list at the owner's world matrix with an optional texture on stage 0.
class cVertexBufferController : public cSceneControllerBase
{
public:
    explicit cVertexBufferController(cSceneObject* owner);
    ~cVertexBufferController() override;

    // Nothing while the buffer holds less than one triangle.
    void Render() override;

    // Takes a reference of its own on the texture (null: none) and gives back the one held before.
    void SetTexture(cTextureResource* texture);
    cTextureResource* GetTexture() const { return m_texture; }
    cVertexBuffer& GetVertexBuffer() { return m_buffer; }

private:
    cVertexBuffer m_buffer;
    cTextureResource* m_texture = nullptr;
};
