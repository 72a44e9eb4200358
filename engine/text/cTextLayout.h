#pragma once

#include "engine/core/Types.h"
#include "engine/math/cBoundingBox.h"

class cFontResource;

// One glyph corner as the text renderer writes it: position and one pair of texture coordinates
// (XYZ | TEX1, 20 bytes).
struct sTextVertex
{
    f32 x, y, z, u, v;
};
static_assert(sizeof(sTextVertex) == 20, "text vertices are 20 bytes");

// Alignment flags of a layout (whole block and per line) and the layout flags of BuildText.
enum eTextAlignment : i32
{
    kAlignRight = 1,
    kAlignCenter = 2, // horizontally, when kAlignRight is clear
    kAlignTop = 4,    // the block's upper edge meets the rectangle's bottom value (y up)
    kAlignVerticalMask = 12,
    kAlignMiddle = 12, // centred vertically
};
enum eTextLayoutFlags : u32
{
    kLayoutCut = 0x10,        // one line, ended by "..." where it is cut
    kLayoutSingleLine = 0x40, // no wrapping and no per-line alignment; only ' ' is a space
};

// One laid-out text: the caller owns the vertex storage and says how many vertices it holds;
// BuildText writes 4 vertices per glyph from its start and never past the capacity.
class cTextLayout
{
public:
    // The font actually used (after the fallback); null when there was none.
    cFontResource* font = nullptr;
    sTextVertex* vertices = nullptr;
    u32 vertexCapacity = 0;
    // Min and max corner of the laid-out block; empty when nothing could be laid out.
    cBoundingBox bounds;
    // BuildText adds to it, so callers set it to 0 first.
    i32 vertexCount = 0;
    // Written by multi-line layouts only.
    f32 lineHeight = 0.0f;
    // eTextAlignment flags, set by the caller.
    i32 alignment = 0;
};

// Vertices a caller reserves for a text of that many UTF-16 units: 6 per unit (more than the 4 a
// glyph needs) and 12 for the three dots a cut adds, which short texts would otherwise overrun.
constexpr u32 TextVertexCapacity(size_t units)
{
    return u32(units) * 6 + 12;
}
