#include "engine/particles/ParticleDrawing.h"

#include "engine/graphics/GraphicsHelpers.h"
#include "engine/graphics/cCamera.h"
#include "engine/graphics/cGraphics.h"
#include "engine/graphics/cTexture.h"
#include "engine/graphics/cTextureResource.h"
#include "engine/graphics/sRenderState.h"
#include "platform/RenderDevice.h"

#include <algorithm>

sBillboardAxes sBillboardAxes::FromCurrentCamera()
{
    sBillboardAxes axes;
    const cGraphics* graphics = cGraphics::PeekInstance();
    const cCamera* camera = graphics ? graphics->GetCurrentCamera() : nullptr;
    if (!camera)
        return axes;
    cMatrix rows = camera->GetView();
    rows.Transpose();
    axes.right = rows.GetRow(0);
    axes.up = rows.GetRow(1);
    axes.view = rows.GetRow(2);
    axes.reference = rows.GetRow(3);
    axes.corners[0] = -axes.right - axes.up;
    axes.corners[1] = axes.up - axes.right;
    axes.corners[2] = axes.right + axes.up;
    axes.corners[3] = axes.right - axes.up;
    return axes;
}

void BindParticleTexture(cTextureResource* texture)
{
    cTexture* image = texture ? texture->GetTexture() : nullptr;
    if (image)
        image->Bind(0);
    else if (platform::RenderDevice* device = GetRenderState().device)
        device->SetTexture(0, platform::kNoTexture);
    for (u32 stage = 1; stage < u32(kTextureStageCount); ++stage)
        UnbindTextureStage(stage);
}

void DrawParticleQuads(u32 quadCount)
{
    cGraphics* graphics = cGraphics::GetInstance();
    graphics->GetQuadIndexBuffer().Bind();
    const bool zEnabled = graphics->IsZEnabled();
    graphics->SetZEnable(false);
    for (u32 first = 0; first < quadCount; first += kMaxQuadsPerBatch)
    {
        const u32 quads = std::min(kMaxQuadsPerBatch, quadCount - first);
        graphics->DrawIndexedTriangles(4 * quads, 2 * quads, i32(4 * first));
    }
    graphics->SetZEnable(zEnabled);
}
