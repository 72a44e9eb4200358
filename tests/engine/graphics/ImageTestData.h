#pragma once

// Builds image files in memory for the texture tests: stb_image_write for PNG, BMP, TGA and JPEG,
// hand-written DDS, PVR and "aimg" containers.

#include "engine/core/Types.h"

#include <cstring>
#include <stb_image_write.h>
#include <string>
#include <vector>

using tBytes = std::vector<u8>;

inline void AppendU32(tBytes* out, u32 v)
{
    for (int i = 0; i < 4; ++i)
        out->push_back(u8(v >> (8 * i)));
}

inline void AppendU16(tBytes* out, u16 v)
{
    out->push_back(u8(v));
    out->push_back(u8(v >> 8));
}

inline void AppendBytes(tBytes* out, const tBytes& bytes)
{
    out->insert(out->end(), bytes.begin(), bytes.end());
}

// width x height RGBA8 pixels of one colour.
inline tBytes SolidPixels(u32 width, u32 height, u8 r, u8 g, u8 b, u8 a)
{
    tBytes pixels(size_t(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
        pixels[i] = r;
        pixels[i + 1] = g;
        pixels[i + 2] = b;
        pixels[i + 3] = a;
    }
    return pixels;
}

// Pixels whose colour encodes their position, so that flips and offsets show.
inline tBytes PatternPixels(u32 width, u32 height)
{
    tBytes pixels(size_t(width) * height * 4);
    for (u32 y = 0; y < height; ++y)
        for (u32 x = 0; x < width; ++x)
        {
            u8* p = &pixels[(size_t(y) * width + x) * 4];
            p[0] = u8(x * 16);
            p[1] = u8(y * 16);
            p[2] = u8(255 - x * 8);
            p[3] = u8(128 + y);
        }
    return pixels;
}

inline void WriteToVector(void* context, void* data, int size)
{
    auto* out = static_cast<tBytes*>(context);
    const u8* bytes = static_cast<const u8*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

enum class eImageFile
{
    Png,
    Bmp,
    Tga,
    Jpeg,
};

// components 3 drops the alpha channel.
inline tBytes EncodeImage(eImageFile kind, u32 width, u32 height, const tBytes& rgba, int components = 4)
{
    tBytes pixels;
    if (components == 3)
    {
        for (size_t i = 0; i < rgba.size(); i += 4)
            pixels.insert(pixels.end(), rgba.begin() + long(i), rgba.begin() + long(i) + 3);
    }
    else
    {
        pixels = rgba;
    }
    tBytes out;
    const int w = int(width);
    const int h = int(height);
    switch (kind)
    {
    case eImageFile::Png:
        stbi_write_png_to_func(WriteToVector, &out, w, h, components, pixels.data(), w * components);
        break;
    case eImageFile::Bmp:
        stbi_write_bmp_to_func(WriteToVector, &out, w, h, components, pixels.data());
        break;
    case eImageFile::Tga:
        stbi_write_tga_to_func(WriteToVector, &out, w, h, components, pixels.data());
        break;
    case eImageFile::Jpeg:
        stbi_write_jpg_to_func(WriteToVector, &out, w, h, components, pixels.data(), 95);
        break;
    }
    return out;
}

// A DDS header; fourCc 0 describes an uncompressed layout by its bit count and masks.
inline tBytes DdsHeader(u32 width, u32 height, u32 fourCc, u32 pixelFlags, u32 bitCount, u32 rMask, u32 gMask,
                        u32 bMask, u32 aMask)
{
    tBytes out;
    AppendU32(&out, 0x20534444);
    AppendU32(&out, 124);
    AppendU32(&out, 0x1007 | (fourCc ? 0x80000 : 0x8)); // caps, height, width, pixel format, pitch/size
    AppendU32(&out, height);
    AppendU32(&out, width);
    AppendU32(&out, fourCc ? 0 : width * bitCount / 8);
    AppendU32(&out, 0);
    AppendU32(&out, 1);
    for (int i = 0; i < 11; ++i)
        AppendU32(&out, 0);
    AppendU32(&out, 32);
    AppendU32(&out, fourCc ? 0x4 : pixelFlags);
    AppendU32(&out, fourCc);
    AppendU32(&out, bitCount);
    AppendU32(&out, rMask);
    AppendU32(&out, gMask);
    AppendU32(&out, bMask);
    AppendU32(&out, aMask);
    AppendU32(&out, 0x1000);
    for (int i = 0; i < 4; ++i)
        AppendU32(&out, 0);
    return out;
}

constexpr u32 FourCc(const char* s)
{
    return u32(u8(s[0])) | (u32(u8(s[1])) << 8) | (u32(u8(s[2])) << 16) | (u32(u8(s[3])) << 24);
}

// An A8R8G8B8 DDS (bytes B, G, R, A per pixel) of RGBA8 pixels.
inline tBytes EncodeDdsArgb(u32 width, u32 height, const tBytes& rgba)
{
    tBytes out = DdsHeader(width, height, 0, 0x41, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
    for (size_t i = 0; i < rgba.size(); i += 4)
    {
        out.push_back(rgba[i + 2]);
        out.push_back(rgba[i + 1]);
        out.push_back(rgba[i]);
        out.push_back(rgba[i + 3]);
    }
    return out;
}

// A PVR container with a version-2 (52 bytes) or version-1 (44 bytes) header.
inline tBytes PvrFile(u32 headerSize, u32 width, u32 height, u32 flags, u32 surfaceCount, const tBytes& data)
{
    tBytes out;
    AppendU32(&out, headerSize);
    AppendU32(&out, height);
    AppendU32(&out, width);
    AppendU32(&out, 0);
    AppendU32(&out, flags);
    AppendU32(&out, u32(data.size()));
    AppendU32(&out, 32);
    for (int i = 0; i < 4; ++i)
        AppendU32(&out, 0);
    if (headerSize == 52)
    {
        AppendU32(&out, 0x21525650);
        AppendU32(&out, surfaceCount);
    }
    while (out.size() < headerSize)
        out.push_back(0);
    AppendBytes(&out, data);
    return out;
}

// An "aimg" container: u32 n, the colour image, u32 m, the mask image.
inline tBytes AlphaImageFile(const tBytes& color, const tBytes& mask)
{
    tBytes out;
    AppendU32(&out, u32(color.size()));
    AppendBytes(&out, color);
    AppendU32(&out, u32(mask.size()));
    AppendBytes(&out, mask);
    return out;
}
