#pragma once

// Models with broken animation data, built in code from the demo's arm and pennant. The model tool
// writes them (kv2_modeltool --malformed, kept in tests/engine/models/data); the model tests check
// that the files are what this code writes and that the reader refuses each one, or drops the
// broken piece, with a log line naming the model.

#include "tools/modeltool/DemoModels.h"

#include <limits>
#include <string>
#include <vector>

namespace malformed_models
{
struct sMalformedModel
{
    std::string fileName;
    sModelData data;
    // Whether the reader refuses the whole model; otherwise it drops the broken piece and loads.
    bool refused;
    // Part of the log line the reader writes about it.
    std::string logged;
};

inline std::vector<sMalformedModel> BuildMalformedModels()
{
    using demo_models::MorphBanner;
    using demo_models::SkinnedArm;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<sMalformedModel> models;

    sModelData data = SkinnedArm();
    data.skin.bones[1].offset.m[3][0] = nan;
    models.push_back({"bad_offset_matrix.model", data, true, "offset matrix is not numbers"});

    data = SkinnedArm();
    data.skin.roots[0].children[0].local.m[1][1] = inf;
    models.push_back({"bad_bone_matrix.model", data, true, "a bone matrix is not numbers"});

    data = SkinnedArm();
    data.channels.channels[1].rotations[2].w = nan;
    models.push_back({"bad_rotation_key.model", data, true, "a rotation key is not numbers"});

    data = SkinnedArm();
    data.channels.channels[1].translations[3].x = -inf;
    models.push_back({"bad_translation_key.model", data, true, "a scale or translation key is not numbers"});

    data = SkinnedArm();
    data.channels.channels[0].scales[1].y = nan;
    models.push_back({"bad_scale_key.model", data, true, "a scale or translation key is not numbers"});

    data = SkinnedArm();
    data.skin.bones[0].influences[4].weight = nan;
    models.push_back({"bad_skin_weight.model", data, true, "a skin weight is not a number"});

    data = SkinnedArm();
    data.channels.keyTimes[3] = 0.25f;
    models.push_back({"unordered_key_times.model", data, true, "key times are not ascending"});

    data = SkinnedArm();
    data.skin.bones[1].influences[5].vertex = 10;
    models.push_back({"influence_past_vertices.model", data, true, "moves a vertex past the last one"});

    data = SkinnedArm();
    data.skin.paletteNames.pop_back();
    models.push_back({"short_palette.model", data, true, "palette names do not match"});

    data = MorphBanner();
    data.morph.streams[0].frames[2][5].z = nan;
    models.push_back(
        {"bad_morph_frame.model", data, true, "a morph frame holds a value that is not a number"});

    // Pieces that are dropped: the rest of the model still loads and animates.
    data = SkinnedArm();
    data.channels.channels[0].rotations.pop_back();
    models.push_back({"short_rotation_keys.model", data, false, "does not match the key times"});

    data = MorphBanner();
    data.morph.streams[1].frames.pop_back();
    models.push_back({"missing_morph_frame.model", data, false, "morph stream 1 does not fit"});

    data = MorphBanner();
    data.morph.streams[0].frames[3].pop_back();
    models.push_back({"short_morph_frame.model", data, false, "morph stream 0 does not fit"});

    data = MorphBanner();
    data.morph.streams[2].usage = 11;
    models.push_back({"unknown_morph_usage.model", data, false, "morph stream 2 does not fit"});
    return models;
}
} // namespace malformed_models
