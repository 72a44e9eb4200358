/*
 * Builds small scenes under the scene manager's root, runs them against a device that records its
 * calls, and checks the recording together with the objects' state. The fixture remakes the
 * singletons for each test in a private working directory, so a test that needs resources writes
 * its files first, then mounts them, then builds objects. Frame clears the recording, updates and
 * renders; the helpers then reduce the recording to event strings, draws or texture factors that
 * can be compared. The render target cases pin the exact order of device calls, while the rest
 * cover particle systems, emitters, the game vertex buffer object and the type registry.
 */
#include "engine/core/Singletone.h"
#include "engine/core/cMemoryStream.h"
#include "engine/graphics/cCamera.h"
#include "engine/graphics/cGraphics.h"
#include "engine/graphics/cTexture.h"
#include "engine/graphics/cTextureResource.h"
#include "engine/graphics/cVertexBuffer.h"
#include "engine/graphics/sRenderState.h"
#include "engine/models/ModelFile.h"
#include "engine/models/ModelResourceTypes.h"
#include "engine/models/cModelInstance.h"
#include "engine/resources/cResourceManager.h"
#include "engine/scene/cEmitterController.h"
#include "engine/scene/cParticleController.h"
#include "engine/scene/cRenderTargetController.h"
#include "engine/scene/cSceneCamera.h"
#include "engine/scene/cSceneEmitter.h"
#include "engine/scene/cSceneGameVB.h"
#include "engine/scene/cSceneGeometry.h"
#include "engine/scene/cSceneManager.h"
#include "engine/scene/cSceneNodeDesc.h"
#include "engine/scene/cScenePSystem.h"
#include "engine/scene/cSceneRenderTarget.h"
#include "engine/scene/cSceneVisitor.h"
#include "platform/testing/RecordingRenderDevice.h"
#include "platform/RenderDevice.h"
#include "support/ColoredRects.h"
#include "support/DefaultCamera.h"
#include "support/ModelFiles.h"
#include "support/RecordingGraphics.h"
#include "support/TestHome.h"
#include "tools/modeltool/DemoModels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

namespace
{
namespace fs = std::filesystem;
using platform::RecordedCall;
using platform::RenderState;

// Warnings and plain lines reach stderr too, where the tests read them; set before the log exists.
const bool kLogToStderr = setenv("KV2_LOG_STDERR", "1", 1) == 0;

// The rectangle becomes two triangles, which is why its draws show up as "draw:rt:2" in the event
// lists. The colour is ARGB, opaque red by default. The tests never delete the object; it is
// handed to the parent given here.
cSceneGameVB* MakeRect(const std::string& name, cSceneObject* parent, u32 color = 0xFFFF0000)
{
    cSceneGameVB* object = new cSceneGameVB(name, parent);
    std::vector<sColoredVertex> vertices;
    AddRect(vertices, 100, 100, 300, 200, color);
    object->GetVertexBuffer()->SetFormat(kFvfXyzDiffuse, nullptr, 0);
    object->GetVertexBuffer()->SetVertices(vertices.data(), u32(vertices.size()));
    return object;
}

// Counts the visits it gets and answers a fixed number.
class cCountingVisitor : public cSceneVisitor
{
public:
    // The kind is passed in rather than fixed so that one class can stand for visitors an object
    // should accept and for those it should pass over.
    explicit cCountingVisitor(i32 kind) : m_kind(kind) {}
    i32 GetKind() const override { return m_kind; }
    i32 Visit(cSceneObject* object) override
    {
        visited.push_back(object);
        // 42 lies outside the kinds the emitter test tries (0 to 4), so getting it back proves
        // that Accept returned the answer of this call and not the kind.
        return 42;
    }
    std::vector<cSceneObject*> visited;

private:
    i32 m_kind;
};

// An object whose update leaves a render target pushed, as a post effect does.
class cPusher : public cSceneObject
{
public:
    using cSceneObject::cSceneObject;
    // The push comes before the base update and has no matching pop here, so each update leaves
    // the target stack one deeper unless an object above takes the target off.
    void Update(f32 dt) override
    {
        cGraphics::GetInstance()->PushRenderTarget();
        cSceneObject::Update(dt);
    }
};

// The scene over the real graphics device class on the recording back end, with the services made
// afresh for every test in a private working directory (resources are mounted from "data" there).
class SpecialObjectsTest : public ::testing::Test
{
protected:
    // The 1024 by 768 mode matches the virtual screen size that the full-screen quad's corners are
    // checked against.
    static sDisplayInfo Display() { return {1920, 1080, {{1024, 768}, {1920, 1080}}}; }

    // The order matters. The working directory is entered first because the file helpers use paths
    // relative to it, old singletons go before the new device starts, and the graphics pointer is
    // fetched only once that device exists.
    void SetUp() override
    {
        m_home.Enter();
        fs::create_directories(m_home.Root() / "data");
        SingletoneBase::DestroyAll();

        m_device = cRecordingGraphics::Start(&Display);
        // A fatal failure here ends SetUp, and GoogleTest then skips the test body, so no test
        // runs with null graphics, manager or root pointers.
        ASSERT_NE(m_device, nullptr);
        graphics = cGraphics::GetInstance();
        RegisterModelResourceTypes();

        manager = cSceneManager::GetInstance();
        root = manager->GetRoot();
        SetDefaultCamera(manager->GetCamera()->camera);
    }

    void TearDown() override
    {
        // The singletons are destroyed while the recording device is still running, since they may
        // hold device resources to give back. The fixture's raw pointers to them dangle from here
        // on.
        SingletoneBase::DestroyAll();
        cRecordingGraphics::Stop();
    }

    platform::RecordingRenderDevice& Device() { return *m_device; }

    // One frame as the game draws it; the device keeps only this frame's calls.
    void Frame(f32 dt = 0.02f)
    {
        // Cleared before BeginFrame so that calls made while beginning the frame or updating are
        // kept as well: targets pushed in an update belong to the frame being checked.
        Device().ClearCalls();
        graphics->BeginFrame();
        manager->Update(dt);
        manager->Render();
        graphics->EndFrame();
    }

    static void WriteModel(const std::string& file, const sModelData& data)
    {
        // The path is relative, so this works only after SetUp has entered the test's own
        // directory. The tests write their files before they call Mount.
        WriteModelFile(fs::path("data") / file, data);
    }
    static void WriteFile(const std::string& file, const std::string& bytes)
    {
        cTestHome::WriteFile(fs::path("data") / file, bytes);
    }
    static void Mount() { cResourceManager::GetInstance()->MountGroup("data"); }

    // What matters of the frame for targets, in order: blend and depth switches, target changes,
    // fills, depth clears and draws (with the target they went to and their triangle count).
    std::vector<std::string> TargetEvents()
    {
        std::vector<std::string> out;
        char text[64];
        // Handles are reduced to two names, so the events tell a texture target from the back
        // buffer but cannot tell two texture targets apart. Tests that need the identity compare
        // the handles in Draws() instead.
        auto where = [](platform::TextureHandle target)
        { return target == platform::kNoTexture ? "back" : "rt"; };
        for (const RecordedCall& call : Device().GetCalls())
        {
            switch (call.type)
            {
            case RecordedCall::Type::RenderState:
                // Other render states are dropped on purpose, so that the expected lists do not
                // depend on state changes that have nothing to do with targets.
                if (call.index == int(RenderState::SeparateAlphaBlendEnable))
                    out.push_back("separate:" + std::to_string(call.value));
                else if (call.index == int(RenderState::BlendOpAlpha))
                    out.push_back("alphaop:" + std::to_string(call.value));
                else if (call.index == int(RenderState::ZEnable))
                    out.push_back("z:" + std::to_string(call.value));
                break;
            case RecordedCall::Type::SetRenderTarget:
                out.push_back(std::string("target:") + where(call.value));
                break;
            case RecordedCall::Type::ColorFill:
                // The colour is padded to eight hex digits, alpha first: 0x303030 comes out as
                // "fill:rt:00303030". Expected strings must keep the leading zeros.
                std::snprintf(text, sizeof(text), "fill:%s:%08x", where(call.value), call.color);
                out.push_back(text);
                break;
            case RecordedCall::Type::Clear:
                // This is an equality and not a bit test, so a clear that combines depth with
                // another buffer is left out of the list.
                if (call.value == platform::ClearZBuffer)
                    out.push_back("clear-z");
                break;
            case RecordedCall::Type::Draw:
            case RecordedCall::Type::DrawIndexed:
                out.push_back(std::string("draw:") + where(call.target) + ":" +
                              std::to_string(call.triangleCount));
                break;
            default:
                break;
            }
        }
        return out;
    }

    // The events from the first separate-alpha switch on.
    std::vector<std::string> TargetEventsFromBegin()
    {
        std::vector<std::string> events = TargetEvents();
        // When the switch never happened, find returns end() and the result is an empty list, so a
        // comparison fails with a readable difference instead of reading out of range.
        auto first = std::find(events.begin(), events.end(), "separate:1");
        return std::vector<std::string>(first, events.end());
    }

    std::vector<RecordedCall> Draws() { return Device().GetDraws(); }

    // The texture factor in effect for each draw, in order.
    std::vector<u32> TextureFactorsOfDraws()
    {
        std::vector<u32> out;
        // A draw that comes before the first factor change in the recording is reported as opaque
        // white. A factor set in an earlier frame is not seen, because Frame clears the calls.
        u32 factor = 0xFFFFFFFF;
        for (const RecordedCall& call : Device().GetCalls())
        {
            if (call.type == RecordedCall::Type::RenderState && call.index == int(RenderState::TextureFactor))
                factor = call.value;
            if (call.type == RecordedCall::Type::Draw || call.type == RecordedCall::Type::DrawIndexed)
                out.push_back(factor);
        }
        return out;
    }

    // Borrowed pointers to singletons and to the scene root, valid from SetUp to TearDown.
    cGraphics* graphics = nullptr;
    cSceneManager* manager = nullptr;
    cSceneObject* root = nullptr;

private:
    // Being a member, it outlives TearDown, so the directory helper is still there while the
    // singletons shut down.
    cTestHome m_home{"special_objects_test_"};
    cFailingRecordingDevice* m_device = nullptr;
};

// The flag goes through the text property, as scene data would set it. With force off, the target
// stays inactive until something else, such as a playing model animation, activates it.
cSceneRenderTarget* MakeTarget(cSceneObject* parent, bool force)
{
    cSceneRenderTarget* target = new cSceneRenderTarget("target", parent);
    target->GetProperties().SetProperty("force", force ? "1" : "0");
    return target;
}

// ---------------------------------------------------------------- render target

TEST_F(SpecialObjectsTest, FillColorIsHexInDecimalOutAndFillsTheTarget)
{
    cSceneRenderTarget* target = MakeTarget(root, true);
    MakeRect("child", target);
    // Reading gives decimal: 0x30 * 65536 + 0x30 * 256 + 0x30 = 3145728 + 12288 + 48 = 3158064.
    EXPECT_EQ(target->GetProperties().GetProperty("fill_color"), "3158064") << "0x303030 at first";
    // Writing parses hex without a prefix, so "ff0000" is stored as 0x00FF0000 and reads back as
    // 255 * 65536 = 16711680. Text that was read must therefore not be written back as it is: it
    // would be parsed as hex and give another colour.
    target->GetProperties().SetProperty("fill_color", "ff0000");
    EXPECT_EQ(target->GetFillColor(), 0x00FF0000u);
    EXPECT_EQ(target->GetProperties().GetProperty("fill_color"), "16711680");

    Frame();
    const std::vector<std::string> events = TargetEvents();
    EXPECT_NE(std::find(events.begin(), events.end(), "fill:rt:00ff0000"), events.end());
}

TEST_F(SpecialObjectsTest, ForcedTargetDrawsItsSubtreeIntoATargetThenShowsIt)
{
    cSceneRenderTarget* target = MakeTarget(root, true);
    MakeRect("child", target);
    // The registry test expects the same key from an object made by type name, so the two must
    // change together.
    EXPECT_EQ(target->GetSortKey(), 10);

    Frame();
    // The first push makes the target and fills it with the stack's grey; the object fills it again.
    const std::vector<std::string> first = {
        "separate:1", "alphaop:5", "fill:rt:00303030", "target:rt",  "fill:rt:00303030", "clear-z",
        "draw:rt:2",  "z:0",       "target:back",      "separate:0", "alphaop:1",        "draw:back:2",
        "z:1"};
    EXPECT_EQ(TargetEventsFromBegin(), first);
    // The depth is the index of the top target, so -1 means that the stack is empty and every push
    // of the frame was matched.
    EXPECT_EQ(graphics->GetRenderTargetDepth(), -1);

    // The full-screen quad: format 0x102, the target on stage 0, half a pixel off the virtual screen.
    const std::vector<RecordedCall> draws = Draws();
    // The first draw is the child going into the target and the second is the quad going to the
    // back buffer. The later checks rely on that order.
    ASSERT_EQ(draws.size(), 2u);
    const RecordedCall& quad = draws[1];
    EXPECT_EQ(quad.layout.GetFvf(), 0x102u);
    ASSERT_EQ(quad.vertexCount, 6u);
    EXPECT_EQ(quad.textures[0], draws[0].target);
    EXPECT_NE(quad.textures[0], platform::kNoTexture);
    // Two triangles over a 1024 by 768 area, with x moved by -0.5 and y by +0.5: 0 and 1024 become
    // -0.5 and 1023.5, while 0 and 768 become 0.5 and 768.5.
    const std::array<std::array<float, 3>, 6> corners = {{{-0.5f, 0.5f, 0},
                                                          {-0.5f, 768.5f, 0},
                                                          {1023.5f, 768.5f, 0},
                                                          {1023.5f, 768.5f, 0},
                                                          {1023.5f, 0.5f, 0},
                                                          {-0.5f, 0.5f, 0}}};
    for (u32 i = 0; i < 6; ++i)
        EXPECT_EQ(quad.GetPosition(i), corners[i]) << "vertex " << i;

    // Later frames reuse the target: no creation fill.
    Frame();
    // The same sequence as the first frame without the fill that preceded "target:rt". The
    // object's own fill after the switch remains, so the old picture does not show through.
    const std::vector<std::string> second = {"separate:1", "alphaop:5", "target:rt",   "fill:rt:00303030",
                                             "clear-z",    "draw:rt:2", "z:0",         "target:back",
                                             "separate:0", "alphaop:1", "draw:back:2", "z:1"};
    EXPECT_EQ(TargetEventsFromBegin(), second);
}

TEST_F(SpecialObjectsTest, QuadIsTintedByTheObjectWhileTheSubtreeKeepsTheParentsColour)
{
    cSceneObject* group = new cSceneObject("group", root);
    group->GetTransform().SetColor(1.0f, 0.8f, 1.0f, 1.0f);
    cSceneRenderTarget* target = MakeTarget(group, true);
    target->GetTransform().SetColor(0.5f, 1.0f, 1.0f, 1.0f);
    cSceneGameVB* child = MakeRect("child", target);
    // As a template build leaves it: world colours current.
    manager->ForceUpdateWorld(group);

    // Repeating the frame catches a tint that builds up: if the product were written back into the
    // object's colour, red would be 0.5 in the first frame and 0.25 in the second.
    for (int frame = 0; frame < 3; ++frame)
    {
        SCOPED_TRACE(frame);
        Frame();
        // The quad's colour is the group's colour times the target's own: red 1.0 * 0.5 = 0.5 and
        // green 0.8 * 1.0 = 0.8.
        const f32* quad = target->GetTargetController()->GetColor();
        EXPECT_FLOAT_EQ(quad[0], 0.5f);
        EXPECT_FLOAT_EQ(quad[1], 0.8f);
        EXPECT_FLOAT_EQ(quad[2], 1.0f);
        EXPECT_FLOAT_EQ(quad[3], 1.0f);
        // The child sees only the group's colour. If it also took the target's 0.5 red, the tint
        // would be applied twice, once in the subtree and once on the quad.
        EXPECT_EQ(child->GetTransform().GetWorldColor(), sColor(1.0f, 0.8f, 1.0f, 1.0f));
        EXPECT_EQ(target->GetTransform().GetWorldColor(), sColor(1.0f, 0.8f, 1.0f, 1.0f));
        // The quad's draw is tinted through the texture factor (lighting is off).
        const std::vector<u32> factors = TextureFactorsOfDraws();
        ASSERT_EQ(factors.size(), 2u);
        // The factor is ARGB with fractions cut off: 0.5 * 255 = 127.5 gives 7F, and 0.8 * 255 =
        // 204 gives CC.
        EXPECT_EQ(factors[1], 0xFF7FCCFFu);
    }

    // A colour set between frames (a script's fade) is taken, not overwritten by the kept one.
    target->GetTransform().SetColor(1.0f, 1.0f, 1.0f, 0.5f);
    // Two frames, because the new colour has to survive the restoring done around the first one as
    // well as being picked up by it.
    Frame();
    Frame();
    const f32* quad = target->GetTargetController()->GetColor();
    EXPECT_FLOAT_EQ(quad[0], 1.0f);
    EXPECT_FLOAT_EQ(quad[1], 0.8f);
    EXPECT_FLOAT_EQ(quad[3], 0.5f);
    EXPECT_EQ(child->GetTransform().GetWorldColor(), sColor(1.0f, 0.8f, 1.0f, 1.0f));
}

TEST_F(SpecialObjectsTest, InactiveTargetLetsItsChildrenDrawStraightOntoTheScreen)
{
    cSceneRenderTarget* target = MakeTarget(root, false);
    MakeRect("child", target);
    EXPECT_FALSE(target->IsActive());

    Frame();
    const std::vector<std::string> events = TargetEvents();
    EXPECT_EQ(std::count(events.begin(), events.end(), "target:rt"), 0);
    // The blend switches belong to the target's own drawing, so an inactive target must leave them
    // alone as well as the target stack.
    EXPECT_EQ(std::count(events.begin(), events.end(), "separate:1"), 0);
    const std::vector<RecordedCall> draws = Draws();
    ASSERT_EQ(draws.size(), 1u) << "the child only, no quad";
    EXPECT_EQ(draws[0].target, platform::kNoTexture);
    // Nothing was pushed, so no target texture was created either. An inactive object costs no
    // video memory.
    EXPECT_EQ(graphics->GetRenderTargetCount(), 0u);

    // "force" switches it on from the next frame.
    target->GetProperties().SetProperty("force", "true");
    // Draws()[0] is now the child in the target and the second draw is the quad, where the frame
    // before had the child alone.
    Frame();
    EXPECT_EQ(Draws().size(), 2u);
    EXPECT_NE(Draws()[0].target, platform::kNoTexture);
}

TEST_F(SpecialObjectsTest, PlayingModelAnimationActivatesTheTargetAndShowsItOnTheModel)
{
    WriteModel("sheet.model", demo_models::SpriteSheet());
    Mount();
    cSceneRenderTarget* target = MakeTarget(root, false);
    target->SetModel("sheet");
    MakeRect("child", target);
    cRenderTargetController* controller = target->GetTargetController();
    ASSERT_NE(controller->GetInstance().GetModel(), nullptr);
    // Having a model bound is not enough to activate the target; an animation has to be playing.
    EXPECT_FALSE(target->IsActive());

    controller->PlayAnimation("idle");
    ASSERT_TRUE(target->IsActive());
    Frame();
    const std::vector<RecordedCall> draws = Draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_NE(draws[0].target, platform::kNoTexture);
    // The model, with the target in its first material's place, on the back buffer.
    EXPECT_EQ(draws[1].target, platform::kNoTexture);
    EXPECT_EQ(draws[1].type, RecordedCall::Type::DrawIndexed);
    // The model samples the very texture the child was drawn into, which replaces the full-screen
    // quad as the way of showing it.
    EXPECT_EQ(draws[1].textures[0], draws[0].target);
    // No pointer into the target stack stays behind in the material.
    EXPECT_EQ(controller->GetInstance().GetMaterials().front().GetOverride(0), nullptr);

    controller->StopAnimation();
    EXPECT_FALSE(target->IsActive());
    // With the animation stopped, neither the model nor a quad is drawn: the single draw left is
    // the child, straight onto the back buffer.
    Frame();
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Draws()[0].target, platform::kNoTexture);
}

TEST_F(SpecialObjectsTest, SubtreeIsSortedLikeTheSceneAndTheCameraIsRestored)
{
    cSceneRenderTarget* target = MakeTarget(root, true);
    // Fully transparent: the target is still shown, faded by its colour.
    target->GetTransform().SetColor(1, 1, 1, 0);
    // Made before "early" but given the higher sort key, so creation order and key order disagree
    // and the draw order shows which one is used.
    cSceneGameVB* late = MakeRect("late", target, 0xFF0000FF);
    late->SetSortKey(5);
    cSceneGameVB* early = MakeRect("early", target, 0xFF00FF00);
    early->SetSortKey(-3);
    cSceneCamera* inner = new cSceneCamera("inner", target);
    inner->camera.SetOrtho(0, 0, 512, 384, 1, 2000);
    // The camera was added after both rectangles and has to be moved ahead of them, because only
    // objects reached after a camera collect with it.
    inner->MoveInParent(true);

    Frame();
    const cRenderList& own = target->GetOwnRenderList();
    // The list holds the two rectangles only, and it can still be read after the frame has been
    // drawn.
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(own[0].camera, &inner->camera) << "children collect with the camera in effect";

    const std::vector<RecordedCall> draws = Draws();
    ASSERT_EQ(draws.size(), 3u);
    u32 colors[2];
    // The colour follows three 4-byte position floats, hence offset 12 in the first vertex. It is
    // copied out because the vertex bytes need not be aligned for a u32.
    std::memcpy(&colors[0], draws[0].vertices.data() + 12, 4);
    std::memcpy(&colors[1], draws[1].vertices.data() + 12, 4);
    EXPECT_EQ(colors[0], 0xFF00FF00u) << "sort key -3 first";
    EXPECT_EQ(colors[1], 0xFF0000FFu);
    EXPECT_EQ(graphics->GetCurrentCamera(), &manager->GetCamera()->camera);
    // The third draw is the quad. White with alpha 0 gives 0x00FFFFFF, so full transparency
    // changes the factor but does not skip the draw.
    EXPECT_EQ(TextureFactorsOfDraws()[2], 0x00FFFFFFu);
}

TEST_F(SpecialObjectsTest, TargetsTheSubtreePushedWhileUpdatingAreTakenOffWhenActive)
{
    for (bool force : {true, false})
    {
        SCOPED_TRACE(force);
        cSceneRenderTarget* target = MakeTarget(root, force);
        new cPusher("effect", target);
        graphics->BeginFrame();
        manager->Update(0.02f);
        // An active target takes off what its subtree pushed, which leaves the stack empty (-1).
        // An inactive one does not interfere, so the single pushed target stays at depth 0.
        EXPECT_EQ(graphics->GetRenderTargetDepth(), force ? -1 : 0);
        if (force)
        {
            // Drawing pushes it again, filled, under the object's own target; the effect that
            // pushed it takes it off again when it draws (this one never does).
            Device().ClearCalls();
            // Set after the update and after clearing the calls, so fills in this colour can only
            // come from the drawing below: one for the object's own target and one for the
            // effect's.
            target->GetProperties().SetProperty("fill_color", "123456");
            manager->Render();
            EXPECT_EQ(graphics->GetRenderTargetDepth(), 0);
            const std::vector<std::string> events = TargetEvents();
            EXPECT_EQ(std::count(events.begin(), events.end(), "fill:rt:00123456"), 2);
        }
        graphics->EndFrame();
        // The object is flagged here and goes in the update that follows. The second round expects
        // depth 0 after one push, so neither the first pusher nor its target may be left over.
        target->FlagForDeletion();
        manager->Update(0.02f);
    }
}

TEST_F(SpecialObjectsTest, TargetBuiltFromATemplateWithoutAModelShowsTheQuad)
{
    cSceneNodeDesc node;
    node.name = "shot";
    // A description names its type by registry index. The index depends on the order of
    // registration, so it is looked up by name and not written as a number.
    node.typeIndex = manager->FindTypeIndex("render_target");
    node.properties = {{"force", "1"}, {"fill_color", "303030"}};
    cSceneNodeDesc holder;
    holder.children.push_back(node);
    cSceneObject* parent = new cSceneObject("holder", root);
    // The description is applied to an existing object, which builds the described children
    // beneath it. That is why the render target sits in a holder and is not applied directly.
    parent->ApplyDesc(holder);
    ASSERT_EQ(parent->GetChildren().size(), 1u);
    // The cast checks that the type index led to the right class; a wrong index would still have
    // produced some scene object.
    auto* target = dynamic_cast<cSceneRenderTarget*>(parent->GetChildren()[0]);
    ASSERT_NE(target, nullptr);
    MakeRect("child", target);

    Frame();
    const std::vector<RecordedCall> draws = Draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[1].vertexCount, 6u);
    EXPECT_EQ(draws[1].layout.GetFvf(), 0x102u);

    // Binding a model and unbinding it again brings the quad back.
    target->SetModel("missing");
    EXPECT_EQ(target->GetTargetController()->GetQuad().GetUsedCount(), 6u);
}

// ---------------------------------------------------------------- particle systems and emitters

TEST_F(SpecialObjectsTest, OnlyTheExactWordParentSelectsParentMode)
{
    struct sCase
    {
        const char* mode;
        bool parent;
    };
    const sCase cases[] = {{"parent", true},   {"Parent", false}, {"PARENT", false},
                           {"parent ", false}, {"", false},       {"parents", false}};
    cScenePSystem* system = new cScenePSystem("sparks", root);
    cParticleController* controller = system->GetParticleController();
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.mode);
        // Parent mode is switched on before each case, so a rejected word has to switch it off.
        // Starting from the default would let a word that is merely ignored pass.
        system->GetProperties().SetProperty("mode", "parent");
        system->GetProperties().SetProperty("mode", c.mode);
        EXPECT_EQ(controller->IsParentMode(), c.parent);
    }
    EXPECT_EQ(system->GetProperties().GetProperty("mode"), "") << "write-only";
}

TEST_F(SpecialObjectsTest, SpawnModelIsTheParentsModelInstanceOnlyInParentMode)
{
    cSceneGeometry* shape = new cSceneGeometry("shape", root);
    cScenePSystem* onShape = new cScenePSystem("on_shape", shape);
    cSceneObject* plain = new cSceneObject("plain", root);
    cScenePSystem* onPlain = new cScenePSystem("on_plain", plain);
    // Lives on the stack and has no parent, so it is destroyed at the end of the test body, before
    // TearDown takes the singletons down.
    cScenePSystem detached("detached", nullptr);

    for (cScenePSystem* system : {onShape, onPlain, &detached})
        system->GetProperties().SetProperty("mode", "parent");
    // The geometry has had no model set, yet its controller already owns a model instance; that
    // instance is what the particles would spawn from.
    EXPECT_EQ(onShape->GetParticleController()->FindSpawnModel(), shape->GetController()->GetModelInstance());
    EXPECT_NE(onShape->GetParticleController()->FindSpawnModel(), nullptr);
    EXPECT_EQ(onPlain->GetParticleController()->FindSpawnModel(), nullptr) << "parent without a controller";
    EXPECT_EQ(detached.GetParticleController()->FindSpawnModel(), nullptr) << "no parent";

    // The answer follows the current mode on each call, so a parent found earlier is not
    // remembered once the mode has changed.
    onShape->GetProperties().SetProperty("mode", "other");
    EXPECT_EQ(onShape->GetParticleController()->FindSpawnModel(), nullptr);
}

TEST_F(SpecialObjectsTest, ParticleAndEmitterControllersSkipTheirFirstUpdate)
{
    cScenePSystem* system = new cScenePSystem("sparks", root);
    cSceneEmitter* emitter = new cSceneEmitter("smoke", root);
    EXPECT_TRUE(system->GetParticleController()->IsSkippingUpdate());
    EXPECT_TRUE(emitter->GetEmitterController()->IsSkippingUpdate());
    // One update clears the flag. Creating the objects alone must not, or their first step would
    // not be skipped.
    manager->Update(0.02f);
    EXPECT_FALSE(system->GetParticleController()->IsSkippingUpdate());
    EXPECT_FALSE(emitter->GetEmitterController()->IsSkippingUpdate());
}

TEST_F(SpecialObjectsTest, EmitterAnswersVisitorsOfKindThreeOnly)
{
    cSceneEmitter* emitter = new cSceneEmitter("smoke", root);
    for (i32 kind : {0, 1, 2, 3, 4})
    {
        SCOPED_TRACE(kind);
        cCountingVisitor visitor(kind);
        const i32 answer = emitter->Accept(&visitor);
        if (kind == cSceneVisitor::kEmitter)
        {
            EXPECT_EQ(answer, 42);
            ASSERT_EQ(visitor.visited.size(), 1u);
            EXPECT_EQ(visitor.visited[0], emitter);
        }
        else
        {
            // For another kind the visitor's own kind comes back unchanged and Visit is not
            // called, so a caller cannot take a nonzero answer as proof of a visit.
            EXPECT_EQ(answer, kind);
            EXPECT_TRUE(visitor.visited.empty());
        }
    }
    // A null visitor is allowed and answers 0, the same value as a visitor of kind 0.
    EXPECT_EQ(emitter->Accept(nullptr), 0);
}

// ---------------------------------------------------------------- game vertex buffer

TEST_F(SpecialObjectsTest, GameVertexBufferDrawsWhatIsInItWithItsTexture)
{
    // One opaque red pixel as RGBA bytes, enough to give the object a real texture with a handle
    // of its own.
    const std::vector<u8> red = {255, 0, 0, 255};
    ASSERT_TRUE(platform::SavePng((fs::path("data") / "dot.png").string(), red, 1, 1));
    Mount();

    cSceneGameVB* object = new cSceneGameVB("vb", root);
    EXPECT_STREQ(object->GetTypeName(), "game_vb");
    EXPECT_EQ(manager->FindTypeIndex("game_vb"), -1) << "game code builds it itself";
    // A plain move by (10, 20), looked for further down in elements 12 and 13 of the world matrix,
    // where the row-vector layout keeps the translation.
    object->GetTransform().SetLocalMatrix(cMatrix(cVector3d(10, 20, 0)));

    Frame();
    EXPECT_TRUE(Draws().empty()) << "nothing in the buffer yet";

    cTextureResource* texture = cResourceManager::GetInstance()->GetResource<cTextureResource>("dot");
    ASSERT_NE(texture, nullptr);
    object->SetTexture(texture);
    // Gives back the reference taken by GetResource. The count then shows only the one that
    // SetTexture took, so a missing or doubled reference would be noticed.
    texture->Release();
    EXPECT_EQ(texture->GetReferenceCount(), 1) << "the object holds its own reference";

    std::vector<sColoredVertex> vertices;
    // Two rectangles of six vertices each give 12 vertices, and 12 / 3 = 4 triangles in a single
    // draw.
    AddRect(vertices, 0, 0, 50, 50, 0xFFFFFFFF);
    AddRect(vertices, 60, 0, 110, 50, 0xFFFFFFFF);
    object->GetVertexBuffer()->SetFormat(kFvfXyzDiffuse, nullptr, 0);
    object->GetVertexBuffer()->SetVertices(vertices.data(), u32(vertices.size()));
    Frame();
    std::vector<RecordedCall> draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].triangleCount, 4u);
    EXPECT_NE(draws[0].textures[0], platform::kNoTexture);
    EXPECT_EQ(draws[0].textures[0], texture->GetTexture()->GetHandle());
    const std::array<float, 16> world = Device().GetTransform(platform::TransformType::World);
    EXPECT_EQ(world[12], 10.0f);
    EXPECT_EQ(world[13], 20.0f);

    // Without a texture, nothing of an earlier draw shows through.
    object->SetTexture(nullptr);
    // Setting null releases the object's reference. The count is read after the last release, so
    // the resource has to stay allocated with no references.
    EXPECT_EQ(texture->GetReferenceCount(), 0);
    Frame();
    draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].textures[0], platform::kNoTexture);

    // Fewer than three vertices make no triangle.
    object->GetVertexBuffer()->Resize(2);
    Frame();
    EXPECT_TRUE(Draws().empty());
}

// ---------------------------------------------------------------- registry

TEST_F(SpecialObjectsTest, TypesAreRegisteredByName)
{
    struct sCase
    {
        const char* type;
        i32 sortKey;
    };
    for (const sCase& c : {sCase{"render_target", 10}, sCase{"psystem", 100}, sCase{"emitter", 100}})
    {
        SCOPED_TRACE(c.type);
        EXPECT_GE(manager->FindTypeIndex(c.type), 0);
        // Made by type name directly under the root, so the sort key checked below is the one the
        // type sets for itself and not one from a description.
        cSceneObject* made = manager->GetTypeRegistry().Create(c.type, "made", root);
        ASSERT_NE(made, nullptr);
        EXPECT_STREQ(made->GetTypeName(), c.type);
        EXPECT_EQ(made->GetSortKey(), c.sortKey);
    }
    // The order of the indices is pinned as well as their presence: registering a type at another
    // place in this sequence changes the indices and fails here.
    EXPECT_LT(manager->FindTypeIndex("camera"), manager->FindTypeIndex("render_target"));
    EXPECT_LT(manager->FindTypeIndex("render_target"), manager->FindTypeIndex("psystem"));
    EXPECT_LT(manager->FindTypeIndex("psystem"), manager->FindTypeIndex("emitter"));
}
} // namespace
