// kv2_fonttool: rasterizes a TrueType font into the engine's bitmap font: a PNG atlas of white
// letters with their coverage in alpha, and a resource list that declares the font ("space",
// "texture", one "symbol" per UTF-16 unit with "char", "rect", "left" and "right").
//
//   kv2_fonttool --font FILE.ttf --size PIXELS --name FONT --out DIR [--texts FILE...]
//
// It writes DIR/FONT_atlas.png and DIR/FONT.resource. The font covers printable ASCII and every UTF-16
// unit the text files hold (units below 0x20 and surrogates are left out). Every letter's rectangle
// spans the whole line box, because the engine draws each letter at the full line height: "left" is
// the pen movement to the letter's first column, "right" the rest of its advance.

#include "engine/core/TextUtils.h"
#include "platform/RenderDevice.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr int kAtlasWidth = 512;
// Transparent pixels between letters and rows, so linear filtering never reaches a neighbour.
constexpr int kGap = 2;

struct sOptions
{
    std::string font;
    int size = 0;
    std::string name;
    std::string out;
    std::vector<std::string> texts;
};

struct sPlaced
{
    char16_t code = 0;
    int x = 0;
    int row = 0;
    int width = 0;
    float before = 0.0f;
    float after = 0.0f;
};

bool ReadOptions(int argc, char** argv, sOptions& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--font" && hasValue)
            options.font = argv[++i];
        else if (arg == "--size" && hasValue)
            options.size = std::atoi(argv[++i]);
        else if (arg == "--name" && hasValue)
            options.name = argv[++i];
        else if (arg == "--out" && hasValue)
            options.out = argv[++i];
        else if (arg == "--texts")
        {
            while (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0)
                options.texts.push_back(argv[++i]);
        }
        else
        {
            std::fprintf(stderr, "kv2_fonttool: unknown argument \"%s\"\n", arg.c_str());
            return false;
        }
    }
    if (options.font.empty() || options.size < 4 || options.size > 256 || options.name.empty() ||
        options.out.empty())
    {
        std::fprintf(stderr,
                     "usage: kv2_fonttool --font FILE.ttf --size PIXELS (4..256) --name FONT --out DIR "
                     "[--texts FILE...]\n");
        return false;
    }
    return true;
}

// Printable ASCII and every UTF-16 unit of the text files, in code order.
bool CollectCodes(const std::vector<std::string>& texts, std::set<char16_t>& codes)
{
    for (char16_t c = 0x20; c < 0x7F; ++c)
        codes.insert(c);
    for (const std::string& path : texts)
    {
        std::ifstream in(path, std::ios::binary);
        if (!in)
        {
            std::fprintf(stderr, "kv2_fonttool: cannot read \"%s\"\n", path.c_str());
            return false;
        }
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (char16_t c : ToUtf16(bytes))
            if (c >= 0x20 && c != 0x7F && c != 0xFEFF && !(c >= 0xD800 && c <= 0xDFFF))
                codes.insert(c);
    }
    return true;
}

std::string Format(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", double(value));
    return text;
}
} // namespace

int main(int argc, char** argv)
{
    sOptions options;
    if (!ReadOptions(argc, argv, options))
        return 2;
    std::set<char16_t> codes;
    if (!CollectCodes(options.texts, codes))
        return 1;

    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, options.font.c_str(), 0, &face) != 0 ||
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(options.size)) != 0)
    {
        std::fprintf(stderr, "kv2_fonttool: cannot open the font \"%s\"\n", options.font.c_str());
        return 1;
    }
    const int ascender = int(std::ceil(face->size->metrics.ascender / 64.0));
    const int descender = int(std::ceil(-face->size->metrics.descender / 64.0));
    const int lineHeight = ascender + descender;

    // First pass: where each letter goes.
    std::vector<sPlaced> placed;
    int x = kGap;
    int row = 0;
    for (char16_t code : codes)
    {
        if (FT_Get_Char_Index(face, code) == 0 && code != u' ')
        {
            std::fprintf(stderr, "kv2_fonttool: the font has no letter for U+%04X; it is left out\n",
                         unsigned(code));
            continue;
        }
        if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0)
            continue;
        const FT_GlyphSlot slot = face->glyph;
        sPlaced p;
        p.code = code;
        p.width = int(slot->bitmap.width);
        const float advance = float(slot->advance.x) / 64.0f;
        p.before = float(slot->bitmap_left);
        p.after = advance - p.before - float(p.width);
        if (x + p.width + kGap > kAtlasWidth)
        {
            x = kGap;
            ++row;
        }
        p.x = x;
        p.row = row;
        x += p.width + kGap;
        placed.push_back(p);
    }
    const int rowHeight = lineHeight + kGap;
    int height = 1;
    while (height < (row + 1) * rowHeight + kGap)
        height *= 2;

    // Second pass: the pixels.
    std::vector<std::uint8_t> rgba(size_t(kAtlasWidth) * height * 4, 0);
    for (size_t i = 0; i < rgba.size(); i += 4)
        rgba[i] = rgba[i + 1] = rgba[i + 2] = 255;
    for (const sPlaced& p : placed)
    {
        FT_Load_Char(face, p.code, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL);
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        const int top = kGap + p.row * rowHeight + ascender - face->glyph->bitmap_top;
        for (unsigned by = 0; by < bitmap.rows; ++by)
        {
            const int y = top + int(by);
            if (y < kGap + p.row * rowHeight || y >= kGap + p.row * rowHeight + lineHeight)
                continue; // a stroke beyond the line box (rare accents) is cut
            for (unsigned bx = 0; bx < bitmap.width; ++bx)
                rgba[(size_t(y) * kAtlasWidth + size_t(p.x) + bx) * 4 + 3] =
                    bitmap.buffer[by * bitmap.pitch + bx];
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    const std::string image = options.out + "/" + options.name + "_atlas.png";
    if (!platform::SavePng(image, rgba, kAtlasWidth, height))
    {
        std::fprintf(stderr, "kv2_fonttool: cannot write \"%s\"\n", image.c_str());
        return 1;
    }

    std::ostringstream xml;
    int space = std::max(1, options.size / 4);
    for (const sPlaced& p : placed)
        if (p.code == u' ')
            space = std::max(1, int(std::lround(p.before + float(p.width) + p.after)));
    xml << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        << "<!-- Written by kv2_fonttool from " << options.font.substr(options.font.find_last_of("/\\") + 1)
        << " at " << options.size << " pixels. -->\n"
        << "<resources>\n"
        << "\t<resource name=\"" << options.name << "\" type=\"font\" space=\"" << space
        << "\" scale=\"1\">\n"
        << "\t\t<texture name=\"" << options.name << "_atlas\"/>\n";
    for (const sPlaced& p : placed)
    {
        const int top = kGap + p.row * rowHeight;
        xml << "\t\t<symbol char=\"" << unsigned(p.code) << "\" rect=\"" << p.x << ' ' << top << ' '
            << p.x + p.width << ' ' << top + lineHeight << "\" left=\"" << Format(p.before) << "\" right=\""
            << Format(p.after) << "\"/>\n";
    }
    xml << "\t</resource>\n</resources>\n";
    const std::string list = options.out + "/" + options.name + ".resource";
    std::ofstream out(list, std::ios::binary | std::ios::trunc);
    out << xml.str();
    if (!out)
    {
        std::fprintf(stderr, "kv2_fonttool: cannot write \"%s\"\n", list.c_str());
        return 1;
    }
    std::printf("wrote %s (%d x %d) and %s: %zu letters, line height %d\n", image.c_str(), kAtlasWidth,
                height, list.c_str(), placed.size(), lineHeight);
    return 0;
}
