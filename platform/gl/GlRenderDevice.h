#pragma once

#include "platform/RenderDevice.h"

#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

namespace platform
{
// The drawing device on OpenGL 2.1 (fixed function) through SDL2. The back buffer's rows are top-down.
// When the window's framebuffer matches the back buffer (size, alpha, depth, and clip control to turn
// its rows), frames are drawn straight into it; otherwise into an off-screen back buffer that Present
// copies into the window, letterboxed. The context is current on the thread that created the device,
// which is the main thread.
class GlRenderDevice : public RenderDevice
{
public:
    // Makes the context on a window created with SDL_WINDOW_OPENGL and a back buffer of the given size.
    // Null when the context or a required feature (framebuffer objects) is missing, with the reason.
    static std::unique_ptr<GlRenderDevice> Create(SDL_Window* window, int width, int height, bool fullscreen,
                                                  std::string& error);
    ~GlRenderDevice() override;
    GlRenderDevice(const GlRenderDevice&) = delete;
    GlRenderDevice& operator=(const GlRenderDevice&) = delete;

    bool Reset(int width, int height, bool fullscreen) override;
    int GetBackBufferWidth() const override;
    int GetBackBufferHeight() const override;
    DeviceCaps GetCaps() const override;

    void SetRenderState(RenderState state, std::uint32_t value) override;
    std::uint32_t GetRenderState(RenderState state) const override;
    void SetTextureStageState(int stage, TextureStageState state, std::uint32_t value) override;
    void SetSamplerState(int unit, SamplerState state, std::uint32_t value) override;
    void SetTransform(TransformType type, const float* matrix16) override;
    void SetClipPlane(int index, const float* plane4) override;
    void SetViewport(const Viewport& viewport) override;
    Viewport GetViewport() const override;
    void SetLight(int index, const Light& light) override;
    void EnableLight(int index, bool enable) override;
    void SetMaterial(const Material& material) override;

    void Clear(std::uint32_t flags, std::uint32_t argb, float depth) override;

    void SetVertexSource(const void* vertices, std::uint32_t vertexCount,
                         const VertexLayout& layout) override;
    void SetIndexSource(const std::uint16_t* indices, std::uint32_t indexCount) override;
    void DrawPrimitive(std::uint32_t startVertex, std::uint32_t triangleCount) override;
    void DrawIndexedPrimitive(std::int32_t baseVertex, std::uint32_t startIndex,
                              std::uint32_t triangleCount) override;

    TextureHandle CreateTexture(int width, int height, int formatCode) override;
    bool UploadTexture(TextureHandle texture, const void* pixels, std::size_t size) override;
    void DestroyTexture(TextureHandle texture) override;
    void SetTexture(int stage, TextureHandle texture) override;
    std::size_t UploadWaitingTextures(double seconds) override;
    std::size_t GetWaitingTextureCount() const override;
    // Bytes of storage of textures given up, kept for new textures of the same size and format.
    std::size_t GetSpareTextureBytes() const;

    TextureHandle CreateRenderTarget(int width, int height) override;
    bool SetRenderTarget(TextureHandle target) override;
    TextureHandle GetRenderTarget() const override;
    void ColorFill(TextureHandle target, std::uint32_t argb) override;
    bool ReadPixels(TextureHandle target, std::vector<std::uint8_t>& rgba, int& width, int& height) override;

    void SetWarming(bool on) override;
    bool IsWarming() const override;

    void Present() override;
    void KeepFramesReadable(bool keep) override;
    bool IsKeepingFramesReadable() const override;
    bool GetWindowPlacement(int& x, int& y, int& width, int& height) const override;

    // What the window shows once presented (the letterboxed back buffer), rows top-down, R, G, B, A.
    bool ReadWindowPixels(std::vector<std::uint8_t>& rgba, int& width, int& height);

    struct State;

private:
    explicit GlRenderDevice(std::unique_ptr<State> state);

    std::unique_ptr<State> m;
};
} // namespace platform
