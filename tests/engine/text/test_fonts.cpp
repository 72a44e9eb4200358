/*
 * Checks how a font's glyph table is built from XML, how it survives the trip through a compiled
 * block, and that a font loaded from a pack equals the one loaded from its list. Configured()
 * parses one element, Compiled() turns the font into bytes for ReadCompiled(), and
 * ExpectSameFont() compares the two ends. The XML and block tests work on bare font objects; the
 * resource tests need the mounted data folder of TextFixture because they go through the resource
 * manager.
 */
#include "engine/core/cByteWriter.h"
#include "engine/core/cFileStream.h"
#include "engine/core/cXmlDocument.h"
#include "engine/core/cXmlNode.h"
#include "engine/graphics/cTexture.h"
#include "engine/resources/cResourceSource.h"
#include "engine/text/TextFixture.h"
#include "engine/text/cFontResource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

namespace
{
// A font configured from one resource element.
std::unique_ptr<cFontResource> Configured(const std::string& element)
{
    // The element is wrapped in a root because Configure() is given the root's first child. The
    // document is destroyed on return, before the tests read the font.
    cXmlDocument document;
    EXPECT_TRUE(document.Parse("<resources>" + element + "</resources>"));
    auto font = std::make_unique<cFontResource>("f", cResourceSource());
    font->Configure(document.GetRoot().GetFirstChild());
    return font;
}

std::vector<u8> Compiled(const cFontResource& font)
{
    cByteWriter out;
    font.WriteCompiled(out);
    return out.GetBytes();
}

void ExpectSameFont(const cFontResource& a, const cFontResource& b)
{
    EXPECT_EQ(a.GetTextureName(), b.GetTextureName());
    EXPECT_EQ(a.GetMaxHeight(), b.GetMaxHeight());
    EXPECT_EQ(a.GetSpaceWidth(), b.GetSpaceWidth());
    EXPECT_EQ(a.GetScale(), b.GetScale());
    EXPECT_EQ(a.IsUpper(), b.IsUpper());
    // Must stop here on a mismatch, or the memcmp would read past the shorter table. The bytes are
    // compared, so the float fields have to match bit for bit.
    ASSERT_EQ(a.GetGlyphs().size(), b.GetGlyphs().size());
    EXPECT_EQ(0, std::memcmp(a.GetGlyphs().data(), b.GetGlyphs().data(),
                             a.GetGlyphs().size() * sizeof(cFontGlyph)));
}
} // namespace

TEST(FontXml, DefaultsAndTableRules)
{
    auto plain = Configured(R"(<resource name="f" type="font"><texture name="t"/></resource>)");
    EXPECT_EQ(plain->GetSpaceWidth(), 3);
    EXPECT_EQ(plain->GetScale(), 1.0f);
    EXPECT_FALSE(plain->IsUpper());
    // The table has 256 records even without a single symbol; a higher code makes it grow.
    EXPECT_EQ(plain->GetGlyphs().size(), 256u);
    EXPECT_EQ(plain->GetTextureName(), "t");

    auto font = Configured(R"(<resource name="f" type="font" space="7" scale="1.5" upper="true">
        <texture name="first"/><texture name="second"/>
        <symbol char="65" rect="5 10 20 30" left="1.5" right="2"/>
        <symbol char="66" rect="0 0 4 40"/>
        <symbol char="66" rect="1 2 3 4" left="0.5"/>
        <symbol char="300" rect="1 1 9 9"/>
        <other char="67" rect="0 0 100 100"/></resource>)");
    EXPECT_EQ(font->GetSpaceWidth(), 7);
    EXPECT_EQ(font->GetScale(), 1.5f);
    EXPECT_TRUE(font->IsUpper());
    // Of several texture elements the last one wins.
    EXPECT_EQ(font->GetTextureName(), "second");
    // Code 300 grows the table to 301; the later 'B' wins but its first height (40) still counts.
    ASSERT_EQ(font->GetGlyphs().size(), 301u);
    EXPECT_EQ(font->GetMaxHeight(), 40);
    const cFontGlyph& b = font->GetGlyphs()[66];
    EXPECT_EQ(b.left, 1);
    EXPECT_EQ(b.bottom, 4);
    EXPECT_EQ(b.spaceBefore, 0.5f);
    const cFontGlyph& a = font->GetGlyphs()[65];
    EXPECT_EQ(a.right, 20);
    EXPECT_EQ(a.spaceAfter, 2.0f);
    // Only symbol elements are read: had the other element counted, code 67 would exist and the
    // maximum height would be 100.
    EXPECT_FALSE(font->HasGlyph(67));

    // Height is bottom - top, not + 1.
    EXPECT_EQ(Configured(R"(<resource type="font"><symbol char="65" rect="5 10 20 30"/></resource>)")
                  ->GetMaxHeight(),
              20);
}

TEST(FontXml, BrokenSymbolsAreSkippedWithAWarning)
{
    // The codes -1 and 65536 lie just outside the range 0 to 65535. The twenty-digit number does
    // not fit in 64 bits either, so a conversion that wrapped could turn it into some valid code.
    const struct
    {
        const char* symbol;
        const char* warning;
    } cases[] = {
        {R"(<symbol rect="0 0 5 5"/>)", "without \"char\""},
        {R"(<symbol char="65"/>)", "without \"rect\""},
        {R"(<symbol char="-1" rect="0 0 5 5"/>)", "not a UTF-16 unit"},
        {R"(<symbol char="65536" rect="0 0 5 5"/>)", "not a UTF-16 unit"},
        {R"(<symbol char="99999999999999999999" rect="0 0 5 5"/>)", "not a UTF-16 unit"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.symbol);
        CaptureStderr();
        auto font = Configured(std::string(R"(<resource type="font">)") + c.symbol + "</resource>");
        const std::string log = GetCapturedStderr();
        EXPECT_NE(log.find(c.warning), std::string::npos) << log;
        // A skipped symbol leaves no trace: the table keeps its starting size and no height is
        // counted.
        EXPECT_EQ(font->GetGlyphs().size(), 256u);
        EXPECT_EQ(font->GetMaxHeight(), 0);
    }
    // The highest unit is still taken, and a rectangle that does not parse stays zero.
    auto top = Configured(R"(<resource type="font"><symbol char="65535" rect="x y"/></resource>)");
    // Code 65535 is an index, so the table needs 65536 records. Its rectangle stayed zero, and a
    // right edge of 0 means no glyph.
    EXPECT_EQ(top->GetGlyphs().size(), 65536u);
    EXPECT_FALSE(top->HasGlyph(65535));
}

TEST(FontXml, HasGlyph)
{
    auto font = Configured(R"(<resource type="font"><symbol char="65" rect="0 0 5 5"/>
        <symbol char="66" rect="3 0 0 5"/></resource>)");
    EXPECT_TRUE(font->HasGlyph(65));
    EXPECT_FALSE(font->HasGlyph(66)); // right edge 0
    // Code 256 is the first one past the table and 0xFFFFFFFF the largest possible; both must be
    // turned down by a range check, not looked up.
    EXPECT_FALSE(font->HasGlyph(256));
    EXPECT_FALSE(font->HasGlyph(0xFFFFFFFFu));
}

TEST(FontBlock, RoundTripKeepsEveryField)
{
    // The fractions 0.75, -1.25 and 2.5 are exact in binary, so the round trip can be compared
    // without a tolerance.
    auto font = Configured(R"(<resource type="font" space="5" scale="0.75" upper="1"><texture name="letters"/>
        <symbol char="65" rect="1 2 3 4" left="-1.25" right="2.5"/><symbol char="300" rect="9 8 7 6"/></resource>)");
    const std::vector<u8> block = Compiled(*font);
    // The 21 fixed bytes are the name length, maximum height, glyph count, space width and scale
    // at 4 bytes each, plus 1 for the upper flag. The name adds 7 and the 301 glyphs 24 each: 7252
    // in all.
    ASSERT_EQ(block.size(), 21u + 7u + 24u * 301u);
    cFontResource back("g", cResourceSource());
    ASSERT_TRUE(back.ReadCompiled(block.data(), block.size()));
    ExpectSameFont(*font, back);
    // The writer stores 1 for true; the reader takes any non-zero byte.
    EXPECT_EQ(block.back(), 1);
    std::vector<u8> other = block;
    other.back() = 0x7F;
    cFontResource upper("h", cResourceSource());
    ASSERT_TRUE(upper.ReadCompiled(other.data(), other.size()));
    EXPECT_TRUE(upper.IsUpper());
}

TEST(FontBlock, BrokenBlocksAreRefusedAndChangeNothing)
{
    auto font = Configured(
        R"(<resource type="font"><texture name="ab"/><symbol char="65" rect="1 2 3 4"/></resource>)");
    const std::vector<u8> good = Compiled(*font);
    // Returns a copy of the good block with four bytes replaced. Offset 0 is the name length; 4 +
    // 2 + 4 = 10 skips that length, the name "ab" and the maximum height to reach the glyph count.
    auto withU32 = [&good](size_t offset, u32 value)
    {
        std::vector<u8> bytes = good;
        std::memcpy(bytes.data() + offset, &value, 4);
        return bytes;
    };
    // The huge values catch 32-bit sums: 0xFFFFFFF0 + 21 wraps to 5, and 0x40000000 * 24 wraps to
    // 0, so both would seem to fit. The good block holds 256 glyphs, so a count of 257 asks for 24
    // bytes too many and a count of 0 leaves 6144 bytes unread.
    const struct
    {
        const char* what;
        std::vector<u8> bytes;
    } cases[] = {
        {"three bytes", {1, 2, 3}},
        {"one byte short", std::vector<u8>(good.begin(), good.end() - 1)},
        {"one byte over",
         [&]
         {
             std::vector<u8> b = good;
             b.push_back(0);
             return b;
         }()},
        {"huge name length", withU32(0, 0xFFFFFFF0u)},
        {"name length past the end", withU32(0, u32(good.size()))},
        {"huge glyph count", withU32(4 + 2 + 4, 0x40000000u)},
        {"glyph count one too many", withU32(4 + 2 + 4, 257u)},
        {"glyph count zero", withU32(4 + 2 + 4, 0u)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        cFontResource target("t", cResourceSource());
        CaptureStderr();
        EXPECT_FALSE(target.ReadCompiled(c.bytes.data(), c.bytes.size()));
        const std::string log = GetCapturedStderr();
        EXPECT_NE(log.find("Error"), std::string::npos) << log;
        // The target started out empty, so an empty name and table show that nothing was stored
        // before the block was refused.
        EXPECT_TRUE(target.GetTextureName().empty());
        EXPECT_TRUE(target.GetGlyphs().empty());
    }
    // A block of no glyphs at all is well formed.
    cFontResource empty("e", cResourceSource());
    empty.Configure(nullptr);
    cByteWriter none;
    // The fields in block order: name, maximum height, glyph count, space width, scale, upper
    // flag.
    none.WriteString("x");
    none.WriteU32(3);
    none.WriteU32(0);
    none.WriteU32(4);
    none.WriteF32(1.0f);
    none.WriteU8(0);
    ASSERT_TRUE(empty.ReadCompiled(none.GetBytes().data(), none.GetBytes().size()));
    EXPECT_EQ(empty.GetMaxHeight(), 3);
    EXPECT_TRUE(empty.GetGlyphs().empty());
}

class FontResourceTest : public TextFixture
{
};

TEST_F(FontResourceTest, LoadsFromItsListAndFromAPackWithEqualFields)
{
    MountSmallFont();
    ASSERT_NE(m_small->GetTexture(), nullptr);
    EXPECT_EQ(m_small->GetTexture()->GetImageWidth(), 64u);
    EXPECT_EQ(m_small->GetSpaceWidth(), 4);
    EXPECT_TRUE(m_small->HasGlyph(233));
    // A copy made through a compiled block, independent of the resource manager, so it survives
    // the teardown below and can be compared with the packed font.
    cFontResource fromList("copy", cResourceSource());
    const std::vector<u8> block = Compiled(*m_small.Get());
    ASSERT_TRUE(fromList.ReadCompiled(block.data(), block.size()));
    {
        std::filesystem::create_directories("packed");
        // The stream lives only in this inner scope, so it is closed before the pack is mounted.
        cFileStream out("packed/data", cFileStream::kOpenAlways, cFileStream::kAccessReadWrite,
                        cFileStream::kShareRead);
        ASSERT_TRUE(cResourceManager::GetInstance()->PackGroup("data", &out, 0));
    }
    m_small = cResourceHandle<cFontResource>();
    // Running the fixture's own steps by hand gives new singletons that know nothing of the first
    // mount. SetUp() returns to the home directory, so the packed folder is entered after it;
    // there "data" names the pack file instead of the folder.
    TearDown();
    SetUp();
    m_home.Enter(m_home.Root() / "packed");
    cResourceManager::GetInstance()->MountGroup("data");
    cResourceHandle<cFontResource> packed("small");
    ASSERT_TRUE(packed);
    ExpectSameFont(fromList, *packed.Get());
    EXPECT_NE(packed->GetTexture(), nullptr);
    packed = cResourceHandle<cFontResource>();
}

TEST_F(FontResourceTest, LoadFailsWithoutATextureName)
{
    cTestHome::WriteFile("data/fonts.resource", R"(<resources><resource name="bare" type="font">
        <symbol char="65" rect="0 0 5 5"/></resource></resources>)");
    cResourceManager::GetInstance()->MountGroup("data");
    cResourceHandle<cFontResource> bare("bare");
    ASSERT_TRUE(bare);
    // The handle is valid and the glyphs are there from the XML; the missing texture shows only in
    // GetTexture() and in the result of Load().
    EXPECT_EQ(bare->GetTexture(), nullptr);
    EXPECT_TRUE(bare->HasGlyph(65));
    EXPECT_FALSE(bare->Load());
}
