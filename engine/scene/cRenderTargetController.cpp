#include "engine/scene/cRenderTargetController.h"

#include "engine/graphics/GraphicsHelpers.h"
#include "engine/graphics/cGraphics.h"
#include "engine/graphics/cTexture.h"
#include "engine/graphics/sRenderState.h"
#include "engine/models/cMaterialController.h"
#include "engine/scene/cSceneObject.h"
#include "platform/RenderDevice.h"

#include <vector>

namespace
{
struct sQuadVertex
{
    f32 x, y, z;
    f32 u, v;
};

// Two triangles over the virtual screen, shifted by half a pixel so that texel centres land on pixel
// centres; the target is stored top-down, so v = 0 is its top row, at the top of the screen.
constexpr sQuadVertex kQuad[cRenderTargetController::kQuadVertexCount] = {
    {-0.5f, 0.5f, 0.0f, 0.0f, 1.0f},     {-0.5f, 768.5f, 0.0f, 0.0f, 0.0f},
    {1023.5f, 768.5f, 0.0f, 1.0f, 0.0f}, {1023.5f, 768.5f, 0.0f, 1.0f, 0.0f},
    {1023.5f, 0.5f, 0.0f, 1.0f, 1.0f},   {-0.5f, 0.5f, 0.0f, 0.0f, 1.0f},
};

bool IsDrawableTarget(const cTexture* texture)
{
    return texture && texture->IsRenderTarget() && !texture->IsEmpty();
}
} // namespace

cRenderTargetController::cRenderTargetController(cSceneObject* owner) : cModelVisualController(owner)
{
    // A target built from a template without a model never has SetModel called, and must still
    // show on the quad.
    BuildQuad();
}

cRenderTargetController::~cRenderTargetController() = default;

void cRenderTargetController::BuildQuad()
{
    m_quad.SetFormat(kQuadFormat, nullptr, 0);
    m_quad.SetVertices(kQuad, kQuadVertexCount);
}

void cRenderTargetController::SetModel(const std::string& name)
{
    cModelVisualController::SetModel(name);
    if (!m_instance.GetModel())
        BuildQuad();
}

void cRenderTargetController::SetColor(f32 r, f32 g, f32 b, f32 a)
{
    m_color[0] = r;
    m_color[1] = g;
    m_color[2] = b;
    m_color[3] = a;
}

void cRenderTargetController::BeginTarget(u32 fillColor)
{
    cGraphics* graphics = cGraphics::GetInstance();
    graphics->SetSeparateAlphaBlend(true, platform::BlendOpMax);
    graphics->PushRenderTarget();
    const i32 depth = graphics->GetRenderTargetDepth();
    if (cTexture* target = graphics->GetRenderTarget(size_t(depth)))
        target->FillColor(fillColor);
    ClearDepthBuffer();
}

void cRenderTargetController::DrawTarget()
{
    cGraphics* graphics = cGraphics::GetInstance();
    cTexture* target = graphics->PopRenderTarget();
    graphics->SetSeparateAlphaBlend(false, platform::BlendOpAdd);
    if (m_owner)
        graphics->SetWorldMatrix(m_owner->GetTransform().GetWorldMatrix());
    // A target that could not be made left the subtree drawn straight onto the screen: there is
    // nothing to show over it.
    if (!IsDrawableTarget(target))
        return;
    // The subtree was drawn into the game's part of the target (letterboxed or pillarboxed like the
    // screen); the quad over the virtual screen takes exactly that part, so nothing is boxed twice.
    const cMatrix fullTarget = target->GetTextureMatrix();
    ShowGamePartOf(target);
    DrawTargetTexture(target);
    target->GetTextureMatrix() = fullTarget;
}

void cRenderTargetController::ShowGamePartOf(cTexture* target)
{
    const sViewportRect& game = GetRenderState().gameViewport;
    const f32 width = f32(target->GetAllocatedWidth());
    const f32 height = f32(target->GetAllocatedHeight());
    if (width <= 0.0f || height <= 0.0f || game.width <= 0.0f || game.height <= 0.0f)
        return;
    cMatrix& matrix = target->GetTextureMatrix();
    matrix = cMatrix();
    matrix.m[0][0] = game.width / width;
    matrix.m[1][1] = game.height / height;
    // Row 2 holds the translation of two-component texture coordinates.
    matrix.m[2][0] = game.x / width;
    matrix.m[2][1] = game.y / height;
}

void cRenderTargetController::DrawTargetTexture(cTexture* target)
{
    if (m_instance.GetModel())
    {
        std::vector<cMaterialController>& materials = m_instance.GetMaterials();
        if (materials.empty())
        {
            m_instance.Draw(m_color[0], m_color[1], m_color[2], m_color[3]);
            return;
        }
        cMaterialController& material = materials.front();
        material.SetTexture(0, target);
        // The material writes its texture offset into the translation of the target's matrix as it
        // binds, over the game part's corner: the corner goes into the offset instead, in units of
        // the game part, or a screen between bars would show the painting shifted onto a bar.
        const f32 offsetU = material.GetTextureOffsetU();
        const f32 offsetV = material.GetTextureOffsetV();
        const sViewportRect& game = GetRenderState().gameViewport;
        if (game.width > 0.0f && game.height > 0.0f)
            material.SetTextureOffset(offsetU + game.x / game.width, offsetV + game.y / game.height);
        m_instance.Draw(m_color[0], m_color[1], m_color[2], m_color[3]);
        material.SetTextureOffset(offsetU, offsetV);
        // The stack's textures are remade on a device reset; keep no pointer to one.
        material.SetTexture(0, nullptr);
        return;
    }
    cGraphics* graphics = cGraphics::GetInstance();
    target->Bind(0);
    graphics->GetQuadIndexBuffer().Bind();
    m_quad.Bind();
    graphics->DrawColoredTriangles(0, 2, m_color);
}
