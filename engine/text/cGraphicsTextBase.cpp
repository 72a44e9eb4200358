/*
 * Turns UTF-16 text into textured quads and hands them to Draw. Two paths lead there: a caller
 * keeps a layout filled by BuildText and passes it to DrawText as often as it likes, while
 * DrawFormatted lays one line straight into the locked vertex buffer and draws it at once. The
 * layout places either a single line or tokens wrapped into lines; y grows upwards and the last
 * line stands at 0. Both paths shift the current world matrix by the block's alignment just before
 * drawing, so that matrix must be set first.
 */
#include "engine/text/cGraphicsTextBase.h"

#include "engine/core/cLog.h"
#include "engine/graphics/cGraphics.h"
#include "engine/graphics/cTexture.h"
#include "engine/graphics/sRenderState.h"
#include "engine/text/WideFormat.h"
#include "engine/text/cFontResource.h"

#include <algorithm>
#include <cstdarg>
#include <vector>

namespace
{
// A position and one pair of texture coordinates, the five floats cQuadWriter fills in per vertex.
constexpr i32 kTextFormat = i32(platform::FvfXyz | (1u << platform::FvfTexCountShift));

// The text is a view, not a copy: it points into the string given to BuildText, or at the literal
// dots, and is used only while the layout runs.
struct sToken
{
    bool isLineBreak = false;
    bool isBlank = false;
    std::u16string_view text;
    f32 width = 0.0f;
};

struct sLine
{
    std::vector<sToken> tokens;
    f32 width = 0.0f;
};

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

bool IsLineBreak(char16_t c)
{
    return c == u'\n' || c == u'\r';
}

// The text up to its first 0 unit, as a zero-terminated buffer would end.
std::u16string_view UpToTerminator(std::u16string_view text)
{
    const size_t end = text.find(u'\0');
    return end == std::u16string_view::npos ? text : text.substr(0, end);
}

// Letters beyond the table count as glyph 0; an empty table has no width at all.
const cFontGlyph* MeasuredGlyph(const std::vector<cFontGlyph>& glyphs, char16_t c)
{
    if (glyphs.empty())
        return nullptr;
    return c < glyphs.size() ? &glyphs[c] : &glyphs[0];
}

f32 GlyphWidth(const cFontGlyph& g, f32 scale)
{
    // In 64 bits: the rectangle comes from data.
    return f32(i64(g.right) - i64(g.left)) * scale;
}

// Writes glyph quads, never past the storage.
class cQuadWriter
{
public:
    // The font must have a texture, which BuildText checks first. An image size of 0 counts as 1
    // to keep the divisions finite.
    cQuadWriter(const cFontResource& font, cTextLayout* layout, f32 lineHeight, bool singleLine)
        : m_glyphs(font.GetGlyphs()), m_scale(font.GetScale()), m_layout(layout), m_lineHeight(lineHeight),
          m_singleLine(singleLine)
    {
        const cTexture* texture = font.GetTexture();
        m_invWidth = 1.0f / f32(std::max<u32>(1, texture->GetImageWidth()));
        m_invHeight = 1.0f / f32(std::max<u32>(1, texture->GetImageHeight()));
    }

    // The quad of the letter at pen x and line base y; x moves past it.
    void Put(char16_t c, f32& x, f32 y)
    {
        const cFontGlyph& g = m_glyphs[c];
        const f32 x0 = x + g.spaceBefore;
        const f32 w = GlyphWidth(g, m_scale);
        // The pen moves before the room check, so the bounds cover the whole text even when quads
        // are dropped. Spacing is not scaled: from x = 0, left 10, right 18, scale 2 and a spacing
        // of 1 on both sides give x0 = 1, w = 16 and a new x of 18.
        x = x0 + w + g.spaceAfter;
        if (!m_layout->vertices || u32(m_layout->vertexCount) + 4 > m_layout->vertexCapacity)
        {
            m_overflow = true;
            return;
        }
        const f32 u0 = f32(g.left) * m_invWidth;
        const f32 u1 = f32(g.right) * m_invWidth;
        const f32 vt = f32(g.top) * m_invHeight;
        // With wrapped text the row after bottom is taken in too: bottom 19 in an image 64 high
        // ends at 20/64, on a single line at 19/64.
        const f32 vb = (m_singleLine ? f32(g.bottom) : f32(i64(g.bottom) + 1)) * m_invHeight;
        sTextVertex* v = m_layout->vertices + m_layout->vertexCount;
        // Corners run bottom left, top left, top right, bottom right.
        v[0] = {x0, y, 0.0f, u0, vb};
        v[1] = {x0, y + m_lineHeight, 0.0f, u0, vt};
        v[2] = {x0 + w, y + m_lineHeight, 0.0f, u1, vt};
        v[3] = {x0 + w, y, 0.0f, u1, vb};
        m_layout->vertexCount += 4;
    }

    // Put indexes the table without a check, so both layouts ask this first and skip letters
    // beyond its end.
    bool HasGlyph(char16_t c) const { return c < m_glyphs.size(); }
    bool Overflowed() const { return m_overflow; }

private:
    const std::vector<cFontGlyph>& m_glyphs;
    f32 m_scale;
    cTextLayout* m_layout;
    f32 m_lineHeight;
    bool m_singleLine;
    f32 m_invWidth = 1.0f;
    f32 m_invHeight = 1.0f;
    bool m_overflow = false;
};

void LogOverflow(const cTextLayout& layout)
{
    LOG_WARNING("Text layout: %u vertices of storage are not enough; the rest of the text is not drawn",
                layout.vertexCapacity);
}
} // namespace

cGraphicsTextBase::cGraphicsTextBase() : m_vertexBuffer(kTextFormat, nullptr, 0)
{
    m_vertexBuffer.SetDynamic(true);
    m_vertexBuffer.Reserve(30000);
}

cGraphicsTextBase::~cGraphicsTextBase()
{
    for (auto& entry : m_fonts)
        entry.second->Release();
    m_fonts.clear();
}

void cGraphicsTextBase::SetFont(i32 id, cFontResource* font)
{
    // Taken before the old reference is released: storing the same font again under its id could
    // otherwise drop the last reference.
    if (font)
        font->AddRef();
    auto found = m_fonts.find(id);
    if (found != m_fonts.end())
    {
        found->second->Release();
        if (font)
            found->second = font;
        else
            m_fonts.erase(found);
    }
    else if (font)
        m_fonts[id] = font;
}

cFontResource* cGraphicsTextBase::GetFont(i32 id) const
{
    auto found = m_fonts.find(id);
    return found == m_fonts.end() ? nullptr : found->second;
}

void cGraphicsTextBase::SelectFont(i32 id)
{
    // The id is checked at this moment only; if its font is removed later, the selection stays and
    // FindFont falls back.
    m_currentFont = m_fonts.count(id) ? id : -1;
}

void cGraphicsTextBase::SetTextRect(const i32 rect[4])
{
    std::copy(rect, rect + 4, m_textRect);
}

cFontResource* cGraphicsTextBase::FindFont(i32 id) const
{
    auto found = m_fonts.find(id);
    if (found != m_fonts.end())
        return found->second;
    LOG_TEXT("Font : %i , wasn't found\n", id);
    return m_fonts.empty() ? nullptr : m_fonts.begin()->second;
}

// Quads are appended from layout->vertexCount, which is not reset here: the caller clears it and
// sets vertices, vertexCapacity and alignment beforehand.
void cGraphicsTextBase::BuildText(i32 fontId, const i32 rect[4], cTextLayout* layout,
                                  std::u16string_view text, u32 flags)
{
    if (!layout)
        return;
    cFontResource* font = FindFont(fontId);
    // Set before the checks, so that a later DrawText binds the texture of the font really used,
    // which may be the fallback.
    layout->font = font;
    if (!font || !font->GetTexture())
    {
        // Nothing to measure against: an empty block, drawn as nothing.
        if (!font)
            LOG_ERROR("Text layout: no font is registered, the text is not laid out");
        else
            LOG_ERROR("Text layout: the font %s has no texture, the text is not laid out",
                      font->GetName().c_str());
        layout->bounds = cBoundingBox();
        return;
    }
    text = UpToTerminator(text);
    if (flags & kLayoutSingleLine)
        LayOutSingleLine(*font, layout, text);
    else
        LayOutLines(*font, rect, layout, text, flags);
}

f32 cGraphicsTextBase::MeasureLine(i32 fontId, std::u16string_view text) const
{
    auto found = m_fonts.find(fontId);
    // The same choice as in FindFont, without its log line.
    const cFontResource* font = found != m_fonts.end() ? found->second
                                : m_fonts.empty()      ? nullptr
                                                       : m_fonts.begin()->second;
    if (!font)
        return 0.0f;
    const std::vector<cFontGlyph>& glyphs = font->GetGlyphs();
    f32 width = 0.0f;
    for (char16_t c : UpToTerminator(text))
    {
        if (IsBlank(c))
            width += f32(font->GetSpaceWidth());
        else if (const cFontGlyph* g = IsLineBreak(c) ? nullptr : MeasuredGlyph(glyphs, c))
            width += GlyphWidth(*g, font->GetScale()) + g->spaceBefore + g->spaceAfter;
    }
    return width;
}

void cGraphicsTextBase::LayOutSingleLine(const cFontResource& font, cTextLayout* layout,
                                         std::u16string_view text)
{
    const f32 lineHeight = f32(font.GetMaxHeight()) * font.GetScale();
    cQuadWriter writer(font, layout, lineHeight, true);
    f32 x = 0.0f;
    for (char16_t c : text)
    {
        // Unlike in the wrapped layout, a tab or line break is looked up as a glyph here.
        if (c == u' ')
            x += f32(font.GetSpaceWidth());
        else if (writer.HasGlyph(c))
            writer.Put(c, x, 0.0f);
    }
    if (writer.Overflowed())
        LogOverflow(*layout);
    layout->bounds.min = cVector3d(0.0f, 0.0f, 0.0f);
    // Negative spacing can leave the pen left of 0; the box then has width 0 instead of turning
    // inside out.
    layout->bounds.max = cVector3d(x > 0.0f ? x : 0.0f, lineHeight, 0.0f);
}

// Works in three passes: split into measured tokens, wrap them into lines, write the quads.
// Writing has to wait, because the first line's height depends on the number of lines and a line's
// start on its final width.
void cGraphicsTextBase::LayOutLines(const cFontResource& font, const i32 rect[4], cTextLayout* layout,
                                    std::u16string_view text, u32 flags)
{
    const std::vector<cFontGlyph>& glyphs = font.GetGlyphs();
    const f32 scale = font.GetScale();
    const f32 lineHeight = f32(font.GetMaxHeight()) * scale;
    // Only the width limits the layout; lines may run past the rectangle's height.
    const f32 limit = f32(i64(rect[2]) - i64(rect[0]));
    const bool cut = (flags & kLayoutCut) != 0;
    layout->lineHeight = lineHeight;

    // Tokens: each line break alone, runs of blanks, runs of anything else.
    std::vector<sToken> tokens;
    for (size_t i = 0; i < text.size();)
    {
        sToken token;
        size_t end = i + 1;
        if (IsLineBreak(text[i]))
            token.isLineBreak = true;
        else if (IsBlank(text[i]))
        {
            token.isBlank = true;
            while (end < text.size() && IsBlank(text[end]))
                ++end;
            token.width = f32(i64(end - i) * font.GetSpaceWidth());
        }
        else
        {
            while (end < text.size() && !IsBlank(text[end]) && !IsLineBreak(text[end]))
                ++end;
            for (size_t k = i; k < end; ++k)
                if (const cFontGlyph* g = MeasuredGlyph(glyphs, text[k]))
                    token.width += GlyphWidth(*g, scale) + g->spaceBefore + g->spaceAfter;
        }
        token.text = text.substr(i, end - i);
        tokens.push_back(token);
        i = end;
    }

    std::vector<sLine> lines(1);
    auto addEllipsis = [&lines]()
    {
        // The dots carry no width, so the line's alignment leaves them out, though the pen moves
        // over them when the quads are written.
        sToken dots;
        dots.text = u"...";
        lines.back().tokens.push_back(dots);
    };
    for (const sToken& token : tokens)
    {
        if (token.isLineBreak)
        {
            // Cut text is a single line: the first break ends it.
            if (cut)
            {
                addEllipsis();
                break;
            }
            lines.emplace_back();
            continue;
        }
        bool waiting = true;
        bool ended = false;
        while (waiting)
        {
            sLine& line = lines.back();
            waiting = false;
            // With a limit of 100, a word of 60, a blank of 3 and a word of 40: 63 fits, 103 does
            // not, so the second word goes round again and lands on a new line. A sum equal to the
            // limit does not fit either.
            if (line.width + token.width < limit)
            {
                line.tokens.push_back(token);
                line.width += token.width;
                break;
            }
            // A token too wide for an empty line stays on it, or it would be moved on for ever. On
            // a line already in use, a word waits for the next line, while a blank is dropped, so
            // the next line does not start with it.
            if (line.width == 0.0f)
            {
                line.tokens.push_back(token);
                line.width += token.width;
            }
            else
                waiting = !token.isBlank;
            if (cut)
            {
                addEllipsis();
                ended = true;
                break;
            }
            lines.emplace_back();
        }
        if (ended)
            break;
    }

    cQuadWriter writer(font, layout, lineHeight, false);
    // The first line is the highest: three lines of height 20 have their bases at 40, 20 and 0, in
    // a box 60 high.
    f32 y = f32(lines.size() - 1) * lineHeight;
    f32 minX = cBoundingBox::kLargest;
    f32 maxX = 0.0f;
    for (const sLine& line : lines)
    {
        f32 x = 0.0f;
        if (layout->alignment & kAlignRight)
            x = limit - line.width;
        else if (layout->alignment & kAlignCenter)
            x = (limit - line.width) * 0.5f;
        minX = std::min(minX, x);
        for (const sToken& token : line.tokens)
        {
            if (token.isBlank)
            {
                x += token.width;
                continue;
            }
            for (char16_t c : token.text)
                if (writer.HasGlyph(c))
                    writer.Put(c, x, y);
        }
        maxX = std::max(maxX, x);
        y -= lineHeight;
    }
    if (writer.Overflowed())
        LogOverflow(*layout);
    layout->bounds.min = cVector3d(minX, 0.0f, 0.0f);
    layout->bounds.max = cVector3d(maxX, f32(lines.size()) * lineHeight, 0.0f);
}

void cGraphicsTextBase::ApplyAlignment(const cTextLayout& layout)
{
    const i32 a = layout.alignment;
    // Without these bits the block stays where the layout put it, and the world matrix is left
    // alone.
    if ((a & (kAlignRight | kAlignCenter | kAlignVerticalMask)) == 0)
        return;
    const i32 left = m_textRect[0];
    const i32 top = m_textRect[1];
    const i32 right = m_textRect[2];
    const i32 bottom = m_textRect[3];
    const cVector3d& mn = layout.bounds.min;
    const cVector3d& mx = layout.bounds.max;
    f32 dx = 0.0f;
    // Lines wrapped in this same rectangle are already in place: in a width of 200, a centred line
    // of 100 starts at 50, and (200 - 100) * 0.5 - 50 = 0. A single line starts at 0 and gets the
    // full shift of 50.
    if ((a & 3) == kAlignRight)
        dx = f32(right) - mx.x;
    else if ((a & 3) == kAlignCenter)
        dx = (f32(right - left) - (mx.x - mn.x)) * 0.5f - mn.x;
    f32 dy = 0.0f;
    // The top is the rectangle's larger y: in 0 to 100, a block 20 high moves up by 80, or by 50 -
    // 10 = 40 for the middle.
    if ((a & kAlignVerticalMask) == kAlignTop)
        dy = f32(bottom) - (mx.y - mn.y);
    else if ((a & kAlignVerticalMask) == kAlignMiddle)
        dy = f32((bottom - top) / 2) - mx.y * 0.5f;
    // The moved matrix stays set after the draw; cTextController::Render sets its own before each
    // text.
    const cMatrix world = cMatrix(cVector3d(dx, dy, 0.0f)) * GetRenderState().world;
    cGraphics::GetInstance()->SetWorldMatrix(world);
}

void cGraphicsTextBase::DrawText(const cTextLayout& layout, const f32 color[4])
{
    cTexture* texture = layout.font ? layout.font->GetTexture() : nullptr;
    if (!texture || layout.vertexCount <= 0 || !layout.vertices)
        return;
    m_vertexBuffer.SetVertices(layout.vertices, u32(layout.vertexCount));
    ApplyAlignment(layout);
    texture->Bind(0);
    Draw(color);
}

void cGraphicsTextBase::DrawFormatted(const f32 color[4], i32 alignment, const char16_t* format, ...)
{
    if (m_currentFont < 0)
        return;
    va_list arguments;
    va_start(arguments, format);
    const std::u16string text = FormatWide(kFormatUnits - 1, format, arguments);
    va_end(arguments);

    // Six vertices per unit where a letter takes four, so this layout cannot run out of storage.
    m_vertexBuffer.Resize(u32(text.size()) * 6);
    sTextVertex* vertices = static_cast<sTextVertex*>(m_vertexBuffer.Lock(0, 0, true));
    if (!vertices)
        return;
    cTextLayout layout;
    layout.vertices = vertices;
    layout.vertexCapacity = u32(text.size()) * 6;
    layout.alignment = alignment;
    BuildText(m_currentFont, m_textRect, &layout, text, kLayoutSingleLine);
    m_vertexBuffer.Unlock();
    // Draw counts its quads from the buffer, so it is shrunk to what was written: two letters and
    // a space reserve 18 vertices and keep 8.
    m_vertexBuffer.Resize(u32(layout.vertexCount));
    cTexture* texture = layout.font ? layout.font->GetTexture() : nullptr;
    if (!texture || layout.vertexCount <= 0)
        return;
    ApplyAlignment(layout);
    texture->Bind(0);
    Draw(color);
}
