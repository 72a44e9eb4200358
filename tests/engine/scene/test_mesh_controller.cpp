// The mesh controller and the "geometry" object: model binding by name, the animation requests a
// scene object forwards, hit tests, the owner properties "filter" and "shader", drawing on the
// recording device, visitors, and a geometry built from a scene template.

#include "engine/core/Singletone.h"
#include "engine/core/cMemoryStream.h"
#include "engine/graphics/cGraphics.h"
#include "engine/graphics/sRenderState.h"
#include "engine/models/ModelFile.h"
#include "engine/models/ModelResourceTypes.h"
#include "engine/models/cAnimator.h"
#include "engine/models/cModel.h"
#include "engine/models/cModelInstance.h"
#include "engine/models/cTextureAnimator.h"
#include "engine/resources/cResourceHandle.h"
#include "engine/resources/cResourceManager.h"
#include "engine/scene/cMeshController.h"
#include "engine/scene/cSceneGeometry.h"
#include "engine/scene/cSceneManager.h"
#include "engine/scene/cSceneResource.h"
#include "engine/scene/cSceneVisitor.h"
#include "support/ModelFiles.h"
#include "support/RecordingGraphics.h"
#include "support/TestHome.h"
#include "tools/modeltool/DemoModels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

namespace
{
namespace fs = std::filesystem;
using Call = platform::RecordedCall;

// Warnings and plain lines reach stderr too, where the tests read them; this must be set before the
// log is first created.
const bool kLogToStderr = setenv("KV2_LOG_STDERR", "1", 1) == 0;

const fs::path kDemoModels = fs::path(KV2_SOURCE_DIR) / "demo" / "data" / "models";

// A visitor of one kind that notes what it was shown.
class cRecordingVisitor : public cSceneVisitor
{
public:
    explicit cRecordingVisitor(i32 kind) : m_kind(kind) {}
    i32 GetKind() const override { return m_kind; }
    i32 Visit(cSceneObject* object) override
    {
        visited.push_back(object);
        return 40 + m_kind;
    }

    std::vector<cSceneObject*> visited;

private:
    i32 m_kind;
};

// The graphics device on the recording back end, the model types, and a "data" group holding the
// demo's quad and sprite sheet with their textures, all made afresh for every test in a temporary
// working directory under a private HOME.
class MeshControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_home.Enter();
        fs::create_directories(m_home.Root() / "data" / "models");
        SingletoneBase::DestroyAll();

        WriteModelFile("data/models/quad.model", demo_models::Quad());
        WriteModelFile("data/models/sprite_sheet.model", demo_models::SpriteSheet());
        for (const char* texture : {"demo_quad.png", "demo_sheet.png"})
            fs::copy_file(kDemoModels / texture, m_home.Root() / "data" / "models" / texture);
        // A shader file exists, yet shader look-ups never find it.
        cTestHome::WriteFile("data/glow.fx", "");
        cTestHome::WriteFile("data/templates.resource", R"(<resources>
  <resource name="shelf" type="scene_resource">
    <geometry name="vase" model="quad" filter="1" local="1 0 0 0 1 0 0 0 1 300 200 0"/>
    <geometry name="cat" model="sprite_sheet" local="1 0 0 0 1 0 0 0 1 500 200 0">
      <animation name="idle" speed="4"/>
    </geometry>
  </resource>
</resources>)");

        m_device = cRecordingGraphics::Start();
        ASSERT_NE(m_device, nullptr);
        graphics = cGraphics::GetInstance();
        RegisterModelResourceTypes();
        manager = cSceneManager::GetInstance();
        cResourceManager::GetInstance()->MountGroup("data");
    }

    void TearDown() override
    {
        SingletoneBase::DestroyAll();
        cRecordingGraphics::Stop();
    }

    // A detached geometry object with that model bound (none for an empty name).
    std::unique_ptr<cSceneGeometry> Geometry(const std::string& model)
    {
        auto object = std::make_unique<cSceneGeometry>("thing", nullptr);
        object->SetModel(model);
        return object;
    }

    static cMeshController* Mesh(cSceneObject* object)
    {
        return dynamic_cast<cMeshController*>(object->GetController());
    }

    static const cTextureAnimator* SheetAnimator(cSceneObject* object)
    {
        return dynamic_cast<const cTextureAnimator*>(Mesh(object)->GetModelInstance()->GetAnimator());
    }

    cFailingRecordingDevice& Device() { return *m_device; }

    cGraphics* graphics = nullptr;
    cSceneManager* manager = nullptr;

private:
    cTestHome m_home{"mesh_controller_test_"};
    cFailingRecordingDevice* m_device = nullptr;
};

TEST_F(MeshControllerTest, GeometryInstallsAMeshControllerAndNamesItsType)
{
    const auto object = Geometry("");
    EXPECT_STREQ(object->GetTypeName(), "geometry");
    cMeshController* mesh = Mesh(object.get());
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetOwner(), object.get());
    EXPECT_EQ(mesh->GetModelInstance(), mesh->QueryModelInstance());
    EXPECT_EQ(mesh->GetModelInstance(), &mesh->GetInstance());
    EXPECT_EQ(mesh->GetParticleSystem(), nullptr);
    EXPECT_EQ(mesh->GetTextLayout(), nullptr);
    EXPECT_EQ(mesh->GetEmitter(), nullptr);
    EXPECT_TRUE(mesh->GetBounds().IsEmpty());
    EXPECT_EQ(mesh->GetLocalMatrix(), cMatrix::Identity);

    // The scene manager builds it by name.
    const i32 index = manager->FindTypeIndex("geometry");
    ASSERT_GE(index, 0);
    std::unique_ptr<cSceneObject> built(manager->GetTypeRegistry().CreateByIndex(index, "made", nullptr));
    ASSERT_NE(built, nullptr);
    EXPECT_STREQ(built->GetTypeName(), "geometry");
    EXPECT_NE(Mesh(built.get()), nullptr);
}

// Without an animator (no model, or a model without animation data) every query answers zero,
// false or the empty name, and every command is ignored.
TEST_F(MeshControllerTest, WithoutAnimatorEveryAnimationRequestIsInert)
{
    for (const char* model : {"", "quad"})
    {
        SCOPED_TRACE(model);
        const auto object = Geometry(model);
        cMeshController* mesh = Mesh(object.get());
        EXPECT_EQ(mesh->GetModelInstance()->GetAnimator(), nullptr);

        mesh->PlayAnimation("idle");
        mesh->SetAnimationLoop("idle", true);
        mesh->SetAnimationSpeed("idle", 3.0f);
        mesh->SetAnimationTime(0.5f);
        mesh->SetAnimationPhase(0.5f);
        mesh->ResumeAnimation();
        object->Update(0.25f);
        EXPECT_EQ(mesh->GetAnimationLength(), 0.0f);
        EXPECT_EQ(mesh->GetAnimationTime(), 0.0f);
        EXPECT_FALSE(mesh->IsAnimationPlaying());
        EXPECT_FALSE(mesh->IsPlayingAnimation("idle"));
        EXPECT_FALSE(mesh->IsPlayingAnimation(""));
        EXPECT_FALSE(mesh->IsCurrentAnimation("idle"));
        EXPECT_FALSE(mesh->IsCurrentAnimation(""));
        EXPECT_EQ(mesh->GetCurrentAnimationName(), "");
        EXPECT_FALSE(mesh->IsAnimationLooping());
        mesh->StopAnimation();
        EXPECT_FALSE(object->IsAnimating());
    }
}

TEST_F(MeshControllerTest, SpriteSheetClipPlaysStopsAndStaysCurrent)
{
    const auto object = Geometry("sprite_sheet");
    cMeshController* mesh = Mesh(object.get());
    ASSERT_NE(SheetAnimator(object.get()), nullptr);
    EXPECT_EQ(mesh->GetCurrentAnimationName(), "");

    // "idle" loops over its 8 cells in 1 s; played once without looping, at twice the duration.
    mesh->SetAnimationLoop("idle", false);
    mesh->SetAnimationSpeed("idle", 2.0f);
    mesh->PlayAnimation("idle");
    EXPECT_TRUE(mesh->IsAnimationPlaying());
    EXPECT_TRUE(mesh->IsPlayingAnimation("idle"));
    EXPECT_FALSE(mesh->IsPlayingAnimation("Idle"));
    EXPECT_TRUE(mesh->IsCurrentAnimation("idle"));
    EXPECT_EQ(mesh->GetCurrentAnimationName(), "idle");
    EXPECT_FALSE(mesh->IsAnimationLooping());
    EXPECT_TRUE(object->IsAnimating());

    // The owner's update drives the animator: 1 s of 2 is cell 4, the first of the second row.
    object->Update(1.0f);
    EXPECT_TRUE(mesh->IsPlayingAnimation("idle"));
    EXPECT_FLOAT_EQ(mesh->GetAnimationTime(), 1.0f);
    EXPECT_EQ(SheetAnimator(object.get())->GetFrame(), 4);
    const cMaterialController& material = mesh->GetModelInstance()->GetMaterials().at(0);
    EXPECT_FLOAT_EQ(material.GetTextureOffsetU(), 0.0f);
    EXPECT_FLOAT_EQ(material.GetTextureOffsetV(), 0.5f);

    // Past the end the clip stops on its last cell; it is still the current one.
    object->Update(1.5f);
    EXPECT_FALSE(mesh->IsAnimationPlaying());
    EXPECT_FALSE(mesh->IsPlayingAnimation("idle"));
    EXPECT_TRUE(mesh->IsCurrentAnimation("idle"));
    EXPECT_EQ(mesh->GetCurrentAnimationName(), "idle");
    EXPECT_EQ(SheetAnimator(object.get())->GetFrame(), 7);
    // A stopped animator is not advanced.
    object->Update(0.5f);
    EXPECT_FLOAT_EQ(mesh->GetAnimationTime(), 2.0f);

    // Resume runs it again from where it stands; Stop halts it.
    mesh->ResumeAnimation();
    EXPECT_TRUE(mesh->IsPlayingAnimation("idle"));
    mesh->StopAnimation();
    EXPECT_FALSE(mesh->IsAnimationPlaying());

    // An unknown clip changes nothing.
    mesh->PlayAnimation("walk");
    EXPECT_EQ(mesh->GetCurrentAnimationName(), "idle");
    EXPECT_FALSE(mesh->IsCurrentAnimation("walk"));
}

TEST_F(MeshControllerTest, AnimationTimeAndPhase)
{
    const auto object = Geometry("sprite_sheet");
    cMeshController* mesh = Mesh(object.get());
    mesh->PlayAnimation("idle");
    EXPECT_TRUE(mesh->IsAnimationLooping());

    mesh->SetAnimationTime(0.5f);
    EXPECT_FLOAT_EQ(mesh->GetAnimationTime(), 0.5f);
    EXPECT_EQ(SheetAnimator(object.get())->GetFrame(), 4);

    // The phase is a fraction of the animator's length; a sprite sheet reports no length, so any
    // phase is its start.
    EXPECT_EQ(mesh->GetAnimationLength(), 0.0f);
    mesh->SetAnimationPhase(0.75f);
    EXPECT_FLOAT_EQ(mesh->GetAnimationTime(), 0.0f);
    EXPECT_EQ(SheetAnimator(object.get())->GetFrame(), 0);

    // A looping clip wraps instead of stopping.
    object->Update(1.25f);
    EXPECT_TRUE(mesh->IsPlayingAnimation("idle"));
    EXPECT_EQ(SheetAnimator(object.get())->GetFrame(), 2);
}

TEST_F(MeshControllerTest, TextureOffsetReachesEveryMaterial)
{
    const auto object = Geometry("quad");
    object->GetController()->SetTextureOffset(0.25f, 0.5f);
    const auto& materials = Mesh(object.get())->GetModelInstance()->GetMaterials();
    ASSERT_EQ(materials.size(), 1u);
    EXPECT_FLOAT_EQ(materials[0].GetTextureOffsetU(), 0.25f);
    EXPECT_FLOAT_EQ(materials[0].GetTextureOffsetV(), 0.5f);
}

TEST_F(MeshControllerTest, SetModelBindsSetsTheOwnersBoundsAndUnbinds)
{
    const auto object = Geometry("quad");
    cMeshController* mesh = Mesh(object.get());
    const cModel* model = mesh->GetModelInstance()->GetModel();
    ASSERT_NE(model, nullptr);
    const cBoundingBox& bounds = object->GetTransform().GetLocalBounds();
    EXPECT_EQ(bounds.min, cVector3d(0, 0, 0));
    EXPECT_EQ(bounds.max, cVector3d(128, 128, 0));
    EXPECT_TRUE(object->GetTransform().IsWorldBoundsStale());

    // Another model replaces it, animator and box included.
    object->SetModel("sprite_sheet");
    EXPECT_NE(mesh->GetModelInstance()->GetAnimator(), nullptr);
    EXPECT_EQ(object->GetTransform().GetLocalBounds().max, cVector3d(64, 64, 0));

    // The instance holds its own reference: the model stays loaded with no other holder.
    cModelResource* resource = mesh->GetModelInstance()->GetModelReference().GetResource();
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(resource->GetReferenceCount(), 1);

    // An empty name unbinds silently; the owner's box becomes the empty box.
    object->GetTransform().UpdateWorldBounds();
    CaptureStderr();
    object->SetModel("");
    EXPECT_EQ(GetCapturedStderr().find("not found"), std::string::npos);
    EXPECT_EQ(mesh->GetModelInstance()->GetModel(), nullptr);
    EXPECT_EQ(mesh->GetModelInstance()->GetAnimator(), nullptr);
    EXPECT_TRUE(object->GetTransform().GetLocalBounds().IsEmpty());
    EXPECT_TRUE(object->GetTransform().IsWorldBoundsStale());
    EXPECT_EQ(resource->GetModel(), nullptr) << "the last reference went with the unbinding";

    // An unknown name unbinds too, with the manager's line.
    object->SetModel("quad");
    CaptureStderr();
    object->SetModel("no_such_model");
    const std::string log = GetCapturedStderr();
    EXPECT_NE(log.find("model[no_such_model] not found"), std::string::npos) << log;
    EXPECT_EQ(mesh->GetModelInstance()->GetModel(), nullptr);
    EXPECT_TRUE(object->GetTransform().GetLocalBounds().IsEmpty());
}

// The owner's hit test reaches the model's triangles; rays are in object space.
TEST_F(MeshControllerTest, HitTestsGoThroughTheOwnerToTheModel)
{
    const auto object = Geometry("quad");
    cMeshController* mesh = Mesh(object.get());
    struct sCase
    {
        const char* label;
        cRay ray;
        bool hit;
    } cases[] = {
        {"centre", cRay({64, 64, -100}, {0, 0, 200}), true},
        {"corner", cRay({1, 127, -100}, {0, 0, 200}), true},
        {"beside", cRay({200, 64, -100}, {0, 0, 200}), false},
        {"too short", cRay({64, 64, -100}, {0, 0, 50}), false},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(object->HitTestVisual(c.ray), c.hit);
        EXPECT_EQ(mesh->HitTest(c.ray), c.hit);
        cVector3d point;
        EXPECT_EQ(mesh->IntersectRay(c.ray, &point), c.hit);
        if (c.hit)
        {
            EXPECT_NEAR(point.z, 0.0f, 1e-4f);
        }
    }

    cVector3d point;
    ASSERT_TRUE(mesh->IntersectRay(cRay({32, 96, -100}, {0, 0, 200}), &point));
    EXPECT_NEAR(point.x, 32.0f, 1e-3f);
    EXPECT_NEAR(point.y, 96.0f, 1e-3f);

    // Without a model nothing is hit.
    object->SetModel("");
    EXPECT_FALSE(object->HitTestVisual(cRay({64, 64, -100}, {0, 0, 200})));
    EXPECT_FALSE(mesh->IntersectRay(cRay({64, 64, -100}, {0, 0, 200}), &point));
}

TEST_F(MeshControllerTest, RenderDrawsTheModelAtTheOwnersWorldMatrixInItsWorldColour)
{
    const auto object = Geometry("quad");
    object->GetTransform().SetLocalMatrix(cMatrix(cVector3d(100, 50, 0)));
    object->GetTransform().SetColor(1.0f, 0.5f, 0.25f, 0.5f);
    object->UpdateWorld(false, false);

    Device().ClearCalls();
    object->Render();
    const std::vector<Call> draws = Device().CallsOf(Call::Type::DrawIndexed);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].start, 0u);
    EXPECT_EQ(draws[0].triangleCount, 2u);
    EXPECT_NE(draws[0].textures[0], platform::kNoTexture) << "the quad's texture is bound";
    const std::array<float, 16> world = Device().GetTransform(platform::TransformType::World);
    EXPECT_EQ(world[12], 100.0f);
    EXPECT_EQ(world[13], 50.0f);
    EXPECT_EQ(world[0], 1.0f);
    EXPECT_EQ(Device().GetRenderState(platform::RenderState::TextureFactor), 0x7FFF7F3Fu);

    // Without a model nothing is set or drawn.
    object->SetModel("");
    Device().ClearCalls();
    object->Render();
    EXPECT_TRUE(Device().GetCalls().empty());
}

// "filter" asks for linear filtering only where the device draws unfiltered; otherwise drawing
// uses the device's own filter.
TEST_F(MeshControllerTest, FilterPropertyMattersOnlyWhenTheDeviceFilterIsNone)
{
    const auto object = Geometry("quad");
    EXPECT_FALSE(Mesh(object.get())->IsFilterEnabled());
    struct sCase
    {
        u32 deviceFilter;
        const char* flag;
        u32 drawn;
    } cases[] = {
        {platform::TextureFilterLinear, "0", platform::TextureFilterLinear},
        {platform::TextureFilterLinear, "1", platform::TextureFilterLinear},
        {platform::TextureFilterNone, "0", platform::TextureFilterNone},
        {platform::TextureFilterNone, "1", platform::TextureFilterLinear},
        {platform::TextureFilterPoint, "true", platform::TextureFilterPoint},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.deviceFilter) + " " + c.flag);
        object->GetProperties().SetProperty("filter", c.flag);
        graphics->SetDefaultTextureFilter(c.deviceFilter);
        graphics->BeginFrame();
        // Something drawn before may have left another filter in place.
        graphics->SetTextureFilter(c.drawn == platform::TextureFilterPoint ? platform::TextureFilterLinear
                                                                           : platform::TextureFilterPoint);
        object->Render();
        for (int stage : {0, 7})
        {
            EXPECT_EQ(Device().GetSamplerState(stage, platform::SamplerState::MinFilter), c.drawn);
            EXPECT_EQ(Device().GetSamplerState(stage, platform::SamplerState::MagFilter), c.drawn);
        }
        EXPECT_EQ(Device().CallsOf(Call::Type::DrawIndexed).size(), 1u);
        graphics->EndFrame();
        Device().ClearCalls();
    }
    EXPECT_EQ(object->GetProperties().GetProperty("filter"), "true");
}

// Shader files exist as resources, but no shader look-up finds one: the model keeps drawing with
// the fixed-function stages.
TEST_F(MeshControllerTest, UnresolvedShaderKeepsFixedFunctionDrawing)
{
    const auto object = Geometry("quad");
    cMeshController* mesh = Mesh(object.get());
    for (const char* name : {"glow", "missing"})
    {
        SCOPED_TRACE(name);
        CaptureStderr();
        object->GetProperties().SetProperty("shader", name);
        const std::string log = GetCapturedStderr();
        EXPECT_NE(log.find(std::string("shader[") + name + "] not found"), std::string::npos) << log;
        EXPECT_EQ(mesh->GetModelInstance()->GetShader(), nullptr);
        // Write-only: nothing reads back.
        EXPECT_EQ(object->GetProperties().GetProperty("shader"), "");

        Device().ClearCalls();
        object->Render();
        EXPECT_EQ(Device().CallsOf(Call::Type::DrawIndexed).size(), 1u);
        EXPECT_EQ(Device().GetRenderState(platform::RenderState::TextureFactor), 0xFFFFFFFFu);
        EXPECT_EQ(Device().GetTextureStageState(0, platform::TextureStageState::ColorArg2),
                  u32(platform::TextureArgTFactor));
    }
}

// Text set before the controller existed reaches it when it binds; after the controller is
// replaced, the owner's properties no longer lead into it.
TEST_F(MeshControllerTest, PropertiesFollowTheControllerThatIsInstalled)
{
    cSceneObject object("plain", nullptr);
    object.GetProperties().SetProperty("filter", "1");
    object.SetController(new cMeshController(&object));
    EXPECT_TRUE(Mesh(&object)->IsFilterEnabled());

    // A second mesh controller over the first (as a widget's constructor does) takes the value
    // over and keeps the names after the first one is gone.
    object.SetController(new cMeshController(&object));
    cMeshController* second = Mesh(&object);
    EXPECT_TRUE(second->IsFilterEnabled());
    object.GetProperties().SetProperty("filter", "0");
    EXPECT_FALSE(second->IsFilterEnabled());

    // A controller of another kind leaves the names as plain text.
    object.SetController(new cSceneControllerBase(&object));
    object.GetProperties().SetProperty("filter", "1");
    object.GetProperties().SetProperty("shader", "glow");
    EXPECT_EQ(object.GetProperties().GetProperty("filter"), "1");
}

TEST_F(MeshControllerTest, GeometryAnswersOnlyGeometryVisitors)
{
    const auto geometry = Geometry("quad");
    cSceneObject plain("plain", nullptr);
    struct sCase
    {
        i32 kind;
        i32 geometryAnswer;
        bool visited;
    } cases[] = {
        {cSceneVisitor::kGeometry, 41, true},
        {cSceneVisitor::kText, cSceneVisitor::kText, false},
        {cSceneVisitor::kEmitter, cSceneVisitor::kEmitter, false},
        {0, 0, false},
        {-5, -5, false},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.kind);
        cRecordingVisitor visitor(c.kind);
        EXPECT_EQ(geometry->Accept(&visitor), c.geometryAnswer);
        ASSERT_EQ(visitor.visited.size(), c.visited ? 1u : 0u);
        if (c.visited)
        {
            EXPECT_EQ(visitor.visited[0], geometry.get());
        }
        // Plain objects ignore every visitor.
        EXPECT_EQ(plain.Accept(&visitor), 0);
        EXPECT_EQ(visitor.visited.size(), c.visited ? 1u : 0u);
    }
    EXPECT_EQ(geometry->Accept(nullptr), 0);
}

// A scene template's geometry node builds an object that binds its model, takes its free
// properties and is drawn by the scene.
TEST_F(MeshControllerTest, GeometryFromATemplateDrawsItsModel)
{
    cResourceHandle<cSceneResource> shelf("shelf");
    ASSERT_TRUE(shelf);
    ASSERT_NE(shelf->GetRoot(), nullptr);

    cSceneObject* window = new cSceneObject("shelf", manager->GetRoot());
    window->ApplyDesc(*shelf->GetRoot());
    ASSERT_EQ(window->GetChildren().size(), 2u);
    cSceneObject* vase = window->GetChildren()[0];
    cSceneObject* cat = window->GetChildren()[1];
    EXPECT_STREQ(vase->GetTypeName(), "geometry");
    EXPECT_TRUE(Mesh(vase)->IsFilterEnabled());
    EXPECT_EQ(vase->GetTransform().GetLocalBounds().max, cVector3d(128, 128, 0));
    ASSERT_NE(Mesh(vase)->GetModelInstance()->GetModel(), nullptr);
    // The template's animation speed overrides the clip's duration.
    Mesh(cat)->PlayAnimation("idle");
    Mesh(cat)->SetAnimationTime(2.0f);
    EXPECT_EQ(SheetAnimator(cat)->GetFrame(), 4);

    graphics->SetDefaultTextureFilter(platform::TextureFilterNone);
    graphics->BeginFrame();
    Device().ClearCalls();
    manager->Update(0.0f);
    manager->Render();
    graphics->EndFrame();

    // Each draw comes after the world matrix of its object, in tree order.
    std::vector<std::array<float, 2>> drawnAt;
    std::array<float, 16> world{};
    u32 filter = 0;
    for (const Call& call : Device().GetCalls())
    {
        if (call.type == Call::Type::Transform && call.index == int(platform::TransformType::World))
            world = call.values;
        if (call.type == Call::Type::SamplerState && call.index == 0 &&
            call.subIndex == int(platform::SamplerState::MinFilter))
            filter = call.value;
        if (call.type == Call::Type::DrawIndexed)
        {
            drawnAt.push_back({world[12], world[13]});
            EXPECT_EQ(call.triangleCount, 2u);
            EXPECT_NE(call.textures[0], platform::kNoTexture);
            // The vase asks for linear filtering on an unfiltered device, the cat does not.
            EXPECT_EQ(filter, drawnAt.size() == 1 ? u32(platform::TextureFilterLinear)
                                                  : u32(platform::TextureFilterNone));
        }
    }
    EXPECT_EQ(drawnAt, (std::vector<std::array<float, 2>>{{300, 200}, {500, 200}}));
}
} // namespace
