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

// A signal pennant on the wall: a strip of four sections hanging from its pole at x = 0, with
// position, texture-coordinate and diffuse streams over five frames. Frame 0 is furled against the
// pole, frame 1 flat, frames 2 and 3 wave, frame 4 is flat again. "unfurl" runs once from frame 0
// to 1; "idle" loops from frame 1 to 4.
inline sModelData MorphBanner()
{
    constexpr float kHeight = 60;
    const float columnsX[4] = {0, 40, 80, 120};
    std::vector<sColoredVertex> vertices;
    for (int c = 0; c < 4; ++c)
    {
        const float u = float(c) / 3;
        vertices.push_back({columnsX[c], 0, 0, 0xFFFFFFFFu, u, 1});
        vertices.push_back({columnsX[c], kHeight, 0, 0xFFFFFFFFu, u, 0});
    }
    sModelData data = QuadBase("morph_banner", 120, kHeight);
    data.boundsMin = {0, -20, 0};
    data.boundsMax = {120, kHeight + 20, 0};
    data.vertexFormat = kFvfXyz | kFvfDiffuse | kFvfTex1;
    data.vertexBytes = VertexBytes(vertices);
    // Vertex 2c is the lower corner of section c, 2c + 1 the upper one; both triangles of a section
    // run clockwise like those of a quad.
    data.indices.clear();
    for (u16 c = 0; c < 3; ++c)
    {
        const u16 b = u16(2 * c);
        data.indices.insert(data.indices.end(), {b, u16(b + 1), u16(b + 3), u16(b + 3), u16(b + 2), b});
    }
    data.subsets.push_back(WholeMeshSubset("models\\demo_banner.png"));
    data.subsets[0].triangleCount = 6;

    // Each frame: the x of every section and the lift of its lower and upper corners.
    struct sShape
    {
        float x[4];
        float lift[4];
    };
    const sShape shapes[5] = {{{0, 4, 8, 12}, {0, -6, -12, -18}},
                              {{0, 40, 80, 120}, {0, 0, 0, 0}},
                              {{0, 40, 79, 118}, {0, 8, -4, 10}},
                              {{0, 40, 79, 118}, {0, -8, 4, -10}},
                              {{0, 40, 80, 120}, {0, 0, 0, 0}}};
    sModelMorphStream positions{kMorphPosition, {}};
    sModelMorphStream texCoords{kMorphTexCoord1, {}};
    sModelMorphStream colours{kMorphDiffuse, {}};
    for (int f = 0; f < 5; ++f)
    {
        std::vector<cVector3d> position;
        std::vector<cVector3d> texCoord;
        std::vector<cVector3d> colour;
        // The cloth's pattern drifts a little while it waves.
        const float drift = f == 2 ? 0.0625f : f == 3 ? -0.0625f : 0.0f;
        for (int c = 0; c < 4; ++c)
        {
            const float u = float(c) / 3 + (c > 0 ? drift : 0.0f);
            position.push_back({shapes[f].x[c], shapes[f].lift[c], 0});
            position.push_back({shapes[f].x[c], kHeight + shapes[f].lift[c], 0});
            texCoord.push_back({u, 1, 0});
            texCoord.push_back({u, 0, 0});
            colour.push_back({1, 1, float(f) / 4});
            colour.push_back({1, 1, float(f) / 4});
        }
        positions.frames.push_back(position);
        texCoords.frames.push_back(texCoord);
        colours.frames.push_back(colour);
    }
    data.morph.streams = {positions, texCoords, colours};
    data.morph.frameTimes = {0, 1, 2, 3, 4};
    data.morph.clips["unfurl"] = {0, 1, 0.5f, false};
    data.morph.clips["idle"] = {1, 4, 1.5f, true};
    return data;
}

// Rotation keys of the arm: a turn about z by the angle whose half has this sine and cosine (kept
// as numbers so that every machine writes the same bytes).
inline cQuaternion TurnZ(float halfSine, float halfCosine)
{
    return {0, 0, halfSine, halfCosine};
}

// A two-bone arm along +x: the upper arm from the shoulder at the origin to the elbow at x = 64, the
// forearm on to the hand at x = 128, 24 units thick. Sections up to x = 56 follow the upper arm
// alone, the one at the elbow both bones by half, the rest the forearm alone. "idle" (key times 0
// to 2) lifts the arm and bends the elbow and comes back; "point" (2 to 3) swings it down and back.
inline sModelData SkinnedArm()
{
    const float sectionsX[5] = {0, 56, 64, 72, 128};
    const float sectionsU[5] = {0, 0.4375f, 0.5f, 0.5625f, 1};
    std::vector<sColoredVertex> vertices;
    for (int i = 0; i < 5; ++i)
    {
        vertices.push_back({sectionsX[i], -12, 0, 0xFFFFFFFFu, sectionsU[i], 1});
        vertices.push_back({sectionsX[i], 12, 0, 0xFFFFFFFFu, sectionsU[i], 0});
    }
    sModelData data = QuadBase("skinned_arm", 128, 24);
    // Large enough for every pose of its clips.
    data.boundsMin = {-140, -140, 0};
    data.boundsMax = {140, 140, 0};
    data.vertexFormat = kFvfXyz | kFvfDiffuse | kFvfTex1;
    data.vertexBytes = VertexBytes(vertices);
    data.indices.clear();
    for (u16 i = 0; i < 4; ++i)
    {
        const u16 b = u16(2 * i);
        data.indices.insert(data.indices.end(), {b, u16(b + 1), u16(b + 3), u16(b + 3), u16(b + 2), b});
    }
    data.subsets.push_back(WholeMeshSubset("models\\demo_arm.png"));
    data.subsets[0].triangleCount = 8;

    data.skin.paletteNames = {"upper_arm", "forearm"};
    sModelSkinBone upper{
        "upper_arm", {{0, 1.0f}, {1, 1.0f}, {2, 1.0f}, {3, 1.0f}, {4, 0.5f}, {5, 0.5f}}, cMatrix()};
    sModelSkinBone fore{"forearm",
                        {{4, 0.5f}, {5, 0.5f}, {6, 1.0f}, {7, 1.0f}, {8, 1.0f}, {9, 1.0f}},
                        cMatrix(cVector3d(-64, 0, 0))};
    data.skin.bones = {upper, fore};
    const sModelBone foreNode{"forearm", 1, cMatrix(cVector3d(64, 0, 0)), {}};
    data.skin.roots = {{"upper_arm", 0, cMatrix(), {foreNode}}};

    data.skeletalClips["idle"] = {"idle", 0, 2};
    data.skeletalClips["point"] = {"point", 2, 3};
    data.channels.keyTimes = {0, 0.5f, 1, 1.5f, 2, 2.5f, 3};
    const cQuaternion still = TurnZ(0, 1);
    const cQuaternion up15 = TurnZ(0.1305262f, 0.9914449f);
    const cQuaternion up30 = TurnZ(0.2588190f, 0.9659258f);
    const cQuaternion up45 = TurnZ(0.3826834f, 0.9238795f);
    const cQuaternion up60 = TurnZ(0.5f, 0.8660254f);
    const cQuaternion down20 = TurnZ(-0.1736482f, 0.9848078f);
    sModelChannel upperChannel{
        "upper_arm",
        {{1, 1, 1}, {1, 1.1f, 1}, {1, 1.2f, 1}, {1, 1.1f, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}},
        {still, up15, up30, up15, still, down20, still},
        {}};
    // The forearm's translation keys keep it at the elbow: a channel's keys replace the bind pose.
    const cVector3d elbow(64, 0, 0);
    sModelChannel foreChannel{"forearm",
                              {},
                              {still, up30, up60, up30, still, up45, still},
                              {elbow, elbow, elbow, elbow, elbow, elbow, elbow}};
    data.channels.channels = {upperChannel, foreChannel};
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

// The check box's ticked cell (the atlas' fourth of its top row) on a quad of its own, for marks
// that no widget drives: a menu item's "selection" shows while its item is the selected one.
inline sModelData CheckMark()
{
    sModelData data = QuadBase("widget_check_mark", 28, 28);
    data.vertexFormat = kFvfXyz | kFvfDiffuse | kFvfTex1;
    data.vertexBytes = VertexBytes(ColoredQuad(28, 28, 0.75f, 0.0f, 1.0f, 0.5f));
    data.subsets.push_back(WholeMeshSubset("models\\widget_check.png"));
    return data;
}

// The models of the lantern room and the widget gallery.
inline std::vector<sDemoModel> BuildRoomModels()
{
    return {{"quad.model", Quad()},
            {"sprite_sheet.model", SpriteSheet()},
            {"button_atlas.model", ButtonAtlas()},
            {"declared_quad.model", DeclaredQuad()},
            {"morph_banner.model", MorphBanner()},
            {"skinned_arm.model", SkinnedArm()},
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
            {"widget_check_mark.model", CheckMark()},
            {"widget_thumb.model", AtlasQuad("widget_thumb", 24, 24, "models\\widget_button.png", 2, 2)},
            {"widget_track.model", AtlasQuad("widget_track", 224, 24, "models\\widget_track.png", 1, 1)},
            {"widget_track_v.model", AtlasQuad("widget_track_v", 24, 160, "models\\widget_track.png", 1, 1)},
            {"widget_flash.model", AtlasQuad("widget_flash", 40, 40, "models\\widget_flash.png", 1, 1)},
            {"widget_panel.model", AtlasQuad("widget_panel", 560, 680, "models\\widget_panel.png", 1, 1)},
            // A dialog's opaque panel and the shade behind a modal window, of the panel's size.
            {"widget_dialog.model", AtlasQuad("widget_dialog", 560, 680, "models\\widget_dialog.png", 1, 1)},
            {"widget_shade.model", AtlasQuad("widget_shade", 560, 680, "models\\widget_shade.png", 1, 1)},
            {"widget_area.model", AtlasQuad("widget_area", 260, 64, "models\\widget_panel.png", 1, 1)},
            // The OK box's message: wide enough for a kept-aside file's name on one line.
            {"widget_area_wide.model", AtlasQuad("widget_area_wide", 440, 64, "models\\widget_panel.png", 1, 1)},
            {"widget_line.model", AtlasQuad("widget_line", 260, 24, "models\\widget_panel.png", 1, 1)}};
}

// One picture of the demo's locations (data/locations, drawn by tools/location_art.py) on a quad of
// its own size: the locations' hit tests pick on these quads.
inline sModelData LocationPicture(const std::string& name, float width, float height)
{
    return TexturedQuad(name, width, height, "locations\\" + name + ".png");
}

// The models of the four locations and their close-ups.
inline std::vector<sDemoModel> BuildLocationModels()
{
    const struct
    {
        const char* name;
        float width;
        float height;
    } pictures[] = {{"loc1_back", 1024, 768},  {"loc1_door", 160, 300},   {"loc1_chest", 200, 120},
                    {"loc1_desk", 260, 150},   {"loc1_lamp", 80, 120},    {"loc1_glow", 120, 120},
                    {"loc1_shelf", 240, 40},   {"loc1_shell", 48, 32},    {"loc1_coin", 40, 40},
                    {"loc1_anchor", 64, 80},   {"loc1_crab", 64, 48},     {"loc1_glint", 32, 32},
                    {"loc1c_desk_top", 640, 420}, {"loc1c_drawer", 220, 80}, {"loc1c_letter", 140, 100},
                    {"loc2_back", 1024, 768},  {"loc2_boat", 300, 200},
                    {"loc2_net", 160, 120},    {"loc2_gull", 80, 50},     {"loc2_buoy", 60, 90},
                    {"loc2_crate", 130, 100},  {"loc2_path", 90, 150},    {"loc2c_back", 640, 420},
                    {"loc2c_padlock", 90, 110}, {"loc3_back", 1024, 768}, {"loc3_hatch", 220, 90},
                    {"loc3_cupboard", 170, 250}, {"loc3_basket", 150, 100}, {"loc3_bell", 48, 48},
                    {"loc3_spoon", 48, 48},    {"loc3_candle", 32, 56},   {"loc3_cup", 48, 40},
                    {"loc3_spyglass", 64, 24}, {"loc3c_back", 640, 420},  {"loc3c_strongbox", 170, 120},
                    {"loc4_back", 1024, 768},  {"loc4_lamp", 260, 360},   {"loc4_flame", 160, 160},
                    {"loc4_panes", 180, 220},  {"loc4_clock", 150, 170},  {"loc4_horn", 180, 110},
                    {"loc4_toolbox", 160, 90}, {"loc4_cog", 48, 48},      {"loc4_spanner", 64, 32},
                    {"loc4_oilcan", 48, 56},   {"loc4c_back", 640, 420},  {"loc4c_chain", 200, 140}};
    std::vector<sDemoModel> models;
    for (const auto& picture : pictures)
        models.push_back({std::string(picture.name) + ".model",
                          LocationPicture(picture.name, picture.width, picture.height)});
    // The close-up's close button: a push button's 2 x 2 atlas (normal, hovered; pressed, disabled).
    models.push_back({"loc1c_close.model", AtlasQuad("loc1c_close", 48, 48, "locations\\loc1c_close.png", 2, 2)});
    // The room of puzzles (tools/puzzle_room_art.py): its wall, and the plate every key shares.
    models.push_back({"puzzle_room_back.model", LocationPicture("puzzle_room_back", 1024, 768)});
    models.push_back({"puzzle_room_plate.model", LocationPicture("puzzle_room_plate", 120, 80)});
    return models;
}
} // namespace demo_models

#include "tools/modeltool/DemoMinigameModels.h"
#include "tools/modeltool/PanelStoryModels.h"

namespace demo_models
{
// Every model of the demo: the room's and widgets', the locations', then the puzzles', the panel's
// and the story's.
inline std::vector<sDemoModel> BuildDemoModels()
{
    std::vector<sDemoModel> models = BuildRoomModels();
    for (sDemoModel& model : BuildLocationModels())
        models.push_back(std::move(model));
    for (sDemoModel& model : BuildMinigameModels())
        models.push_back(std::move(model));
    for (sDemoModel& model : BuildPanelStoryModels())
        models.push_back(std::move(model));
    return models;
}
} // namespace demo_models
