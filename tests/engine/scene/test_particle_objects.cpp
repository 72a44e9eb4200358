// "emitter" and "psystem" objects driving their runtimes through the scene, on the recording device.
#include "engine/core/Singletone.h"
#include "engine/graphics/cGraphics.h"
#include "engine/math/Random.h"
#include "engine/models/ModelResourceTypes.h"
#include "engine/particles/cEmitter.h"
#include "engine/particles/cEmitterData.h"
#include "engine/particles/cEmitterLayer.h"
#include "engine/particles/cParticle.h"
#include "engine/particles/cParticleSystem.h"
#include "engine/resources/cResourceManager.h"
#include "engine/scene/cEmitterController.h"
#include "engine/scene/cParticleController.h"
#include "engine/scene/cSceneCamera.h"
#include "engine/scene/cSceneEmitter.h"
#include "engine/scene/cSceneGeometry.h"
#include "engine/scene/cSceneManager.h"
#include "engine/scene/cScenePSystem.h"
#include "platform/RenderDevice.h"
#include "platform/testing/RecordingRenderDevice.h"
#include "support/DefaultCamera.h"
#include "support/RecordingGraphics.h"
#include "support/TestHome.h"
#include "tools/modeltool/DemoEffects.h"

#include <gtest/gtest.h>

#include <cmath>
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
using platform::RecordedCall;
using platform::RenderState;

// The initialiser runs ahead of the tests, so the variable is already set when
// UnknownResourcesLeaveTheObjectsInert looks for its log messages on stderr.
const bool kLogToStderr = setenv("KV2_LOG_STDERR", "1", 1) == 0;

// Every test starts with fresh singletons, a recording device in place of a real one, and the
// effect files written to a "data" folder. A test builds objects under root, runs Frame one or
// more times and then reads back either the runtimes or the calls recorded during the last frame.
class ParticleObjectsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_home.Enter();
        fs::create_directories("data");
        for (const demo_effects::sDemoEffectFile& file : demo_effects::BuildDemoEffects())
            cTestHome::WriteFile(fs::path("data") / file.fileName,
                                 std::string(file.bytes.begin(), file.bytes.end()));
        // An emitter of one empty layer, without duration.
        cEmitterData still;
        // The layer keeps its default settings, which leave the emitter a length of 0; the
        // division case at the end of EmitterAnswersOnlyToTheNameInItsData depends on that.
        still.AddLayer(std::make_unique<cEmitterLayerData>());
        still.SetAnimationName("idle");
        const std::vector<u8> bytes = still.Write();
        cTestHome::WriteFile(fs::path("data") / "still.emitter", std::string(bytes.begin(), bytes.end()));
        // Singletons left by an earlier test must go before the graphics start, and manager and
        // root are fetched only afterwards, so they point into the new scene.
        SingletoneBase::DestroyAll();
        m_device = cRecordingGraphics::Start();
        // A fatal failure here ends SetUp and skips the test body, but TearDown still runs; it
        // does not touch m_device.
        ASSERT_NE(m_device, nullptr);
        RegisterModelResourceTypes();
        manager = cSceneManager::GetInstance();
        root = manager->GetRoot();
        SetDefaultCamera(manager->GetCamera()->camera);
        cResourceManager::GetInstance()->MountGroup("data");
        // A fixed seed makes the random spawning repeatable, so the particle counts and spreads
        // checked below do not vary from run to run.
        SeedRandom(2);
    }

    // Goes in the reverse order of SetUp: the singletons are destroyed first, and the recording
    // graphics they were started on stop last.
    void TearDown() override
    {
        SingletoneBase::DestroyAll();
        cRecordingGraphics::Stop();
    }

    // Runs one whole frame, update before render. The recorded calls are cleared first, so
    // ParticleDraws and ZAtEndOfFrame see this frame alone, even after several calls in a loop.
    void Frame(f32 dt = 0.05f)
    {
        m_device->ClearCalls();
        cGraphics* graphics = cGraphics::GetInstance();
        graphics->BeginFrame();
        manager->Update(dt);
        manager->Render();
        graphics->EndFrame();
    }

    // The particle draws of the last frame, each with the depth test at the time and whether the
    // world matrix was the identity.
    struct sDraw
    {
        RecordedCall call;
        u32 z;
        bool identityWorld;
    };
    // Replays the recorded calls in order and carries the latest depth and world state along,
    // because a draw call does not tell which state was active. If the frame sets neither state
    // before a draw, that draw is reported with the depth test on and a world matrix that is not
    // the identity.
    std::vector<sDraw> ParticleDraws()
    {
        std::vector<sDraw> out;
        u32 z = 1;
        bool identity = false;
        for (const RecordedCall& call : m_device->GetCalls())
        {
            if (call.type == RecordedCall::Type::RenderState && call.index == int(RenderState::ZEnable))
                z = call.value;
            // Only the world transform updates the flag; view and projection transforms are
            // recorded with the same call type and must not disturb it.
            if (call.type == RecordedCall::Type::Transform &&
                call.index == int(platform::TransformType::World))
                identity =
                    cMatrix(call.values[0], call.values[1], call.values[2], call.values[3], call.values[4],
                            call.values[5], call.values[6], call.values[7], call.values[8], call.values[9],
                            call.values[10], call.values[11], call.values[12], call.values[13],
                            call.values[14], call.values[15]) == cMatrix::Identity;
            // The vertex layout alone marks a draw as a particle draw. Any other indexed geometry
            // with this layout would be counted as well.
            if (call.type == RecordedCall::Type::DrawIndexed && call.layout.GetFvf() == 0x142)
                out.push_back({call, z, identity});
        }
        return out;
    }

    // Gives the last depth test value set in the frame, or 1 if none was set. With a draw seen at
    // 0, a result of 1 proves that the state was put back after the particles.
    u32 ZAtEndOfFrame()
    {
        u32 z = 1;
        for (const RecordedCall& call : m_device->GetCalls())
            if (call.type == RecordedCall::Type::RenderState && call.index == int(RenderState::ZEnable))
                z = call.value;
        return z;
    }

    cTestHome m_home{"particle_objects_"};
    cFailingRecordingDevice* m_device = nullptr;
    // Both pointers are borrowed from the singletons, so they are valid only until TearDown
    // destroys those.
    cSceneManager* manager = nullptr;
    cSceneObject* root = nullptr;
};

TEST_F(ParticleObjectsTest, EmitterAnswersOnlyToTheNameInItsData)
{
    cSceneEmitter* object = new cSceneEmitter("fire", root);
    object->GetProperties().SetProperty("emitter", "lantern_fire");
    cEmitterController* controller = object->GetEmitterController();
    cEmitter* emitter = controller->GetEmitter();
    ASSERT_NE(emitter, nullptr);
    EXPECT_TRUE(controller->IsAnimationLooping()) << "the data's loop flag";
    EXPECT_EQ(controller->GetCurrentAnimationName(), "idle");

    // "start" is not the name stored in the data, so playing it starts nothing, and clearing its
    // loop flag leaves the emitter's own flag on.
    controller->PlayAnimation("start");
    EXPECT_FALSE(controller->IsAnimationPlaying());
    controller->SetAnimationLoop("start", false);
    EXPECT_TRUE(controller->IsAnimationLooping());
    controller->PlayAnimation("idle");
    EXPECT_TRUE(controller->IsAnimationPlaying());
    EXPECT_TRUE(controller->IsPlayingAnimation("idle"));
    EXPECT_FALSE(controller->IsPlayingAnimation("start"));
    EXPECT_TRUE(controller->IsCurrentAnimation("idle"));
    // Names are compared with case.
    EXPECT_FALSE(controller->IsCurrentAnimation("Idle"));

    // The speed call takes a value that is divided by the duration: 4 / 2 gives a speed of 2. The
    // reported length is duration x speed, 2 x 2 = 4, so the value set comes back as the length. A
    // call with another name changes nothing.
    EXPECT_FLOAT_EQ(controller->GetAnimationLength(), 2.0f);
    controller->SetAnimationSpeed("start", 8.0f);
    EXPECT_FLOAT_EQ(emitter->GetSpeed(), 1.0f);
    controller->SetAnimationSpeed("idle", 4.0f);
    EXPECT_FLOAT_EQ(emitter->GetSpeed(), 2.0f);
    EXPECT_FLOAT_EQ(controller->GetAnimationLength(), 4.0f);
    // 1 / 2 gives a speed of 0.5, which is why a frame of 0.1 s moves the time by only 0.05 below.
    controller->SetAnimationSpeed("idle", 1.0f);

    // The first update of the object's life is skipped; the second advances the emitter.
    Frame(0.1f);
    EXPECT_FLOAT_EQ(controller->GetAnimationTime(), 0.0f);
    Frame(0.1f);
    EXPECT_FLOAT_EQ(controller->GetAnimationTime(), 0.05f) << "dt x speed";

    controller->StopAnimation();
    EXPECT_FALSE(controller->IsAnimationPlaying());
    // With the matching name the loop flag does change, unlike the "start" call above.
    controller->SetAnimationLoop("idle", false);
    EXPECT_FALSE(controller->IsAnimationLooping());

    // An emitter without duration keeps its speed: value / 0 would make it infinite.
    cSceneEmitter* stillObject = new cSceneEmitter("still", root);
    stillObject->GetProperties().SetProperty("emitter", "still");
    ASSERT_NE(stillObject->GetController()->GetEmitter(), nullptr);
    stillObject->GetController()->SetAnimationSpeed("idle", 3.0f);
    EXPECT_FLOAT_EQ(stillObject->GetController()->GetEmitter()->GetSpeed(), 1.0f);
    EXPECT_FLOAT_EQ(stillObject->GetController()->GetAnimationLength(), 0.0f);
}

TEST_F(ParticleObjectsTest, EmitterFollowsItsOwnerAndDrawsOnceWithTheDepthTestOff)
{
    cSceneEmitter* object = new cSceneEmitter("fire", root);
    object->GetTransform().SetLocalMatrix(cMatrix(cVector3d(300, 200, 50)));
    object->GetProperties().SetProperty("emitter", "lantern_fire");
    cEmitterController* controller = object->GetEmitterController();
    controller->PlayAnimation("idle");
    // The emitter skips its first update, so these four frames give it three steps of 0.05 s in
    // which to spawn.
    for (int i = 0; i < 4; ++i)
        Frame();
    cEmitter* emitter = controller->GetEmitter();
    EXPECT_EQ(emitter->GetPosition(), cVector3d(300, 200, 50));
    ASSERT_GT(emitter->GetParticleCount(), 0);
    const std::vector<sDraw> draws = ParticleDraws();
    ASSERT_EQ(draws.size(), 1u);
    // Each particle is a quad of two triangles and all of them share one draw call: 3 particles
    // would make 6 triangles.
    EXPECT_EQ(draws[0].call.triangleCount, 2u * u32(emitter->GetParticleCount()));
    EXPECT_EQ(draws[0].z, 0u);
    // The vertices already hold world positions. Under the owner's matrix the offset of 300, 200,
    // 50 would be applied a second time.
    EXPECT_TRUE(draws[0].identityWorld) << "particles are in world space";
    EXPECT_EQ(ZAtEndOfFrame(), 1u);
    // Box spawning 20 units to either side of the owner's place.
    for (const auto& particle : emitter->GetLayers()[0]->GetParticles())
    {
        // The origin is the place of birth, so later movement does not affect the check. The exact
        // match in y shows that the box has no extent on that axis.
        EXPECT_LE(std::fabs(particle->origin.x - 300.0f), 20.0f);
        EXPECT_EQ(particle->origin.y, 200.0f);
    }
}

TEST_F(ParticleObjectsTest, UnknownResourcesLeaveTheObjectsInert)
{
    cScenePSystem* system = new cScenePSystem("sparks", root);
    cSceneEmitter* emitter = new cSceneEmitter("smoke", root);
    // The lookup, and with it the log message, happens inside SetProperty, so capturing has to
    // start before both calls.
    CaptureStderr();
    system->GetProperties().SetProperty("particles", "nothing");
    emitter->GetProperties().SetProperty("emitter", "nothing");
    const std::string log = GetCapturedStderr();
    EXPECT_NE(log.find("particle[nothing] not found"), std::string::npos) << log;
    EXPECT_NE(log.find("emitter[nothing] not found"), std::string::npos) << log;
    // Both objects are handled through their common base, so the same controller calls are checked
    // for the two kinds. With no runtime behind it, a controller must accept every command and
    // answer each query with a neutral value.
    for (cSceneObject* object : {static_cast<cSceneObject*>(system), static_cast<cSceneObject*>(emitter)})
    {
        SCOPED_TRACE(object->GetTypeName());
        cSceneControllerBase* controller = object->GetController();
        controller->PlayAnimation("idle");
        controller->SetAnimationLoop("idle", true);
        controller->SetAnimationSpeed("idle", 3.0f);
        EXPECT_FALSE(controller->IsAnimationPlaying());
        EXPECT_FALSE(controller->IsPlayingAnimation("idle"));
        EXPECT_FALSE(controller->IsCurrentAnimation(""));
        EXPECT_EQ(controller->GetCurrentAnimationName(), "");
        EXPECT_FALSE(controller->IsAnimationLooping());
        EXPECT_EQ(controller->GetAnimationLength(), 0.0f);
        EXPECT_EQ(controller->GetAnimationTime(), 0.0f);
        EXPECT_EQ(controller->GetParticleSystem(), nullptr);
        EXPECT_EQ(controller->GetEmitter(), nullptr);
        controller->StopAnimation();
    }
    // Two frames are needed because an emitter skips its first update; one frame alone would prove
    // little.
    Frame();
    Frame();
    EXPECT_TRUE(m_device->GetDraws().empty());

    // A resource found later is held with one reference, and let go of with the object.
    system->GetProperties().SetProperty("particles", "sparkle");
    ASSERT_NE(system->GetParticleController()->GetResource(), nullptr);
    EXPECT_EQ(system->GetParticleController()->GetResource()->GetReferenceCount(), 1);
    // The pointer is taken before the delete because the controller goes with the object. It is
    // read again afterwards, so the resource has to stay loaded in the manager with no references
    // left.
    cParticleResource* sparkle = system->GetParticleController()->GetResource();
    delete system;
    EXPECT_EQ(sparkle->GetReferenceCount(), 0);
}

TEST_F(ParticleObjectsTest, PsystemPlaysItsSequenceAndDrawsWithTheDepthTestOff)
{
    cScenePSystem* object = new cScenePSystem("twinkle", root);
    object->GetTransform().SetLocalMatrix(cMatrix(cVector3d(400, 500, 80)));
    object->GetProperties().SetProperty("particles", "sparkle");
    cParticleController* controller = object->GetParticleController();
    ASSERT_NE(controller->GetParticleSystem(), nullptr);
    // Unlike the loop and speed calls further down, playing does check the name: an unknown one
    // starts nothing.
    controller->PlayAnimation("nothing");
    EXPECT_FALSE(controller->IsAnimationPlaying());
    controller->PlayAnimation("idle");
    EXPECT_TRUE(controller->IsAnimationPlaying());
    EXPECT_TRUE(controller->IsAnimationLooping());
    EXPECT_FLOAT_EQ(controller->GetAnimationLength(), 2.0f);
    // Ten frames of 0.05 s make at most 0.5 s, a quarter of the 2 s sequence, so particles are
    // alive when the draws are read.
    for (int i = 0; i < 10; ++i)
        Frame();
    cParticleSystem* system = controller->GetParticleSystem();
    ASSERT_FALSE(system->GetParticles().empty());
    const std::vector<sDraw> draws = ParticleDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].z, 0u);
    EXPECT_TRUE(draws[0].identityWorld);
    EXPECT_EQ(ZAtEndOfFrame(), 1u);
    EXPECT_EQ(system->GetParticles()[0]->GetPosition(), cVector3d(400, 500, 80)) << "born at the owner";

    // Here the name is not compared, unlike in the emitter's controller, and the value given is
    // reported both as the length and as the time.
    controller->SetAnimationSpeed("any", 5.0f);
    EXPECT_FLOAT_EQ(controller->GetAnimationLength(), 5.0f);
    EXPECT_FLOAT_EQ(controller->GetAnimationTime(), 5.0f);
    // Stopping also clears the loop flag, so the next call has to turn it on again.
    controller->StopAnimation();
    EXPECT_FALSE(controller->IsAnimationLooping());
    controller->SetAnimationLoop("other", true);
    EXPECT_TRUE(controller->IsAnimationLooping()) << "whatever the name";
}

TEST_F(ParticleObjectsTest, ParentModeSpawnsInsideTheParentsModel)
{
    cSceneGeometry* glow = new cSceneGeometry("glow", root);
    glow->GetTransform().SetLocalMatrix(cMatrix(cVector3d(600, 400, 30)));
    glow->SetModel("lens_glow");
    cScenePSystem* motes = new cScenePSystem("motes", glow);
    // The mode is set first, so it is already in place when the "particles" property brings in the
    // system.
    motes->GetProperties().SetProperty("mode", "parent");
    motes->GetProperties().SetProperty("particles", "lens_motes");
    // A plain object has no model to spawn in. The orphan under it must fall back to no spawn
    // model and still play.
    cSceneObject* plain = new cSceneObject("plain", root);
    cScenePSystem* orphan = new cScenePSystem("orphan", plain);
    orphan->GetProperties().SetProperty("mode", "parent");
    orphan->GetProperties().SetProperty("particles", "lens_motes");

    motes->GetController()->PlayAnimation("idle");
    orphan->GetController()->PlayAnimation("idle");
    EXPECT_EQ(motes->GetController()->GetParticleSystem()->GetSpawnModel(),
              glow->GetController()->GetModelInstance());
    EXPECT_EQ(orphan->GetController()->GetParticleSystem()->GetSpawnModel(), nullptr)
        << "parent without a model";
    EXPECT_TRUE(orphan->GetController()->IsAnimationPlaying());
    for (int i = 0; i < 6; ++i)
        Frame();
    const std::vector<cParticle*>& particles = motes->GetController()->GetParticleSystem()->GetParticles();
    ASSERT_GT(particles.size(), 5u);
    f32 farthest = 0.0f;
    for (const cParticle* p : particles)
    {
        // Taking away the parent's position leaves the offset inside the model: a particle at x
        // 660 has an offset of 60. The limit is 75 to either side, with 0.01 added for rounding.
        const cVector3d offset = p->GetPosition() - cVector3d(600, 400, 30);
        EXPECT_LE(std::fabs(offset.x), 75.01f);
        EXPECT_LE(std::fabs(offset.y), 75.01f);
        farthest = std::max({farthest, std::fabs(offset.x), std::fabs(offset.y)});
    }
    // If every particle were born at the model's origin, the limits above would still pass; this
    // lower bound rules that out.
    EXPECT_GT(farthest, 5.0f) << "spread over the model, not all at its origin";
}
} // namespace
