#pragma once

// The models of the demo's puzzles, which DemoModels.h includes and lists after its own: flat quads
// over the pictures tools/make_minigames.py draws (in data/minigames). Pieces that turn (the
// rollers, the machine parts) are centred on their origin, so that they turn in place.

#include "tools/modeltool/DemoModels.h"

#include <string>
#include <vector>

namespace demo_models
{
// A width x height quad centred on the origin.
inline sModelData CentredQuad(const std::string& name, float width, float height, const std::string& texture)
{
    sModelData data = AtlasQuad(name, width, height, texture, 1, 1);
    std::vector<sColoredVertex> vertices = ColoredQuad(width, height, 0, 0, 1, 1);
    for (sColoredVertex& v : vertices)
    {
        v.x -= width * 0.5f;
        v.y -= height * 0.5f;
    }
    data.vertexBytes = VertexBytes(vertices);
    data.boundsMin = {-width * 0.5f, -height * 0.5f, 0};
    data.boundsMax = {width * 0.5f, height * 0.5f, 0};
    return data;
}

// A bag wheel: six dice faces in one row; the clips "hit1" to "hit6" each hold one face.
inline sModelData BagWheel()
{
    sModelData data = TexturedQuad("mg_wheel", 64, 64, "minigames\\wheel.png", 6, 1);
    for (u32 i = 0; i < 6; ++i)
        data.textureAnim.clips["hit" + std::to_string(i + 1)] = {f32(i), f32(i), 0, false};
    return data;
}

inline std::vector<sDemoModel> BuildMinigameModels()
{
    auto quad = [](const std::string& name, float width, float height, const std::string& picture)
    {
        return sDemoModel{name + ".model",
                          AtlasQuad(name, width, height, "minigames\\" + picture + ".png", 1, 1)};
    };
    auto centred = [](const std::string& name, float width, float height, const std::string& picture) {
        return sDemoModel{name + ".model",
                          CentredQuad(name, width, height, "minigames\\" + picture + ".png")};
    };
    return {// The frame shared by every puzzle, its buttons and its skip bar.
            quad("mg_frame", 800, 640, "frame"),
            // The buttons' pictures are 2 x 2 atlases (normal, hovered; pressed, disabled).
            {"mg_close.model", AtlasQuad("mg_close", 40, 40, "minigames\\close.png", 2, 2)},
            {"mg_skip.model", AtlasQuad("mg_skip", 120, 40, "minigames\\skip.png", 2, 2)},
            quad("mg_bar", 200, 12, "bar"),
            quad("mg_star", 236, 236, "star"),
            // The bag and its wheels.
            quad("mg_bag", 560, 360, "bag"),
            quad("mg_lid", 560, 120, "lid"),
            {"mg_wheel.model", BagWheel()},
            // The code rollers: a dial that turns a tenth per position, on a plate.
            centred("mg_dial", 96, 96, "dial"),
            quad("mg_plate1", 420, 200, "plate1"),
            quad("mg_plate2", 420, 200, "plate2"),
            // The computer screen and its words.
            quad("mg_screen", 720, 520, "screen"),
            quad("mg_word", 150, 24, "word"),
            // The connectors board.
            quad("mg_board", 640, 480, "board"),
            quad("mg_lamp", 24, 24, "lamp"),
            quad("mg_wire_h", 80, 12, "wire_h"),
            quad("mg_wire_v", 12, 80, "wire_v"),
            quad("mg_slot_h", 80, 16, "wire_h"),
            quad("mg_slot_v", 16, 80, "wire_v"),
            quad("mg_wire_d", 64, 64, "wire_d"),
            quad("mg_slot_d", 64, 64, "wire_d"),
            quad("mg_indicator", 48, 48, "indicator"),
            // The machine parts.
            quad("mg_table", 640, 480, "table"),
            centred("mg_part1", 120, 80, "part1"),
            centred("mg_part2", 80, 80, "part2"),
            centred("mg_part3", 60, 120, "part3"),
            // The faces board: cells, heads with two faces, rays between neighbouring cells.
            quad("mg_chess", 448, 448, "chess"),
            quad("mg_cell", 56, 56, "cell"),
            {"mg_head.model", AtlasQuad("mg_head", 48, 48, "minigames\\head.png", 2, 1)},
            quad("mg_ray_h", 56, 8, "ray"),
            quad("mg_ray_v", 8, 56, "ray"),
            quad("mg_ray_d", 56, 56, "ray_d")};
}
} // namespace demo_models
