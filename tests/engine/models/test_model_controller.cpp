#include "engine/core/cMemoryStream.h"
#include "engine/graphics/cEffect.h"
#include "engine/graphics/cTexture.h"
#include "engine/graphics/cTextureResource.h"
#include "engine/graphics/cVertexBuffer.h"
#include "engine/graphics/sRenderState.h"
#include "engine/models/ModelFile.h"
#include "engine/models/ModelResourceTypes.h"
#include "engine/models/cModel.h"
#include "engine/models/cModelInstance.h"
#include "engine/models/cMorphingAnimator.h"
#include "engine/models/cSkeletalAnimator.h"
#include "engine/models/cTextureAnimator.h"
#include "engine/resources/cResourceManager.h"
#include "platform/testing/RecordingRenderDevice.h"
#include "support/ModelFiles.h"
#include "support/TestHome.h"
#include "tools/modeltool/DemoModels.h"
#include "tools/modeltool/MalformedModels.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

namespace
{
namespace fs = std::filesystem;
using platform::RecordedCall;
using tTriangle = std::array<cVector3d, 3>;

constexpr u32 kFvfXyzTex1 = 0x102;

// Triangles with a texture coordinate after each position, so that the stride is not that of a bare
// position; one subset without textures over all of them, and the box around the vertices.
sModelData Triangles(const std::vector<tTriangle>& triangles)
{
    sModelData data;
    data.name = "triangles";
    data.vertexFormat = kFvfXyzTex1;
    std::vector<demo_models::sPlainVertex> vertices;
    cBoundingBox box;
    for (const tTriangle& triangle : triangles)
    {
        for (const cVector3d& p : triangle)
        {
            data.indices.push_back(u16(vertices.size()));
            vertices.push_back({p.x, p.y, p.z, 0, 0});
            box.AddPoint(p);
        }
    }
    data.vertexBytes = demo_models::VertexBytes(vertices);
    data.boundsMin = box.min;
    data.boundsMax = box.max;
    sModelSubset subset;
    subset.triangleCount = u32(triangles.size());
    data.subsets.push_back(subset);
    return data;
}

// Two quads side by side, each its own subset with its own texture.
sModelData TwoQuads(const std::string& first, const std::string& second)
{
    sModelData data = demo_models::Quad();
    std::vector<demo_models::sColoredVertex> vertices = demo_models::ColoredQuad(128, 128, 0, 0, 1, 1);
    for (demo_models::sColoredVertex v : demo_models::ColoredQuad(128, 128, 0, 0, 1, 1))
    {
        v.x += 200;
        vertices.push_back(v);
    }
    data.vertexBytes = demo_models::VertexBytes(vertices);
    data.indices = {0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4};
    data.boundsMax = {328, 128, 0};
    data.subsets = {demo_models::WholeMeshSubset(first), demo_models::WholeMeshSubset(second)};
    data.subsets[1].startIndex = 6;
    return data;
}

// Rewrites vertices, so its controller keeps a private copy of them.
class cVertexAnimator : public cAnimator
{
public:
    using cAnimator::cAnimator;
    bool NeedsOwnVertexBuffer() const override { return true; }
    bool IsLooping() const override { return false; }
    void SetTime(float) override {}
    void Update(float) override {}
    void Play(int, const sAnimPlayParams&) override {}
    void Resume(int) override {}
    void Stop(int) override {}
    void SetEffect(cEffect*) override {}
    cAnimator* Clone(cModelControllerBase* controller) const override
    {
        return new cVertexAnimator(controller);
    }
};

// Stands in for the skinned models whose animator is still to come.
class cSkinnedInstance : public cModelInstance
{
public:
    explicit cSkinnedInstance(const cModelReference& model) { SetModel(model); }

protected:
    cAnimator* CreateAnimator(const cModel&) override { return new cVertexAnimator(this); }
};

class ModelControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("KV2_LOG_STDERR", "1", 1);
        m_home.Enter();
        fs::create_directories(m_home.Root() / "data");
        RegisterTextureResourceTypes();
        RegisterModelResourceTypes();
        sRenderState& state = GetRenderState();
        state.device = &m_device;
        state.textureFormat = kTextureFormatA8R8G8B8;
        state.boundVertexBuffer = nullptr;
        state.boundIndexBuffer = nullptr;
        state.drawCallCount = 0;
        state.triangleCount = 0;
        for (int stage = 1; stage < kTextureStageCount; ++stage)
            state.stageEnabled[stage] = false;
    }
    void TearDown() override
    {
        delete cResourceManager::PeekInstance();
        sRenderState& state = GetRenderState();
        state.device = nullptr;
        state.boundVertexBuffer = nullptr;
        state.boundIndexBuffer = nullptr;
    }

    void WriteModel(const std::string& name, const sModelData& data)
    {
        WriteModelFile(m_home.Root() / "data" / (name + ".model"), data);
    }
    // A texture of one colour (bytes R, G, B, A).
    void WriteTexture(const std::string& fileName, int width, int height, std::array<u8, 4> rgba)
    {
        std::vector<u8> pixels;
        for (int i = 0; i < width * height; ++i)
            pixels.insert(pixels.end(), rgba.begin(), rgba.end());
        ASSERT_TRUE(platform::SavePng((m_home.Root() / "data" / fileName).string(), pixels, width, height));
    }
    void Mount() { cResourceManager::GetInstance()->MountGroup("data"); }

    std::vector<RecordedCall> CallsOf(RecordedCall::Type type) const
    {
        std::vector<RecordedCall> out;
        for (const RecordedCall& call : m_device.GetCalls())
            if (call.type == type)
                out.push_back(call);
        return out;
    }
    platform::TextureHandle HandleOf(const std::string& texture)
    {
        cTextureResource* resource = cResourceManager::GetInstance()->GetResource<cTextureResource>(texture);
        if (!resource)
            return platform::kNoTexture;
        const platform::TextureHandle handle =
            resource->GetTexture() ? resource->GetTexture()->GetHandle() : 0;
        resource->Release();
        return handle;
    }

    platform::RecordingRenderDevice m_device;
    cTestHome m_home{"kv2_model_controller_"};
};

// A ray against a model, through both hit tests.
struct sRayCase
{
    const char* name;
    std::vector<tTriangle> triangles;
    cRay ray;
    bool hitTest;       // HitTest
    bool intersects;    // IntersectRay's result
    bool pointWritten;  // whether IntersectRay writes the point
    cVector3d expected; // the point it writes
};

const cVector3d kUntouched{-7, -7, -7};

std::vector<sRayCase> RayCases()
{
    const tTriangle lowerLeft{{{0, 0, 0}, {0, 128, 0}, {128, 128, 0}}}; // the upper-left half, z 0
    const tTriangle near{{{0, 0, 0}, {0, 100, 0}, {100, 0, 0}}};
    const tTriangle far{{{0, 0, 50}, {0, 100, 50}, {100, 0, 50}}};
    const tTriangle elsewhere{{{1000, 0, 10}, {1000, 1, 10}, {1001, 0, 10}}};
    const f32 far100k = 100000.0f;
    return {
        {"straight hit", {lowerLeft}, {{20, 100, -100}, {0, 0, 200}}, true, true, true, {20, 100, 0}},
        // The direction's length does not scale the reported point.
        {"long direction", {lowerLeft}, {{20, 100, -100}, {0, 0, 5000}}, true, true, true, {20, 100, 0}},
        {"inside the box, outside the triangle",
         {lowerLeft},
         {{120, 10, -100}, {0, 0, 200}},
         false,
         false,
         true,
         {120, 10, -100 + far100k}},
        {"segment ends before the box", {lowerLeft}, {{20, 100, -100}, {0, 0, 50}}, false, false, false, {}},
        {"ray beside the box", {lowerLeft}, {{500, 500, -100}, {0, 0, 200}}, false, false, false, {}},
        // In the triangle's plane: never a hit for HitTest; IntersectRay falls back to the edges in x and
        // y and finds the left edge, 10 away.
        {"parallel in the plane", {lowerLeft}, {{-10, 100, 0}, {200, 0, 0}}, false, true, true, {0, 100, 0}},
        // IntersectRay looks no farther than 100000.
        {"beyond the far distance",
         {lowerLeft},
         {{20, 100, -2e5f}, {0, 0, 4e5f}},
         true,
         false,
         true,
         {20, 100, -2e5f + far100k}},
        // The nearer triangle wins whatever the order of the list.
        {"nearest of two", {far, near}, {{10, 10, -100}, {0, 0, 400}}, true, true, true, {10, 10, 0}},
        {"nearest of two, other order",
         {near, far},
         {{10, 10, -100}, {0, 0, 400}},
         true,
         true,
         true,
         {10, 10, 0}},
        // The origin sits between the planes: HitTest looks ahead only and takes the far one.
        {"between the two", {near, far}, {{10, 10, 20}, {0, 0, 100}}, true, true, true, {10, 10, 0}},
        // A triangle behind the origin: HitTest refuses it; IntersectRay does not test the sign of t,
        // so the triangle is found 5 behind.
        {"behind the origin", {near, elsewhere}, {{10, 10, 5}, {0, 0, 10}}, false, true, true, {10, 10, 0}},
        // All three corners on one point, and three corners on one line.
        {"point triangle",
         {{{{64, 64, 0}, {64, 64, 0}, {64, 64, 0}}}},
         {{64, 64, -10}, {0, 0, 20}},
         false,
         false,
         true,
         {64, 64, -10 + far100k}},
        {"line triangle",
         {{{{0, 0, 0}, {64, 64, 0}, {128, 128, 0}}}},
         {{64, 64, -10}, {0, 0, 20}},
         false,
         false,
         true,
         {64, 64, -10 + far100k}},
        // Too small to be normalised, with both x offsets below the threshold: the 2-D test would
        // divide by zero.
        {"sliver",
         {{{{0, 0, 0}, {0.00005f, 0.005f, 0}, {0, 0.01f, 0}}}},
         {{0.00001f, 0.004f, -5e3f}, {0, 0, 1e6f}},
         false,
         true,
         true,
         {0.00001f, 0.004f, 0}},
    };
}

void ExpectNear(const cVector3d& actual, const cVector3d& expected, f32 tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}
} // namespace

TEST(ModelTextureName, IsTheLowerCaseFileNameWithoutDirectoryOrExtension)
{
    const struct
    {
        const char* path;
        const char* name;
    } cases[] = {
        {"Textures\\Btn_Atlas.PNG", "btn_atlas"},
        {"data/models/Sheet.png", "sheet"},
        {"mixed\\dirs/Both.Tga", "both"},
        {"NoExtension", "noextension"},
        {"", ""},
        {"textures\\", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetTextureNameFromPath(c.path), c.name) << c.path;
}

TEST_F(ModelControllerTest, RayTable)
{
    const std::vector<sRayCase> cases = RayCases();
    for (size_t i = 0; i < cases.size(); ++i)
        WriteModel("case" + std::to_string(i), Triangles(cases[i].triangles));
    Mount();
    for (size_t i = 0; i < cases.size(); ++i)
    {
        const sRayCase& c = cases[i];
        SCOPED_TRACE(c.name);
        cModelInstance instance{cModelReference("case" + std::to_string(i))};
        ASSERT_NE(instance.GetModel(), nullptr);
        EXPECT_EQ(instance.HitTest(c.ray), c.hitTest);
        cVector3d point = kUntouched;
        EXPECT_EQ(instance.IntersectRay(c.ray, &point), c.intersects);
        if (c.pointWritten)
            ExpectNear(point, c.expected, 0.1f);
        else
            EXPECT_EQ(point, kUntouched);
    }
}

namespace
{
// A surface of 4 x 4 square cells of side 10 from (0, 0) to (40, 40), on the plane z = tiltX x + tiltY y,
// each cell cut into two triangles along a diagonal that alternates from cell to cell, the winding of
// every other triangle reversed: the triangles' determinants take both signs and the shared edges run
// along x, along y and both diagonals.
std::vector<tTriangle> TiledSurface(f32 tiltX, f32 tiltY)
{
    const auto corner = [&](int i, int j)
    { return cVector3d(10.0f * i, 10.0f * j, tiltX * 10.0f * i + tiltY * 10.0f * j); };
    std::vector<tTriangle> triangles;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
        {
            const cVector3d a = corner(i, j), b = corner(i + 1, j), c = corner(i + 1, j + 1), d = corner(i, j + 1);
            const bool other = (i + j) % 2 != 0;
            triangles.push_back(other ? tTriangle{a, b, d} : tTriangle{a, b, c});
            triangles.push_back(other ? tTriangle{c, b, d} : tTriangle{a, d, c}); // reversed winding
        }
    return triangles;
}
} // namespace

// The surface has no gaps: a ray aimed at any point inside it hits, on the shared edges and corners too
// (where a test that turns triangles away early must not turn away both neighbours), and a ray aimed just
// beside it misses. On the outer border itself a slanted ray may pass a rounding step outside, so the
// border is left out.
TEST_F(ModelControllerTest, TiledSurfaceIsHitEverywhereOnItAndNowhereBeside)
{
    const struct
    {
        const char* name;
        f32 tiltX, tiltY;
    } surfaces[] = {{"flat", 0, 0}, {"tilted", 0.25f, 0.5f}};
    const cVector3d directions[] = {{0, 0, 1}, {0, 0, -1}, {0.3f, -0.2f, 1}, {-0.25f, 0.5f, -1}};
    for (size_t n = 0; n < std::size(surfaces); ++n)
        WriteModel("surface" + std::to_string(n), Triangles(TiledSurface(surfaces[n].tiltX, surfaces[n].tiltY)));
    Mount();
    for (size_t n = 0; n < std::size(surfaces); ++n)
    {
        const auto& surface = surfaces[n];
        cModelInstance instance{cModelReference("surface" + std::to_string(n))};
        ASSERT_NE(instance.GetModel(), nullptr);
        for (const cVector3d& direction : directions)
        {
            // Steps of 2.5 land on every inner edge, every inner corner and between them; -0.5 and 40.5
            // lie beside.
            for (int iy = -1; iy <= 17; ++iy)
                for (int ix = -1; ix <= 17; ++ix)
                {
                    if (ix == 0 || ix == 16 || iy == 0 || iy == 16)
                        continue;
                    const f32 x = ix < 0 ? -0.5f : ix > 16 ? 40.5f : 2.5f * ix;
                    const f32 y = iy < 0 ? -0.5f : iy > 16 ? 40.5f : 2.5f * iy;
                    const bool on = ix >= 0 && ix <= 16 && iy >= 0 && iy <= 16;
                    const cVector3d aim(x, y, surface.tiltX * x + surface.tiltY * y);
                    const cRay ray(aim - direction * 100.0f, direction * 200.0f);
                    SCOPED_TRACE(std::string(surface.name) + " at " + std::to_string(x) + ", " + std::to_string(y) +
                                 " from " + std::to_string(direction.x) + ", " + std::to_string(direction.y) + ", " +
                                 std::to_string(direction.z));
                    EXPECT_EQ(instance.HitTest(ray), on);
                    cVector3d point = kUntouched;
                    EXPECT_EQ(instance.IntersectRay(ray, &point), on);
                    if (on)
                        ExpectNear(point, aim, 0.01f);
                }
        }
    }
}

TEST_F(ModelControllerTest, WithoutModelNothingIsHitOrDrawn)
{
    cModelInstance instance;
    const cRay ray({0, 0, -100}, {0, 0, 200});
    cVector3d point = kUntouched;
    EXPECT_FALSE(instance.HitTest(ray));
    EXPECT_FALSE(instance.IntersectRay(ray, &point));
    EXPECT_EQ(point, kUntouched);
    instance.Draw(1, 1, 1, 1);
    EXPECT_TRUE(m_device.GetCalls().empty());
    EXPECT_EQ(GetRenderState().drawCallCount, 0);
    EXPECT_EQ(instance.GetDrawVertexBuffer(), nullptr);
    EXPECT_EQ(instance.GetIndexBuffer(), nullptr);
}

TEST_F(ModelControllerTest, AnimatorFollowsTheModelsAnimationData)
{
    sModelData skinnedSheet = demo_models::SkinnedArm();
    skinnedSheet.textureAnim = demo_models::SpriteSheet().textureAnim;
    sModelData morphSheet = demo_models::MorphBanner();
    morphSheet.textureAnim = demo_models::SpriteSheet().textureAnim;
    WriteModel("sheet", demo_models::SpriteSheet());
    WriteModel("quad", demo_models::Quad());
    WriteModel("skinned_sheet", skinnedSheet);
    WriteModel("morph_sheet", morphSheet);
    Mount();

    cModelInstance instance{cModelReference("sheet")};
    auto* sheetAnimator = dynamic_cast<cTextureAnimator*>(instance.GetAnimator());
    ASSERT_NE(sheetAnimator, nullptr);
    EXPECT_EQ(sheetAnimator->GetController(), &instance);
    EXPECT_EQ(instance.GetOwnVertexBuffer(), nullptr);
    EXPECT_EQ(instance.GetDrawVertexBuffer(), &instance.GetModel()->GetVertexBuffer());

    // The sheet's animator moves the texture of every material.
    sAnimPlayParams idle;
    idle.clipName = "idle";
    sheetAnimator->Play(0, idle);
    sheetAnimator->SetTime(0.5f);
    ASSERT_EQ(instance.GetMaterials().size(), 1u);
    EXPECT_FLOAT_EQ(instance.GetMaterials()[0].GetTextureOffsetU(), 0.0f);
    EXPECT_FLOAT_EQ(instance.GetMaterials()[0].GetTextureOffsetV(), 0.5f);

    // Skeletal clips win over morph frames and sprite frames, morph frames over sprite frames; both
    // rewrite vertices, so the instance draws its own copy of them.
    instance.SetModel(cModelReference("skinned_sheet"));
    ASSERT_NE(instance.GetModel(), nullptr);
    EXPECT_TRUE(instance.GetModel()->HasTextureAnimation());
    EXPECT_NE(dynamic_cast<cSkeletalAnimator*>(instance.GetAnimator()), nullptr);
    ASSERT_NE(instance.GetOwnVertexBuffer(), nullptr);
    EXPECT_EQ(instance.GetDrawVertexBuffer(), instance.GetOwnVertexBuffer());
    instance.SetModel(cModelReference("morph_sheet"));
    ASSERT_NE(instance.GetModel(), nullptr);
    EXPECT_NE(dynamic_cast<cMorphingAnimator*>(instance.GetAnimator()), nullptr);
    ASSERT_NE(instance.GetOwnVertexBuffer(), nullptr);
    EXPECT_EQ(instance.GetDrawVertexBuffer(), instance.GetOwnVertexBuffer());

    // Rebinding a model without animation drops the animator; an empty reference drops everything.
    instance.SetModel(cModelReference("sheet"));
    ASSERT_NE(instance.GetAnimator(), nullptr);
    instance.SetModel(cModelReference("quad"));
    EXPECT_EQ(instance.GetAnimator(), nullptr);
    EXPECT_EQ(instance.GetMaterials().size(), 1u);
    instance.SetModel(cModelReference("sheet"));
    instance.SetModel(cModelReference());
    EXPECT_EQ(instance.GetAnimator(), nullptr);
    EXPECT_TRUE(instance.GetMaterials().empty());
    EXPECT_EQ(instance.GetDrawVertexBuffer(), nullptr);
    EXPECT_EQ(instance.GetIndexBuffer(), nullptr);
}

TEST_F(ModelControllerTest, BindingHoldsTheModelAndReleasesItWhenUnbound)
{
    WriteModel("quad", demo_models::Quad());
    Mount();
    cModelInstance instance{cModelReference("quad")};
    cModelResource* resource = instance.GetModelReference().GetResource();
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(resource->GetReferenceCount(), 1);
    {
        cModelInstance copy = instance;
        EXPECT_EQ(resource->GetReferenceCount(), 2);
        const cModelInstance& same = copy;
        copy = same; // assigning to itself changes nothing
        EXPECT_EQ(resource->GetReferenceCount(), 2);
        EXPECT_EQ(copy.GetModel(), instance.GetModel());
    }
    EXPECT_EQ(resource->GetReferenceCount(), 1);
    instance.SetModel(instance.GetModelReference()); // its own reference
    EXPECT_EQ(resource->GetReferenceCount(), 1);
    instance.SetModel(cModelReference());
    EXPECT_EQ(resource->GetReferenceCount(), 0);
}

TEST_F(ModelControllerTest, CopyClonesTheAnimatorForItself)
{
    WriteModel("sheet", demo_models::SpriteSheet());
    Mount();
    cModelInstance source{cModelReference("sheet")};
    source.SetTextureOffset(0.25f, 0.5f);
    cModelInstance copy = source;
    ASSERT_NE(copy.GetAnimator(), nullptr);
    EXPECT_NE(copy.GetAnimator(), source.GetAnimator());
    EXPECT_EQ(copy.GetAnimator()->GetController(), &copy);
    EXPECT_FLOAT_EQ(copy.GetMaterials()[0].GetTextureOffsetU(), 0.25f);

    // The copy's animator moves the copy's materials only.
    sAnimPlayParams idle;
    idle.clipName = "idle";
    copy.GetAnimator()->Play(0, idle);
    copy.GetAnimator()->SetTime(0.875f); // cell 7: column 3, row 1
    EXPECT_FLOAT_EQ(copy.GetMaterials()[0].GetTextureOffsetU(), 0.75f);
    EXPECT_FLOAT_EQ(copy.GetMaterials()[0].GetTextureOffsetV(), 0.5f);
    EXPECT_FLOAT_EQ(source.GetMaterials()[0].GetTextureOffsetU(), 0.25f);
}

TEST_F(ModelControllerTest, OwnVertexCopyIsPrivateAndOutlivesTheSource)
{
    WriteModel("quad", demo_models::Quad());
    WriteTexture("demo_quad.png", 4, 4, {255, 255, 255, 255});
    Mount();
    auto source = std::make_unique<cSkinnedInstance>(cModelReference("quad"));
    const cModel* model = source->GetModel();
    ASSERT_NE(model, nullptr);
    cVertexBuffer* own = source->GetOwnVertexBuffer();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(source->GetDrawVertexBuffer(), own);
    EXPECT_TRUE(own->IsDynamic());
    EXPECT_EQ(own->GetStride(), model->GetVertexBuffer().GetStride());
    ASSERT_EQ(own->GetUsedCount(), 4u);
    EXPECT_EQ(std::vector<u8>(own->GetData(), own->GetData() + 4 * own->GetStride()),
              model->GetVertexBytes());

    cModelInstance copy = *source;
    ASSERT_NE(copy.GetOwnVertexBuffer(), nullptr);
    EXPECT_NE(copy.GetOwnVertexBuffer(), own);
    EXPECT_EQ(copy.GetDrawVertexBuffer(), copy.GetOwnVertexBuffer());

    // Hit tests read the private copy: squeeze it to the left half of the quad.
    auto* bytes = static_cast<u8*>(copy.GetOwnVertexBuffer()->Lock(0, 0, true));
    ASSERT_NE(bytes, nullptr);
    for (u32 v = 0; v < 4; ++v)
    {
        auto* x = reinterpret_cast<f32*>(bytes + v * copy.GetOwnVertexBuffer()->GetStride());
        *x *= 0.5f;
    }
    const cRay rightHalf({100, 64, -100}, {0, 0, 200});
    EXPECT_FALSE(copy.HitTest(rightHalf));
    EXPECT_TRUE(source->HitTest(rightHalf));

    source.reset();
    copy.Draw(1, 1, 1, 1);
    const std::vector<RecordedCall> draws = m_device.GetDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(m_device.GetRejectedDrawCount(), 0);
    EXPECT_EQ(draws[0].triangleCount, 2u);
    // The drawn vertices are the copy's squeezed ones.
    EXPECT_FLOAT_EQ(draws[0].GetPosition(2)[0], 64.0f);

    // Rebinding without such an animator lets the copy go.
    copy.SetModel(cModelReference("quad"));
    EXPECT_EQ(copy.GetOwnVertexBuffer(), nullptr);
    EXPECT_EQ(copy.GetDrawVertexBuffer(), &copy.GetModel()->GetVertexBuffer());
}

TEST_F(ModelControllerTest, EmptyMiddleStageIsUnboundAndLaterStagesKeepTheirPlace)
{
    sModelData data = demo_models::Quad();
    data.subsets[0].textures = {"Textures\\First.PNG", "", "maps/third.png", "missing.png"};
    data.subsets[0].texMatrices.resize(4);
    WriteModel("staged", data);
    WriteTexture("first.png", 4, 4, {255, 0, 0, 255});
    WriteTexture("third.png", 4, 4, {0, 0, 255, 255});
    Mount();

    CaptureStderr();
    cModelInstance instance{cModelReference("staged")};
    const std::string log = GetCapturedStderr();
    EXPECT_NE(log.find("missing] not found"), std::string::npos) << log;
    ASSERT_EQ(instance.GetMaterials().size(), 1u);
    const cMaterialController& material = instance.GetMaterials()[0];
    EXPECT_EQ(material.GetStageCount(), 4u);
    EXPECT_EQ(material.GetTextureName(0), "first");
    EXPECT_EQ(material.GetTextureName(1), "");
    EXPECT_EQ(material.GetTextureName(2), "third");
    EXPECT_EQ(material.GetTextureName(3), "");
    EXPECT_EQ(material.GetTextureName(9), "");

    // Something left on stage 1 by an earlier draw must go.
    cTextureResource* earlier = cResourceManager::GetInstance()->GetResource<cTextureResource>("third");
    ASSERT_NE(earlier, nullptr);
    earlier->GetTexture()->Bind(1);
    earlier->Release();
    ASSERT_NE(m_device.GetTexture(1), platform::kNoTexture);
    instance.Draw(1, 1, 1, 1);
    const std::vector<RecordedCall> draws = m_device.GetDraws();
    ASSERT_EQ(draws.size(), 1u);
    const RecordedCall& draw = draws[0];
    EXPECT_NE(draw.textures[0], platform::kNoTexture);
    EXPECT_EQ(draw.textures[0], HandleOf("first"));
    EXPECT_EQ(draw.textures[1], platform::kNoTexture);
    EXPECT_EQ(draw.textures[2], HandleOf("third"));
    EXPECT_EQ(draw.textures[3], platform::kNoTexture);
    using platform::TextureStageState;
    EXPECT_EQ(m_device.GetTextureStageState(1, TextureStageState::ColorOp), platform::TextureOpDisable);
    EXPECT_EQ(m_device.GetTextureStageState(2, TextureStageState::ColorOp), platform::TextureOpSelectArg1);
}

TEST_F(ModelControllerTest, StageZeroWhoseTextureIsMissingDrawsUntexturedNotWithTheLastTexture)
{
    // The second submesh names a texture the data lacks. Stage 0 is never switched off, so keeping
    // the previous binding would dress it in the first submesh's texture; it is cleared instead.
    WriteModel("pair", TwoQuads("left.png", "gone.png"));
    WriteTexture("left.png", 4, 4, {255, 0, 0, 255});
    Mount();
    CaptureStderr();
    cModelInstance instance{cModelReference("pair")};
    GetCapturedStderr();
    instance.Draw(1, 1, 1, 1);
    const std::vector<RecordedCall> draws = m_device.GetDraws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].textures[0], HandleOf("left"));
    EXPECT_EQ(draws[1].textures[0], platform::kNoTexture);
}

TEST_F(ModelControllerTest, MaterialCopiesHoldTheirOwnTextureReferences)
{
    WriteModel("quad", demo_models::Quad());
    WriteTexture("demo_quad.png", 4, 4, {255, 255, 255, 255});
    Mount();
    cModelInstance instance{cModelReference("quad")};
    cTextureResource* texture = instance.GetMaterials()[0].GetTextureResource(0);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetReferenceCount(), 1);
    {
        cModelInstance copy = instance;
        EXPECT_EQ(texture->GetReferenceCount(), 2);
    }
    EXPECT_EQ(texture->GetReferenceCount(), 1);
}

TEST_F(ModelControllerTest, TextureOffsetShiftsEverySubmesh)
{
    WriteModel("pair", TwoQuads("left.png", "odd.png"));
    WriteTexture("left.png", 4, 4, {255, 0, 0, 255});
    // 3 x 3 sits in a 4 x 4 allocation: the offset is scaled like the image, by 3/4.
    WriteTexture("odd.png", 3, 3, {0, 255, 0, 255});
    Mount();
    cModelInstance instance{cModelReference("pair")};
    instance.SetTextureOffset(0.5f, 0.0f);
    for (const cMaterialController& material : instance.GetMaterials())
    {
        EXPECT_FLOAT_EQ(material.GetTextureOffsetU(), 0.5f);
        EXPECT_FLOAT_EQ(material.GetTextureOffsetV(), 0.0f);
    }
    instance.Draw(1, 1, 1, 1);

    std::vector<RecordedCall> stage0;
    for (const RecordedCall& call : CallsOf(RecordedCall::Type::Transform))
        if (call.index == int(platform::TransformType::Texture0))
            stage0.push_back(call);
    ASSERT_EQ(stage0.size(), 2u);
    EXPECT_FLOAT_EQ(stage0[0].values[8], 0.5f); // row 2: the translation of (u, v, 1)
    EXPECT_FLOAT_EQ(stage0[0].values[9], 0.0f);
    EXPECT_FLOAT_EQ(stage0[1].values[8], 0.375f);
    EXPECT_FLOAT_EQ(stage0[1].values[9], 0.0f);
}

TEST_F(ModelControllerTest, DrawTintsThroughTheTextureFactorOrTheMaterial)
{
    WriteModel("pair", TwoQuads("left.png", "right.png"));
    WriteTexture("left.png", 4, 4, {255, 0, 0, 255});
    WriteTexture("right.png", 4, 4, {0, 255, 0, 255});
    Mount();
    cModelInstance instance{cModelReference("pair")};
    using platform::RenderState;
    using platform::TextureStageState;

    struct sCase
    {
        bool lighting;
        u32 arg2;
    };
    for (const sCase c :
         {sCase{false, platform::TextureArgTFactor}, sCase{true, platform::TextureArgDiffuse}})
    {
        SCOPED_TRACE(c.lighting ? "lighting on" : "lighting off");
        m_device.SetRenderState(RenderState::Lighting, c.lighting);
        m_device.SetRenderState(RenderState::TextureFactor, 0xFFFFFFFF);
        m_device.ClearCalls();
        GetRenderState().drawCallCount = 5;
        GetRenderState().triangleCount = 10;

        instance.Draw(1.0f, 0.5f, 0.25f, 0.5f);

        EXPECT_EQ(m_device.GetTextureStageState(0, TextureStageState::ColorArg2), c.arg2);
        EXPECT_EQ(m_device.GetTextureStageState(0, TextureStageState::AlphaArg2), c.arg2);
        if (c.lighting)
        {
            const platform::Material expected{
                {1.0f, 0.5f, 0.25f, 0.5f}, {1.0f, 0.5f, 0.25f, 0.5f}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0.0f};
            ASSERT_EQ(CallsOf(RecordedCall::Type::Material).size(), 1u);
            EXPECT_EQ(m_device.GetMaterial(), expected);
            EXPECT_EQ(m_device.GetRenderState(RenderState::DiffuseMaterialSource),
                      platform::MaterialSourceMaterial);
            EXPECT_EQ(m_device.GetRenderState(RenderState::TextureFactor), 0xFFFFFFFFu);
        }
        else
        {
            // Each component x 255, truncated: 0.5 gives 0x7F, 0.25 gives 0x3F.
            EXPECT_EQ(m_device.GetRenderState(RenderState::TextureFactor), 0x7FFF7F3Fu);
            EXPECT_TRUE(CallsOf(RecordedCall::Type::Material).empty());
        }

        // One indexed draw per material, each after its own texture.
        const std::vector<RecordedCall> draws = m_device.GetDraws();
        ASSERT_EQ(draws.size(), 2u);
        for (size_t i = 0; i < 2; ++i)
        {
            EXPECT_EQ(draws[i].type, RecordedCall::Type::DrawIndexed);
            EXPECT_EQ(draws[i].baseVertex, 0);
            EXPECT_EQ(draws[i].start, 6 * i);
            EXPECT_EQ(draws[i].triangleCount, 2u);
        }
        EXPECT_EQ(draws[0].textures[0], HandleOf("left"));
        EXPECT_EQ(draws[1].textures[0], HandleOf("right"));
        EXPECT_NE(draws[0].textures[0], draws[1].textures[0]);
        EXPECT_FLOAT_EQ(draws[1].GetPosition(0)[0], 200.0f);
        EXPECT_EQ(m_device.GetRejectedDrawCount(), 0);

        EXPECT_EQ(GetRenderState().drawCallCount, 7);
        EXPECT_EQ(GetRenderState().triangleCount, 14);
    }
}

TEST_F(ModelControllerTest, BrokenModelBindsAsNoModel)
{
    sModelData broken = demo_models::Quad();
    broken.indices[4] = 40; // past the four vertices
    WriteModel("broken", broken);
    Mount();
    CaptureStderr();
    cModelInstance instance{cModelReference("broken")};
    const std::string log = GetCapturedStderr();
    EXPECT_NE(log.find("Model broken is refused"), std::string::npos) << log;
    EXPECT_EQ(instance.GetModel(), nullptr);
    EXPECT_FALSE(instance.HitTest(cRay({64, 64, -100}, {0, 0, 200})));
    instance.Draw(1, 1, 1, 1);
    EXPECT_TRUE(m_device.GetDraws().empty());
}

namespace
{
// The arm of the hand-computed poses: an upper arm from the origin to the elbow at x 2 and a
// forearm on to x 4. Vertex 0 is the hand, weighted 1.0 to the forearm; vertex 1 sits on the upper
// edge at the elbow, 0.5 to each bone; vertex 2 is the shoulder, on the upper arm alone; vertex 3 is
// weighted to no bone. Clip "bend" turns both joints from 0 to 90 degrees about z over key times 0
// to 1 and holds them to 2; at the default second a pass, 0.25 s is halfway and 0.5 s the key.
sModelData HandComputedArm()
{
    sModelData data;
    data.name = "arm";
    data.vertexFormat = 0x002;
    data.vertexBytes =
        demo_models::VertexBytes(std::vector<cVector3d>{{4, 0, 0}, {2, 1, 0}, {0, 0, 0}, {9, 9, 0}});
    data.indices = {0, 1, 2, 0, 2, 3};
    sModelSubset subset;
    subset.triangleCount = 2;
    data.subsets.push_back(subset);
    data.boundsMin = {-10, -10, 0};
    data.boundsMax = {10, 10, 0};
    data.skin.paletteNames = {"upper", "fore"};
    data.skin.bones = {{"upper", {{1, 0.5f}, {2, 1.0f}}, cMatrix()},
                       {"fore", {{0, 1.0f}, {1, 0.5f}}, cMatrix(cVector3d(-2, 0, 0))}};
    data.skin.roots = {{"upper", 0, cMatrix(), {{"fore", 1, cMatrix(cVector3d(2, 0, 0)), {}}}}};
    data.skeletalClips["bend"] = {"bend", 0, 2};
    data.channels.keyTimes = {0, 1, 2};
    const float r = std::sqrt(0.5f);
    const cQuaternion still(0, 0, 0, 1);
    const cQuaternion turned(0, 0, r, r);
    data.channels.channels = {{"upper", {}, {still, turned, turned}, {}},
                              {"fore", {}, {still, turned, turned}, {{2, 0, 0}, {2, 0, 0}, {2, 0, 0}}}};
    return data;
}

std::vector<cVector3d> PositionsOf(const cVertexBuffer& buffer)
{
    std::vector<cVector3d> out;
    for (u32 v = 0; v < buffer.GetUsedCount(); ++v)
    {
        f32 xyz[3];
        std::memcpy(xyz, buffer.GetData() + v * buffer.GetStride(), sizeof(xyz));
        out.push_back({xyz[0], xyz[1], xyz[2]});
    }
    return out;
}

void ExpectPositions(const std::vector<cVector3d>& actual, const std::vector<cVector3d>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-4f) << "vertex " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-4f) << "vertex " << i;
        EXPECT_NEAR(actual[i].z, expected[i].z, 1e-4f) << "vertex " << i;
    }
}

sAnimPlayParams PlayClip(const char* name)
{
    sAnimPlayParams params;
    params.clipName = name;
    return params;
}
} // namespace

// Worked out by hand with row vectors (p x offset x forearm local x upper local): at the key, the
// upper arm points up, the forearm back along -x; halfway, each joint is turned by 45 degrees.
TEST_F(ModelControllerTest, SkinnedArmTakesTheHandComputedPoses)
{
    WriteModel("arm", HandComputedArm());
    Mount();
    cModelInstance instance{cModelReference("arm")};
    auto* animator = dynamic_cast<cSkeletalAnimator*>(instance.GetAnimator());
    ASSERT_NE(animator, nullptr);
    ASSERT_NE(instance.GetOwnVertexBuffer(), nullptr);
    ASSERT_EQ(instance.GetDrawVertexBuffer(), instance.GetOwnVertexBuffer());

    const float r = std::sqrt(0.5f);
    const cVector3d unweighted{9, 9, 0};
    struct sStep
    {
        float dt;
        std::vector<cVector3d> positions;
    };
    // Halfway, on the upper arm the elbow vertex (2, 1) turns to (r, 3r); on the forearm it is
    // (0, 1) from the elbow, turns to (-r, r), moves to (2 - r, r) and turns to (2r - 1, 2r).
    const sStep steps[] = {
        {0.0f, {{4, 0, 0}, {2, 1, 0}, {0, 0, 0}, unweighted}},
        {0.25f, {{2 * r, 2 * r + 2, 0}, {(3 * r - 1) / 2, 5 * r / 2, 0}, {0, 0, 0}, unweighted}},
        {0.25f, {{-2, 2, 0}, {-0.5f, 1.5f, 0}, {0, 0, 0}, unweighted}},
    };
    animator->Play(0, PlayClip("bend"));
    for (size_t i = 0; i < std::size(steps); ++i)
    {
        SCOPED_TRACE("step " + std::to_string(i));
        animator->Update(steps[i].dt);
        ExpectPositions(PositionsOf(*instance.GetOwnVertexBuffer()), steps[i].positions);
    }

    // The device draws these very vertices, in index order.
    instance.Draw(1, 1, 1, 1);
    const std::vector<RecordedCall> draws = m_device.GetDraws();
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_EQ(draws[0].vertexCount, 6u);
    const std::array<float, 3> hand = draws[0].GetPosition(0);
    const std::array<float, 3> elbow = draws[0].GetPosition(1);
    EXPECT_NEAR(hand[0], -2.0f, 1e-4f);
    EXPECT_NEAR(hand[1], 2.0f, 1e-4f);
    EXPECT_NEAR(elbow[0], -0.5f, 1e-4f);
    EXPECT_NEAR(elbow[1], 1.5f, 1e-4f);
    // Hit tests see the pose too: the hand's end of the arm is now to the upper left.
    EXPECT_TRUE(instance.HitTest(cRay({-1.5f, 1.9f, -5}, {0, 0, 10})));
    EXPECT_FALSE(instance.HitTest(cRay({3.5f, 0.1f, -5}, {0, 0, 10})));
}

TEST_F(ModelControllerTest, ClonedSkinnedInstanceAnimatesOnAfterTheOriginalIsGone)
{
    WriteModel("arm", HandComputedArm());
    Mount();
    auto original = std::make_unique<cModelInstance>(cModelReference("arm"));
    original->GetAnimator()->Play(0, PlayClip("bend"));
    original->GetAnimator()->Update(0.25f);

    cModelInstance clone = *original;
    auto* animator = dynamic_cast<cSkeletalAnimator*>(clone.GetAnimator());
    ASSERT_NE(animator, nullptr);
    ASSERT_NE(animator, original->GetAnimator());
    // The pose reached so far is copied; the clone's channels start empty.
    EXPECT_EQ(*animator->GetBoneMatrix("fore"), *original->GetAnimator()->GetBoneMatrix("fore"));
    EXPECT_FALSE(animator->IsPlaying(0));
    ASSERT_NE(clone.GetOwnVertexBuffer(), original->GetOwnVertexBuffer());
    original.reset();

    animator->Play(0, PlayClip("bend"));
    animator->Update(0.5f);
    ExpectPositions(PositionsOf(*clone.GetOwnVertexBuffer()),
                    {{-2, 2, 0}, {-0.5f, 1.5f, 0}, {0, 0, 0}, {9, 9, 0}});
    clone.Draw(1, 1, 1, 1);
    ASSERT_EQ(m_device.GetDraws().size(), 1u);
    EXPECT_NEAR(m_device.GetDraws()[0].GetPosition(0)[0], -2.0f, 1e-4f);
}

// With an effect the model's own vertices are drawn unskinned and the palette goes to the effect.
TEST_F(ModelControllerTest, SkinnedInstanceWithAnEffectDrawsTheModelsVertices)
{
    WriteModel("arm", HandComputedArm());
    Mount();
    cModelInstance instance{cModelReference("arm")};
    cAnimator* animator = instance.GetAnimator();
    ASSERT_NE(animator, nullptr);
    cEffect effect;
    animator->SetEffect(&effect);
    EXPECT_EQ(instance.GetDrawVertexBuffer(), &instance.GetModel()->GetVertexBuffer());
    animator->Play(0, PlayClip("bend"));
    animator->Update(0.5f);
    // Not skinned on the CPU, though the palette moved.
    ExpectPositions(PositionsOf(*instance.GetOwnVertexBuffer()),
                    {{4, 0, 0}, {2, 1, 0}, {0, 0, 0}, {9, 9, 0}});
    EXPECT_NE(*animator->GetBoneMatrix("upper"), cMatrix());
    animator->SetEffect(nullptr);
    EXPECT_EQ(instance.GetDrawVertexBuffer(), instance.GetOwnVertexBuffer());
    animator->Update(0.0f);
    EXPECT_NEAR(PositionsOf(*instance.GetOwnVertexBuffer())[0].x, -2.0f, 1e-4f);
}

// The demo's pennant through a model instance: each update uploads the blended vertices into the
// instance's own buffer, which is what is drawn.
TEST_F(ModelControllerTest, MorphingInstanceUploadsItsBlendedVertices)
{
    WriteModel("banner", demo_models::MorphBanner());
    Mount();
    cModelInstance instance{cModelReference("banner")};
    auto* animator = dynamic_cast<cMorphingAnimator*>(instance.GetAnimator());
    ASSERT_NE(animator, nullptr);
    ASSERT_NE(instance.GetOwnVertexBuffer(), nullptr);
    EXPECT_EQ(animator->GetStreamCount(), 3u);
    // "unfurl": from furled (frame 0) to flat (frame 1) in 0.5 s; at 0.25 s halfway.
    animator->Play(0, PlayClip("unfurl"));
    animator->Update(0.25f);
    const std::vector<cVector3d> positions = PositionsOf(*instance.GetOwnVertexBuffer());
    ASSERT_EQ(positions.size(), 8u);
    // Section 3: x from 12 to 120, its lower corner from -18 to 0.
    EXPECT_NEAR(positions[6].x, 66.0f, 1e-4f);
    EXPECT_NEAR(positions[6].y, -9.0f, 1e-4f);
    EXPECT_EQ(std::memcmp(animator->GetVertexData(), instance.GetOwnVertexBuffer()->GetData(),
                          instance.GetModel()->GetVertexBytes().size()),
              0);
    instance.Draw(1, 1, 1, 1);
    ASSERT_EQ(m_device.GetDraws().size(), 1u);
    EXPECT_EQ(m_device.GetDraws()[0].triangleCount, 6u);
}

// Broken animation data: a refused model binds as no model and draws nothing; a model that lost a
// broken piece binds and animates with the rest.
TEST_F(ModelControllerTest, BrokenAnimationDataBindsAsNoModelOrAnimatesWithoutThePiece)
{
    const std::vector<malformed_models::sMalformedModel> models = malformed_models::BuildMalformedModels();
    for (const malformed_models::sMalformedModel& model : models)
        WriteModel(model.fileName.substr(0, model.fileName.size() - 6), model.data);
    Mount();
    for (const malformed_models::sMalformedModel& model : models)
    {
        SCOPED_TRACE(model.fileName);
        const std::string name = model.fileName.substr(0, model.fileName.size() - 6);
        CaptureStderr();
        cModelInstance instance{cModelReference(name)};
        const std::string log = GetCapturedStderr();
        EXPECT_NE(log.find(model.logged), std::string::npos) << log;
        if (model.refused)
        {
            EXPECT_EQ(instance.GetModel(), nullptr);
            EXPECT_EQ(instance.GetAnimator(), nullptr);
            instance.Draw(1, 1, 1, 1);
            EXPECT_TRUE(m_device.GetDraws().empty());
            continue;
        }
        ASSERT_NE(instance.GetAnimator(), nullptr);
        ASSERT_NE(instance.GetOwnVertexBuffer(), nullptr);
        instance.GetAnimator()->Play(0, PlayClip("idle"));
        instance.GetAnimator()->Update(0.6f);
        const std::vector<cVector3d> positions = PositionsOf(*instance.GetOwnVertexBuffer());
        ASSERT_FALSE(positions.empty());
        for (const cVector3d& p : positions)
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        // The pose moved something away from the model's own vertices.
        EXPECT_NE(std::memcmp(instance.GetOwnVertexBuffer()->GetData(),
                              instance.GetModel()->GetVertexBytes().data(),
                              instance.GetModel()->GetVertexBytes().size()),
                  0);
    }
}
