/*
 * Turns image bytes, a decoded image or a blank size into a texture with a memory copy of level 0
 * and, outside the system-memory pool, a device texture. The constructors lead to CreateFromLevel,
 * which stores the level, and EnsureDeviceTexture uploads it at once or at the first Bind. Render
 * targets differ: they have a device handle but no memory copy, and they join the device-object
 * list. The pixel data is shared between textures through Assign, and a failed creation ends in
 * MakeEmpty, which leaves a usable object without data.
 */
#include "engine/graphics/cTexture.h"

#include "engine/core/cLog.h"
#include "engine/core/cMemoryStream.h"
#include "engine/core/cScopedLock.h"
#include "engine/core/cStream.h"
#include "engine/graphics/ImageDecoding.h"
#include "engine/graphics/PvrDecoding.h"
#include "engine/graphics/TextureFormats.h"
#include "engine/graphics/sRenderState.h"

namespace
{
// The messages keep the source name and line numbers the log readers of this engine know them by.
constexpr const char* kLogSource = ".\\source\\directx\\cDirectXTexture";
constexpr int kLineLoadFailed = 183;
constexpr int kLineCreateDecodedFailed = 192;
constexpr int kLineDecodedNotSquare = 200;
constexpr int kLineCreateFailed = 269;
// The "invalid data" result code of the image loader, reported when no decoder accepts the bytes.
constexpr u32 kInvalidDataResult = 0x88760B59;
// The "out of video memory" result code, reported when the device refuses a decoded image: the
// loading of the image failed, not the making of a blank texture.
constexpr u32 kOutOfVideoMemoryResult = 0x8876017C;

// The default code is replaced by the configured format first, so an unusable setting also falls
// back to A8R8G8B8.
i32 ResolveFormatCode(i32 formatCode)
{
    if (formatCode == kTextureFormatDefault)
        formatCode = GetRenderState().textureFormat.load();
    // Images cannot be stored as V8U8 or unknown codes; they keep full colour.
    return IsImageFormat(formatCode) ? formatCode : kTextureFormatA8R8G8B8;
}
} // namespace

// The part that assigned textures share. The device texture is destroyed when the last cTexture
// using it lets go.
struct cTexture::sTextureData
{
    ~sTextureData()
    {
        // The device carries the release out on the main thread, and unbinds the texture only from
        // the stages it is on: other textures bound meanwhile stay bound.
        if (handle != platform::kNoTexture)
            if (platform::RenderDevice* device = GetRenderState().device)
                device->DestroyTexture(handle);
    }

    // Guards the handle, so two textures sharing this data cannot both create a device texture.
    cCriticalSection lock;
    platform::TextureHandle handle = platform::kNoTexture;
    // Level 0 in the format code's layout; empty for render targets.
    std::vector<u8> level;
    // True means a device texture is wanted; the handle may still be unset until the first Bind.
    bool onDevice = false; // false for the memory-only pool
};

cTexture::cTexture() = default;

// The pool is set before the body runs because CreateFromLevel reads it to decide whether a device
// texture is made. A null stream gives no bytes and ends as an empty texture.
cTexture::cTexture(cStream* stream, i32 formatCode, bool managed)
    : m_pool(managed ? kTexturePoolManaged : kTexturePoolSystemMemory)
{
    formatCode = ResolveFormatCode(formatCode);
    // The image is the rest of the stream from its position.
    std::vector<u8> bytes;
    if (stream)
    {
        const u32 remaining = stream->GetRemaining();
        bytes.resize(remaining);
        // Cuts the buffer to what was really read, so a short read does not pass trailing zeros to
        // the decoders.
        bytes.resize(stream->Read(bytes.data(), remaining));
    }
    LoadFromBytes(bytes.data(), u32(bytes.size()), formatCode);
}

cTexture::cTexture(const sImage& image, i32 formatCode, eTexturePool pool) : m_pool(pool)
{
    formatCode = ResolveFormatCode(formatCode);
    // The storage is rounded up to powers of two while the image keeps its own size: a 100 by 60
    // image gets 128 by 64.
    const u32 allocWidth = RoundUpToPowerOfTwo(image.width);
    const u32 allocHeight = RoundUpToPowerOfTwo(image.height);
    if (image.IsEmpty() || !CreateFromLevel(ConvertImageToFormat(image, allocWidth, allocHeight, formatCode),
                                            allocWidth, allocHeight, formatCode))
    {
        cLog::GetInstance()->Log(2, kLogSource, kLineCreateFailed, "Create texture failed\n");
        MakeEmpty();
        return;
    }
    m_imageWidth = image.width;
    m_imageHeight = image.height;
    UpdateTextureMatrix();
}

// Makes a blank texture of exactly the given size, without rounding. The initialiser list fills
// the fields in advance, and MakeEmpty resets them if creation fails.
cTexture::cTexture(u32 width, u32 height, i32 formatCode, eTexturePool pool, bool renderTarget)
    : m_imageWidth(width), m_imageHeight(height), m_formatCode(formatCode), m_renderTarget(renderTarget),
      m_pool(pool)
{
    m_hasAlpha = TextureFormatHasAlpha(formatCode);
    bool created = false;
    // The range is checked before the level size is worked out or the dimensions are cast to int.
    if (width >= 1 && height >= 1 && width <= kMaxImageDimension && height <= kMaxImageDimension)
    {
        if (renderTarget)
        {
            // A render target needs a device right away and only the A8R8G8B8 format; its creation
            // cannot wait for the first Bind.
            platform::RenderDevice* device = GetRenderState().device;
            const platform::TextureHandle handle = device && formatCode == kTextureFormatA8R8G8B8
                                                       ? device->CreateRenderTarget(int(width), int(height))
                                                       : platform::kNoTexture;
            if (handle != platform::kNoTexture)
            {
                m_data = std::make_shared<sTextureData>();
                m_data->handle = handle;
                m_data->onDevice = true;
                m_allocatedWidth = width;
                m_allocatedHeight = height;
                created = true;
            }
        }
        else if (GetLevelSize(formatCode, width, height) != 0)
        {
            created = CreateFromLevel(std::vector<u8>(GetLevelSize(formatCode, width, height), 0), width,
                                      height, formatCode);
        }
    }
    if (!created)
    {
        cLog::GetInstance()->Log(2, kLogSource, kLineCreateFailed, "Create texture failed\n");
        MakeEmpty();
        return;
    }
    if (renderTarget)
        AddToDeviceList(this);
}

cTexture::~cTexture()
{
    if (m_renderTarget)
        RemoveFromDeviceList(this);
}

// Tries the ordinary image decoders first and PVR second. Each failure logs, empties the texture
// and returns, so callers learn of it through IsEmpty.
void cTexture::LoadFromBytes(const u8* data, u32 size, i32 formatCode)
{
    sImage image;
    if (DecodeImage(data, size, &image))
    {
        const u32 allocWidth = RoundUpToPowerOfTwo(image.width);
        const u32 allocHeight = RoundUpToPowerOfTwo(image.height);
        if (!CreateFromLevel(ConvertImageToFormat(image, allocWidth, allocHeight, formatCode), allocWidth,
                             allocHeight, formatCode))
        {
            cLog::GetInstance()->Log(2, kLogSource, kLineLoadFailed, "Loading image failed: %x\n",
                                     kOutOfVideoMemoryResult);
            MakeEmpty();
            return;
        }
        m_imageWidth = image.width;
        m_imageHeight = image.height;
        UpdateTextureMatrix();
        return;
    }

    sPvrImage pvr;
    if (!DecodePvrTexture(data, size, &pvr))
    {
        cLog::GetInstance()->Log(2, kLogSource, kLineLoadFailed, "Loading image failed: %x\n",
                                 kInvalidDataResult);
        MakeEmpty();
        return;
    }
    // One odd asset must not end the game: a non-square compressed image is refused like a damaged one.
    if (!IsAcceptedPvrShape(pvr))
    {
        cLog::GetInstance()->Log(2, kLogSource, kLineDecodedNotSquare, "Load image failed\n");
        MakeEmpty();
        return;
    }
    // PVR images keep their own format and their exact size.
    const bool converted = TakePvrImageAsRgba(&pvr, &image);
    // The conversion runs only if the pixels were taken. The image and storage sizes are equal
    // here, so the texture matrix scales by 1.
    if (!converted || !CreateFromLevel(ConvertImageToFormat(image, pvr.width, pvr.height, pvr.formatCode),
                                       pvr.width, pvr.height, pvr.formatCode))
    {
        cLog::GetInstance()->Log(2, kLogSource, kLineCreateDecodedFailed, "Create texture failed\n");
        MakeEmpty();
        return;
    }
    m_imageWidth = pvr.width;
    m_imageHeight = pvr.height;
    UpdateTextureMatrix();
}

// Takes over the level and returns false when it is empty or its size does not match the format
// and dimensions. Some fields may already be changed when it fails, so callers follow a failure
// with MakeEmpty.
bool cTexture::CreateFromLevel(std::vector<u8> level, u32 allocWidth, u32 allocHeight, i32 formatCode)
{
    if (level.empty() || level.size() != GetLevelSize(formatCode, allocWidth, allocHeight))
        return false;
    // A fresh block, not the old one reused, so textures sharing the previous data keep it
    // unchanged.
    m_data = std::make_shared<sTextureData>();
    m_data->level = std::move(level);
    m_data->onDevice = m_pool != kTexturePoolSystemMemory;
    m_allocatedWidth = allocWidth;
    m_allocatedHeight = allocHeight;
    m_formatCode = formatCode;
    m_hasAlpha = TextureFormatHasAlpha(formatCode);
    // Without a device yet (early loads, tests), the device texture is made at the first Bind.
    if (m_data->onDevice && GetRenderState().device)
    {
        EnsureDeviceTexture();
        if (m_data->handle == platform::kNoTexture)
        {
            m_data.reset();
            return false;
        }
    }
    return true;
}

// Returns the device handle, creating and filling the texture if it is still due. Render targets
// and memory-only textures get their present handle back. After a failure the handle stays unset,
// so the next Bind tries again.
platform::TextureHandle cTexture::EnsureDeviceTexture()
{
    if (!m_data)
        return platform::kNoTexture;
    // One lock for making the texture and reading its handle: a bind takes this path every draw.
    cScopedLock guard(&m_data->lock);
    platform::RenderDevice* device = GetRenderState().device;
    if (!m_data->onDevice || !device || m_data->handle != platform::kNoTexture || m_data->level.empty())
        return m_data->handle;
    const platform::TextureHandle handle =
        device->CreateTexture(int(m_allocatedWidth), int(m_allocatedHeight), m_formatCode);
    if (handle == platform::kNoTexture)
        return platform::kNoTexture;
    // The handle is stored only after the upload succeeds; a texture that could not be filled is
    // destroyed here, as nothing else would know its handle.
    if (!device->UploadTexture(handle, m_data->level.data(), m_data->level.size()))
    {
        device->DestroyTexture(handle);
        return platform::kNoTexture;
    }
    m_data->handle = handle;
    return handle;
}

// Assigning a default texture also resets size, format and pool, and takes a render target off the
// device-object list.
void cTexture::MakeEmpty()
{
    Assign(cTexture());
}

// Scales texture coordinates 0 to 1 down to the part of the storage the image fills. For 100 by 60
// in 128 by 64 the factors are 0.78125 and 0.9375. Storage of size zero leaves the default matrix
// and avoids a division by zero.
void cTexture::UpdateTextureMatrix()
{
    m_textureMatrix = cMatrix();
    if (m_allocatedWidth && m_allocatedHeight)
    {
        m_textureMatrix.m[0][0] = f32(m_imageWidth) / f32(m_allocatedWidth);
        m_textureMatrix.m[1][1] = f32(m_imageHeight) / f32(m_allocatedHeight);
    }
}

// Shares the pixel data instead of copying it, so later writes to the level through one texture
// show in the other.
void cTexture::Assign(const cTexture& other)
{
    if (&other == this)
        return;
    // List membership follows m_renderTarget, so the two flags are compared before this one is
    // overwritten.
    if (m_renderTarget && !other.m_renderTarget)
        RemoveFromDeviceList(this);
    else if (!m_renderTarget && other.m_renderTarget)
        AddToDeviceList(this);
    m_data = other.m_data;
    m_hasAlpha = other.m_hasAlpha;
    m_imageWidth = other.m_imageWidth;
    m_imageHeight = other.m_imageHeight;
    m_allocatedWidth = other.m_allocatedWidth;
    m_allocatedHeight = other.m_allocatedHeight;
    m_formatCode = other.m_formatCode;
    m_renderTarget = other.m_renderTarget;
    m_textureMatrix = other.m_textureMatrix;
    m_pool = other.m_pool;
}

// Only reports the handle and never creates a texture, so it can be kNoTexture before the first
// Bind.
platform::TextureHandle cTexture::GetHandle() const
{
    if (!m_data)
        return platform::kNoTexture;
    cScopedLock guard(&m_data->lock);
    return m_data->handle;
}

// Gives direct access to the memory copy. Changes reach an existing device texture only when
// UnlockLevel0 uploads them. Fails for render targets and empty textures, leaving out at its
// defaults.
bool cTexture::LockLevel0(sLockedLevel* out)
{
    *out = sLockedLevel();
    if (!m_data || m_data->level.empty())
        return false;
    out->bits = m_data->level.data();
    out->pitch = GetLevelPitch(m_formatCode, m_allocatedWidth);
    out->height = m_allocatedHeight;
    return true;
}

void cTexture::UnlockLevel0()
{
    if (!m_data || m_data->level.empty())
        return;
    // The whole level is sent again, whatever was changed. Without a handle nothing is lost: the
    // first Bind uploads the current level.
    const platform::TextureHandle handle = GetHandle();
    if (handle != platform::kNoTexture)
        if (platform::RenderDevice* device = GetRenderState().device)
            device->UploadTexture(handle, m_data->level.data(), m_data->level.size());
}

void cTexture::Bind(u32 stage)
{
    sRenderState& state = GetRenderState();
    platform::RenderDevice* device = state.device;
    if (!device || stage >= u32(kTextureStageCount))
        return;
    // Stages above 0 are switched on here, taking the colour from their first argument and
    // multiplying alpha; the operations of stage 0 are left alone.
    if (stage > 0)
    {
        state.stageEnabled[stage] = true;
        device->SetTextureStageState(int(stage), platform::TextureStageState::ColorOp,
                                     platform::TextureOpSelectArg1);
        device->SetTextureStageState(int(stage), platform::TextureStageState::AlphaOp,
                                     platform::TextureOpModulate);
    }
    // Sent with every bind, since the scale belongs to the texture and the previous one's would
    // otherwise remain on the stage.
    device->SetTransform(platform::TextureTransformOf(int(stage)), &m_textureMatrix.m[0][0]);
    device->SetTexture(int(stage), EnsureDeviceTexture());
}

// Returns false, without touching the device's current target, when this is not a render target or
// has no handle.
bool cTexture::SetAsRenderTarget()
{
    platform::RenderDevice* device = GetRenderState().device;
    const platform::TextureHandle handle = GetHandle();
    if (!device || !m_renderTarget || handle == platform::kNoTexture)
        return false;
    return device->SetRenderTarget(handle);
}

// Works on render targets only; for other textures the call does nothing.
void cTexture::FillColor(u32 argb)
{
    platform::RenderDevice* device = GetRenderState().device;
    const platform::TextureHandle handle = GetHandle();
    if (device && m_renderTarget && handle != platform::kNoTexture)
        device->ColorFill(handle, argb);
}

bool cTexture::SetAsEffectTexture(const cEffectParameter& parameter)
{
    return false;
}

// The caller owns the result. Without a device it is an empty texture rather than null, and
// SetAsRenderTarget on it returns false.
cTexture* CreateRenderTargetTexture()
{
    platform::RenderDevice* device = GetRenderState().device;
    if (!device)
        return new cTexture();
    // Every render target is made at the back buffer's size, so the current one has that size too.
    return new cTexture(u32(device->GetBackBufferWidth()), u32(device->GetBackBufferHeight()),
                        kTextureFormatA8R8G8B8, kTexturePoolDefault, true);
}
