#pragma once

#include "engine/core/Types.h"
#include "engine/math/Projection.h"
#include "engine/math/cMatrix.h"

#include <atomic>

namespace platform
{
class RenderDevice;
}
class cVertexBuffer;
class cIndexBuffer;

constexpr int kTextureStageCount = 8;

// Texture format codes shared by the device and the textures.
enum eTextureFormat : i32
{
    kTextureFormatDefault = 0, // in a texture load: the configured code
    kTextureFormatR8G8B8 = 1,
    kTextureFormatA8R8G8B8 = 2,
    kTextureFormatX8R8G8B8 = 3,
    kTextureFormatR5G6B5 = 4,
    kTextureFormatA1R5G5B5 = 5,
    kTextureFormatA4R4G4B4 = 6,
    kTextureFormatV8U8 = 7,
    kTextureFormatDxt3 = 8,
};

// True for the codes whose texels carry alpha.
constexpr bool TextureFormatHasAlpha(i32 code)
{
    return code == kTextureFormatA8R8G8B8 || code == kTextureFormatA1R5G5B5 || code == kTextureFormatA4R4G4B4;
}

// The engine-wide drawing state, read and written by everything that draws. Only the
// main thread draws, so it has no lock; loader threads read the texture format code
// alone.
struct sRenderState
{
    // Null before the device exists and after it is gone.
    platform::RenderDevice* device = nullptr;

    // Statistics of the current frame.
    i32 triangleCount = 0;
    i32 drawCallCount = 0;

    // What cameras apply: the whole back buffer or its 4:3 box between bars.
    sViewportRect gameViewport;

    // Whether a stage above 0 got a texture since the frame began.
    bool stageEnabled[kTextureStageCount] = {true, false, false, false, false, false, false, false};

    // The buffers bound last; cleared at frame start so the first bind reaches the
    // device. A buffer whose storage changes clears its own entry, possibly on a
    // loader thread, hence atomic.
    std::atomic<const cVertexBuffer*> boundVertexBuffer{nullptr};
    std::atomic<const cIndexBuffer*> boundIndexBuffer{nullptr};

    cMatrix world;
    // Zero until the first camera is applied.
    cMatrix view{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    cMatrix projection{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // view x projection, and world x view x projection.
    cMatrix viewProjection;
    cMatrix worldViewProjection;

    // The code for every texture loaded with code 0; loader threads read it.
    std::atomic<i32> textureFormat{kTextureFormatA8R8G8B8};
    // Nothing sets it: the paths for "no shaders" are the ones taken.
    bool shaderCapable = false;
};

// The one process-wide instance.
sRenderState& GetRenderState();
