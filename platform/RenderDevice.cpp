/*
 * Device-independent helpers for the drawing layer: the byte size of a texture's pixels, the
 * default value of each render and texture stage state, and saving an RGBA picture as a PNG file.
 * They share no state and may be called in any order. The size and default lookups are pure
 * switches whose fallback is part of their contract, while the PNG writer touches the disk and
 * cleans up after itself.
 */
#include "platform/RenderDevice.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <png.h>

namespace platform
{
std::size_t GetTextureDataSize(int formatCode, int width, int height)
{
    if (width <= 0 || height <= 0)
        return 0;
    // Widened before multiplying, so that the product is not computed in int.
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    switch (formatCode)
    {
    case TextureFormatR8G8B8:
        return pixels * 3;
    case TextureFormatA8R8G8B8:
    case TextureFormatX8R8G8B8:
        return pixels * 4;
    case TextureFormatR5G6B5:
    case TextureFormatA1R5G5B5:
    case TextureFormatA4R4G4B4:
    case TextureFormatV8U8:
        return pixels * 2;
    case TextureFormatDxt3:
        // Sizes are rounded up to whole 4x4 blocks of 16 bytes: 5 x 5 pixels take 2 x 2 blocks, 64
        // bytes, and even 1 x 1 takes 16.
        return static_cast<std::size_t>((width + 3) / 4) * static_cast<std::size_t>((height + 3) / 4) * 16;
    default:
        return 0;
    }
}

std::uint32_t GetDefaultRenderState(RenderState state)
{
    switch (state)
    {
    case RenderState::SrcBlend:
    case RenderState::SrcBlendAlpha:
        return BlendOne;
    case RenderState::DestBlend:
    case RenderState::DestBlendAlpha:
        return BlendZero;
    case RenderState::BlendOpAlpha:
        return BlendOpAdd;
    case RenderState::ZEnable:
    case RenderState::ZWriteEnable:
    case RenderState::Lighting:
        return 1;
    case RenderState::DiffuseMaterialSource:
        return MaterialSourceColor1;
    case RenderState::TextureFactor:
        return 0xFFFFFFFFu;
    // States not named above start at 0, so a new state whose default differs needs its own case.
    default:
        return 0;
    }
}

std::uint32_t GetDefaultTextureStageState(int stage, TextureStageState state)
{
    switch (state)
    {
    case TextureStageState::ColorOp:
        return stage == 0 ? TextureOpModulate : TextureOpDisable;
    case TextureStageState::AlphaOp:
        return stage == 0 ? TextureOpSelectArg1 : TextureOpDisable;
    case TextureStageState::ColorArg1:
    case TextureStageState::AlphaArg1:
        return TextureArgTexture;
    case TextureStageState::ColorArg2:
    case TextureStageState::AlphaArg2:
        return TextureArgCurrent;
    case TextureStageState::TexCoordIndex:
        // Each stage starts out reading the coordinate set of its own number: stage 2 reads set 2.
        return static_cast<std::uint32_t>(stage);
    default:
        return TextureTransformDisable;
    }
}

bool SavePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height,
             std::string* reason)
{
    auto fail = [reason](const std::string& why)
    {
        // The reason is optional; the result is false with or without it.
        if (reason)
            *reason = why;
        return false;
    };
    // A buffer larger than needed is accepted; only the first width * height * 4 bytes are
    // written.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * height * 4)
        return fail("there is no picture to save");
    // Opened here rather than by the library, so that a folder that does not exist or cannot be
    // written is said as the system says it.
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return fail(std::strerror(errno));
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // Recorded play writes a screenshot after another and reads each back at once: writing fast matters
    // more than the file's size (some 400 KB for a 1024 x 768 frame of a room).
    image.flags = PNG_IMAGE_FLAG_FAST;
    // The stride is in bytes, as the format has 8-bit components; being positive, it means rows
    // run top-down.
    bool written = png_image_write_to_stdio(&image, file, 0, rgba.data(), width * 4, nullptr) != 0;
    std::string why = written ? std::string() : std::string(image.message);
    png_image_free(&image);
    // A full disk shows at the flush.
    if (std::fflush(file) != 0 && written)
    {
        written = false;
        why = std::strerror(errno);
    }
    // The file is closed even after an earlier failure, but only the first failure's reason is
    // kept.
    if (std::fclose(file) != 0 && written)
    {
        written = false;
        why = std::strerror(errno);
    }
    if (!written)
    {
        // Removed only after closing, so no truncated picture is left under the name.
        std::remove(path.c_str());
        return fail(why.empty() ? "the picture could not be encoded" : why);
    }
    return true;
}
} // namespace platform
