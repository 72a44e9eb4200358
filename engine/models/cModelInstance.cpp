/*
 * Sends a bound model to the render device. Copying and assignment hand over to the base
 * controller, which also decides which vertex buffer Draw receives. Draw binds the buffers, sets
 * the tint once for the whole model, then issues one indexed draw per material, so buffers and
 * tint have to be in place before that loop starts.
 */
#include "engine/models/cModelInstance.h"

#include "engine/graphics/GraphicsHelpers.h"
#include "engine/graphics/cIndexBuffer.h"
#include "engine/graphics/cVertexBuffer.h"
#include "engine/graphics/sRenderState.h"
#include "platform/RenderDevice.h"

cModelInstance::cModelInstance(const cModelReference& model) : cModelControllerBase(model) {}

// The graphics-object base is default-constructed here rather than copied; what comes from other
// is the controller part.
cModelInstance::cModelInstance(const cModelInstance& other) : cModelControllerBase(other) {}

cModelInstance& cModelInstance::operator=(const cModelInstance& other)
{
    Assign(other);
    return *this;
}

cModelInstance::~cModelInstance() = default;

void cModelInstance::Draw(f32 red, f32 green, f32 blue, f32 alpha)
{
    cVertexBuffer* vertices = GetDrawVertexBuffer();
    if (!vertices)
        return;
    vertices->Bind();
    if (cIndexBuffer* indices = GetIndexBuffer())
        indices->Bind();

    // No shader resource ever yields an effect, so this is always the fixed-function way.
    sRenderState& state = GetRenderState();
    platform::RenderDevice* device = state.device;
    if (device)
    {
        using platform::TextureStageState;
        // The device holds the flag cGraphics::SetLighting gave it.
        const bool lighting = device->GetRenderState(platform::RenderState::Lighting) != 0;
        u32 source = platform::TextureArgTFactor;
        if (lighting)
        {
            platform::Material material;
            const f32 colour[4] = {red, green, blue, alpha};
            for (int i = 0; i < 4; ++i)
            {
                // Ambient takes the tint along with diffuse, so ambient light is coloured too,
                // while zero specular and emissive add nothing of their own.
                material.diffuse[i] = colour[i];
                material.ambient[i] = colour[i];
                material.specular[i] = 0.0f;
                material.emissive[i] = 0.0f;
            }
            material.power = 0.0f;
            device->SetMaterial(material);
            device->SetRenderState(platform::RenderState::DiffuseMaterialSource,
                                   platform::MaterialSourceMaterial);
            source = platform::TextureArgDiffuse;
        }
        else
            device->SetRenderState(platform::RenderState::TextureFactor,
                                   MakeColorArgb(alpha, red, green, blue));
        // Both stage arguments must name the source filled above: the texture factor without
        // lighting, the lit diffuse colour with it.
        device->SetTextureStageState(0, TextureStageState::ColorArg2, source);
        device->SetTextureStageState(0, TextureStageState::AlphaArg2, source);
    }

    for (cMaterialController& material : GetMaterials())
    {
        material.BindTextures();
        if (device)
            device->DrawIndexedPrimitive(0, material.GetStartIndex(), material.GetPrimitiveCount());
        // The counters advance even without a device: two materials of 100 and 50 primitives add 2
        // calls and 150 triangles.
        state.drawCallCount += 1;
        state.triangleCount += i32(material.GetPrimitiveCount());
    }
}
