/*
 * Builds camera-facing quads for particles and draws them in batches. The axes are taken once from
 * the current camera, then PlaceQuad writes four positions per particle. BindParticleTexture and
 * DrawParticleQuads set the device state for the draw.
 */
#include "engine/particles/ParticleDrawing.h"

#include "engine/graphics/GraphicsHelpers.h"
#include "engine/graphics/cCamera.h"
#include "engine/graphics/cGraphics.h"
#include "engine/graphics/cTexture.h"
#include "engine/graphics/cTextureResource.h"
#include "engine/graphics/sRenderState.h"
#include "platform/RenderDevice.h"

#include <algorithm>
#include <cmath>

sBillboardAxes sBillboardAxes::FromCurrentCamera()
{
    sBillboardAxes axes;
    const cGraphics* graphics = cGraphics::PeekInstance();
    const cCamera* camera = graphics ? graphics->GetCurrentCamera() : nullptr;
    if (!camera)
        return axes;
    // Transposing turns the view matrix's columns into rows, which are the camera's axes in world
    // space.
    cMatrix rows = camera->GetView();
    rows.Transpose();
    axes.right = rows.GetRow(0);
    axes.up = rows.GetRow(1);
    axes.view = rows.GetRow(2);
    axes.reference = rows.GetRow(3);
    // The order matters: corners 2 and 3 are the opposites of 0 and 1, which PlaceQuad relies on.
    axes.corners[0] = -axes.right - axes.up;
    axes.corners[1] = axes.up - axes.right;
    axes.corners[2] = axes.right + axes.up;
    axes.corners[3] = axes.right - axes.up;
    axes.axis = axes.view;
    // The rotation formula needs an axis of unit length.
    axes.axis.Normalize();
    return axes;
}

void sBillboardAxes::PlaceQuad(const cVector3d& centre, f32 half, f32 angle, sParticleVertex out[4]) const
{
    // Rodrigues' rotation of the first two corners; the other two are their opposites.
    const f32 c = std::cos(angle);
    const f32 s = std::sin(angle);
    for (int k = 0; k < 2; ++k)
    {
        const cVector3d v = corners[k] * half;
        const cVector3d turned = v * c + axis.Cross(v) * s + axis * (axis.Dot(v) * (1.0f - c));
        const cVector3d a = centre + turned;
        const cVector3d b = centre - turned;
        out[k].x = a.x;
        out[k].y = a.y;
        out[k].z = a.z;
        out[k + 2].x = b.x;
        out[k + 2].y = b.y;
        out[k + 2].z = b.z;
    }
}

void BindParticleTexture(cTextureResource* texture)
{
    cTexture* image = texture ? texture->GetTexture() : nullptr;
    if (image)
        image->Bind(0);
    else if (platform::RenderDevice* device = GetRenderState().device)
        device->SetTexture(0, platform::kNoTexture);
    // Higher stages are cleared so that textures left from earlier draws don't mix in.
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
        // The base vertex lets each batch reuse the same indices. If a batch held 1000 quads, 2500
        // would be drawn as 1000, 1000 and 500 from vertices 0, 4000 and 8000.
        graphics->DrawIndexedTriangles(4 * quads, 2 * quads, i32(4 * first));
    }
    graphics->SetZEnable(zEnabled);
}
