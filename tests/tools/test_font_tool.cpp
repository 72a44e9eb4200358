/*
 * Runs the font tool as a separate program and loads what it writes through the engine's resource
 * manager. One test makes a font from a small text and compares it loaded from its resource list
 * with the same font loaded from a pack; another checks that bad input ends in failure; the last
 * checks the demo's ready-made fonts against the units its files hold. Relative paths rely on the
 * fixture having set the current directory and the resource manager first.
 */
#include "engine/core/TextUtils.h"
#include "engine/core/cByteWriter.h"
#include "engine/core/cFileStream.h"
#include "engine/graphics/cTexture.h"
#include "engine/text/TextFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace
{
const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every unit a text document shows: what the demo's fonts must cover.
std::set<char16_t> UnitsOf(const fs::path& path)
{
    // Surrogates stay in the set, though the tool makes no letters for them: with a font of its
    // making, a character beyond U+FFFF is reported as two missing letters.
    std::set<char16_t> units;
    for (char16_t c : ToUtf16(ReadAll(path)))
        if (c >= 0x20 && c != 0xFEFF)
            units.insert(c);
    return units;
}

int RunTool(const std::string& arguments)
{
    // The result is a wait status, not the exit code (an exit with 2 arrives as 512 on Linux), so
    // callers only compare it with 0. The shell splits the arguments at spaces.
    return std::system((std::string(KV2_FONTTOOL) + " " + arguments + " >/dev/null 2>&1").c_str());
}

// Each letter spans the line box: its rectangle's height is the font's height.
void ExpectFullLineBoxes(const cFontResource& font)
{
    int letters = 0;
    for (const cFontGlyph& g : font.GetGlyphs())
    {
        // An entry without a rectangle is no letter; the tool starts its columns at 2, so even a
        // space of zero width has a right edge above 0.
        if (g.right <= 0)
            continue;
        ++letters;
        EXPECT_EQ(g.bottom - g.top, font.GetMaxHeight());
        EXPECT_LE(u32(g.right), font.GetTexture()->GetImageWidth());
        EXPECT_LE(u32(g.bottom), font.GetTexture()->GetImageHeight());
    }
    // Printable ASCII alone, 0x20 to 0x7E, gives 95 letters, the space included.
    EXPECT_GE(letters, 95);
}

class FontToolTest : public TextFixture
{
};
} // namespace

TEST_F(FontToolTest, WritesAFontThatLoadsFromItsListAndFromAPack)
{
    // The UTF-8 bytes spell é, € and Å, which lie outside ASCII and so reach the font only through
    // --texts.
    cTestHome::WriteFile("story.xml", "<t><p text=\"Caf\xC3\xA9 \xE2\x82\xAC \xC3\x85sa\"/></t>");
    ASSERT_EQ(RunTool(std::string("--font ") + kDejaVu +
                      " --size 20 --name tool_font --out data --texts story.xml"),
              0);
    ASSERT_TRUE(fs::exists("data/tool_font_atlas.png"));
    cResourceManager::GetInstance()->MountGroup("data");
    cResourceHandle<cFontResource> font("tool_font");
    ASSERT_TRUE(font);
    ASSERT_NE(font->GetTexture(), nullptr);
    for (char16_t c : std::u16string(u"Az~ \u00E9\u20AC\u00C5"))
        EXPECT_TRUE(font->HasGlyph(c)) << unsigned(c);
    // Neither ASCII nor in story.xml, so the tool had no reason to add it.
    EXPECT_FALSE(font->HasGlyph(0x4E00));
    EXPECT_GT(font->GetMaxHeight(), 20);
    EXPECT_GT(font->GetSpaceWidth(), 0);
    ExpectFullLineBoxes(*font.Get());

    // Takes the font's values through its compiled form, so they can still be compared once the
    // handle is released and the fixture restarted.
    cFontResource listed("listed", cResourceSource());
    {
        cByteWriter block;
        font->WriteCompiled(block);
        ASSERT_TRUE(listed.ReadCompiled(block.GetBytes().data(), block.GetBytes().size()));
        fs::create_directories("packed");
        // The stream lives only in this block, so it is closed before the pack is mounted.
        cFileStream out("packed/data", cFileStream::kOpenAlways, cFileStream::kAccessReadWrite,
                        cFileStream::kShareRead);
        ASSERT_TRUE(cResourceManager::GetInstance()->PackGroup("data", &out, 0));
    }
    font = cResourceHandle<cFontResource>();
    TearDown();
    SetUp();
    // From inside this folder the name "data" means the pack file, no longer the folder of loose
    // files.
    m_home.Enter(m_home.Root() / "packed");
    cResourceManager::GetInstance()->MountGroup("data");
    cResourceHandle<cFontResource> packed("tool_font");
    ASSERT_TRUE(packed);
    ASSERT_NE(packed->GetTexture(), nullptr);
    EXPECT_EQ(packed->GetTextureName(), listed.GetTextureName());
    EXPECT_EQ(packed->GetMaxHeight(), listed.GetMaxHeight());
    EXPECT_EQ(packed->GetSpaceWidth(), listed.GetSpaceWidth());
    EXPECT_EQ(packed->GetScale(), listed.GetScale());
    // Must hold before the loop, which uses one index for both lists.
    ASSERT_EQ(packed->GetGlyphs().size(), listed.GetGlyphs().size());
    for (size_t i = 0; i < listed.GetGlyphs().size(); ++i)
    {
        EXPECT_EQ(packed->GetGlyphs()[i].right, listed.GetGlyphs()[i].right);
        EXPECT_EQ(packed->GetGlyphs()[i].spaceAfter, listed.GetGlyphs()[i].spaceAfter);
    }
}

TEST_F(FontToolTest, RefusesBadArgumentsAndMissingFiles)
{
    // In turn: no options at all, a size under the minimum of 4, a missing font, and a missing
    // text, which stops the tool before it opens the font.
    EXPECT_NE(RunTool(""), 0);
    EXPECT_NE(RunTool(std::string("--font ") + kDejaVu + " --size 2 --name f --out data"), 0);
    EXPECT_NE(RunTool("--font no_such.ttf --size 20 --name f --out data"), 0);
    EXPECT_NE(
        RunTool(std::string("--font ") + kDejaVu + " --size 20 --name f --out data --texts no_such.xml"), 0);
    EXPECT_FALSE(fs::exists("data/f.resource"));
}

TEST_F(FontToolTest, TheDemoFontsCoverEveryDemoText)
{
    const fs::path demo = fs::path(KV2_SOURCE_DIR) / "demo";
    fs::copy(demo / "data" / "fonts", "data/fonts", fs::copy_options::recursive);
    cResourceManager::GetInstance()->MountGroup("data");
    std::set<char16_t> units;
    // The texts, and the templates and lists that hold texts of their own (labels, story notes).
    for (const fs::path& folder : {demo / "data", demo / "localization"})
        for (const auto& entry : fs::recursive_directory_iterator(folder))
        {
            const fs::path& path = entry.path();
            const bool text = path.extension() == ".xml" || path.extension() == ".resource";
            // The font lists are declarations, not shown text. Other files count whole, markup
            // included.
            if (text && path.parent_path().filename() != "fonts")
                for (char16_t c : UnitsOf(path))
                    units.insert(c);
        }
    for (const char* name : {"font_small", "font_story"})
    {
        SCOPED_TRACE(name);
        cResourceHandle<cFontResource> font(name);
        ASSERT_TRUE(font);
        ASSERT_NE(font->GetTexture(), nullptr);
        ExpectFullLineBoxes(*font.Get());
        for (char16_t c : units)
            EXPECT_TRUE(c == u' ' || font->HasGlyph(c)) << "U+" << std::hex << unsigned(c);
    }
}
