/*
 * Pure calculations for colours, quad indices and planes, plus two helpers that change the render
 * device. Those two fetch the device from the shared render state on each call and do nothing when
 * it is null, so they may be called before a device exists.
 */
#include "engine/graphics/GraphicsHelpers.h"

#include "engine/graphics/sRenderState.h"
#include "platform/RenderDevice.h"

#include <cmath>

namespace
{
u32 ToByte(f32 component)
{
    // NaN clamps to 0 as well: the comparison is false for it.
    if (!(component > 0.0f))
        return 0;
    if (component >= 1.0f)
        return 255;
    // The cast cuts the fraction off: 0.5 gives 127.5, stored as 127.
    return static_cast<u32>(component * 255.0f);
}
} // namespace

u32 MakeColorArgb(f32 a, f32 r, f32 g, f32 b)
{
    return (ToByte(a) << 24) | (ToByte(r) << 16) | (ToByte(g) << 8) | ToByte(b);
}

std::vector<u16> BuildQuadIndices(u32 indexCount)
{
    static constexpr u16 kPattern[6] = {0, 1, 2, 2, 3, 0};
    std::vector<u16> indices(indexCount);
    for (u32 i = 0; i < indexCount; ++i)
    {
        const u32 quad = i / 6;
        // Index 7 is place 1 of quad 1, so it becomes 1 * 4 + 1 = 5.
        indices[i] = static_cast<u16>((quad * 4 + kPattern[i % 6]) & 0xFFFF);
    }
    return indices;
}

cPlane PlaneFromPoints(const cVector3d& p1, const cVector3d& p2, const cVector3d& p3)
{
    // The order of the points decides which way the normal faces: swapping p2 and p3 reverses it.
    cVector3d normal = (p2 - p1).Cross(p3 - p1);
    normal.Normalize();
    return cPlane(normal.x, normal.y, normal.z, -normal.Dot(p1));
}

void ClearDepthBuffer()
{
    if (platform::RenderDevice* device = GetRenderState().device)
        device->Clear(platform::ClearZBuffer, 0, 1.0f);
}

void UnbindTextureStage(u32 stage)
{
    sRenderState& state = GetRenderState();
    // The range test must come before stageEnabled is indexed with stage.
    if (stage == 0 || stage >= u32(kTextureStageCount) || !state.stageEnabled[stage] || !state.device)
        return;
    const int unit = static_cast<int>(stage);
    state.device->SetTextureStageState(unit, platform::TextureStageState::ColorOp,
                                       platform::TextureOpDisable);
    state.device->SetTextureStageState(unit, platform::TextureStageState::AlphaOp,
                                       platform::TextureOpDisable);
    state.device->SetTexture(unit, platform::kNoTexture);
}
