#pragma once

#include "platform/VertexFormat.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform
{
class Window;

// A texture or render target of the device. 0 is "no texture".
using TextureHandle = std::uint32_t;
constexpr TextureHandle kNoTexture = 0;

constexpr int kMaxTextureStages = 8;
constexpr int kMaxLights = 4;
constexpr int kMaxClipPlanes = 4;

// Render states the engine sets. Values are the enums below, a bool (0/1), an ARGB colour or a mask.
enum class RenderState
{
    AlphaBlendEnable,         // bool, default 0
    SrcBlend,                 // BlendFactor, default One
    DestBlend,                // BlendFactor, default Zero
    SeparateAlphaBlendEnable, // bool, default 0: alpha uses its own factors and operation
    SrcBlendAlpha,            // BlendFactor, default One
    DestBlendAlpha,           // BlendFactor, default Zero
    BlendOpAlpha,             // BlendOp, default Add
    ZEnable,                  // bool, default 1 (the test is always "less or equal")
    ZWriteEnable,             // bool, default 1
    Lighting,                 // bool, default 1
    Ambient,                  // ARGB, default 0
    DiffuseMaterialSource,    // MaterialSource, default Color1
    TextureFactor,            // ARGB, default 0xFFFFFFFF
    ClipPlaneEnable,          // bits 0..3 switch the planes given to SetClipPlane, default 0
    Count
};

enum BlendFactor : std::uint32_t
{
    BlendZero = 1,
    BlendOne = 2,
    BlendSrcAlpha = 5,
    BlendInvSrcAlpha = 6,
};

enum BlendOp : std::uint32_t
{
    BlendOpAdd = 1,
    BlendOpMax = 5, // ignores the factors
};

enum MaterialSource : std::uint32_t
{
    MaterialSourceMaterial = 0,
    MaterialSourceColor1 = 1, // the vertex diffuse colour
    MaterialSourceColor2 = 2, // the vertex specular colour
};

// Per-stage states of the texture cascade. Stage i reads texture coordinate set i unless TexCoordIndex
// says otherwise; the first stage whose ColorOp is Disable ends the cascade.
enum class TextureStageState
{
    ColorOp,               // TextureOp; default Modulate on stage 0, Disable on the others
    ColorArg1,             // TextureArg, default Texture
    ColorArg2,             // TextureArg, default Current
    AlphaOp,               // TextureOp; default SelectArg1 on stage 0, Disable on the others
    AlphaArg1,             // TextureArg, default Texture
    AlphaArg2,             // TextureArg, default Current
    TexCoordIndex,         // set number, default the stage number
    TextureTransformFlags, // TextureTransform, default Disable; only stage 0 applies its texture matrix
    Count
};

enum TextureOp : std::uint32_t
{
    TextureOpDisable = 1,
    TextureOpSelectArg1 = 2,
    TextureOpSelectArg2 = 3,
    TextureOpModulate = 4,
};

enum TextureArg : std::uint32_t
{
    TextureArgDiffuse = 0,
    TextureArgCurrent = 1, // the previous stage's result; the diffuse colour on stage 0
    TextureArgTexture = 2,
    TextureArgTFactor = 3,
};

enum TextureTransform : std::uint32_t
{
    TextureTransformDisable = 0,
    TextureTransformCount2 = 2, // (u, v) x the stage's texture matrix; row 2 holds the translation
};

enum class SamplerState
{
    MinFilter, // TextureFilter, default Point
    MagFilter, // TextureFilter, default Point
    Count
};

enum TextureFilter : std::uint32_t
{
    TextureFilterNone = 0, // sampled as Point
    TextureFilterPoint = 1,
    TextureFilterLinear = 2,
};

enum class TransformType
{
    World,
    View,
    Projection,
    Texture0, // Texture0 + n for stage n
    Count = Texture0 + kMaxTextureStages
};

constexpr TransformType TextureTransformOf(int stage)
{
    return static_cast<TransformType>(static_cast<int>(TransformType::Texture0) + stage);
}

// Top-left based, in pixels of the current render target, with the depth range it maps to.
struct Viewport
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    float minZ = 0.0f;
    float maxZ = 1.0f;

    bool operator==(const Viewport&) const = default;
};

enum ClearFlags : std::uint32_t
{
    ClearTarget = 1,
    ClearZBuffer = 2,
};

// Texture formats by the engine's codes. Pixel data passed to UploadTexture is level 0, rows top-down,
// tightly packed:
//  1 R8G8B8: bytes R, G, B                  2 A8R8G8B8: bytes R, G, B, A
//  3 X8R8G8B8: bytes R, G, B, x (opaque)    4 R5G6B5: little-endian u16, red in the top bits
//  5 A1R5G5B5: u16, alpha in bit 15         6 A4R4G4B4: u16, alpha in the top nibble
//  7 V8U8: two signed bytes (drawn as a grey image; nothing samples it for colour)
//  8 DXT3: 16-byte blocks of 4x4 pixels; decoded by the device where compressed textures are not offered
enum TextureFormat
{
    TextureFormatR8G8B8 = 1,
    TextureFormatA8R8G8B8 = 2,
    TextureFormatX8R8G8B8 = 3,
    TextureFormatR5G6B5 = 4,
    TextureFormatA1R5G5B5 = 5,
    TextureFormatA4R4G4B4 = 6,
    TextureFormatV8U8 = 7,
    TextureFormatDxt3 = 8,
};

// The value every state has after a reset, as listed beside each state.
std::uint32_t GetDefaultRenderState(RenderState state);
std::uint32_t GetDefaultTextureStageState(int stage, TextureStageState state);
constexpr std::uint32_t kDefaultSamplerFilter = TextureFilterPoint;

// Bytes of level 0 for a format code and size; 0 for an unknown code or a non-positive size.
std::size_t GetTextureDataSize(int formatCode, int width, int height);

enum class LightType
{
    Point = 1,
    Spot = 2,
    Directional = 3,
};

// A light in world space. Colours are r, g, b, a floats.
struct Light
{
    LightType type = LightType::Point;
    float diffuse[4] = {1, 1, 1, 1};
    float specular[4] = {1, 1, 1, 1};
    float ambient[4] = {1, 1, 1, 1};
    float position[3] = {0, 0, 0};
    float direction[3] = {0, 0, 1};
    float range = 1000.0f;
    float falloff = 0.0f;
    float attenuation0 = 1.0f;
    float attenuation1 = 0.0f;
    float attenuation2 = 0.0f;
    float theta = 0.0f; // inner cone angle, radians
    float phi = 0.0f;   // outer cone angle, radians

    bool operator==(const Light&) const = default;
};

struct Material
{
    float diffuse[4] = {1, 1, 1, 1};
    float ambient[4] = {1, 1, 1, 1};
    float specular[4] = {0, 0, 0, 0};
    float emissive[4] = {0, 0, 0, 0};
    float power = 0.0f;

    bool operator==(const Material&) const = default;
};

struct DeviceCaps
{
    int maxTextureStages = kMaxTextureStages;
    bool compressedTextures = false; // DXT3 uploads stay compressed
    // Bytes of texture memory the driver reports free. KV2_TEXTURE_MEMORY (a byte count) overrides it.
    std::uint64_t availableTextureMemory = 0;
    // The largest texture width and height the driver takes.
    int maxTextureSize = 2048;
};

// The fixed-function drawing device: the whole drawing contract of the engine. Matrices are 16 floats,
// row by row, applied to row vectors; depth runs from 0 (near) to 1 (far), the depth test is "less or
// equal", triangles counter-clockwise on screen are culled, pixel centres sit on integer coordinates and
// clip planes are given in world space. The back buffer and render targets are stored top-down.
//
// Threads: CreateTexture, UploadTexture and DestroyTexture may be called from any thread (the texture
// keeps a copy of its pixels and reaches the GPU when the main thread first binds it; destruction is
// carried out by the main thread). Everything else belongs to the main thread.
class RenderDevice
{
public:
    virtual ~RenderDevice() = default;

    // Creates or resizes the back buffer (and the depth buffer that render targets share) for a new
    // size or window mode; render targets must be recreated by their owners afterwards. Restores every
    // state to its default. False when the buffers cannot be made.
    virtual bool Reset(int width, int height, bool fullscreen) = 0;
    virtual int GetBackBufferWidth() const = 0;
    virtual int GetBackBufferHeight() const = 0;
    virtual DeviceCaps GetCaps() const = 0;

    virtual void SetRenderState(RenderState state, std::uint32_t value) = 0;
    virtual std::uint32_t GetRenderState(RenderState state) const = 0;
    virtual void SetTextureStageState(int stage, TextureStageState state, std::uint32_t value) = 0;
    virtual void SetSamplerState(int unit, SamplerState state, std::uint32_t value) = 0;
    virtual void SetTransform(TransformType type, const float* matrix16) = 0;
    // The plane (a, b, c, d): points with a x + b y + c z + d >= 0 are kept, in world space.
    virtual void SetClipPlane(int index, const float* plane4) = 0;
    virtual void SetViewport(const Viewport& viewport) = 0;
    virtual Viewport GetViewport() const = 0;
    virtual void SetLight(int index, const Light& light) = 0;
    virtual void EnableLight(int index, bool enable) = 0;
    virtual void SetMaterial(const Material& material) = 0;

    // Clears the target and/or depth inside the current viewport only.
    virtual void Clear(std::uint32_t flags, std::uint32_t argb, float depth) = 0;

    // Vertices are read from the caller's memory at draw time; they must live until the draw returns.
    virtual void SetVertexSource(const void* vertices, std::uint32_t vertexCount,
                                 const VertexLayout& layout) = 0;
    virtual void SetIndexSource(const std::uint16_t* indices, std::uint32_t indexCount) = 0;
    // Triangle lists only.
    virtual void DrawPrimitive(std::uint32_t startVertex, std::uint32_t triangleCount) = 0;
    // Index i names vertex baseVertex + i.
    virtual void DrawIndexedPrimitive(std::int32_t baseVertex, std::uint32_t startIndex,
                                      std::uint32_t triangleCount) = 0;

    // Any thread. kNoTexture for an unknown format or a size outside 1..8192.
    virtual TextureHandle CreateTexture(int width, int height, int formatCode) = 0;
    // Any thread. Replaces level 0; `size` must be GetTextureDataSize of the texture.
    virtual bool UploadTexture(TextureHandle texture, const void* pixels, std::size_t size) = 0;
    // Any thread. Unbinds it from every stage where it is bound.
    virtual void DestroyTexture(TextureHandle texture) = 0;
    // Main thread. kNoTexture on stage 0 samples as opaque white.
    virtual void SetTexture(int stage, TextureHandle texture) = 0;
    // Main thread. Sends pixels still waiting for the GPU, oldest texture first, in steps, until about
    // `seconds` have gone by (at least one step), so that what a loader thread made is ready before it
    // is first drawn instead of all at once in that frame. Returns how many textures still wait. A
    // device that takes pixels at once has none waiting.
    virtual std::size_t UploadWaitingTextures(double /*seconds*/) { return 0; }
    // Main thread. Textures whose pixels have not all reached the GPU.
    virtual std::size_t GetWaitingTextureCount() const { return 0; }

    // An A8R8G8B8 texture that can also be drawn into, sampled with v = 0 at its top row.
    virtual TextureHandle CreateRenderTarget(int width, int height) = 0;
    // kNoTexture selects the back buffer. The viewport becomes the whole target.
    virtual bool SetRenderTarget(TextureHandle target) = 0;
    virtual TextureHandle GetRenderTarget() const = 0;
    // Fills a whole render target (or the back buffer), ignoring the viewport.
    virtual void ColorFill(TextureHandle target, std::uint32_t argb) = 0;
    // Rows top-down, bytes R, G, B, A. kNoTexture reads the back buffer.
    virtual bool ReadPixels(TextureHandle target, std::vector<std::uint8_t>& rgba, int& width,
                            int& height) = 0;
    bool ReadBackBuffer(std::vector<std::uint8_t>& rgba, int& width, int& height)
    {
        return ReadPixels(kNoTexture, rgba, width, height);
    }

    // Main thread. While on, draws and clears change no pixel of any target, yet the driver meets each
    // drawing state as it would in a shown frame, and builds then what it needs for it (the program of
    // a combination of blend, depth, texture stages, samplers, texture formats and vertex layout): a
    // loading screen draws the next scene this way, so that its first frames do not wait for that.
    virtual void SetWarming(bool on) { (void)on; }
    virtual bool IsWarming() const { return false; }

    // Shows the back buffer in the window, letterboxed when the window's aspect differs.
    virtual void Present() = 0;
    // Keeps every presented frame readable by ReadBackBuffer until the next one is drawn, for runs
    // that save screenshots: a window's buffers hold nothing dependable once swapped. It may cost a
    // copy a frame, so it is off unless asked for; where frames are drawn stays the same. Call it between
    // frames.
    virtual void KeepFramesReadable(bool keep) { (void)keep; }
    // What KeepFramesReadable last asked for.
    virtual bool IsKeepingFramesReadable() const { return false; }
    // Where Present shows the back buffer, in the window coordinates of mouse events: the top left
    // corner and the size. False when the back buffer is not shown in a window.
    virtual bool GetWindowPlacement(int& x, int& y, int& width, int& height) const { return false; }

    // The OpenGL device on this window (the window must be the platform's own). Null on failure, with
    // the reason in `error`.
    static std::unique_ptr<RenderDevice> CreateDefault(Window& window, int width, int height, bool fullscreen,
                                                       std::string& error);
};

// Writes RGBA rows (top-down) as a PNG file. On failure no partial file is left and, when asked,
// `reason` says why in words.
bool SavePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height,
             std::string* reason = nullptr);
} // namespace platform
