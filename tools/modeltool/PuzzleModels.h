#pragma once

// The models of the puzzles drawn in data/puzzles: one quad per picture (drawn by tools/puzzle_art.py
// and tools/board_puzzle_art.py), named "puzzle_" plus the picture's name. Backdrops are drawn small and
// stretched to 800 x 600; every other picture shows one texel per pixel.

#include "tools/modeltool/DemoModels.h"

#include <string>
#include <vector>

namespace demo_models
{
inline sDemoModel PuzzleQuad(const std::string& picture, float width, float height)
{
    const std::string name = "puzzle_" + picture;
    return {name + ".model", TexturedQuad(name, width, height, "puzzles\\" + picture + ".png")};
}

// A push button over the 2 x 2 atlas of its states (normal, hovered; pressed, disabled).
inline sDemoModel PuzzleButton(const std::string& picture, float width, float height)
{
    const std::string name = "puzzle_" + picture;
    return {name + ".model", AtlasQuad(name, width, height, "puzzles\\" + picture + ".png", 2, 2)};
}

// The same, centred on the origin: pieces that turn in place or are placed by their middle.
inline sDemoModel PuzzleCentred(const std::string& picture, float width, float height)
{
    const std::string name = "puzzle_" + picture;
    return {name + ".model", CentredQuad(name, width, height, "puzzles\\" + picture + ".png")};
}

// A quad placed anywhere around the origin, its lower left corner at (x, y): the tower's ring shows
// only its carrier, far from the centre it turns about.
inline sDemoModel PuzzleOffset(const std::string& picture, float x, float y, float width, float height)
{
    sDemoModel model = PuzzleCentred(picture, width, height);
    std::vector<sColoredVertex> vertices = ColoredQuad(width, height, 0, 0, 1, 1);
    for (sColoredVertex& v : vertices)
    {
        v.x += x;
        v.y += y;
    }
    model.data.vertexBytes = VertexBytes(vertices);
    model.data.boundsMin = {x, y, 0};
    model.data.boundsMax = {x + width, y + height, 0};
    return model;
}

// One triangle pointing up with side `side`, centred on its centroid, over the lower part of its picture:
// the picture's top middle is the upper corner. A click hits it only inside the triangle.
inline sDemoModel PuzzleTriangle(const std::string& picture, float side)
{
    const float height = side * 0.8660254f;
    sDemoModel model = PuzzleCentred(picture, side, height);
    const u32 white = 0xFFFFFFFFu;
    // Clockwise as seen by the default camera, like the quads' triangles.
    const std::vector<sColoredVertex> vertices = {{0, height * 2 / 3, 0, white, 0.5f, 0},
                                                  {side / 2, -height / 3, 0, white, 1, 1},
                                                  {-side / 2, -height / 3, 0, white, 0, 1}};
    model.data.vertexBytes = VertexBytes(vertices);
    model.data.indices = {0, 1, 2};
    model.data.subsets[0].triangleCount = 1;
    model.data.boundsMin = {-side / 2, -height / 3, 0};
    model.data.boundsMax = {side / 2, height * 2 / 3, 0};
    return model;
}

inline std::vector<sDemoModel> BuildPuzzleModels()
{
    std::vector<sDemoModel> out;
    for (const char* backdrop : {"fan_board", "fingers_back", "glass_back", "globe_back", "hammer_back",
                                 "key_back", "terminal_panel", "box_back", "phone_back", "lock_back",
                                 "picture_back", "skull_back", "tower_back", "triangles_back"})
        out.push_back(PuzzleQuad(backdrop, 800, 600));
    struct sPicture
    {
        const char* name;
        float width;
        float height;
    };
    const sPicture pictures[] = {{"fan_wall", 32, 32},
                                 {"fan_magnet", 48, 48},
                                 {"fan_key", 64, 32},
                                 {"globe_body", 256, 256},
                                 {"globe_stand", 64, 128},
                                 {"globe_ruler", 32, 112},
                                 {"globe_nail", 24, 24},
                                 {"hammer_stone", 128, 96},
                                 {"hammer_crack", 128, 96},
                                 {"hammer_meter", 32, 192},
                                 {"hammer_sign", 48, 16},
                                 {"hammer_hammer", 96, 128},
                                 {"hammer_strike", 64, 64},
                                 {"key_key", 256, 96},
                                 {"key_dirt", 64, 64},
                                 {"key_cloth", 64, 64},
                                 {"key_fill", 32, 128},
                                 {"box_note", 96, 64},
                                 {"terminal_button_in", 48, 48},
                                 {"terminal_button_number", 48, 48},
                                 {"box_button_p", 48, 48},
                                 {"box_button_on", 48, 48}};
    for (const sPicture& p : pictures)
        out.push_back(PuzzleQuad(p.name, p.width, p.height));
    for (int n = 1; n <= 9; ++n)
        out.push_back(PuzzleQuad("glass_ring" + std::to_string(n), 64, 64));
    for (int n = 1; n <= 5; ++n)
    {
        out.push_back(PuzzleQuad("fingers_piece" + std::to_string(n), 32, 80));
        out.push_back(PuzzleQuad("fingers_target" + std::to_string(n), 32, 80));
    }
    for (const char* animal :
         {"withe_house", "eagle", "octopus", "alifant", "bear", "tiger", "camel", "shark"})
        out.push_back(PuzzleQuad(std::string("globe_") + animal, 40, 40));
    for (const char* table : {"house", "sprut", "alifant", "tiger", "shark"})
        out.push_back(PuzzleQuad(std::string("globe_table_") + table, 96, 64));
    for (int n = 0; n < 6; ++n)
        out.push_back(PuzzleQuad("terminal_button" + std::to_string(n), 48, 48));
    for (int n = 0; n < 10; ++n)
    {
        out.push_back(PuzzleQuad("box_button" + std::to_string(n), 48, 48));
        out.push_back(PuzzleQuad("phone_button" + std::to_string(n), 40, 40));
    }
    for (const char* name : {"lt", "t", "rt", "b", "talk", "end", "lb", "rb"})
        out.push_back(PuzzleQuad(std::string("phone_button_") + name, 40, 40));
    // The lock turns about its middle, and so does the pick.
    out.push_back(PuzzleCentred("lock_lock", 192, 192));
    out.push_back(PuzzleCentred("lock_pick", 128, 16));
    // The picture's twelve pieces in three rows ("rings"), and the places they fly on.
    for (int r = 1; r <= 3; ++r)
        for (int n = 1; n <= 4; ++n)
            out.push_back(
                PuzzleQuad("picture_piece_" + std::to_string(r) + "_" + std::to_string(n), 120, 120));
    out.push_back(PuzzleQuad("picture_place", 120, 120));
    // The skull's pieces are placed by their middle: beams bend and stop at objects' positions.
    out.push_back(PuzzleCentred("skull_skill", 120, 120));
    out.push_back(PuzzleCentred("skull_socket", 56, 56));
    for (int n = 1; n <= 4; ++n)
        out.push_back(PuzzleCentred("skull_tube" + std::to_string(n), 48, 48));
    for (const char* colour : {"blue", "red", "green", "yellow"})
    {
        out.push_back(PuzzleCentred(std::string("skull_emitter_") + colour, 40, 40));
        out.push_back(PuzzleCentred(std::string("skull_reflector_") + colour, 40, 40));
    }
    // The tower's balls, its places and the ring's carrier, 210 units above the ring's middle.
    for (const char* colour : {"white", "red", "green", "yellow"})
        out.push_back(PuzzleCentred(std::string("tower_ball_") + colour, 48, 48));
    out.push_back(PuzzleCentred("tower_hole", 56, 56));
    out.push_back(PuzzleOffset("tower_carrier", -32, 178, 64, 112));
    // The triangles, their corner lights and the fixed lights.
    out.push_back(PuzzleTriangle("triangles_tri", 120));
    for (const char* colour : {"red", "white", "green", "yellow"})
        out.push_back(PuzzleCentred(std::string("triangles_light_") + colour, 20, 20));
    // The safe's door with its note, its dial (turning about its middle) and its eight symbol lamps; the
    // wire's cable and the blade that cuts it; the platens' rollers and their stage lamps.
    out.push_back(PuzzleQuad("safe_door", 420, 320));
    out.push_back(PuzzleCentred("safe_dial", 96, 96));
    for (int n = 1; n <= 8; ++n)
        out.push_back(PuzzleQuad("safe_symbol" + std::to_string(n), 24, 24));
    out.push_back(PuzzleQuad("wire_cable", 400, 24));
    out.push_back(PuzzleCentred("wire_blade", 60, 120));
    out.push_back(PuzzleCentred("platens_roller", 96, 96));
    for (const char* lamp : {"platens_socket", "platens_lamp_red", "platens_lamp_green"})
        out.push_back(PuzzleQuad(lamp, 24, 24));
    // The six-digit terminal's console, keys and display cells; the periscope's housing, chart, mark,
    // buttons and lamp; the statue's doors and parts (placed by their middle); the flute, its stages,
    // valves and key (the key by its middle).
    out.push_back(PuzzleQuad("codepad_panel", 720, 520));
    out.push_back(PuzzleQuad("codepad_key", 150, 24));
    out.push_back(PuzzleQuad("codepad_digit", 150, 24));
    out.push_back(PuzzleQuad("periscope_scope", 720, 520));
    out.push_back(PuzzleQuad("periscope_rim", 720, 520));
    out.push_back(PuzzleQuad("periscope_sea", 448, 448));
    out.push_back(PuzzleQuad("periscope_mark", 56, 56));
    out.push_back(PuzzleQuad("periscope_sight", 56, 56));
    for (const char* button : {"left", "right", "up", "down", "center"})
        out.push_back(PuzzleButton(std::string("periscope_") + button, 40, 40));
    out.push_back(PuzzleQuad("periscope_lamp", 48, 48));
    out.push_back(PuzzleQuad("statue_doors", 640, 480));
    for (const char* part : {"feather", "head", "arm_l", "arm_r"})
        out.push_back(PuzzleCentred(std::string("statue_") + part, 80, 80));
    out.push_back(PuzzleQuad("tube_flute", 640, 480));
    out.push_back(PuzzleQuad("tube_stage", 150, 24));
    out.push_back(PuzzleQuad("tube_valve", 48, 48));
    out.push_back(PuzzleQuad("tube_valve_pressed", 24, 24));
    out.push_back(PuzzleCentred("tube_key", 120, 80));
    return out;
}
} // namespace demo_models
