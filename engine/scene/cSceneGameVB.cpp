/*
 * Gives game code a texture setter and a vertex buffer that both go through the object's current
 * controller, checked by a cast at each call.
 */
#include "engine/scene/cSceneGameVB.h"

#include "engine/scene/cVertexBufferController.h"

cSceneGameVB::cSceneGameVB(const std::string& name, cSceneObject* parent) : cSceneObject(name, parent)
{
    SetController(new cVertexBufferController(this));
}

const char* cSceneGameVB::GetTypeName() const
{
    return "game_vb";
}

void cSceneGameVB::SetTexture(cTextureResource* texture)
{
    if (cVertexBufferController* controller = dynamic_cast<cVertexBufferController*>(GetController()))
        controller->SetTexture(texture);
}

cVertexBuffer* cSceneGameVB::GetVertexBuffer()
{
    cVertexBufferController* controller = dynamic_cast<cVertexBufferController*>(GetController());
    // Comes from the current controller, so fetch it again after installing another.
    return controller ? &controller->GetVertexBuffer() : nullptr;
}
