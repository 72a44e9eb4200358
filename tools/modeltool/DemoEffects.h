#pragma once

// The demo's particle effects, built in code: the lantern room's emitter and particle systems, the
// model the lens motes spawn inside, and the game panel's selection light. The model tool writes them
// to disk (--effects); the tests build them again and check that the files on disk are exactly what
// this code writes. Their texture, "spark", is drawn by tools/effect_art.py.

#include "engine/core/cMemoryStream.h"
#include "engine/models/ModelFile.h"
#include "engine/particles/PsysData.h"
#include "engine/particles/cEmitterData.h"
#include "engine/particles/cKeyedTrack.h"
#include "engine/particles/cTrackFactory.h"
#include "tools/modeltool/DemoModels.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace demo_effects
{
struct sDemoEffectFile
{
    std::string fileName;
    std::vector<u8> bytes;
};

// The name the demo's start-up animation plays over the whole room.
inline const char* const kRoomAnimation = "idle";

template <class T>
std::unique_ptr<cTrackBase> MakeTrack(i32 mode, i32 attribute, bool alternative, sTrackData<T> keys)
{
    std::unique_ptr<cTrackBase> track(
        cTrackFactory::GetInstance()->CreateTrack(mode, attribute, alternative));
    if (cKeyedTrack<T>* keyed = AsKeyedTrack<T>(track.get()))
        keyed->SetKeys(std::move(keys));
    return track;
}

// Fire and sparks over the lantern, looping. Its one layer spawns 50 particles a second (the emit curve
// also gives the layer its 2 s) for 1.5 s each, in a box 20 units to either side; each rises with its
// own blend of two velocities, fades out white or yellow (two flagged colour alternatives) and shrinks
// along its own blend of two size ramps.
inline std::unique_ptr<cEmitterData> LanternFire()
{
    using T = cTrackBase;
    auto layer = std::make_unique<cEmitterLayerData>();
    layer->AddTrack(false, MakeTrack<f32>(0, T::kEmit, false, {{50, 0}, {50, 2}}));
    layer->AddTrack(false, MakeTrack<f32>(0, T::kLifeTime, false, {{1.5f, 0}}));
    layer->AddTrack(false,
                    MakeTrack<cVector3d>(1, T::kVelocity, false, {{{-30, 60, 0}, 0}, {{30, 130, 0}, 0}}));
    layer->AddTrack(false, MakeTrack<cVector3d>(0, T::kBoundingBox, false, {{{20, 0, 0}, 0}}));
    layer->AddTrack(true,
                    MakeTrack<sColor>(6, T::kColor, true, {{{1, 1, 1, 1}, 0}, {{1, 0.9f, 0.7f, 0}, 1}}));
    layer->AddTrack(
        true, MakeTrack<sColor>(6, T::kColor, true, {{{1, 0.8f, 0.2f, 1}, 0}, {{0.9f, 0.3f, 0.1f, 0}, 1}}));
    layer->AddTrack(true, MakeTrack<f32>(7, T::kScale, false, {{14, 0}, {26, 0}, {3, 1}, {8, 1}}));
    const char* problem = nullptr;
    layer->Finish(&problem);

    auto data = std::make_unique<cEmitterData>();
    data->AddLayer(std::move(layer));
    data->SetTextureName("spark");
    data->SetAnimationName(kRoomAnimation);
    data->SetLoop(true);
    return data;
}

// Twinkles in the night sky of the window: one at a time, drifting, spinning, growing in and shrinking
// out, white turning gold and then clear.
inline sPsysData Sparkle()
{
    sPsysData d;
    d.burstCount = 1;
    d.burstInterval = 0.3f;
    d.spinTimeScale = 1.0f;
    d.emissionStart = 0.0f;
    d.emissionLength = 2.0f;
    d.lifetime = 1.0f;
    d.lifetimeVariation = 0.3f;
    d.speed = 3.0f;
    d.speedVariation = 0.5f;
    d.size = 30.0f;
    d.sizeVariation = 0.3f;
    d.spinHalfTurn = 1;
    d.spinHalfTurnVariation = 0.2f;
    d.startAngle = 0.5f;
    d.startAngleVariation = 1.0f;
    d.elevation = 0.0f;
    d.elevationRange = 3.1415927f;
    d.azimuth = 0.0f;
    d.azimuthRange = 3.1415927f;
    d.fadeIn = 0.25f;
    d.fadeOut = 0.4f;
    d.textureName = "spark";
    d.colorKeys = {
        {0.0f, 1.0f, 1.0f, 1.0f, 1.0f}, {0.5f, 1.0f, 0.85f, 0.4f, 1.0f}, {1.0f, 1.0f, 0.6f, 0.2f, 0.0f}};
    d.sequences = {{kRoomAnimation, 2.0f, true}};
    return d;
}

// Motes of light inside the lens, spawned inside the glow model of their parent object.
inline sPsysData LensMotes()
{
    sPsysData d;
    d.burstCount = 3;
    d.burstInterval = 0.1f;
    d.spinTimeScale = 1.0f;
    d.emissionLength = 1.0f;
    d.lifetime = 0.9f;
    d.lifetimeVariation = 0.3f;
    d.speed = 1.5f;
    d.speedVariation = 0.5f;
    d.size = 18.0f;
    d.sizeVariation = 0.4f;
    d.spinHalfTurn = 2;
    d.elevationRange = 1.0f;
    d.azimuthRange = 3.1415927f;
    d.fadeIn = 0.2f;
    d.fadeOut = 0.3f;
    d.textureName = "spark";
    d.colorKeys = {{0.0f, 1.0f, 0.7f, 0.15f, 1.0f}, {1.0f, 0.9f, 0.3f, 0.05f, 0.6f}};
    d.sequences = {{kRoomAnimation, 1.0f, true}};
    return d;
}

// The game panel's selection light: a ring of sparks that the panel plays as "start".
inline sPsysData PanelSelection()
{
    sPsysData d;
    d.burstCount = 6;
    d.burstInterval = 0.1f;
    d.spinTimeScale = 1.0f;
    d.emissionLength = 1.0f;
    d.lifetime = 0.6f;
    d.lifetimeVariation = 0.2f;
    d.speed = 4.0f;
    d.speedVariation = 0.3f;
    d.size = 18.0f;
    d.sizeVariation = 0.3f;
    d.spinHalfTurn = 1;
    d.elevation = 1.5707964f;
    d.elevationRange = 0.2f;
    d.azimuthRange = 3.1415927f;
    d.fadeOut = 0.3f;
    d.textureName = "spark";
    d.colorKeys = {{0.0f, 1.0f, 1.0f, 0.8f, 1.0f}, {1.0f, 1.0f, 0.8f, 0.3f, 0.0f}};
    d.sequences = {{"start", 1.0f, false}};
    return d;
}

// The panel's effects, named in "effects_desc" (data/panel): one spark system, set apart by its
// burst, colour and sequence. "play" is what the panel starts; the hint effects play "hint".
inline sPsysData PanelSparks(const char* sequence, f32 seconds, u32 burst, f32 size, f32 speed,
                             std::vector<sPsysColorKey> keys)
{
    sPsysData d;
    d.burstCount = burst;
    d.burstInterval = 0.05f;
    d.spinTimeScale = 1.0f;
    d.emissionLength = seconds;
    d.lifetime = 0.5f;
    d.lifetimeVariation = 0.3f;
    d.speed = speed;
    d.speedVariation = 0.5f;
    d.size = size;
    d.sizeVariation = 0.3f;
    d.spinHalfTurn = 1;
    d.elevationRange = 3.1415927f;
    d.azimuthRange = 3.1415927f;
    d.fadeIn = 0.1f;
    d.fadeOut = 0.3f;
    d.textureName = "spark";
    d.colorKeys = std::move(keys);
    d.sequences = {{sequence, seconds, false}};
    return d;
}

// A soft warm glow over the lens, 150 units across, centred on its origin: the motes spawn inside it.
inline sModelData LensGlow()
{
    using demo_models::sColoredVertex;
    const float r = 75.0f;
    const u32 warm = 0x80FFD890u;
    sModelData data = demo_models::QuadBase("lens_glow", 0, 0);
    data.boundsMin = {-r, -r, 0};
    data.boundsMax = {r, r, 0};
    data.vertexFormat = demo_models::kFvfXyz | demo_models::kFvfDiffuse | demo_models::kFvfTex1;
    data.vertexBytes = demo_models::VertexBytes(std::vector<sColoredVertex>{
        {-r, -r, 0, warm, 0, 1}, {-r, r, 0, warm, 0, 0}, {r, r, 0, warm, 1, 0}, {r, -r, 0, warm, 1, 1}});
    data.subsets.push_back(demo_models::WholeMeshSubset("effects\\spark.png"));
    return data;
}

inline std::vector<u8> EncodeModel(const sModelData& data)
{
    cMemoryStream stream;
    WriteModelData(stream, data);
    return std::vector<u8>(stream.GetData(), stream.GetData() + stream.GetSize());
}

inline std::vector<sDemoEffectFile> BuildDemoEffects()
{
    return {{"lantern_fire.emitter", LanternFire()->Write()},
            {"sparkle.psys", WritePsysData(Sparkle())},
            {"lens_motes.psys", WritePsysData(LensMotes())},
            {"gamepanel.p_selection.psys", WritePsysData(PanelSelection())},
            // The trail of an item flying into the strip, the burst of a found object, its flight
            // to the list's silhouette, and the hint's sparkle.
            {"panel_trail.psys",
             WritePsysData(PanelSparks("play", 1.0f, 2, 16.0f, 2.0f,
                                       {{0.0f, 1.0f, 0.95f, 0.7f, 1.0f}, {1.0f, 1.0f, 0.7f, 0.2f, 0.0f}}))},
            {"panel_ispy.psys",
             WritePsysData(PanelSparks("play", 0.6f, 4, 22.0f, 6.0f,
                                       {{0.0f, 1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 0.6f, 0.8f, 1.0f, 0.0f}}))},
            {"panel_diary.psys",
             WritePsysData(PanelSparks("play", 0.8f, 2, 18.0f, 1.5f,
                                       {{0.0f, 0.8f, 1.0f, 0.8f, 1.0f}, {1.0f, 0.3f, 0.9f, 0.4f, 0.0f}}))},
            {"panel_hint.psys",
             WritePsysData(PanelSparks("hint", 1.5f, 3, 26.0f, 3.0f,
                                       {{0.0f, 1.0f, 1.0f, 0.6f, 1.0f}, {1.0f, 1.0f, 0.5f, 0.1f, 0.0f}}))},
            {"lens_glow.model", EncodeModel(LensGlow())}};
}
} // namespace demo_effects
