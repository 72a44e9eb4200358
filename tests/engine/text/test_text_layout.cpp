/*
 * Lays out short texts in the small test font and compares quads, bounds and draw calls with
 * values worked out by hand from its glyph table. Build() gives BuildText() an sLaidOut whose
 * storage has guard vertices behind it, and the tests read the vertices back from there. The
 * drawing tests pass such layouts to DrawText() and inspect the calls kept by the recording
 * device. Registered fonts, the selected font, the text rectangle and the world matrix are shared
 * state, so they must be set before the call that depends on them.
 */
#include "engine/graphics/cDebugManager.h"
#include "engine/graphics/cGraphics.h"
#include "engine/graphics/sRenderState.h"
#include "engine/text/TextFixture.h"
#include "engine/text/cGraphicsText.h"
#include "engine/text/cTextLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::RecordedCall;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

namespace
{
// A layout over storage of its own, with guard vertices behind the capacity.
struct sLaidOut
{
    std::vector<sTextVertex> storage;
    // Its vertex pointer leads into storage. Returning the struct by value is fine because a moved
    // vector keeps its buffer, but a copy would still point at the vertices of the original.
    cTextLayout layout;
    u32 capacity = 0;

    explicit sLaidOut(u32 capacityVertices, i32 alignment = 0)
        : storage(capacityVertices + 16), capacity(capacityVertices)
    {
        // The marker value goes into the usable vertices as well as the 16 guards, so a quad that
        // was never written reads as -7 instead of a plausible 0.
        for (sTextVertex& v : storage)
            v = {-7.0f, -7.0f, -7.0f, -7.0f, -7.0f};
        layout.vertices = storage.data();
        layout.vertexCapacity = capacityVertices;
        layout.alignment = alignment;
    }
    // Quad q's first (lower left) vertex.
    const sTextVertex& Quad(int q) const { return storage[size_t(q) * 4]; }
    bool GuardsIntact() const
    {
        for (size_t i = capacity; i < storage.size(); ++i)
            if (storage[i].x != -7.0f)
                return false;
        return true;
    }
};

class TextLayoutTest : public TextFixture
{
protected:
    // The base must run first: it creates the data folder and the device that mounting needs, and
    // it destroys the old singletons, so the text pointer can be fetched only afterwards.
    void SetUp() override
    {
        TextFixture::SetUp();
        MountSmallFont();
        text = cGraphicsText::GetInstance();
    }

    // Lays out into storage of 6 per unit plus 12, in a rectangle width wide and 100 high.
    sLaidOut Build(const std::u16string& s, i32 width, i32 alignment = 0, u32 flags = 0, i32 fontId = 0)
    {
        sLaidOut out(TextVertexCapacity(s.size()), alignment);
        const i32 rect[4] = {0, 0, width, 100};
        text->BuildText(fontId, rect, &out.layout, s, flags);
        // Checked here so that every test using Build() also notices a write beyond the capacity.
        EXPECT_TRUE(out.GuardsIntact());
        return out;
    }

    cGraphicsText* text = nullptr;
};
} // namespace

TEST_F(TextLayoutTest, MultiLineCases)
{
    // Positions follow from the widths. "AB" is 12 + 8 = 20 wide, so right alignment in 100 shifts
    // it by 80: the quads start at 80 + 1 and 80 + 12. "AAA" is 36 wide in 20, so the shift is
    // -16, the first quad starts at -15 and the third at -16 + 24 + 1 = 9. "AA AA" takes 24 + 4 +
    // 24 = 52 and so fits in 53.
    const struct
    {
        const char* what;
        std::u16string text;
        i32 width;
        i32 alignment;
        // With kLayoutCut and a width of 30, the first word and its blank reach 28 and the dots,
        // each 2 wide, start at 28, 30 and 32. Right alignment leaves the dots out of the line's
        // width: the shift is 30 - 28 = 2, and the last dot starts at 34.
        u32 flags;
        int vertices;
        int lines;
        // First quad's left edge and base; the last quad's left edge.
        f32 firstX, firstY, lastX;
    } cases[] = {
        // 'A' is 1 + 10 + 1: its quad starts 1 after the pen.
        {"one word", u"AB", 100, 0, 0, 8, 1, 1, 0, 12},
        {"right aligned", u"AB", 100, 1, 0, 8, 1, 81, 0, 92},
        {"centred", u"AB", 100, 2, 0, 8, 1, 41, 0, 52},
        // The word that did not fit still opens a new line after it.
        {"over-wide word alone, right aligned from below 0", u"AAA", 20, 1, 0, 12, 2, -15, 16, 9},
        {"CR LF gives three lines", u"A\r\nB", 100, 0, 0, 8, 3, 1, 32, 0},
        {"wraps at the strict limit", u"AA AA", 28, 0, 0, 16, 2, 1, 16, 13},
        {"fits below the limit", u"AA AA", 53, 0, 0, 16, 1, 1, 0, 41},
        {"trailing blank dropped", u"AA AA", 26, 0, 0, 16, 2, 1, 16, 13},
        {"leading blank after a break kept", u"A\n A", 100, 0, 0, 8, 2, 1, 16, 5},
        {"cut: first line and three dots", u"AA AA", 30, 0, kLayoutCut, 20, 1, 1, 0, 32},
        {"cut: dots beyond the limit when right aligned", u"AA AA", 30, 1, kLayoutCut, 20, 1, 3, 0, 34},
        {"cut at a line break", u"A\nB", 100, 0, kLayoutCut, 16, 1, 1, 0, 16},
        {"letters beyond the table are skipped", u"A\u4E00B", 100, 0, 0, 8, 1, 1, 0, 12},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const sLaidOut out = Build(c.text, c.width, c.alignment, c.flags);
        ASSERT_EQ(out.layout.vertexCount, c.vertices);
        EXPECT_EQ(out.layout.font, m_small.Get());
        EXPECT_EQ(out.layout.lineHeight, 16.0f);
        EXPECT_EQ(out.layout.bounds.max.y, 16.0f * f32(c.lines));
        EXPECT_FLOAT_EQ(out.Quad(0).x, c.firstX);
        // Y grows upwards and the last line stands at 0, so the first line's base is 16 * (lines -
        // 1): 32 for three lines.
        EXPECT_FLOAT_EQ(out.Quad(0).y, c.firstY);
        EXPECT_FLOAT_EQ(out.Quad(c.vertices / 4 - 1).x, c.lastX);
    }
}

TEST_F(TextLayoutTest, QuadsSpanTheLineAndTheTwoLowerEdgeRules)
{
    const sLaidOut multi = Build(u"B", 100);
    const sLaidOut single = Build(u"B", 100, 0, kLayoutSingleLine);
    for (const sLaidOut* out : {&multi, &single})
    {
        // Vertex 0 is the lower left corner, 1 the upper left, and 2 lies on the right edge.
        const sTextVertex* v = out->storage.data();
        EXPECT_EQ(v[0].y, 0.0f);
        EXPECT_EQ(v[1].y, 16.0f);
        EXPECT_FLOAT_EQ(v[0].u, 10.0f / 64.0f);
        EXPECT_FLOAT_EQ(v[2].u, 18.0f / 64.0f);
        EXPECT_FLOAT_EQ(v[1].v, 0.0f);
        EXPECT_FLOAT_EQ(v[2].x - v[1].x, 8.0f);
    }
    // The multi-line layout samples one texel row below the glyph's bottom edge of 16, the
    // single-line layout stops at the edge itself.
    EXPECT_FLOAT_EQ(multi.storage[0].v, 17.0f / 32.0f);
    EXPECT_FLOAT_EQ(single.storage[0].v, 16.0f / 32.0f);
    // The short '.' still spans the whole line height.
    const sLaidOut dot = Build(u".", 100);
    EXPECT_EQ(dot.storage[1].y - dot.storage[0].y, 16.0f);
}

TEST_F(TextLayoutTest, EmptyTextHasOneEmptyLine)
{
    const sLaidOut left = Build(u"", 100);
    EXPECT_EQ(left.layout.vertexCount, 0);
    EXPECT_EQ(left.layout.bounds.min.x, 0.0f);
    EXPECT_EQ(left.layout.bounds.max.x, 0.0f);
    EXPECT_EQ(left.layout.bounds.max.y, 16.0f);
    const sLaidOut right = Build(u"", 100, 1);
    // A line of no width is still aligned, so both ends of the bounds land on the right edge.
    EXPECT_EQ(right.layout.bounds.min.x, 100.0f);
    EXPECT_EQ(right.layout.bounds.max.x, 100.0f);
}

TEST_F(TextLayoutTest, SingleLineSpacesTabsAndBounds)
{
    // A (12), two spaces (8), A, a trailing space: the pen ends at 36; the tab is an empty glyph.
    const sLaidOut out = Build(u"A  A ", 10, 1, kLayoutSingleLine);
    EXPECT_EQ(out.layout.vertexCount, 8);
    // The second letter's quad starts at 12 + 2 * 4 + 1 = 21; the blanks move the pen but give no
    // quads.
    EXPECT_FLOAT_EQ(out.Quad(1).x, 21.0f); // no alignment or wrapping in single-line layouts
    EXPECT_EQ(out.layout.bounds.max.x, 36.0f);
    EXPECT_EQ(out.layout.bounds.max.y, 16.0f);
    EXPECT_EQ(out.layout.lineHeight, 0.0f);
    // The tab's record has an empty rectangle, yet it still yields a quad of width 0, so three
    // units give 12 vertices.
    EXPECT_EQ(Build(u"A\tA", 100, 0, kLayoutSingleLine).layout.vertexCount, 12);
    EXPECT_EQ(Build(u"A\nA", 100, 0, kLayoutSingleLine).layout.vertexCount, 12); // so is the line feed
}

TEST_F(TextLayoutTest, AccentedTextGivesFourVerticesPerLetter)
{
    const std::u16string text = u"B\u00E9B \u00E9\u00E9 A";
    const sLaidOut out = Build(text, 1000);
    // Seven units, one of them a blank, leave six letters. Storage index 4 is the first vertex of
    // the second quad, the accented letter whose rectangle starts at 30.
    EXPECT_EQ(out.layout.vertexCount, 4 * 6);
    EXPECT_FLOAT_EQ(out.storage[4].u, 30.0f / 64.0f);
}

TEST_F(TextLayoutTest, ScaleAppliesToWidthsAndHeightOnly)
{
    cResourceHandle<cFontResource> tall("tall");
    text->SetFont(5, tall.Get());
    const sLaidOut out = Build(u"A A", 1000, 0, 0, 5);
    // The glyph is 10 by 20 and the scale 2, so the line is 40 high and the letter 20 wide; the
    // next one starts at 20 + 2.
    EXPECT_EQ(out.layout.lineHeight, 40.0f);
    EXPECT_FLOAT_EQ(out.storage[2].x, 20.0f);
    EXPECT_FLOAT_EQ(out.Quad(1).x, 22.0f); // space 2, not scaled
}

TEST_F(TextLayoutTest, StorageIsNeverOverrun)
{
    // "a\n" cut needs 4 + 12 vertices: more than 6 per unit.
    sLaidOut tight(12);
    const i32 rect[4] = {0, 0, 100, 100};
    CaptureStderr();
    text->BuildText(0, rect, &tight.layout, u"A\n", kLayoutCut);
    EXPECT_NE(GetCapturedStderr().find("not enough"), std::string::npos);
    EXPECT_LE(tight.layout.vertexCount, 12);
    EXPECT_TRUE(tight.GuardsIntact());
    // The capacity callers reserve holds it all.
    EXPECT_EQ(Build(u"A\n", 100, 0, kLayoutCut).layout.vertexCount, 16);
    EXPECT_EQ(Build(u"A", 5, 0, kLayoutCut).layout.vertexCount, 16);
}

TEST_F(TextLayoutTest, MissingFontFallsBackToTheSmallestIdAndLogsEachTime)
{
    cResourceHandle<cFontResource> tall("tall");
    text->SetFont(3, tall.Get());
    CaptureStderr();
    const sLaidOut first = Build(u"A", 100, 0, 0, 7);
    const sLaidOut second = Build(u"A", 100, 0, 0, 7);
    const std::string log = GetCapturedStderr();
    // Id 7 is not registered; of the registered ids 0 and 3 the smaller one is used.
    EXPECT_EQ(first.layout.font, m_small.Get());
    EXPECT_EQ(second.layout.vertexCount, 4);
    size_t count = 0;
    for (size_t at = log.find("Font : 7 , wasn't found"); at != std::string::npos;
         at = log.find("Font : 7 , wasn't found", at + 1))
        ++count;
    EXPECT_EQ(count, 2u);
}

TEST_F(TextLayoutTest, NoFontOrNoTextureLaysOutNothing)
{
    cResourceHandle<cFontResource> blind("blind");
    ASSERT_TRUE(blind);
    EXPECT_EQ(blind->GetTexture(), nullptr);
    text->SetFont(2, blind.Get());
    CaptureStderr();
    const sLaidOut noTexture = Build(u"AAA", 100, 0, 0, 2);
    EXPECT_NE(GetCapturedStderr().find("has no texture"), std::string::npos);
    EXPECT_EQ(noTexture.layout.vertexCount, 0);
    // Without a texture even the line height is missing from the bounds, whereas an empty text in
    // a working font keeps one line.
    EXPECT_TRUE(noTexture.layout.bounds.IsEmpty());

    // Registering null removes the id, so after these two calls no font is left to fall back to.
    text->SetFont(0, nullptr);
    text->SetFont(2, nullptr);
    EXPECT_EQ(text->GetFontCount(), 0u);
    CaptureStderr();
    const sLaidOut none = Build(u"AAA", 100);
    EXPECT_NE(GetCapturedStderr().find("no font is registered"), std::string::npos);
    EXPECT_EQ(none.layout.vertexCount, 0);
    EXPECT_EQ(none.layout.font, nullptr);
    EXPECT_TRUE(none.layout.bounds.IsEmpty());
    m_device->ClearCalls();
    const f32 white[4] = {1, 1, 1, 1};
    // This layout has a null font, and drawing it must be harmless and issue no call.
    text->DrawText(none.layout, white);
    text->DrawText(noTexture.layout, white);
    EXPECT_EQ(m_device->CountCalls(RecordedCall::Type::DrawIndexed), 0);
}

TEST_F(TextLayoutTest, AlignmentOffsets)
{
    // The text is 20 by 16. Centring in the rectangle from 10 to 110 gives (100 - 20) * 0.5 = 40,
    // without adding the left edge of 10. Alignment 4 moves the text to the top, 767 - 16 = 751,
    // and 12 centres it vertically at 383 - 8 = 375.
    const struct
    {
        i32 alignment;
        i32 rect[4];
        f32 dx, dy;
    } cases[] = {
        {0, {0, 0, 100, 767}, 0, 0},
        {1, {0, 0, 100, 767}, 100 - 20, 0},
        {2, {10, 0, 110, 767}, (100 - 20) * 0.5f, 0},
        {4, {0, 0, 100, 767}, 0, 767 - 16},
        {12, {0, 0, 100, 767}, 0, 383 - 8}, // integer half of 767
        {8, {0, 0, 100, 767}, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.alignment);
        cTextLayout layout;
        layout.alignment = c.alignment;
        layout.bounds.min = cVector3d(0, 0, 0);
        layout.bounds.max = cVector3d(20, 16, 0);
        text->SetTextRect(c.rect);
        // A translation other than zero shows that the offset is added to the current world matrix
        // rather than replacing it, and that z is left alone.
        cGraphics::GetInstance()->SetWorldMatrix(cMatrix(cVector3d(5, 6, 7)));
        text->ApplyAlignment(layout);
        const cMatrix& world = GetRenderState().world;
        EXPECT_FLOAT_EQ(world.m[3][0], 5 + c.dx);
        EXPECT_FLOAT_EQ(world.m[3][1], 6 + c.dy);
        EXPECT_FLOAT_EQ(world.m[3][2], 7);
    }
}

TEST_F(TextLayoutTest, DrawTextIsOneDrawPer16384Quads)
{
    const f32 color[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    const sLaidOut small = Build(u"AB", 100);
    m_device->ClearCalls();
    text->DrawText(small.layout, color);
    std::vector<RecordedCall> draws = m_device->GetDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].triangleCount, 4u);
    EXPECT_NE(draws[0].textures[0], platform::kNoTexture);
    // The colour is packed as alpha, red, green, blue. Green 0.5 * 255 = 127.5 is cut to 127,
    // which is 0x7F.
    EXPECT_EQ(m_device->GetRenderState(platform::RenderState::TextureFactor), 0xFFFF7F00u);
    EXPECT_EQ(m_device->GetTextureStageState(0, platform::TextureStageState::ColorArg2),
              platform::TextureArgTFactor);
    EXPECT_EQ(GetRenderState().drawCallCount, 0); // text is not counted

    // An unfiltered device draws letters filtered anyway, and goes back to its setting after.
    cGraphics::GetInstance()->SetDefaultTextureFilter(platform::TextureFilterNone);
    m_device->ClearCalls();
    text->DrawText(small.layout, color);
    std::vector<u32> filters;
    for (const RecordedCall& call : m_device->GetCalls())
        if (call.type == RecordedCall::Type::SamplerState && call.index == 0)
            filters.push_back(call.value);
    // Two filter states of sampler 0 are set to linear, and then both go back to none.
    EXPECT_EQ(filters, (std::vector<u32>{platform::TextureFilterLinear, platform::TextureFilterLinear,
                                         platform::TextureFilterNone, platform::TextureFilterNone}));
    cGraphics::GetInstance()->SetDefaultTextureFilter(platform::TextureFilterLinear);

    // 16384 quads use 65536 vertices, exactly what a 16-bit index can reach. The remaining 3616
    // quads go into a second draw whose base vertex is 65536. The single-line flag keeps the text
    // from being wrapped.
    const std::u16string many(20000, u'B');
    const sLaidOut big = Build(many, 1 << 30, 0, kLayoutSingleLine);
    ASSERT_EQ(big.layout.vertexCount, 80000);
    m_device->ClearCalls();
    text->DrawText(big.layout, color);
    draws = m_device->GetDraws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].baseVertex, 0);
    EXPECT_EQ(draws[0].triangleCount, 2u * 16384u);
    EXPECT_EQ(draws[1].baseVertex, 4 * 16384);
    EXPECT_EQ(draws[1].triangleCount, 2u * (20000u - 16384u));
}

TEST_F(TextLayoutTest, DrawFormattedAndTheStatisticsLine)
{
    const f32 white[4] = {1, 1, 1, 1};
    // Selecting an id that is not registered leaves no current font, and DrawFormatted() then
    // draws nothing.
    text->SelectFont(9);
    EXPECT_EQ(text->GetCurrentFont(), -1);
    m_device->ClearCalls();
    text->DrawFormatted(white, 0, u"AB");
    EXPECT_EQ(m_device->CountCalls(RecordedCall::Type::DrawIndexed), 0);

    text->SelectFont(0);
    // The format is UTF-16, but the %s argument is a narrow string. Three units give three quads
    // of two triangles each.
    text->DrawFormatted(white, 0, u"%s%d%c", "A", 7, 'B');
    std::vector<RecordedCall> draws = m_device->GetDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].triangleCount, 6u); // '7' is an empty record of the table: a quad of width 0

    // Stops at 999 units.
    const std::string longText(5000, 'A');
    m_device->ClearCalls();
    text->DrawFormatted(white, 0, u"%s", longText.c_str());
    draws = m_device->GetDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].triangleCount, 2u * 999u);

    // The statistics line: font 0, drawn top-aligned in the text rectangle.
    const i32 screen[4] = {0, 0, 1024, 768};
    text->SetTextRect(screen);
    // Clears the selection, so that the font 0 found below must have been selected by debug.Draw()
    // itself.
    text->SelectFont(-1);
    cDebugManager debug(1024, 768, 1, 2000, cVector3d(0, 0, 0));
    m_device->ClearCalls();
    debug.Draw();
    draws = m_device->GetDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(text->GetCurrentFont(), 0);
    // Top alignment moves the line up by the rectangle's height less one line: 768 - 16 = 752.
    EXPECT_EQ(GetRenderState().world.m[3][1], 768.0f - 16.0f);
    EXPECT_EQ(debug.GetFrameCount(), 1);
}
