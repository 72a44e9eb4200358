/*
 * Implements the platform render device in memory so that a test can inspect what was asked of it.
 * Setters overwrite one slot per state, while resets, clears, draws, fills and destroyed textures
 * are appended to public vectors in call order. The constructor and a successful Reset both go
 * through ResetStates, which derives the viewport from the back buffer size and puts a filler into
 * the state tables. SetRenderTarget replaces the viewport too, and Clear stores the viewport in
 * force at that moment, so the order of these calls shows up in the records.
 */
#pragma once

#include "platform/RenderDevice.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

// A device that draws nothing and remembers what it was told, with switches to make
// a reset or a render target fail.
class cFakeRenderDevice : public platform::RenderDevice
{
public:
    struct ResetCall
    {
        int width, height;
        bool fullscreen;
    };
    struct ClearCall
    {
        // The viewport is a copy taken at the time of the clear, so later viewport changes don't
        // alter the record.
        std::uint32_t flags, argb;
        platform::Viewport viewport;
    };
    struct DrawCall
    {
        bool indexed;
        std::uint32_t start, triangles;
    };

    // ResetStates runs after the member initializers, so the zeros given to the state tables below
    // are replaced by the filler before a test sees them.
    cFakeRenderDevice(int width, int height) : backWidth(width), backHeight(height) { ResetStates(); }

    bool Reset(int width, int height, bool fullscreen) override
    {
        resets.push_back({width, height, fullscreen});
        // The attempt is already recorded here, so failed resets count as well. A failure leaves
        // the size, states, target and viewport as they were.
        if (failReset)
            return false;
        backWidth = width;
        backHeight = height;
        // Must come after the new size is stored, because the viewport is built from it.
        ResetStates();
        return true;
    }
    int GetBackBufferWidth() const override { return backWidth; }
    int GetBackBufferHeight() const override { return backHeight; }
    platform::DeviceCaps GetCaps() const override
    {
        platform::DeviceCaps caps;
        caps.availableTextureMemory = textureMemory;
        return caps;
    }

    void SetRenderState(platform::RenderState state, std::uint32_t value) override
    {
        renderStates[static_cast<int>(state)] = value;
    }
    std::uint32_t GetRenderState(platform::RenderState state) const override
    {
        // Yields the filler from ResetStates if the state has not been set since construction or
        // the last successful reset.
        return renderStates[static_cast<int>(state)];
    }
    void SetTextureStageState(int stage, platform::TextureStageState state, std::uint32_t value) override
    {
        // There are 8 stages, so stage must be 0 to 7; the index is used as given.
        stageStates[stage][static_cast<int>(state)] = value;
    }
    void SetSamplerState(int unit, platform::SamplerState state, std::uint32_t value) override
    {
        samplerStates[unit][static_cast<int>(state)] = value;
    }
    void SetTransform(platform::TransformType type, const float* matrix16) override
    {
        std::array<float, 16>& m = transforms[static_cast<int>(type)];
        // Copies all 16 floats, so the caller may reuse its matrix afterwards.
        std::copy(matrix16, matrix16 + 16, m.begin());
    }
    void SetClipPlane(int index, const float* plane4) override
    {
        std::copy(plane4, plane4 + 4, clipPlanes[index].begin());
    }
    void SetViewport(const platform::Viewport& v) override { viewport = v; }
    platform::Viewport GetViewport() const override { return viewport; }
    void SetLight(int, const platform::Light&) override {}
    void EnableLight(int, bool) override {}
    void SetMaterial(const platform::Material& m) override { material = m; }

    void Clear(std::uint32_t flags, std::uint32_t argb, float) override
    {
        clears.push_back({flags, argb, viewport});
    }

    void SetVertexSource(const void* vertices, std::uint32_t, const platform::VertexLayout&) override
    {
        // Keeps the address alone, not the vertices. The counter also rises when the same address
        // is set again, which lets a test spot repeated binds.
        vertexSource = vertices;
        ++vertexSourceCalls;
    }
    void SetIndexSource(const std::uint16_t* indices, std::uint32_t) override
    {
        indexSource = indices;
        ++indexSourceCalls;
    }
    void DrawPrimitive(std::uint32_t start, std::uint32_t triangles) override
    {
        draws.push_back({false, start, triangles});
    }
    void DrawIndexedPrimitive(std::int32_t, std::uint32_t start, std::uint32_t triangles) override
    {
        // The first argument is dropped, so draws that differ only in it look the same in the
        // record.
        draws.push_back({true, start, triangles});
    }

    // Textures and render targets draw from one counter that starts at 0, so the first handle is 1
    // and the two kinds don't share a number.
    platform::TextureHandle CreateTexture(int, int, int) override { return ++lastHandle; }
    bool UploadTexture(platform::TextureHandle, const void*, std::size_t) override { return true; }
    void DestroyTexture(platform::TextureHandle texture) override { destroyed.push_back(texture); }
    void SetTexture(int, platform::TextureHandle) override {}

    platform::TextureHandle CreateRenderTarget(int width, int height) override
    {
        // A refused target uses up no handle and leaves no size behind.
        if (failRenderTargets)
            return platform::kNoTexture;
        targetSizes[++lastHandle] = {width, height};
        return lastHandle;
    }
    bool SetRenderTarget(platform::TextureHandle target) override
    {
        target_ = target;
        platform::Viewport full;
        const auto it = targetSizes.find(target);
        // The target must be kNoTexture or a handle from CreateRenderTarget, because other handles
        // have no size entry to read. A 64 by 32 target gives a viewport 64 wide and 32 high;
        // kNoTexture goes back to the back buffer size.
        full.width = target == platform::kNoTexture ? backWidth : it->second[0];
        full.height = target == platform::kNoTexture ? backHeight : it->second[1];
        viewport = full;
        return true;
    }
    platform::TextureHandle GetRenderTarget() const override { return target_; }
    void ColorFill(platform::TextureHandle target, std::uint32_t argb) override
    {
        fills.push_back({target, argb});
    }
    bool ReadPixels(platform::TextureHandle, std::vector<std::uint8_t>&, int&, int&) override
    {
        // No pixels exist, so reading fails and the output arguments stay untouched.
        return false;
    }
    void Present() override { ++presents; }

    void ResetStates()
    {
        // The filler lets a test tell a state written since the reset from one that was merely
        // assumed to hold its old value.
        renderStates.fill(0xDEAD);
        for (auto& stage : stageStates)
            stage.fill(0xDEAD);
        for (auto& unit : samplerStates)
            unit.fill(0xDEAD);
        target_ = platform::kNoTexture;
        viewport = platform::Viewport{0, 0, backWidth, backHeight, 0.0f, 1.0f};
    }

    int backWidth, backHeight;
    // 256 shifted left by 20 is 268435456 bytes, or 256 MiB.
    std::uint64_t textureMemory = 256u << 20;
    bool failReset = false;
    bool failRenderTargets = false;

    std::vector<ResetCall> resets;
    std::vector<ClearCall> clears;
    std::vector<DrawCall> draws;
    std::vector<std::pair<platform::TextureHandle, std::uint32_t>> fills;
    std::vector<platform::TextureHandle> destroyed;
    // Width first, then height. DestroyTexture doesn't erase entries, so a size stays on record
    // after its target is destroyed.
    std::map<platform::TextureHandle, std::array<int, 2>> targetSizes;
    std::array<std::uint32_t, static_cast<int>(platform::RenderState::Count)> renderStates{};
    std::array<std::array<std::uint32_t, static_cast<int>(platform::TextureStageState::Count)>, 8>
        stageStates{};
    std::array<std::array<std::uint32_t, static_cast<int>(platform::SamplerState::Count)>, 8> samplerStates{};
    // ResetStates leaves transforms, clip planes and material alone, so they keep their values
    // across a reset.
    std::array<std::array<float, 16>, static_cast<int>(platform::TransformType::Count)> transforms{};
    std::array<std::array<float, 4>, 4> clipPlanes{};
    platform::Material material;
    platform::Viewport viewport;
    platform::TextureHandle target_ = platform::kNoTexture;
    platform::TextureHandle lastHandle = 0;
    const void* vertexSource = nullptr;
    const std::uint16_t* indexSource = nullptr;
    int vertexSourceCalls = 0;
    int indexSourceCalls = 0;
    int presents = 0;
};
