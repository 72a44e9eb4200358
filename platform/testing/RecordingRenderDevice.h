#pragma once

#include "platform/RenderDevice.h"

#include <array>
#include <map>
#include <mutex>
#include <vector>

namespace platform
{
// One call made on the recording device.
struct RecordedCall
{
    enum class Type
    {
        Reset,
        RenderState,
        TextureStageState,
        SamplerState,
        Transform,
        ClipPlane,
        Viewport,
        Light,
        LightEnable,
        Material,
        Clear,
        SetTexture,
        SetRenderTarget,
        ColorFill,
        Draw,
        DrawIndexed,
        Present,
    };

    Type type = Type::Present;
    // The state, stage, sampler unit, transform, light or clip plane concerned.
    int index = 0;
    // The stage or sampler state for those calls.
    int subIndex = 0;
    // The state value, clear flags, enable flag, texture or target handle.
    std::uint32_t value = 0;
    // Clear and fill colour (ARGB).
    std::uint32_t color = 0;
    // Matrix of a transform, plane of a clip plane (4 values), depth of a clear (1 value).
    std::array<float, 16> values{};
    Viewport viewport;
    Light light;
    Material material;

    // Draws: the target and stage textures in effect, the counts, and the vertices drawn (index order
    // resolved, one vertex after the other as laid out).
    TextureHandle target = kNoTexture;
    std::array<TextureHandle, kMaxTextureStages> textures{};
    std::uint32_t triangleCount = 0;
    std::uint32_t vertexCount = 0;
    std::uint32_t start = 0; // first vertex, or first index
    std::int32_t baseVertex = 0;
    VertexLayout layout;
    std::vector<std::uint8_t> vertices;
    // Draws: made while the device was warming (no pixel changes), and the drawing state in effect as
    // a driver builds a program for it: the render states but the colours, the stages up to the first
    // disabled one with their sampler states and texture formats, the vertex layout, and whether the
    // target is the back buffer.
    bool warming = false;
    std::vector<std::uint32_t> drawingState;

    // The position of drawn vertex i, or {0, 0, 0} when there is none.
    std::array<float, 3> GetPosition(std::uint32_t i) const;
};

// A device that draws nothing and keeps a list of what it was asked to do, with the state that results,
// for tests of the drawing code. Texture calls are safe from any thread, like on the real device.
class RecordingRenderDevice : public RenderDevice
{
public:
    explicit RecordingRenderDevice(int width = 1024, int height = 768);

    bool Reset(int width, int height, bool fullscreen) override;
    int GetBackBufferWidth() const override { return m_width; }
    int GetBackBufferHeight() const override { return m_height; }
    DeviceCaps GetCaps() const override { return m_caps; }

    void SetRenderState(RenderState state, std::uint32_t value) override;
    std::uint32_t GetRenderState(RenderState state) const override;
    void SetTextureStageState(int stage, TextureStageState state, std::uint32_t value) override;
    void SetSamplerState(int unit, SamplerState state, std::uint32_t value) override;
    void SetTransform(TransformType type, const float* matrix16) override;
    void SetClipPlane(int index, const float* plane4) override;
    void SetViewport(const Viewport& viewport) override;
    Viewport GetViewport() const override { return m_viewport; }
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

    TextureHandle CreateRenderTarget(int width, int height) override;
    bool SetRenderTarget(TextureHandle target) override;
    TextureHandle GetRenderTarget() const override { return m_target; }
    void ColorFill(TextureHandle target, std::uint32_t argb) override;
    // Nothing is drawn, so there is nothing to read: false.
    bool ReadPixels(TextureHandle target, std::vector<std::uint8_t>& rgba, int& width, int& height) override;

    void SetWarming(bool on) override { m_warming = on; }
    bool IsWarming() const override { return m_warming; }

    void Present() override;

    // What tests look at.
    std::vector<RecordedCall> GetCalls() const;
    std::vector<RecordedCall> GetDraws() const;
    int CountCalls(RecordedCall::Type type) const;
    void ClearCalls();
    // Draws refused because they named vertices or indices outside their sources.
    int GetRejectedDrawCount() const { return m_rejectedDraws; }

    std::uint32_t GetTextureStageState(int stage, TextureStageState state) const;
    std::uint32_t GetSamplerState(int unit, SamplerState state) const;
    TextureHandle GetTexture(int stage) const;
    std::array<float, 16> GetTransform(TransformType type) const;
    std::array<float, 4> GetClipPlane(int index) const;
    Light GetLight(int index) const;
    bool IsLightEnabled(int index) const;
    Material GetMaterial() const { return m_material; }

    struct TextureInfo
    {
        int width = 0;
        int height = 0;
        int format = 0;
        bool renderTarget = false;
        int uploads = 0;
        std::vector<std::uint8_t> pixels; // the last upload
    };
    // False for a handle never made or already destroyed.
    bool GetTextureInfo(TextureHandle texture, TextureInfo& info) const;
    int GetLiveTextureCount() const;

    void SetCaps(const DeviceCaps& caps) { m_caps = caps; }

private:
    void Record(RecordedCall call);
    // Records a call that carries no more than its indices and one value.
    void Record(RecordedCall::Type type, int index = 0, int subIndex = 0, std::uint32_t value = 0);
    void RecordDraw(RecordedCall call, const std::vector<std::uint32_t>& vertexOrder);
    void ResetState();

    mutable std::mutex m_lock; // the call list and the texture table
    std::vector<RecordedCall> m_calls;
    std::map<TextureHandle, TextureInfo> m_textures;
    TextureHandle m_nextHandle = 1;

    int m_width = 0;
    int m_height = 0;
    DeviceCaps m_caps;
    std::uint32_t m_renderStates[static_cast<int>(RenderState::Count)] = {};
    std::uint32_t m_stageStates[kMaxTextureStages][static_cast<int>(TextureStageState::Count)] = {};
    std::uint32_t m_samplerStates[kMaxTextureStages][static_cast<int>(SamplerState::Count)] = {};
    std::array<float, 16> m_transforms[static_cast<int>(TransformType::Count)] = {};
    std::array<float, 4> m_clipPlanes[kMaxClipPlanes] = {};
    Light m_lights[kMaxLights];
    bool m_lightEnabled[kMaxLights] = {};
    Material m_material;
    Viewport m_viewport;
    TextureHandle m_stageTextures[kMaxTextureStages] = {};
    TextureHandle m_target = kNoTexture;

    const std::uint8_t* m_vertices = nullptr;
    std::uint32_t m_vertexCount = 0;
    VertexLayout m_layout;
    const std::uint16_t* m_indices = nullptr;
    std::uint32_t m_indexCount = 0;
    int m_rejectedDraws = 0;
    bool m_warming = false;
};
} // namespace platform
