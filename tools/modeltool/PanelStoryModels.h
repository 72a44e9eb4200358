#pragma once

// The models of the game panel and the story windows, which DemoModels.h lists after the puzzles':
// flat quads over the pictures tools/panel_story_art.py draws (data/panel and data/story). Their
// textures are named "gp_" (panel) and "st_" (story) plus the picture, the inventory items' "item_"
// plus the item, so that no texture name of the demo is taken twice. Items are named exactly like
// the items of the scripts: the strip and the cursor find an item's model by its name.

#include "tools/modeltool/DemoMinigameModels.h"
#include "tools/modeltool/DemoModels.h"

#include <string>
#include <vector>

namespace demo_models
{
// The inventory items of the demo's locations; the three lens shards combine into "brass_lens", the
// flint and the fire steel into "tinderbox".
inline const std::vector<std::string>& PanelItems()
{
    static const std::vector<std::string> items = {"tarred_rope", "boat_hook",  "oil_flask",  "lens_shard1",
                                                   "lens_shard2", "lens_shard3", "brass_lens", "gull_feather",
                                                   "wick",        "flint",       "fire_steel", "tinderbox",
                                                   "brass_key"};
    return items;
}

// The hidden objects the search list shows as silhouettes.
inline const std::vector<std::string>& PanelSilhouettes()
{
    static const std::vector<std::string> names = {"starfish", "bottle", "anchor"};
    return names;
}

// A sprite sheet of cells in one row whose only clip runs through them.
inline sModelData SheetQuad(const std::string& name, float width, float height, const std::string& texture,
                            u32 cells, const std::string& clip, sModelClip timing)
{
    sModelData data = TexturedQuad(name, width, height, texture, cells, 1);
    data.textureAnim.clips[clip] = timing;
    return data;
}

// A line's stroke: "complete" draws it across; "reset" puts the empty first cell back, so that a line
// given to another name after its own was crossed out shows no stroke.
inline sModelData StrikeModel()
{
    sModelData data =
        SheetQuad("gp_strike", 200, 12, "panel\\gp_strike.png", 4, "complete", {0, 3, 0.4f, false});
    data.textureAnim.clips["reset"] = {0, 0, 0.0f, false};
    return data;
}

inline std::vector<sDemoModel> BuildPanelStoryModels()
{
    auto quad = [](const std::string& name, float width, float height, const std::string& picture)
    { return sDemoModel{name + ".model", TexturedQuad(name, width, height, picture)}; };
    // Buttons show one cell of a 2 x 2 atlas: normal, hover / pressed, disabled.
    auto button = [](const std::string& name, float width, float height, const std::string& picture)
    { return sDemoModel{name + ".model", AtlasQuad(name, width, height, picture, 2, 2)}; };

    std::vector<sDemoModel> out = {
        // The panel: the strip along the bottom of the screen, its slots and buttons.
        quad("gp_bar", 1024, 112, "panel\\gp_bar.png"),
        quad("gp_slot", 72, 72, "panel\\gp_slot.png"),
        quad("gp_count", 28, 18, "panel\\gp_slot.png"),
        button("gp_menu_button", 64, 64, "panel\\gp_menu_button.png"),
        button("gp_hint_button", 80, 80, "panel\\gp_hint_button.png"),
        button("gp_room_button", 64, 64, "panel\\gp_room_button.png"),
        button("gp_aims_button", 64, 64, "panel\\gp_aims_button.png"),
        // The hint button's charge: eight fill levels, scrubbed by the charge through "hint".
        {"gp_charge.model", SheetQuad("gp_charge", 64, 12, "panel\\gp_charge.png", 8, "hint", {0, 7, 1.0f, false})},
        quad("gp_glow", 112, 112, "panel\\gp_glow.png"),
        // The aims: the list's backdrop, its line area and the two aim pictures.
        quad("gp_aims_back", 420, 250, "panel\\gp_aims_back.png"),
        quad("gp_aim_line", 380, 28, "panel\\gp_aim_line.png"),
        quad("gp_aim_get", 96, 96, "panel\\gp_aim_get.png"),
        quad("gp_aim_solve", 96, 96, "panel\\gp_aim_solve.png"),
        // The search list: its backdrop, its lines and the stroke that crosses a line out ("reset" shows
        // the empty first cell, "complete" draws the stroke across).
        quad("gp_list_back", 640, 104, "panel\\gp_list_back.png"),
        quad("gp_list_line", 240, 26, "panel\\gp_aim_line.png"),
        {"gp_strike.model", StrikeModel()},
        // The room objects of the panel ("clothes"): a scarf for the first location, a coat for the second.
        quad("gp_scarf", 64, 64, "panel\\gp_scarf.png"),
        quad("gp_coat", 64, 64, "panel\\gp_coat.png"),

        // The story: two speakers and their cloud, the skip button.
        quad("st_mira", 200, 260, "story\\st_mira.png"),
        quad("st_jorund", 200, 260, "story\\st_jorund.png"),
        quad("st_cloud", 440, 120, "story\\st_cloud.png"),
        button("st_skip", 96, 32, "story\\st_skip.png"),
        // The help window and its three arrows.
        quad("st_help_back", 320, 96, "story\\st_help_back.png"),
        quad("st_arrow_d", 64, 64, "story\\st_arrow_d.png"),
        quad("st_arrow_lt", 64, 64, "story\\st_arrow_lt.png"),
        quad("st_arrow_rt", 64, 64, "story\\st_arrow_rt.png"),
        // The selection light under clickable objects.
        quad("st_light", 128, 40, "story\\st_light.png"),
        // The comic's four panels.
        quad("st_comic1", 220, 300, "story\\st_comic1.png"),
        quad("st_comic2", 220, 300, "story\\st_comic2.png"),
        quad("st_comic3", 220, 300, "story\\st_comic3.png"),
        quad("st_comic4", 220, 300, "story\\st_comic4.png"),
        // The movie and the credits: eight cells each, "movie" plays them once.
        {"st_movie.model", SheetQuad("st_movie", 512, 256, "story\\st_movie.png", 8, "movie", {0, 8, 4.0f, false})},
        {"st_credits.model",
         SheetQuad("st_credits", 512, 256, "story\\st_credits.png", 8, "movie", {0, 8, 8.0f, false})},
        // The map/diary: the book, its entries, its pages and the close button.
        quad("st_diary", 840, 600, "story\\st_diary.png"),
        button("st_entry", 56, 56, "story\\st_entry.png"),
        quad("st_page0", 360, 300, "story\\st_page0.png"),
        quad("st_page1", 360, 300, "story\\st_page1.png"),
        quad("st_page2", 360, 300, "story\\st_page2.png"),
        quad("st_page3", 360, 300, "story\\st_page3.png"),
        button("st_close", 48, 48, "story\\st_close.png"),
        {"st_compass.model", CentredQuad("st_compass", 64, 64, "story\\st_compass.png")},
        // Two characters that take turns: each one's "idle" runs through its four cells once.
        {"st_gull.model", SheetQuad("st_gull", 96, 96, "story\\st_gull.png", 4, "idle", {0, 4, 1.0f, false})},
        {"st_cat.model", SheetQuad("st_cat", 96, 96, "story\\st_cat.png", 4, "idle", {0, 4, 1.6f, false})},
    };
    for (const std::string& item : PanelItems())
        out.push_back(quad(item, 56, 56, "panel\\item_" + item + ".png"));
    for (const std::string& name : PanelSilhouettes())
        out.push_back(quad("gp_sil_" + name, 48, 48, "panel\\gp_sil_" + name + ".png"));
    return out;
}
} // namespace demo_models
