// Writes the demo's model files and the textures they name, or its motion files:
//
//     kv2_modeltool OUT_DIR               (the demo keeps them in demo/data/models)
//     kv2_modeltool --motions OUT_DIR     (the demo keeps them in demo/data/motions)
//     kv2_modeltool --malformed OUT_DIR   (the model tests keep them in tests/engine/models/data)
//     kv2_modeltool --effects OUT_DIR     (emitters, particle systems: demo/data/effects)
//
// The output is the same bytes on every run.

#include "engine/core/cMemoryStream.h"
#include "engine/models/ModelFile.h"
#include "tools/modeltool/DemoEffects.h"
#include "tools/modeltool/DemoModels.h"
#include "tools/modeltool/DemoMotions.h"
#include "tools/modeltool/MalformedModels.h"
#include "tools/modeltool/PuzzleModels.h"

#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
struct sPixel
{
    u8 r, g, b, a;
};

class cImage
{
public:
    cImage(int width, int height, sPixel fill)
        : m_width(width), m_height(height), m_pixels(width * height, fill)
    {
    }

    void FillRect(int x0, int y0, int x1, int y1, sPixel colour)
    {
        for (int y = y0; y < y1; ++y)
        {
            for (int x = x0; x < x1; ++x)
                m_pixels[y * m_width + x] = colour;
        }
    }

    // A frame of the given thickness just inside the rectangle.
    void FrameRect(int x0, int y0, int x1, int y1, int thickness, sPixel colour)
    {
        FillRect(x0, y0, x1, y0 + thickness, colour);
        FillRect(x0, y1 - thickness, x1, y1, colour);
        FillRect(x0, y0, x0 + thickness, y1, colour);
        FillRect(x1 - thickness, y0, x1, y1, colour);
    }

    // An 8-bit RGBA PNG.
    std::vector<u8> EncodePng() const
    {
        std::vector<u8> raw;
        raw.reserve(size_t(m_height) * (1 + 4 * m_width));
        for (int y = 0; y < m_height; ++y)
        {
            raw.push_back(0);
            for (int x = 0; x < m_width; ++x)
            {
                const sPixel& p = m_pixels[y * m_width + x];
                raw.insert(raw.end(), {p.r, p.g, p.b, p.a});
            }
        }
        uLongf packedSize = compressBound(uLong(raw.size()));
        std::vector<u8> packed(packedSize);
        compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 9);
        packed.resize(packedSize);

        std::vector<u8> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        std::vector<u8> header;
        AppendBigEndian(header, u32(m_width));
        AppendBigEndian(header, u32(m_height));
        header.insert(header.end(), {8, 6, 0, 0, 0});
        AppendChunk(png, "IHDR", header);
        AppendChunk(png, "IDAT", packed);
        AppendChunk(png, "IEND", {});
        return png;
    }

private:
    static void AppendBigEndian(std::vector<u8>& out, u32 value)
    {
        out.insert(out.end(), {u8(value >> 24), u8(value >> 16), u8(value >> 8), u8(value)});
    }

    static void AppendChunk(std::vector<u8>& out, const char* kind, const std::vector<u8>& data)
    {
        AppendBigEndian(out, u32(data.size()));
        const size_t start = out.size();
        out.insert(out.end(), kind, kind + 4);
        out.insert(out.end(), data.begin(), data.end());
        const uLong crc = crc32(0, out.data() + start, uInt(out.size() - start));
        AppendBigEndian(out, u32(crc));
    }

    int m_width;
    int m_height;
    std::vector<sPixel> m_pixels;
};

const sPixel kInk{40, 32, 24, 255};
const sPixel kPaper{236, 224, 196, 255};
const sPixel kWhite{255, 255, 255, 255};

// A checkered tile with a dark frame: shows orientation and scaling.
cImage QuadTexture()
{
    cImage image(64, 64, kPaper);
    for (int cy = 0; cy < 4; ++cy)
    {
        for (int cx = 0; cx < 4; ++cx)
        {
            if ((cx + cy) % 2)
                image.FillRect(cx * 16, cy * 16, cx * 16 + 16, cy * 16 + 16, {96, 140, 180, 255});
        }
    }
    // A mark in the upper left corner, where v = 0 meets u = 0.
    image.FillRect(4, 4, 14, 14, {200, 60, 50, 255});
    image.FrameRect(0, 0, 64, 64, 2, kInk);
    return image;
}

// Eight cells of 64 x 64 in two rows; cell k has its own colour and k + 1 white bars.
cImage SheetTexture()
{
    static const sPixel kColours[8] = {{200, 60, 50, 255},  {220, 140, 40, 255}, {210, 200, 60, 255},
                                       {90, 170, 70, 255},  {50, 150, 160, 255}, {60, 90, 190, 255},
                                       {120, 70, 170, 255}, {190, 80, 140, 255}};
    cImage image(256, 128, kPaper);
    for (int k = 0; k < 8; ++k)
    {
        const int x0 = (k % 4) * 64;
        const int y0 = (k / 4) * 64;
        image.FillRect(x0, y0, x0 + 64, y0 + 64, kColours[k]);
        for (int bar = 0; bar <= k; ++bar)
            image.FillRect(x0 + 6 + bar * 7, y0 + 40, x0 + 10 + bar * 7, y0 + 58, kWhite);
        image.FrameRect(x0, y0, x0 + 64, y0 + 64, 2, kInk);
    }
    return image;
}

// Normal, hover and pressed: three cells of 64 x 48 side by side.
cImage ButtonTexture()
{
    static const sPixel kFaces[3] = {{70, 110, 160, 255}, {110, 160, 210, 255}, {40, 70, 110, 255}};
    cImage image(192, 48, kPaper);
    for (int k = 0; k < 3; ++k)
    {
        const int x0 = k * 64;
        image.FillRect(x0, 0, x0 + 64, 48, kFaces[k]);
        image.FrameRect(x0, 0, x0 + 64, 48, 3, kInk);
        image.FillRect(x0 + 16, 20, x0 + 48, 28, kPaper);
    }
    return image;
}

// A signal pennant: navy, white and red bands with a dark hem at the pole.
cImage BannerTexture()
{
    cImage image(128, 64, kPaper);
    image.FillRect(0, 0, 128, 21, {40, 60, 130, 255});
    image.FillRect(0, 21, 128, 43, {240, 236, 226, 255});
    image.FillRect(0, 43, 128, 64, {190, 50, 45, 255});
    image.FillRect(0, 0, 6, 64, kInk);
    return image;
}

// The arm, along u: brass upper arm, a dark elbow band in the middle, steel forearm and a red hand
// in the last eighth.
cImage ArmTexture()
{
    cImage image(128, 32, kPaper);
    image.FillRect(0, 0, 60, 32, {196, 160, 70, 255});
    image.FillRect(60, 0, 68, 32, kInk);
    image.FillRect(68, 0, 112, 32, {150, 160, 175, 255});
    image.FillRect(112, 0, 128, 32, {210, 40, 40, 255});
    image.FrameRect(0, 0, 128, 32, 2, kInk);
    return image;
}

// The push button's 2 x 2 atlas of 80 x 20 cells: normal, hover / pressed, disabled.
cImage WidgetButtonTexture()
{
    // Dark enough in every state for the white labels to read at 4.5:1 and more.
    static const sPixel kFaces[4] = {
        {44, 76, 124, 255}, {60, 100, 150, 255}, {30, 52, 86, 255}, {96, 96, 96, 255}};
    cImage image(160, 40, kPaper);
    for (int k = 0; k < 4; ++k)
    {
        const int x0 = (k % 2) * 80;
        const int y0 = (k / 2) * 20;
        image.FillRect(x0, y0, x0 + 80, y0 + 20, kFaces[k]);
        image.FrameRect(x0, y0, x0 + 80, y0 + 20, 2, kInk);
    }
    return image;
}

// The check box's 4 x 2 atlas of 16 x 16 cells. Top row: unchecked normal, unchecked hover, unchecked
// pressed, checked normal; bottom row: checked hover, checked pressed, unchecked disabled, checked
// disabled.
cImage WidgetCheckTexture()
{
    struct sCell
    {
        sPixel face;
        bool checked;
    };
    const sPixel normal{236, 224, 196, 255};
    const sPixel hover{250, 244, 220, 255};
    const sPixel pressed{180, 170, 150, 255};
    const sPixel disabled{140, 140, 140, 255};
    const sCell cells[8] = {{normal, false}, {hover, false},  {pressed, false},  {normal, true},
                            {hover, true},   {pressed, true}, {disabled, false}, {disabled, true}};
    cImage image(64, 32, kPaper);
    for (int k = 0; k < 8; ++k)
    {
        const int x0 = (k % 4) * 16;
        const int y0 = (k / 4) * 16;
        image.FillRect(x0, y0, x0 + 16, y0 + 16, cells[k].face);
        image.FrameRect(x0, y0, x0 + 16, y0 + 16, 2, kInk);
        if (cells[k].checked)
            image.FillRect(x0 + 5, y0 + 5, x0 + 11, y0 + 11, {60, 120, 60, 255});
    }
    return image;
}

cImage WidgetTrackTexture()
{
    cImage image(16, 16, {90, 80, 70, 255});
    image.FrameRect(0, 0, 16, 16, 1, kInk);
    return image;
}

cImage WidgetFlashTexture()
{
    cImage image(16, 16, {0, 0, 0, 0});
    image.FillRect(6, 0, 10, 16, {255, 240, 150, 255});
    image.FillRect(0, 6, 16, 10, {255, 240, 150, 255});
    image.FillRect(4, 4, 12, 12, {255, 250, 200, 255});
    return image;
}

// The panels that are not dialogs (the main menu's, the logos', the story windows' backs, the new
// aim's band, the gallery's): slightly see-through over what lies behind.
cImage WidgetPanelTexture()
{
    cImage image(16, 16, {24, 32, 44, 220});
    return image;
}

// A dialog's panel: the same colour, opaque, so nothing under the dialog shows through it.
cImage WidgetDialogTexture()
{
    cImage image(16, 16, {24, 32, 44, 255});
    return image;
}

// The shade a modal window lays over the screen behind it: black at 86 %, which dims what lies
// there as the panel picture did when it served as the shade.
cImage WidgetShadeTexture()
{
    cImage image(16, 16, {0, 0, 0, 220});
    return image;
}

// Through a temporary file, so that a failed run never leaves half a file behind.
bool WriteFile(const fs::path& path, const std::vector<u8>& bytes)
{
    const fs::path temporary = path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        out.flush();
        if (!out)
        {
            std::fprintf(stderr, "cannot write %s\n", temporary.string().c_str());
            return false;
        }
    }
    std::error_code error;
    fs::rename(temporary, path, error);
    if (error)
    {
        std::fprintf(stderr, "cannot replace %s: %s\n", path.string().c_str(), error.message().c_str());
        return false;
    }
    return true;
}

bool WriteModel(const fs::path& path, const sModelData& data)
{
    cMemoryStream stream;
    if (!WriteModelData(stream, data))
    {
        std::fprintf(stderr, "cannot encode %s\n", path.string().c_str());
        return false;
    }
    return WriteFile(path, std::vector<u8>(stream.GetData(), stream.GetData() + stream.GetSize()));
}

int WriteMalformedModels(const fs::path& folder)
{
    bool ok = true;
    for (const malformed_models::sMalformedModel& model : malformed_models::BuildMalformedModels())
        ok = WriteModel(folder / model.fileName, model.data) && ok;
    return ok ? 0 : 1;
}

int WriteMotions(const fs::path& folder)
{
    bool ok = true;
    for (const demo_motions::sDemoMotion& motion : demo_motions::BuildDemoMotions())
        ok = WriteFile(folder / motion.fileName, demo_motions::EncodeMotion(motion.data)) && ok;
    return ok ? 0 : 1;
}

int WriteEffects(const fs::path& folder)
{
    bool ok = true;
    for (const demo_effects::sDemoEffectFile& file : demo_effects::BuildDemoEffects())
        ok = WriteFile(folder / file.fileName, file.bytes) && ok;
    return ok ? 0 : 1;
}
} // namespace

int main(int argc, char** argv)
{
    const bool motions = argc == 3 && std::string(argv[1]) == "--motions";
    const bool malformed = argc == 3 && std::string(argv[1]) == "--malformed";
    const bool effects = argc == 3 && std::string(argv[1]) == "--effects";
    if (argc != 2 && !motions && !malformed && !effects)
    {
        std::fprintf(stderr,
                     "usage: %s OUT_DIR\n       %s --motions OUT_DIR\n       %s --malformed OUT_DIR\n"
                     "       %s --effects OUT_DIR\n",
                     argv[0], argv[0], argv[0], argv[0]);
        return 2;
    }
    const fs::path folder = argv[argc - 1];
    std::error_code error;
    fs::create_directories(folder, error);
    if (motions)
        return WriteMotions(folder);
    if (malformed)
        return WriteMalformedModels(folder);
    if (effects)
        return WriteEffects(folder);

    bool ok = true;
    std::vector<demo_models::sDemoModel> models = demo_models::BuildDemoModels();
    for (demo_models::sDemoModel& model : demo_models::BuildPuzzleModels())
        models.push_back(std::move(model));
    for (const demo_models::sDemoModel& model : models)
    {
        cMemoryStream stream;
        if (!WriteModelData(stream, model.data))
        {
            std::fprintf(stderr, "cannot encode %s\n", model.fileName.c_str());
            ok = false;
            continue;
        }
        ok = WriteFile(folder / model.fileName,
                       std::vector<u8>(stream.GetData(), stream.GetData() + stream.GetSize())) &&
             ok;
    }
    ok = WriteFile(folder / "demo_quad.png", QuadTexture().EncodePng()) && ok;
    ok = WriteFile(folder / "demo_sheet.png", SheetTexture().EncodePng()) && ok;
    ok = WriteFile(folder / "demo_button.png", ButtonTexture().EncodePng()) && ok;
    ok = WriteFile(folder / "widget_button.png", WidgetButtonTexture().EncodePng()) && ok;
    ok = WriteFile(folder / "widget_check.png", WidgetCheckTexture().EncodePng()) && ok;
    ok = WriteFile(folder / "widget_track.png", WidgetTrackTexture().EncodePng()) && ok;
    ok = WriteFile(folder / "widget_flash.png", WidgetFlashTexture().EncodePng()) && ok;
    ok = WriteFile(folder / "widget_panel.png", WidgetPanelTexture().EncodePng()) && ok;
    ok = WriteFile(folder / "widget_dialog.png", WidgetDialogTexture().EncodePng()) && ok;
    ok = WriteFile(folder / "widget_shade.png", WidgetShadeTexture().EncodePng()) && ok;
    ok = WriteFile(folder / "demo_banner.png", BannerTexture().EncodePng()) && ok;
    ok = WriteFile(folder / "demo_arm.png", ArmTexture().EncodePng()) && ok;
    return ok ? 0 : 1;
}
