#pragma once

// The demo's model files, built in code. The model tool writes them to disk; the model tests build
// them again and check that the files on disk are exactly what this code writes.

#include "engine/models/ModelData.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace demo_models
{
struct sDemoModel
{
    std::string fileName;
    sModelData data;
};

// Vertex layouts used below.
constexpr u32 kFvfXyz = 0x002;
constexpr u32 kFvfDiffuse = 0x040;
constexpr u32 kFvfTex1 = 0x100;

struct sColoredVertex
{
    float x, y, z;
    u32 diffuse;
    float u, v;
};

struct sPlainVertex
{
    float x, y, z;
    float u, v;
};

template <class T> std::vector<u8> VertexBytes(const std::vector<T>& vertices)
{
    std::vector<u8> bytes(vertices.size() * sizeof(T));
    if (!bytes.empty())
        std::memcpy(bytes.data(), vertices.data(), bytes.size());
    return bytes;
}

// A width x height quad in the xy plane with its lower left corner at the origin, textured over
// (u0, v0)-(u1, v1); v grows downward on the texture while y grows upward on the screen. The
// vertices go lower left, upper left, upper right, lower right: both triangles run clockwise as
// seen by the default camera.
inline std::vector<sColoredVertex> ColoredQuad(float width, float height, float u0, float v0, float u1,
                                               float v1)
{
    const u32 white = 0xFFFFFFFFu;
    return {{0, 0, 0, white, u0, v1},
            {0, height, 0, white, u0, v0},
            {width, height, 0, white, u1, v0},
            {width, 0, 0, white, u1, v1}};
}

inline sModelSubset WholeMeshSubset(const std::string& texture)
{
    sModelSubset subset;
    subset.startIndex = 0;
    subset.triangleCount = 2;
    subset.texMatrices.push_back(cMatrix());
    subset.textures.push_back(texture);
    return subset;
}

inline sModelData QuadBase(const std::string& name, float width, float height)
{
    sModelData data;
    data.name = name;
    data.boundsMin = {0, 0, 0};
    data.boundsMax = {width, height, 0};
    data.indices = {0, 1, 2, 2, 3, 0};
    return data;
}

// The shape of most demo models: a width x height quad showing the first cell of a texture cut into
// columns x rows cells; a texture of more than one cell makes the model a sprite sheet.
inline sModelData TexturedQuad(const std::string& name, float width, float height, const std::string& texture,
                               u32 columns = 1, u32 rows = 1)
{
    sModelData data = QuadBase(name, width, height);
    data.vertexFormat = kFvfXyz | kFvfDiffuse | kFvfTex1;
    data.vertexBytes = VertexBytes(ColoredQuad(width, height, 0, 0, 1.0f / columns, 1.0f / rows));
    data.subsets.push_back(WholeMeshSubset(texture));
    if (columns * rows > 1)
    {
        data.textureAnim.frameWidth = 1.0f / columns;
        data.textureAnim.frameHeight = 1.0f / rows;
        data.textureAnim.frameCount = columns * rows;
        data.textureAnim.columns = columns;
    }
    return data;
}

// A static textured quad: what most scene objects draw.
inline sModelData Quad()
{
    return TexturedQuad("quad", 128, 128, "models\\demo_quad.png");
}

// Eight cells in two rows of four; "idle" runs through all of them once a second.
inline sModelData SpriteSheet()
{
    sModelData data = TexturedQuad("sprite_sheet", 64, 64, "models\\demo_sheet.png", 4, 2);
    data.textureAnim.clips["idle"] = {0, 8, 1.0f, true};
    return data;
}

// A button whose three states are cells of one atlas row; each state is a clip that holds its cell.
inline sModelData ButtonAtlas()
{
    sModelData data = TexturedQuad("button_atlas", 192, 48, "models\\demo_button.png", 3, 1);
    data.textureAnim.clips["normal"] = {0, 0, 0, false};
    data.textureAnim.clips["hover"] = {1, 1, 0, false};
    data.textureAnim.clips["pressed"] = {2, 2, 0, false};
    return data;
}

// The quad again, described by a vertex declaration instead of a format code.
inline sModelData DeclaredQuad()
{
    using platform::DeclType;
    using platform::DeclUsage;
    sModelData data = QuadBase("declared_quad", 128, 128);
    data.vertexFormat = kModelDeclarationFormat;
    data.declaration = {{0, 0, DeclType::Float3, 0, DeclUsage::Position, 0},
                        {0, 12, DeclType::Float2, 0, DeclUsage::TexCoord, 0},
                        {platform::kDeclarationEndStream, 0, DeclType::Unused, 0, DeclUsage::Position, 0}};
    data.vertexBytes = VertexBytes(std::vector<sPlainVertex>{
        {0, 0, 0, 0, 1}, {0, 128, 0, 0, 0}, {128, 128, 0, 1, 0}, {128, 0, 0, 1, 1}});
    data.subsets.push_back(WholeMeshSubset("models\\demo_quad.png"));
    return data;
}

// A quad that grows out of its lower edge: two position frames, clip "appear".
inline sModelData MorphQuad()
{
    sModelData data = TexturedQuad("morph_quad", 128, 128, "models\\demo_quad.png");
    sModelMorphStream positions;
    positions.usage = kMorphPosition;
    positions.frames = {{{0, 0, 0}, {0, 0, 0}, {128, 0, 0}, {128, 0, 0}},
                        {{0, 0, 0}, {0, 128, 0}, {128, 128, 0}, {128, 0, 0}}};
    data.morph.streams.push_back(positions);
    data.morph.frameTimes = {0, 1};
    data.morph.clips["appear"] = {0, 1, 0.5f, false};
    return data;
}

// A quad on a two-bone chain that sways: the lower edge follows "root", the upper edge "tip".
inline sModelData SkinnedQuad()
{
    sModelData data = TexturedQuad("skinned_quad", 128, 128, "models\\demo_quad.png");

    data.skin.paletteNames = {"root", "tip"};
    sModelSkinBone root{"root", {{0, 1.0f}, {3, 1.0f}}, cMatrix()};
    sModelSkinBone tip{"tip", {{1, 1.0f}, {2, 1.0f}}, cMatrix(cVector3d(0, -64, 0))};
    data.skin.bones = {root, tip};
    sModelBone tipNode{"tip", 1, cMatrix(cVector3d(0, 64, 0)), {}};
    sModelBone rootNode{"root", 0, cMatrix(), {tipNode}};
    data.skin.roots = {rootNode};

    data.skeletalClips["working"] = {"working", 0, 2};
    data.channels.keyTimes = {0, 1, 2};
    // Identity, then a turn of 0.1 radians about z, then back.
    const cQuaternion still(0, 0, 0, 1);
    const cQuaternion turned(0, 0, 0.0499792f, 0.9987503f);
    sModelChannel rootChannel{"root", {}, {still, still, still}, {}};
    sModelChannel tipChannel{"tip", {}, {still, turned, still}, {}};
    data.channels.channels = {rootChannel, tipChannel};
    return data;
}

// One picture of the lantern room (data/room, drawn by tools/room_art.py) on a quad of its own size
// in pixels, so that it shows one texel per pixel on the virtual screen.
inline sModelData RoomPicture(const std::string& name, float width, float height)
{
    return TexturedQuad(name, width, height, "room\\lamp_" + name + ".png");
}

// The flame inside the lantern: eight cells of 48 x 64 in two rows, "idle" loops through them
// once a second.
inline sModelData RoomFlame()
{
    sModelData data = TexturedQuad("room_flame", 48, 64, "room\\lamp_room_flame.png", 4, 2);
    data.textureAnim.clips["idle"] = {0, 8, 1.0f, true};
    return data;
}

// The sprite cursor: a 32 x 32 arrow (data/cursors, drawn by tools/make_cursors.py) whose tip is the
// quad's upper left corner, so a hot spot of (0, -32, 0) puts the tip on the mouse.
inline sModelData CursorArrow()
{
    return TexturedQuad("cursor_arrow", 32, 32, "cursors\\cursor_arrow.png");
}

// A width x height quad showing one cell of an atlas of columns x rows cells, without a sprite-sheet
// animation: the widgets choose the cell through their texture offset.
inline sModelData AtlasQuad(const std::string& name, float width, float height, const std::string& texture,
                            float columns, float rows)
{
    sModelData data = QuadBase(name, width, height);
    data.vertexFormat = kFvfXyz | kFvfDiffuse | kFvfTex1;
    data.vertexBytes = VertexBytes(ColoredQuad(width, height, 0, 0, 1.0f / columns, 1.0f / rows));
    data.subsets.push_back(WholeMeshSubset(texture));
    return data;
}

inline std::vector<sDemoModel> BuildDemoModels()
{
    return {{"quad.model", Quad()},
            {"sprite_sheet.model", SpriteSheet()},
            {"button_atlas.model", ButtonAtlas()},
            {"declared_quad.model", DeclaredQuad()},
            {"morph_quad.model", MorphQuad()},
            {"skinned_quad.model", SkinnedQuad()},
            {"cursor_arrow.model", CursorArrow()},
            // The lantern room, the demo's first scene.
            {"room_back.model", RoomPicture("room_back", 1024, 768)},
            {"room_table.model", RoomPicture("room_table", 448, 224)},
            {"room_lamp.model", RoomPicture("room_lamp", 224, 384)},
            {"room_flame.model", RoomFlame()},
            {"room_logbook.model", RoomPicture("room_logbook", 128, 72)},
            {"room_telescope.model", RoomPicture("room_telescope", 160, 48)},
            {"room_oilcan.model", RoomPicture("room_oilcan", 72, 96)},
            {"room_key.model", RoomPicture("room_key", 64, 32)},
            {"room_compass.model", RoomPicture("room_compass", 64, 64)},
            {"room_note.model", RoomPicture("room_note", 96, 112)},
            {"room_frame.model", RoomPicture("room_frame", 176, 136)},
            // The painting shows what its render target drew, squeezed from the whole screen.
            {"room_canvas.model", RoomPicture("room_canvas", 160, 120)},
            {"room_seascape.model", RoomPicture("room_seascape", 1024, 768)},
            // The widget gallery: a push button (2 x 2 atlas), a check box and radio (4 x 2), the
            // slider's thumb and tracks, a flash, the panel behind it all and two text areas.
            {"widget_button.model", AtlasQuad("widget_button", 160, 40, "models\\widget_button.png", 2, 2)},
            {"widget_check.model", AtlasQuad("widget_check", 28, 28, "models\\widget_check.png", 4, 2)},
            {"widget_thumb.model", AtlasQuad("widget_thumb", 24, 24, "models\\widget_button.png", 2, 2)},
            {"widget_track.model", AtlasQuad("widget_track", 224, 24, "models\\widget_track.png", 1, 1)},
            {"widget_track_v.model", AtlasQuad("widget_track_v", 24, 160, "models\\widget_track.png", 1, 1)},
            {"widget_flash.model", AtlasQuad("widget_flash", 40, 40, "models\\widget_flash.png", 1, 1)},
            {"widget_panel.model", AtlasQuad("widget_panel", 560, 680, "models\\widget_panel.png", 1, 1)},
            {"widget_area.model", AtlasQuad("widget_area", 260, 64, "models\\widget_panel.png", 1, 1)},
            {"widget_line.model", AtlasQuad("widget_line", 260, 24, "models\\widget_panel.png", 1, 1)}};
}
} // namespace demo_models
