/*
 * Checks how VertexLayout works out a vertex's stride and component offsets from either of its two
 * sources, an FVF code or the bytes of a vertex declaration. The FVF half compares a table of
 * codes with layouts worked out by hand, then feeds in codes that must be refused. The declaration
 * half packs elements into bytes with Declaration, parses them with FromDeclaration, and looks at
 * strides, absent components, the end marker and bad input. Both halves expect an absent component
 * to report N instead of a usable offset.
 */
#include "platform/VertexFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
using namespace platform;

// Zero cannot mark an absent component, because the position usually sits at offset 0.
constexpr std::uint32_t N = kComponentNotPresent;

// One row is an FVF code and the layout it must give, with offsets in bytes from the start of the
// vertex and N for what the format lacks. tex0Count is the number of floats in coordinate set 0,
// or 0 when there is no such set.
struct FvfCase
{
    std::uint32_t fvf;
    std::uint32_t stride;
    std::uint32_t position, weights, normal, psize, diffuse, specular, tex0, tex1;
    int tex0Count;
};

TEST(VertexFormat, FvfSizesAndOffsets)
{
    // Components are packed without gaps in the order of the offset fields above, so each offset
    // is the sum of the sizes before it. For 0x142 that is 12 bytes of position, 4 of colour at 12
    // and 8 of coordinates at 16, 24 in all. With FvfXyzB3 the packed UByte4 takes the place of
    // the third weight, so the normal starts at 12 + 3 * 4 = 24, not 28.
    const FvfCase cases[] = {
        // XYZ | DIFFUSE | TEX1: the engine's sprite vertex.
        {0x142, 24, 0, N, N, N, 12, N, 16, N, 2},
        // XYZ | TEX1: text and render-target quads.
        {0x102, 20, 0, N, N, N, N, N, 12, N, 2},
        {FvfXyz, 12, 0, N, N, N, N, N, N, N, 0},
        {FvfXyzRhw | FvfDiffuse, 20, 0, N, N, N, 16, N, N, N, 0},
        {FvfXyz | FvfNormal | 0x100, 32, 0, N, 12, N, N, N, 24, N, 2},
        {FvfXyz | FvfNormal | FvfPSize | FvfDiffuse | FvfSpecular | 0x200, 52, 0, N, 12, 24, 28, 32, 36, 44,
         2},
        {FvfXyzB1 | FvfNormal, 28, 0, 12, 16, N, N, N, N, N, 0},
        {FvfXyzB5 | FvfDiffuse, 36, 0, 12, N, N, 32, N, N, N, 0},
        {FvfXyzB3 | FvfLastBetaUByte4 | FvfNormal, 36, 0, 12, 24, N, N, N, N, N, 0},
        {FvfXyzW, 16, 0, N, N, N, N, N, N, N, 0},
        // Per-set coordinate sizes: set 0 has 3 floats, set 1 has 1.
        {FvfXyz | 0x200 | FvfTexCoordSizeBits(FvfTexCoordSize3, 0) | FvfTexCoordSizeBits(FvfTexCoordSize1, 1),
         28, 0, N, N, N, N, N, 12, 24, 3},
        {FvfXyz | 0x100 | FvfTexCoordSizeBits(FvfTexCoordSize4, 0), 28, 0, N, N, N, N, N, 12, N, 4},
    };
    for (const FvfCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "fvf 0x" << std::hex << c.fvf);
        const VertexLayout l = VertexLayout::FromFvf(c.fvf);
        EXPECT_TRUE(l.IsValid());
        EXPECT_EQ(l.GetStride(), c.stride);
        EXPECT_EQ(l.GetPosition().offset, c.position);
        EXPECT_EQ(l.GetBlendWeights().offset, c.weights);
        EXPECT_EQ(l.GetNormal().offset, c.normal);
        EXPECT_EQ(l.GetPointSize().offset, c.psize);
        EXPECT_EQ(l.GetDiffuse().offset, c.diffuse);
        EXPECT_EQ(l.GetSpecular().offset, c.specular);
        EXPECT_EQ(l.GetTexCoord(0).offset, c.tex0);
        EXPECT_EQ(l.GetTexCoord(1).offset, c.tex1);
        EXPECT_EQ(l.GetTexCoord(0).count, c.tex0Count);
        // The lookup by usage must agree with the named getters, for absent components as well as
        // present ones.
        EXPECT_EQ(l.GetComponentOffset(DeclUsage::Normal), c.normal);
        EXPECT_EQ(l.GetComponentOffset(DeclUsage::Color, 0), c.diffuse);
        EXPECT_EQ(l.GetComponentOffset(DeclUsage::TexCoord, 1), c.tex1);
    }
    EXPECT_TRUE(VertexLayout::FromFvf(FvfXyzRhw).IsTransformed());
    EXPECT_FALSE(VertexLayout::FromFvf(FvfXyz).IsTransformed());
}

TEST(VertexFormat, FvfWithoutPositionIsInvalid)
{
    // The first four codes name no known position type. 0x902 does hold XYZ, but asks for 9
    // coordinate sets where an FVF allows 8, so it must fail on the count alone.
    for (std::uint32_t fvf : {0u, 0x140u, 0x4000u, 0x4004u, 0x902u /* nine coordinate sets */})
    {
        SCOPED_TRACE(fvf);
        const VertexLayout l = VertexLayout::FromFvf(fvf);
        EXPECT_FALSE(l.IsValid());
        // A refused code leaves stride 0 and no position offset, so there is no half-built layout
        // to use by mistake.
        EXPECT_EQ(l.GetStride(), 0u);
        EXPECT_EQ(l.GetComponentOffset(DeclUsage::Position), N);
    }
}

// Packs each element into 8 bytes: stream and offset low byte first, then type, method, usage and
// usage index. An offset of 12 becomes 0C 00. With terminate false the end marker is left out, so
// a test can append the elements to another list or let the data simply stop.
std::vector<std::uint8_t> Declaration(const std::vector<VertexElement>& elements, bool terminate = true)
{
    std::vector<std::uint8_t> bytes;
    auto put = [&](const VertexElement& e)
    {
        // Written byte by byte, so the result depends neither on the host's byte order nor on how
        // VertexElement is laid out in memory.
        const std::uint8_t b[8] = {
            static_cast<std::uint8_t>(e.stream & 0xFF), static_cast<std::uint8_t>(e.stream >> 8),
            static_cast<std::uint8_t>(e.offset & 0xFF), static_cast<std::uint8_t>(e.offset >> 8),
            static_cast<std::uint8_t>(e.type),          e.method,
            static_cast<std::uint8_t>(e.usage),         e.usageIndex};
        bytes.insert(bytes.end(), b, b + 8);
    };
    for (const VertexElement& e : elements)
        put(e);
    if (terminate)
        put(VertexElement{kDeclarationEndStream, 0, DeclType::Unused, 0, DeclUsage::Position, 0});
    return bytes;
}

TEST(VertexFormat, DeclarationPositionNormalTexCoordIs32Bytes)
{
    const auto bytes = Declaration({{0, 0, DeclType::Float3, 0, DeclUsage::Position, 0},
                                    {0, 12, DeclType::Float3, 0, DeclUsage::Normal, 0},
                                    {0, 24, DeclType::Float2, 0, DeclUsage::TexCoord, 0}});
    const VertexLayout l = VertexLayout::FromDeclaration(bytes.data(), bytes.size());
    ASSERT_TRUE(l.IsValid());
    EXPECT_EQ(l.GetStride(), 32u);
    EXPECT_EQ(l.GetComponentOffset(DeclUsage::Position), 0u);
    EXPECT_EQ(l.GetComponentOffset(DeclUsage::Normal), 12u);
    EXPECT_EQ(l.GetComponentOffset(DeclUsage::TexCoord, 0), 24u);
    EXPECT_EQ(l.GetTexCoord(0).count, 2);
    // Absent components have no offset at all, never the stride or a guessed place.
    EXPECT_EQ(l.GetComponentOffset(DeclUsage::Color, 0), N);
    EXPECT_EQ(l.GetComponentOffset(DeclUsage::TexCoord, 1), N);
    EXPECT_FALSE(l.GetDiffuse().IsPresent());
    EXPECT_EQ(l.GetFvf(), 0u);
}

TEST(VertexFormat, DeclarationStrideCountsEveryTypeAtItsOwnOffset)
{
    // The position takes 12 bytes, so each stride is 12 plus the size of the last type: Short4 is
    // four 16-bit values, 12 + 8 = 20, and Half2 is two, 12 + 4 = 16.
    struct Case
    {
        DeclType lastType;
        std::uint32_t stride;
    } cases[] = {
        {DeclType::Float1, 16}, {DeclType::Float2, 20}, {DeclType::Float3, 24}, {DeclType::Float4, 28},
        {DeclType::Color, 16},  {DeclType::UByte4, 16}, {DeclType::Short4, 20}, {DeclType::Half2, 16},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.lastType));
        const auto bytes = Declaration({{0, 0, DeclType::Float3, 0, DeclUsage::Position, 0},
                                        {0, 12, c.lastType, 0, DeclUsage::TexCoord, 2}});
        const VertexLayout l = VertexLayout::FromDeclaration(bytes.data(), bytes.size());
        EXPECT_EQ(l.GetStride(), c.stride);
        EXPECT_EQ(l.GetComponentOffset(DeclUsage::TexCoord, 2), 12u);
    }

    // Elements listed out of order, with a colour: the stride reaches the furthest element's end.
    const auto bytes = Declaration({{0, 16, DeclType::Float3, 0, DeclUsage::Position, 0},
                                    {0, 0, DeclType::Float4, 0, DeclUsage::BlendWeight, 0},
                                    {0, 28, DeclType::Color, 0, DeclUsage::Color, 0}});
    const VertexLayout l = VertexLayout::FromDeclaration(bytes.data(), bytes.size());
    // The elements end at 16 + 12 = 28, 0 + 16 = 16 and 28 + 4 = 32.
    EXPECT_EQ(l.GetStride(), 32u);
    EXPECT_EQ(l.GetComponentOffset(DeclUsage::Color, 0), 28u);
    EXPECT_EQ(l.GetDiffuse().type, DeclType::Color);
}

TEST(VertexFormat, DeclarationEndsAtMarkerOrData)
{
    const std::vector<VertexElement> elements = {{0, 0, DeclType::Float3, 0, DeclUsage::Position, 0},
                                                 {0, 12, DeclType::Color, 0, DeclUsage::Color, 0}};
    // Elements after the end marker are not part of the format.
    auto withTail = Declaration(elements);
    // Reading past the marker would add a normal at 16 and raise the stride to 32.
    const auto tail = Declaration({{0, 16, DeclType::Float4, 0, DeclUsage::Normal, 0}}, false);
    withTail.insert(withTail.end(), tail.begin(), tail.end());
    const VertexLayout marked = VertexLayout::FromDeclaration(withTail.data(), withTail.size());
    EXPECT_EQ(marked.GetStride(), 16u);
    EXPECT_EQ(marked.GetComponentOffset(DeclUsage::Normal), N);

    // Without a marker the data's end stops it; a partial element is ignored.
    auto unterminated = Declaration(elements, false);
    // This makes 17 bytes, two whole elements and one byte of a third, so reading a third would
    // run past the buffer.
    unterminated.push_back(0);
    const VertexLayout cut = VertexLayout::FromDeclaration(unterminated.data(), unterminated.size());
    EXPECT_EQ(cut.GetStride(), 16u);

    // The size is not zero, so the null pointer itself has to be the reason for the refusal.
    EXPECT_FALSE(VertexLayout::FromDeclaration(nullptr, 64).IsValid());
    // A type outside the list makes the whole layout unusable rather than half-read.
    const auto bad = Declaration({{0, 0, DeclType::Float3, 0, DeclUsage::Position, 0},
                                  {0, 12, static_cast<DeclType>(40), 0, DeclUsage::Normal, 0}});
    EXPECT_FALSE(VertexLayout::FromDeclaration(bad.data(), bad.size()).IsValid());
    // Another stream's elements do not widen stream 0.
    const auto twoStreams = Declaration({{0, 0, DeclType::Float3, 0, DeclUsage::Position, 0},
                                         {1, 0, DeclType::Float4, 0, DeclUsage::Normal, 0}});
    // Counting stream 1's Float4 would give a stride of 16.
    const VertexLayout s0 = VertexLayout::FromDeclaration(twoStreams.data(), twoStreams.size());
    EXPECT_EQ(s0.GetStride(), 12u);
    EXPECT_EQ(s0.GetComponentOffset(DeclUsage::Normal), N);
}
} // namespace
