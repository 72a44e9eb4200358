/*
 * Holds a font's metrics and texture, filled either from XML by Configure or from a compiled block
 * by Load. WriteData stores the metrics through WriteCompiled in the layout ReadCompiled expects,
 * so the two must change together. Load comes after Configure for a font described in XML, because
 * it needs a texture name to bind the texture.
 */
#include "engine/text/cFontResource.h"

#include "engine/core/TextUtils.h"
#include "engine/core/cByteReader.h"
#include "engine/core/cByteWriter.h"
#include "engine/core/cLog.h"
#include "engine/core/cMemoryStream.h"
#include "engine/core/cXmlNode.h"
#include "engine/resources/cResourceManager.h"
#include "engine/text/cFontParser.h"

namespace
{
// Name length, height, glyph count, space width, scale and the upper flag.
constexpr u64 kFixedBlockBytes = 21;
// Four 32-bit edges and two 32-bit floats.
constexpr u64 kGlyphBytes = 24;
} // namespace

cFontResource::cFontResource(const std::string& name, const cResourceSource& source) : cResource(name, source)
{
}

cResource* cFontResource::Create(const std::string& name, const cResourceSource& source)
{
    return new cFontResource(name, source);
}

void cFontResource::RegisterResourceType()
{
    cResourceManager::GetInstance()->RegisterType(kTypeName, &cFontResource::Create);
}

// A block with bytes in it must parse and then replaces what Configure set. An empty or unreadable
// source is no error in itself: the configured values stand, and the check for a texture name
// decides.
bool cFontResource::Load()
{
    cMemoryStream bytes;
    if (GetSource().ReadAll(&bytes) && bytes.GetSize() > 0 && !ReadCompiled(bytes.GetData(), bytes.GetSize()))
        return false;
    if (m_textureName.empty())
    {
        LOG_ERROR("Font %s names no texture", GetName().c_str());
        return false;
    }
    m_texture.SetByName(m_textureName.c_str());
    return true;
}

bool cFontResource::Unload()
{
    // Only the texture is let go. Name, glyphs and metrics stay, so a later Load can bind the
    // texture again without a new Configure.
    m_texture = cResourceHandle<cTextureResource>();
    return true;
}

void cFontResource::Register()
{
    cResource::Register();
    RegisterIn(kRegistryName);
}

void cFontResource::Unregister()
{
    cResource::Unregister();
    UnregisterFrom(kRegistryName);
}

bool cFontResource::WriteData(cStream* out)
{
    cByteWriter writer;
    WriteCompiled(writer);
    const std::vector<u8>& bytes = writer.GetBytes();
    // A short write counts as failure.
    return out->Write(bytes.data(), u32(bytes.size())) == bytes.size();
}

void cFontResource::Configure(cXmlNode* element)
{
    if (!element)
        return;
    const cXmlNode* space = element->FindAttribute("space");
    // Missing attributes get defaults: a space 3 wide, scale 1 and no upper flag.
    m_spaceWidth = space ? StringToInt(space->GetValue()) : 3;
    const cXmlNode* scale = element->FindAttribute("scale");
    m_scale = scale ? StringToFloat(scale->GetValue()) : 1.0f;
    const cXmlNode* upper = element->FindAttribute("upper");
    m_upper = upper && StringToBool(upper->GetValue());
    cFontParser parser(&m_textureName, &m_maxHeight, &m_glyphs);
    parser.Parse(element);
}

bool cFontResource::HasGlyph(u32 code) const
{
    // Gaps in the table are zero records, so a right edge above 0 tells a real glyph from a
    // filler.
    return code < m_glyphs.size() && m_glyphs[code].right > 0;
}

bool cFontResource::ReadCompiled(const u8* bytes, size_t size)
{
    cByteReader in(bytes, size);
    u32 nameLength = 0;
    in.ReadU32(nameLength);
    // The glyph count sits behind the name: both are checked against the block size before any
    // string or table is sized from them.
    u32 glyphCount = 0;
    // The 12 bytes are the name length, the height and the count itself. When the name leaves no
    // room for them the count stays 0, and the size test below then fails because it asks for 21
    // bytes beyond the name.
    if (!in.HasFailed() && u64(nameLength) + 12 <= size)
        glyphCount = LoadU32Le(bytes + 8 + nameLength);
    // The size must match exactly: a 5 letter name and 2 glyphs need 21 + 5 + 48 = 74 bytes. The
    // sum is in 64 bits, so a huge count cannot wrap round to a matching size.
    if (in.HasFailed() || kFixedBlockBytes + nameLength + kGlyphBytes * glyphCount != size)
    {
        LOG_ERROR("Font %s: a compiled block of %zu bytes does not match its name length %u and %u glyphs",
                  GetName().c_str(), size, nameLength, glyphCount);
        return false;
    }

    std::string textureName(reinterpret_cast<const char*>(bytes + 4), nameLength);
    // The second reader starts at the height, just behind the name. The subtraction cannot go
    // below zero, since the size has been matched.
    cByteReader rest(bytes + 4 + nameLength, size - 4 - nameLength);
    u32 height = 0;
    u32 count = 0;
    rest.ReadU32(height);
    // The same field as the count checked above, so the table is no larger than the block can
    // fill.
    rest.ReadU32(count);
    std::vector<cFontGlyph> glyphs(count);
    for (cFontGlyph& glyph : glyphs)
    {
        u32 edges[4] = {};
        for (u32& edge : edges)
            rest.ReadU32(edge);
        glyph.left = i32(edges[0]);
        glyph.top = i32(edges[1]);
        glyph.right = i32(edges[2]);
        glyph.bottom = i32(edges[3]);
        rest.ReadF32(glyph.spaceBefore);
        rest.ReadF32(glyph.spaceAfter);
    }
    u32 spaceWidth = 0;
    f32 scale = 0.0f;
    u8 upper = 0;
    rest.ReadU32(spaceWidth);
    rest.ReadF32(scale);
    rest.ReadU8(upper);
    if (rest.HasFailed())
    {
        LOG_ERROR("Font %s: the compiled block is cut short (%s)", GetName().c_str(),
                  rest.GetReason().c_str());
        return false;
    }
    // Members change only after every read has succeeded, so a refused block leaves the font as it
    // was.
    m_textureName = std::move(textureName);
    m_maxHeight = i32(height);
    m_glyphs = std::move(glyphs);
    m_spaceWidth = i32(spaceWidth);
    m_scale = scale;
    m_upper = upper != 0;
    return true;
}

// Writes the fields in the order ReadCompiled takes them. A field added here also changes the
// fixed size of 21 bytes, and without that every block would be refused.
void cFontResource::WriteCompiled(cByteWriter& out) const
{
    out.WriteString(m_textureName);
    out.WriteU32(u32(m_maxHeight));
    out.WriteCount(m_glyphs.size());
    for (const cFontGlyph& glyph : m_glyphs)
    {
        // The edges are signed but travel as unsigned words; ReadCompiled casts them back, so
        // negative values survive.
        out.WriteU32(u32(glyph.left));
        out.WriteU32(u32(glyph.top));
        out.WriteU32(u32(glyph.right));
        out.WriteU32(u32(glyph.bottom));
        out.WriteF32(glyph.spaceBefore);
        out.WriteF32(glyph.spaceAfter);
    }
    out.WriteU32(u32(m_spaceWidth));
    out.WriteF32(m_scale);
    out.WriteU8(m_upper ? 1 : 0);
}

cTexture* cFontResource::GetTexture() const
{
    // Null while no texture is bound, as before Load or after Unload, so callers must check.
    return m_texture ? m_texture->GetTexture() : nullptr;
}
