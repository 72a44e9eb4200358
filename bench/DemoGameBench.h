#pragma once

// What the benchmarks that start the game on the demo share: a recording device the benchmark can
// reach, a large screen offering 1024 x 768, and the demo folder to copy.
#include "engine/graphics/cGraphics.h"
#include "platform/testing/RecordingRenderDevice.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

// The recording device the game made last; null before.
inline platform::RecordingRenderDevice* g_recording = nullptr;

inline std::unique_ptr<platform::RenderDevice> MakeRecordingDevice(platform::Window*, int width, int height,
                                                                   bool, std::string&)
{
    auto device = std::make_unique<platform::RecordingRenderDevice>(width, height);
    g_recording = device.get();
    return device;
}

inline sDisplayInfo BigScreen()
{
    return {1920, 1080, {{1024, 768}}};
}

// KV2_DEMO_DIR when set, else the source tree's demo.
inline std::filesystem::path DemoFolder()
{
    if (const char* folder = std::getenv("KV2_DEMO_DIR"))
        return folder;
    return std::filesystem::path(KV2_SOURCE_DIR) / "demo";
}
