#pragma once

#include "engine/core/Types.h"
#include "engine/graphics/cVertexBuffer.h"
#include "engine/text/cTextLayout.h"

#include <map>
#include <string_view>

class cFontResource;

// The text renderer: fonts by integer id, the rectangle that laid-out blocks are aligned in, and
// the one vertex buffer every text is drawn from. A text becomes one quad per letter at the full
// line height, drawn over the device's shared quad indices with one indexed draw (per 16384 quads).
class cGraphicsTextBase
{
public:
    // DrawFormatted stops at this many UTF-16 units, terminator included.
    static constexpr size_t kFormatUnits = 1000;

    cGraphicsTextBase();
    virtual void Draw(const f32 color[4]) = 0;
    // Gives back the fonts' references.
    virtual ~cGraphicsTextBase();

    // The font gains a reference; one stored under the id before loses its own. Null removes the id.
    void SetFont(i32 id, cFontResource* font);
    cFontResource* GetFont(i32 id) const;
    size_t GetFontCount() const { return m_fonts.size(); }
    // -1 when the id has no font.
    void SelectFont(i32 id);
    i32 GetCurrentFont() const { return m_currentFont; }

    void SetTextRect(const i32 rect[4]);
    const i32* GetTextRect() const { return m_textRect; }

    // Lays the text out (up to its end or a 0 unit) into layout.vertices: the font of the id, else
    // the smallest id with a log line; with no font or a font without texture nothing is laid out
    // and the bounds are empty. Flags are eTextLayoutFlags.
    void BuildText(i32 fontId, const i32 rect[4], cTextLayout* layout, std::u16string_view text, u32 flags);
    // The width a multi-line layout gives the text when it stays on one line (blanks and letters
    // measured as BuildText measures them); it stays on one line in a rectangle wider than this. 0
    // without the font of the id (nor a fallback).
    f32 MeasureLine(i32 fontId, std::u16string_view text) const;
    // Moves the world matrix by the block's offset inside the text rectangle.
    void ApplyAlignment(const cTextLayout& layout);
    // Copies the layout's vertices into the renderer's buffer, aligns, binds the font's texture and
    // draws. Nothing without a font texture or vertices.
    void DrawText(const cTextLayout& layout, const f32 color[4]);
    // One line in the current font, formatted through FormatWide (%s takes UTF-8); nothing without a
    // current font.
    void DrawFormatted(const f32 color[4], i32 alignment, const char16_t* format, ...);

    cVertexBuffer& GetVertexBuffer() { return m_vertexBuffer; }

private:
    cFontResource* FindFont(i32 id) const;
    void LayOutLines(const cFontResource& font, const i32 rect[4], cTextLayout* layout,
                     std::u16string_view text, u32 flags);
    void LayOutSingleLine(const cFontResource& font, cTextLayout* layout, std::u16string_view text);

    std::map<i32, cFontResource*> m_fonts;
    i32 m_currentFont = -1;
    i32 m_textRect[4] = {0, 0, 0, 0};
    cVertexBuffer m_vertexBuffer;
};
