#pragma once

// The models of the drag, timing and keypad puzzles: one quad per picture of data/puzzles (drawn by
// tools/puzzle_art.py), named "puzzle_" plus the picture's name. Backdrops are drawn small and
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

inline std::vector<sDemoModel> BuildPuzzleModels()
{
    std::vector<sDemoModel> out;
    for (const char* backdrop : {"fan_board", "fingers_back", "glass_back", "globe_back", "hammer_back",
                                 "key_back", "terminal_panel", "box_back", "phone_back", "lock_back"})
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
                                 {"globe_ruler", 32, 256},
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
                                 {"lock_lock", 192, 192},
                                 {"lock_pick", 128, 16},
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
    for (const char* table : {"sprut", "alifant", "tiger", "shark"})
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
    return out;
}
} // namespace demo_models
