#include "engine/scene/cVertexBufferController.h"

#include "engine/graphics/cGraphics.h"
#include "engine/graphics/cTexture.h"
#include "engine/graphics/cTextureResource.h"
#include "engine/graphics/sRenderState.h"
#include "engine/scene/cSceneObject.h"
#include "platform/RenderDevice.h"

cVertexBufferController::cVertexBufferController(cSceneObject* owner) : cSceneControllerBase(owner) {}

cVertexBufferController::~cVertexBufferController()
{
    SetTexture(nullptr);
}

void cVertexBufferController::SetTexture(cTextureResource* texture)
{
    // The new reference first, so that setting the same texture again never unloads it.
    if (texture)
        texture->AddRef();
    if (m_texture)
        m_texture->Release();
    m_texture = texture;
}

void cVertexBufferController::Render()
{
    const u32 triangles = m_buffer.GetUsedCount() / 3;
    if (triangles == 0 || !m_owner)
        return;
    cTexture* texture = m_texture ? m_texture->GetTexture() : nullptr;
    if (texture)
        texture->Bind(0);
    else if (platform::RenderDevice* device = GetRenderState().device)
        // An untextured buffer must not show whatever was drawn before it.
        device->SetTexture(0, platform::kNoTexture);
    m_buffer.Bind();
    cGraphics* graphics = cGraphics::GetInstance();
    graphics->SetWorldMatrix(m_owner->GetTransform().GetWorldMatrix());
    graphics->DrawTriangles(0, triangles);
}
