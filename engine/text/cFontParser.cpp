/*
 * Fills a font's texture name, glyph table and line height from XML, writing straight into the
 * variables its caller passed in. The constructor prepares the table and binds the two element
 * names to handlers, then Parse sends each child element to its handler. A bad element is skipped
 * with a warning and the rest are still read, so one mistake does not lose the font.
 */
#include "engine/text/cFontParser.h"

#include "engine/core/TextUtils.h"
#include "engine/core/cLog.h"
#include "engine/core/cXmlNode.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

cFontParser::cFontParser(std::string* textureName, i32* maxHeight, std::vector<cFontGlyph>* glyphs)
    : m_textureName(textureName), m_maxHeight(maxHeight), m_glyphs(glyphs)
{
    m_glyphs->resize(256);
    // The delegates call back into this very object, so it must stay at its address until Parse is
    // done.
    m_dispatcher.Register("texture", MakeMemberDelegate(this, &cFontParser::OnTexture));
    m_dispatcher.Register("symbol", MakeMemberDelegate(this, &cFontParser::OnSymbol));
    *m_maxHeight = 0;
}

void cFontParser::Parse(cXmlNode* element)
{
    if (element)
        m_dispatcher.DispatchList(element->GetFirstChild());
}

void cFontParser::OnTexture(cXmlNode* node)
{
    const cXmlNode* name = node->FindAttribute("name");
    if (!name)
    {
        LOG_WARNING("Font: a \"texture\" element without \"name\" is skipped");
        return;
    }
    *m_textureName = name->GetValue();
}

// Stores one glyph at its character code and raises the line height to the tallest rectangle so
// far: top 10 and bottom 34 give 24. A repeated code replaces the earlier glyph, but the height
// that one contributed remains.
void cFontParser::OnSymbol(cXmlNode* node)
{
    const cXmlNode* code = node->FindAttribute("char");
    const cXmlNode* rect = node->FindAttribute("rect");
    if (!code || !rect)
    {
        LOG_WARNING("Font: a \"symbol\" without \"%s\" is skipped", code ? "rect" : "char");
        return;
    }
    // atoi reading, but a value out of range must be seen rather than wrapped.
    errno = 0;
    const long long value = std::strtoll(code->GetValue().c_str(), nullptr, 10);
    // Numbers too big even for 64 bits show up only in errno, which is why it is cleared before
    // the call.
    if (errno != 0 || value < 0 || value > 0xFFFF)
    {
        LOG_WARNING("Font: the symbol code \"%s\" is not a UTF-16 unit and is skipped",
                    code->GetValue().c_str());
        return;
    }
    // Starts as zeros, so a rectangle with fewer than four numbers leaves the other edges at 0.
    // The %i conversions also accept hexadecimal and octal, so "010" reads as 8.
    cFontGlyph glyph;
    std::sscanf(rect->GetValue().c_str(), "%i %i %i %i", &glyph.left, &glyph.top, &glyph.right,
                &glyph.bottom);
    if (const cXmlNode* left = node->FindAttribute("left"))
        glyph.spaceBefore = StringToFloat(left->GetValue());
    if (const cXmlNode* right = node->FindAttribute("right"))
        glyph.spaceAfter = StringToFloat(right->GetValue());

    const size_t index = size_t(value);
    // Code 1040 grows the table to 1041 entries; the new ones in between are empty glyphs.
    if (index >= m_glyphs->size())
        m_glyphs->resize(index + 1);
    (*m_glyphs)[index] = glyph;
    // In 64 bits: a hostile rectangle must not overflow the difference.
    const i64 height = i64(glyph.bottom) - i64(glyph.top);
    *m_maxHeight = i32(std::clamp<i64>(std::max<i64>(*m_maxHeight, height), INT32_MIN, INT32_MAX));
}
