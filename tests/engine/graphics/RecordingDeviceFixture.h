#pragma once

#include "platform/testing/RecordingRenderDevice.h"

#include <array>
#include <cstdint>
#include <vector>

// The recording device with switches that make a reset or a new render target fail,
// and a note of every reset asked for (failed ones included) and of the vertex sources.
class cFailingRecordingDevice : public platform::RecordingRenderDevice
{
public:
    using Call = platform::RecordedCall;

    struct ResetCall
    {
        int width, height;
        bool fullscreen;
    };

    cFailingRecordingDevice(int width, int height) : RecordingRenderDevice(width, height) {}

    bool Reset(int width, int height, bool fullscreen) override
    {
        resets.push_back({width, height, fullscreen});
        return !failReset && RecordingRenderDevice::Reset(width, height, fullscreen);
    }
    // Pretends `waitingTextures` textures wait for the GPU; each call sends one.
    std::size_t UploadWaitingTextures(double) override
    {
        if (waitingTextures == 0)
            return 0;
        ++uploadCalls;
        return --waitingTextures;
    }
    platform::TextureHandle CreateRenderTarget(int width, int height) override
    {
        return failRenderTargets ? platform::kNoTexture
                                 : RecordingRenderDevice::CreateRenderTarget(width, height);
    }
    void SetVertexSource(const void* vertices, std::uint32_t vertexCount,
                         const platform::VertexLayout& layout) override
    {
        ++vertexSourceCalls;
        vertexSource = vertices;
        RecordingRenderDevice::SetVertexSource(vertices, vertexCount, layout);
    }

    std::vector<Call> CallsOf(Call::Type type) const
    {
        std::vector<Call> out;
        for (const Call& call : GetCalls())
            if (call.type == type)
                out.push_back(call);
        return out;
    }
    // Width and height of a live texture; 0 by 0 for one destroyed or never made.
    std::array<int, 2> SizeOf(platform::TextureHandle texture) const
    {
        TextureInfo info;
        if (!GetTextureInfo(texture, info))
            return {0, 0};
        return {info.width, info.height};
    }
    bool IsLive(platform::TextureHandle texture) const
    {
        TextureInfo info;
        return GetTextureInfo(texture, info);
    }

    std::size_t waitingTextures = 0;
    int uploadCalls = 0;
    bool failReset = false;
    bool failRenderTargets = false;
    std::vector<ResetCall> resets;
    int vertexSourceCalls = 0;
    const void* vertexSource = nullptr;
};
