#pragma once

#include "engine/graphics/cTextureResource.h"
#include "engine/resources/cResource.h"
#include "engine/resources/cResourceHandle.h"
#include "engine/text/cFontGlyph.h"

#include <string>
#include <vector>

class cByteWriter;
class cTexture;

// A bitmap font ("font"): one texture image holds the letters, and a glyph table indexed by UTF-16
// unit tells where each letter is and how the pen moves. Fonts are declared in resource lists (no
// file extension maps to them) and packed as a compiled block:
//   u32 n, n bytes texture name, i32 maxHeight, u32 G, G x 24-byte glyphs, i32 spaceWidth,
//   f32 scale, u8 upper  (21 + n + 24 G bytes, little-endian).
class cFontResource : public cResource
{
public:
    static constexpr const char* kRegistryName = "font";
    static constexpr const char* kTypeName = "font";

    cFontResource(const std::string& name, const cResourceSource& source);

    static cResource* Create(const std::string& name, const cResourceSource& source);
    // The type "font", without an extension.
    static void RegisterResourceType();

    // Reads the compiled block when the source has one (a block of the wrong size or shape is
    // refused with a log line and false, the members unchanged), then takes the texture. False
    // without a texture name.
    bool Load() override;
    // Drops the texture; the glyphs stay.
    bool Unload() override;
    void Register() override;
    void Unregister() override;
    // The compiled block, not the declaring XML.
    bool WriteData(cStream* out) override;
    // "space", "scale", "upper" and the "texture" and "symbol" children.
    void Configure(cXmlNode* element) override;
    const char* GetTypeName() const override { return kTypeName; }

    // The code is inside the table and its letter has a right edge above 0.
    bool HasGlyph(u32 code) const;

    // The block's fields, checked as a whole before anything is sized; false (with the reason
    // logged) leaves the font as it was.
    bool ReadCompiled(const u8* bytes, size_t size);
    void WriteCompiled(cByteWriter& out) const;

    // Null while unloaded, or when the texture name names no texture.
    cTexture* GetTexture() const;
    const std::string& GetTextureName() const { return m_textureName; }
    const std::vector<cFontGlyph>& GetGlyphs() const { return m_glyphs; }
    i32 GetMaxHeight() const { return m_maxHeight; }
    i32 GetSpaceWidth() const { return m_spaceWidth; }
    f32 GetScale() const { return m_scale; }
    bool IsUpper() const { return m_upper; }

private:
    cResourceHandle<cTextureResource> m_texture;
    std::string m_textureName;
    std::vector<cFontGlyph> m_glyphs;
    // The largest bottom - top of the symbols (not + 1); the line height is this times scale.
    i32 m_maxHeight = 0;
    // Advance of a space or tab, not scaled.
    i32 m_spaceWidth = 3;
    // Applied to letter widths and the line height only.
    f32 m_scale = 1.0f;
    // Carried along; nothing changes letter case because of it.
    bool m_upper = false;
};
