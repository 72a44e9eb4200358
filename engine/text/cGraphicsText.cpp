/*
 * Draws the quads waiting in the shared text vertex buffer, tinted by one colour, and supplies the
 * debug manager's statistics line. The base class fills the buffer, moves the world matrix and
 * binds the font texture to stage 0, then calls Draw, which takes its quad count from the buffer.
 * Draw therefore comes last, with buffer and texture already in place.
 */
#include "engine/text/cGraphicsText.h"

#include "engine/graphics/GraphicsHelpers.h"
#include "engine/graphics/cDebugManager.h"
#include "engine/graphics/cGraphics.h"
#include "engine/graphics/sRenderState.h"
#include "platform/RenderDevice.h"

#include <algorithm>

namespace
{
// The statistics line: font 0, white, top-aligned.
void DrawStatisticsLine(f32 framesPerSecond, i32 triangles, i32 drawCalls)
{
    // Font 0 stays selected afterwards. When no font has that id the selection becomes -1 and
    // DrawFormatted draws nothing.
    cGraphicsText* text = cGraphicsText::GetInstance();
    text->SelectFont(0);
    const f32 white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    text->DrawFormatted(white, kAlignTop, u"FPS=%3.2f, tri: %i, dip: %i", double(framesPerSecond), triangles,
                        drawCalls);
}
} // namespace

cGraphicsText::cGraphicsText()
{
    cDebugManager::SetLineDrawer(&DrawStatisticsLine);
}

cGraphicsText::~cGraphicsText()
{
    // DrawStatisticsLine goes through the singleton, so the debug manager must not keep it once
    // the renderer is gone.
    cDebugManager::SetLineDrawer(nullptr);
}

void cGraphicsText::Draw(const f32 color[4])
{
    sRenderState& state = GetRenderState();
    platform::RenderDevice* device = state.device;
    cVertexBuffer& vertices = GetVertexBuffer();
    const u32 count = vertices.GetUsedCount();
    if (!device || count < 4)
        return;
    cGraphics* graphics = cGraphics::GetInstance();
    vertices.Bind();
    graphics->GetQuadIndexBuffer().Bind();

    using platform::TextureStageState;
    device->SetRenderState(platform::RenderState::TextureFactor,
                           MakeColorArgb(color[3], color[0], color[1], color[2]));
    // Texture times factor, for colour and alpha alike: the vertices carry no colour, so the
    // factor is the tint.
    device->SetTextureStageState(0, TextureStageState::ColorOp, platform::TextureOpModulate);
    device->SetTextureStageState(0, TextureStageState::ColorArg1, platform::TextureArgTexture);
    device->SetTextureStageState(0, TextureStageState::ColorArg2, platform::TextureArgTFactor);
    device->SetTextureStageState(0, TextureStageState::AlphaOp, platform::TextureOpModulate);
    device->SetTextureStageState(0, TextureStageState::AlphaArg1, platform::TextureArgTexture);
    device->SetTextureStageState(0, TextureStageState::AlphaArg2, platform::TextureArgTFactor);
    // Letters drawn unfiltered look broken when scaled: an unfiltered device filters them anyway.
    const u32 filter = graphics->GetTextureFilter();
    if (filter == platform::TextureFilterNone)
    {
        device->SetSamplerState(0, platform::SamplerState::MinFilter, platform::TextureFilterLinear);
        device->SetSamplerState(0, platform::SamplerState::MagFilter, platform::TextureFilterLinear);
    }
    // A texture left on a later stage would be blended into the letters.
    for (u32 stage = 1; stage < u32(kTextureStageCount); ++stage)
        UnbindTextureStage(stage);

    // The shared indices are 16-bit: each batch starts its quads at a base vertex of its own.
    const u32 quads = count / 4;
    for (u32 first = 0; first < quads; first += kMaxQuadsPerBatch)
    {
        // 20000 quads go out as 16384 at base vertex 0, then 3616 at base vertex 65536; a quad is
        // two triangles, hence batch * 2.
        const u32 batch = std::min(kMaxQuadsPerBatch, quads - first);
        device->DrawIndexedPrimitive(i32(first * 4), 0, batch * 2);
    }
    if (filter == platform::TextureFilterNone)
    {
        device->SetSamplerState(0, platform::SamplerState::MinFilter, filter);
        device->SetSamplerState(0, platform::SamplerState::MagFilter, filter);
    }
}
