#include "engine/core/cMemoryStream.h"
#include "engine/graphics/cTextureResource.h"
#include "engine/graphics/sRenderState.h"
#include "engine/models/ModelFile.h"
#include "engine/models/ModelResourceTypes.h"
#include "engine/models/cModelInstance.h"
#include "engine/resources/cResourceManager.h"
#include "platform/RenderDevice.h"
#include "platform/sdl/SdlWindow.h"
#include "support/GlDriver.h"
#include "support/ModelFiles.h"
#include "support/TestHome.h"
#include "tools/modeltool/DemoModels.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Row-vector matrices: orthographic over the logical screen, y up, depth to [0, 1]; the eye at z -1800.
constexpr float kProjection[16] = {2.0f / 1024, 0,           0, 0,  0,  2.0f / 768,   0, 0, 0,
                                   0,           1.0f / 1999, 0, -1, -1, -1.0f / 1999, 1};
constexpr float kView[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1800, 1};
constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// A model instance drawn through the OpenGL device on SDL's off-screen driver: the texture factor
// and the material colour tint it, and the texture offset moves it across its sheet.
class ModelDrawTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_home.SetVariable("SDL_VIDEODRIVER", "offscreen");
        m_home.SetVariable("KV2_LOG_STDERR", "1");
        ASSERT_EQ(m_window.Create("Sample_2", "models"), platform::Window::CreateResult::Created);
        std::string error;
        m_device = platform::RenderDevice::CreateDefault(m_window, 1024, 768, false, error);
        ASSERT_TRUE(m_device) << error;
        PinDriverModules();
        sRenderState& state = GetRenderState();
        state.device = m_device.get();
        state.textureFormat = kTextureFormatA8R8G8B8;
        state.boundVertexBuffer = nullptr;
        state.boundIndexBuffer = nullptr;
        m_device->SetTransform(platform::TransformType::Projection, kProjection);
        m_device->SetTransform(platform::TransformType::View, kView);
        m_device->SetTransform(platform::TransformType::World, kIdentity);
        m_device->SetTextureStageState(0, platform::TextureStageState::TextureTransformFlags,
                                       platform::TextureTransformCount2);
        m_device->Clear(platform::ClearTarget | platform::ClearZBuffer, 0xFF000000, 1.0f);

        m_home.Enter();
        fs::create_directories(m_home.Root() / "data");
        RegisterTextureResourceTypes();
        RegisterModelResourceTypes();

        // A sheet of two cells, red then green; the quad shows one cell (u 0 to 0.5).
        const std::vector<u8> pixels = {255, 0, 0, 255, 0, 255, 0, 255};
        ASSERT_TRUE(platform::SavePng((m_home.Root() / "data" / "cells.png").string(), pixels, 2, 1));
        sModelData quad = demo_models::Quad();
        quad.vertexBytes = demo_models::VertexBytes(demo_models::ColoredQuad(128, 128, 0, 0, 0.5f, 1));
        quad.subsets[0].textures = {"Textures\\Cells.PNG"};
        WriteModelFile(m_home.Root() / "data" / "cells.model", quad);
        cResourceManager::GetInstance()->MountGroup("data");
    }
    void TearDown() override
    {
        delete cResourceManager::PeekInstance();
        GetRenderState().device = nullptr;
        GetRenderState().boundVertexBuffer = nullptr;
        GetRenderState().boundIndexBuffer = nullptr;
        m_device.reset();
    }

    // The pixel in the middle of the quad (its corner at the origin, bottom left of the screen).
    std::array<int, 4> Centre()
    {
        std::vector<u8> frame;
        int width = 0;
        int height = 0;
        EXPECT_TRUE(m_device->ReadBackBuffer(frame, width, height));
        if (width != 1024 || height != 768)
            return {-1, -1, -1, -1};
        const size_t at = (size_t(height - 64) * width + 64) * 4;
        return {frame[at], frame[at + 1], frame[at + 2], frame[at + 3]};
    }

    platform::SdlWindow m_window;
    std::unique_ptr<platform::RenderDevice> m_device;
    cTestHome m_home{"kv2_model_draw_"};
};

void ExpectColour(const std::array<int, 4>& actual, int r, int g, int b)
{
    EXPECT_NEAR(actual[0], r, 2);
    EXPECT_NEAR(actual[1], g, 2);
    EXPECT_NEAR(actual[2], b, 2);
}
} // namespace

TEST_F(ModelDrawTest, TextureFactorTintsAndOffsetMovesTheCell)
{
    cModelInstance instance{cModelReference("cells")};
    ASSERT_NE(instance.GetModel(), nullptr);
    m_device->SetRenderState(platform::RenderState::Lighting, 0);

    instance.Draw(1, 1, 1, 1);
    ExpectColour(Centre(), 255, 0, 0);

    instance.SetTextureOffset(0.5f, 0);
    instance.Draw(1, 1, 1, 1);
    ExpectColour(Centre(), 0, 255, 0);

    // Green x the factor's green half: 255 x 0x7F / 255.
    instance.Draw(1, 0.5f, 1, 1);
    ExpectColour(Centre(), 0, 127, 0);
}

TEST_F(ModelDrawTest, MaterialColourTintsUnderLighting)
{
    cModelInstance instance{cModelReference("cells")};
    ASSERT_NE(instance.GetModel(), nullptr);
    // A white ambient light alone: the lit colour is the material's ambient, the colour given.
    m_device->SetRenderState(platform::RenderState::Lighting, 1);
    m_device->SetRenderState(platform::RenderState::Ambient, 0xFFFFFFFF);
    for (int light = 0; light < platform::kMaxLights; ++light)
        m_device->EnableLight(light, false);

    instance.Draw(0.5f, 1, 1, 1);
    ExpectColour(Centre(), 127, 0, 0);
}
