#pragma once

#include "engine/core/Types.h"
#include "engine/graphics/cDirectXGraphicsObject.h"
#include "engine/graphics/cEffect.h"
#include "engine/math/cMatrix.h"
#include "platform/RenderDevice.h"

#include <memory>
#include <vector>

class cStream;
struct sImage;

// Where a texture lives: the device (render targets), the device with a copy in memory (everything
// drawn), memory only (images combined before they become a drawn texture), or nowhere (empty).
enum eTexturePool : u32
{
    kTexturePoolDefault = 0,
    kTexturePoolManaged = 1,
    kTexturePoolSystemMemory = 2,
    kTexturePoolNone = 0x7FFFFFFF,
};

// What LockLevel0 gives: the level-0 bytes in the format code's layout, rows pitch bytes apart.
struct sLockedLevel
{
    u8* bits = nullptr;
    u32 pitch = 0;
    u32 height = 0;
};

// A texture with the size of the image it shows and the matrix that maps the image's 0..1
// coordinates into the (possibly larger, power-of-two) allocation.
//
// Textures are made on loader threads as well as on the main thread. Level 0 is kept in memory in
// the layout of the format code; the device gets a copy and uploads it the first time the main
// thread binds the texture, and the device carries out the release on the main thread too. Only
// Bind, SetAsRenderTarget and FillColor must run on the main thread.
class cTexture : public cDirectXGraphicsObject
{
public:
    // The empty texture: no device texture, an empty image, code 0, pool kTexturePoolNone. It draws as
    // no texture.
    cTexture();
    // Loads the image that starts at the stream's position (the rest of the stream): BMP, JPEG, PNG,
    // TGA and DDS by content, else PVR. Code 0 is the configured texture format code of the render
    // state. managed false keeps the texture in memory only. A file that loads as neither gives the
    // empty texture and an error line.
    cTexture(cStream* stream, i32 formatCode, bool managed);
    // A decoded image, padded to a power-of-two allocation (code 0 as above).
    cTexture(const sImage& image, i32 formatCode, eTexturePool pool);
    // A blank texture (transparent black), or a render target sized width x height. Failure gives the
    // empty texture and an error line.
    cTexture(u32 width, u32 height, i32 formatCode, eTexturePool pool, bool renderTarget);
    ~cTexture() override;

    cTexture(const cTexture&) = delete;
    cTexture& operator=(const cTexture&) = delete;

    // Lets go of its own texture and shares the other's (the device texture and its pixels).
    void Assign(const cTexture& other);

    // Level 0 in memory; bits null for a texture without one (empty, render target). Unlock sends
    // changed pixels to the device.
    bool LockLevel0(sLockedLevel* out);
    void UnlockLevel0();

    // Main thread: the texture on the stage, with its texture matrix; stages above 0 are enabled with
    // colour select-argument-1 and alpha modulate.
    void Bind(u32 stage);
    // Main thread: level 0 becomes the device's render target. False, changing nothing, for a texture
    // that holds no render target; the caller reports it.
    bool SetAsRenderTarget();
    // Main thread: fills a render target with the ARGB colour, ignoring the viewport; nothing for
    // other textures.
    void FillColor(u32 argb);
    // There is no shader path: no effect parameter can take a texture.
    bool SetAsEffectTexture(const cEffectParameter& parameter);

    // Render-target textures are remade by the graphics device itself on a reset.
    void OnLostDevice() override {}
    void OnResetDevice() override {}

    u32 GetImageWidth() const { return m_imageWidth; }
    u32 GetImageHeight() const { return m_imageHeight; }
    u32 GetAllocatedWidth() const { return m_allocatedWidth; }
    u32 GetAllocatedHeight() const { return m_allocatedHeight; }
    i32 GetFormatCode() const { return m_formatCode; }
    bool HasAlpha() const { return m_hasAlpha; }
    bool IsRenderTarget() const { return m_renderTarget; }
    eTexturePool GetPool() const { return m_pool; }
    const cMatrix& GetTextureMatrix() const { return m_textureMatrix; }
    cMatrix& GetTextureMatrix() { return m_textureMatrix; }
    // kNoTexture for the empty texture, and for one whose device copy is not made yet.
    platform::TextureHandle GetHandle() const;
    // Whether the texture holds anything: pixels or a device texture.
    bool IsEmpty() const { return !m_data; }

private:
    // The device texture and the pixels shared by Assign.
    struct sTextureData;

    void LoadFromBytes(const u8* data, u32 size, i32 formatCode);
    // Stores the level and hands it to the device; false when the device refuses the texture.
    bool CreateFromLevel(std::vector<u8> level, u32 allocWidth, u32 allocHeight, i32 formatCode);
    void MakeEmpty();
    void UpdateTextureMatrix();
    // Makes the device texture when the device exists and none is made yet; returns its handle
    // (kNoTexture when there is none).
    platform::TextureHandle EnsureDeviceTexture();

    std::shared_ptr<sTextureData> m_data;
    bool m_hasAlpha = false;
    u32 m_imageWidth = 0;
    u32 m_imageHeight = 0;
    u32 m_allocatedWidth = 0;
    u32 m_allocatedHeight = 0;
    i32 m_formatCode = 0;
    bool m_renderTarget = false;
    cMatrix m_textureMatrix;
    eTexturePool m_pool = kTexturePoolNone;
};

// A new render-target texture sized like the back buffer, code 2; the empty texture without a device.
cTexture* CreateRenderTargetTexture();
