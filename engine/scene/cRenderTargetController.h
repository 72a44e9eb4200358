#pragma once

#include "engine/graphics/cVertexBuffer.h"
#include "engine/scene/cModelVisualController.h"

#include <string>

// The visual of a "render_target" object. The object draws its subtree between BeginTarget and
// DrawTarget; the target is then shown on the bound model (as the first material's stage-0
// texture) or, without a model, on a quad over the whole 1024 x 768 virtual screen. Either is tinted
// by the controller's colour. Animations, bounds and the model binding are the model controllers'.
// Render draws nothing: the object does the drawing itself.
class cRenderTargetController : public cModelVisualController
{
public:
    // Position and one texture set: x, y, z, u, v.
    static constexpr i32 kQuadFormat = 0x102;
    static constexpr u32 kQuadVertexCount = 6;

    explicit cRenderTargetController(cSceneObject* owner);
    ~cRenderTargetController() override;

    void Render() override {}
    // Binds the model by name; without one the full-screen quad is (re)built.
    void SetModel(const std::string& name) override;

    // Starts drawing into the next render target, filled with the ARGB colour and with a cleared
    // depth buffer. Alpha is blended by maximum meanwhile, so the target stays see-through where
    // nothing opaque was drawn.
    virtual void BeginTarget(u32 fillColor);
    // Takes the target off and shows it at the owner's world matrix.
    virtual void DrawTarget();
    // The tint of the shown target (red, green, blue, alpha).
    virtual void SetColor(f32 r, f32 g, f32 b, f32 a);

    const f32* GetColor() const { return m_color; }
    const cVertexBuffer& GetQuad() const { return m_quad; }

private:
    void BuildQuad();
    // The target's texture matrix maps the quad's 0..1 onto the game's part of the target.
    static void ShowGamePartOf(cTexture* target);
    void DrawTargetTexture(cTexture* target);

    cVertexBuffer m_quad;
    f32 m_color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};
