/*
 * Checks that a call made on one scene object's motion or animation proxy spreads correctly over
 * that object and its descendants. Real motion players run on a small motion file encoded here,
 * while stub controllers stand in for model animations and keep their state in plain fields. The
 * tests give commands mostly through the top window and then look at single players and
 * controllers. Visibility is the main dividing line: commands and maxima include hidden branches,
 * whereas the "any", playing and looping queries skip them. The motion file and its resource type
 * must be ready before a player is created, and the scene objects must go before the resource
 * manager. The last test does the same with the demo's own window template.
 */
#include "engine/resources/cResourceManager.h"
#include "engine/scene/cAnimationProxy.h"
#include "engine/scene/cMotionKeyData.h"
#include "engine/scene/cMotionPlayer.h"
#include "engine/scene/cMotionProxy.h"
#include "engine/scene/cMotionResource.h"
#include "engine/scene/cSceneControllerBase.h"
#include "engine/scene/cSceneManager.h"
#include "engine/scene/cSceneNodeDesc.h"
#include "engine/scene/cSceneObject.h"
#include "engine/scene/cSceneResource.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

namespace
{

// A model animation stand-in: one current clip with a length, a time and a loop flag.
class cStubController : public cSceneControllerBase
{
public:
    // In the initialiser, the first "length" is the field and the second is the parameter of the
    // same name.
    cStubController(cSceneObject* owner, f32 length) : cSceneControllerBase(owner), length(length) {}

    f32 GetAnimationLength() override { return length; }
    f32 GetAnimationTime() override { return time; }
    // Takes any clip name and leaves the time alone, so a time set by a test survives a play call.
    void PlayAnimation(const std::string& clip) override
    {
        current = clip;
        playing = true;
    }
    // The flag is kept per clip name, whether or not that clip is current, so it may be set ahead
    // of playing.
    void SetAnimationLoop(const std::string& clip, bool on) override { loops[clip] = on; }
    // Turns a fraction into seconds: 0.5 of a 2 s clip is 1 s. The fraction is not clamped.
    void SetAnimationPhase(f32 fraction) override { time = fraction * length; }
    // The current clip stays set after a stop. That is how IsCurrentAnimation can still be true
    // while IsPlayingAnimation is false.
    void StopAnimation() override { playing = false; }
    bool IsAnimationPlaying() override { return playing; }
    bool IsPlayingAnimation(const std::string& clip) override { return playing && current == clip; }
    bool IsCurrentAnimation(const std::string& clip) override { return current == clip; }
    // A clip without an entry gets one here with the value false, so an unset flag reads as not
    // looping.
    bool IsAnimationLooping() override { return loops[current]; }

    // The fields are public so that tests can set up a state directly, without going through the
    // proxy under test.
    f32 length;
    f32 time = 0.0f;
    std::string current;
    bool playing = false;
    std::map<std::string, bool> loops;
};

// Writes the key data in the order the motion loader reads it: positions, rotations, scales,
// colours, then key times, each list led by its count. The slide motion takes 36 bytes for its two
// positions, 12 for the three empty lists and 12 for its two times, 60 in all.
std::string Encode(const cMotionKeyData& data)
{
    std::string bytes;
    // Shifting puts the low byte first on any host: 0x01020304 becomes 04 03 02 01.
    auto u32Out = [&](u32 v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(char(u8(v >> (8 * i))));
    };
    // A key always takes four floats, 16 bytes, even where only x matters. An empty list still
    // writes its count of 0.
    auto keys = [&](const std::vector<sMotionKey>& list)
    {
        u32Out(u32(list.size()));
        for (const sMotionKey& k : list)
            for (f32 f : {k.x, k.y, k.z, k.w})
                u32Out(std::bit_cast<u32>(f));
    };
    keys(data.positions);
    keys(data.rotations);
    keys(data.scales);
    keys(data.colors);
    u32Out(u32(data.keyTimes.size()));
    for (f32 t : data.keyTimes)
        u32Out(std::bit_cast<u32>(t));
    return bytes;
}

// Makes a clip over the whole slide motion, so the length decides only how fast it runs: with 2 s,
// x is 5 after 1 s; with 1 s, it is 5 after half a second.
sSceneMotionDesc Clip(const std::string& name, f32 length, bool loop = false)
{
    sSceneMotionDesc clip;
    clip.name = name;
    clip.first = 0;
    clip.last = 1;
    clip.length = length;
    clip.loop = loop;
    return clip;
}

// window (no player, no controller)
//   panel        player: appear 2 s, working (loops) 1 s       controller, 2 s
//     badge      player: appear 3 s                             controller, 3 s
//   tooltip      hidden; player: appear 1 s, fade 4 s           controller, 5 s
//     arrow      player: appear 1 s (under the hidden one)
class ProxyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("KV2_LOG_STDERR", "1", 1);
        // Must be saved before the change of directory below, since "data" is mounted by a
        // relative path and TearDown has to return here.
        m_previousDirectory = fs::current_path();
        // Random numbers in the folder name keep test processes that run at the same time out of
        // each other's files.
        std::random_device random;
        m_root = fs::temp_directory_path() /
                 ("kv2_proxies_" + std::to_string(random()) + "_" + std::to_string(random()));
        fs::create_directories(m_root / "data");
        fs::current_path(m_root);
        {
            // x goes from 0 to 10 over the time line 0 to 1.
            cMotionKeyData slide;
            slide.positions = {{0, 0, 0, 0}, {10, 0, 0, 0}};
            slide.keyTimes = {0, 1};
            // The stream closes at the end of this block, so the whole file is on disk before a
            // player asks for it.
            std::ofstream out("data/slide.motion", std::ios::binary);
            const std::string bytes = Encode(slide);
            out.write(bytes.data(), std::streamsize(bytes.size()));
        }
        // Has to come before the first CreatePlayer, which looks up "slide" as a motion resource.
        RegisterMotionResourceType();
        cResourceManager::GetInstance()->MountGroup("data");

        // Only the window is held by a smart pointer. The other objects hang below it and go with
        // it, so the raw pointers to them are valid only until TearDown resets it.
        m_window = std::make_unique<cSceneObject>("window", nullptr);
        m_panel = new cSceneObject("panel", m_window.get());
        m_badge = new cSceneObject("badge", m_panel);
        m_tooltip = new cSceneObject("tooltip", m_window.get());
        m_arrow = new cSceneObject("arrow", m_tooltip);
        // Only the tooltip's own flag is cleared. The arrow is left out of the visible queries
        // because its parent is hidden.
        m_tooltip->GetProperties().SetVisible(false);

        AddPlayer(m_panel, {Clip("appear", 2), Clip("working", 1, true)});
        AddPlayer(m_badge, {Clip("appear", 3)});
        AddPlayer(m_tooltip, {Clip("appear", 1), Clip("fade", 4)});
        AddPlayer(m_arrow, {Clip("appear", 1)});
        // The assignment inside the call keeps a pointer of the stub's type, while the object
        // works with it through the base class. The arrow gets no controller at all.
        m_panel->SetController(m_panelController = new cStubController(m_panel, 2));
        m_badge->SetController(m_badgeController = new cStubController(m_badge, 3));
        m_tooltip->SetController(m_tooltipController = new cStubController(m_tooltip, 5));
    }

    // The window goes first because its players use motion resources. The working directory is
    // restored before the folder is removed, and the error code keeps a failed removal from
    // throwing.
    void TearDown() override
    {
        m_window.reset();
        delete cResourceManager::PeekInstance();
        fs::current_path(m_previousDirectory);
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    static void AddPlayer(cSceneObject* object, const std::vector<sSceneMotionDesc>& clips)
    {
        object->GetMotionProxy().CreatePlayer("slide");
        object->GetMotionProxy().GetPlayer()->AddMotions(clips);
    }

    // The object must have a player, as the result is dereferenced unchecked; the window has none.
    static cMotionPlayer& PlayerOf(cSceneObject* object) { return *object->GetMotionProxy().GetPlayer(); }
    cMotionProxy& Motions() { return m_window->GetMotionProxy(); }
    cAnimationProxy& Animations() { return m_window->GetAnimationProxy(); }

    fs::path m_root;
    fs::path m_previousDirectory;
    std::unique_ptr<cSceneObject> m_window;
    cSceneObject* m_panel = nullptr;
    cSceneObject* m_badge = nullptr;
    cSceneObject* m_tooltip = nullptr;
    cSceneObject* m_arrow = nullptr;
    cStubController* m_panelController = nullptr;
    cStubController* m_badgeController = nullptr;
    cStubController* m_tooltipController = nullptr;
};

TEST_F(ProxyTest, CommandsReachEveryDescendantAndAnyQueriesOnlyVisibleOnes)
{
    EXPECT_FALSE(Motions().IsAnyMotionPlaying());
    Motions().PlayMotion("appear");
    for (cSceneObject* object : {m_panel, m_badge, m_tooltip, m_arrow})
    {
        SCOPED_TRACE(object->GetName());
        EXPECT_TRUE(PlayerOf(object).IsPlaying());
        EXPECT_EQ(PlayerOf(object).GetCurrentName(), "appear");
    }
    EXPECT_TRUE(Motions().IsPlayingMotion("appear"));
    EXPECT_FALSE(Motions().IsPlayingMotion("working"));

    // Only the hidden branch still plays: the "any" queries do not see it, IsCurrentMotion does.
    m_panel->GetMotionProxy().StopMotions();
    EXPECT_FALSE(PlayerOf(m_badge).IsPlaying());
    EXPECT_TRUE(PlayerOf(m_tooltip).IsPlaying());
    EXPECT_FALSE(Motions().IsAnyMotionPlaying());
    EXPECT_FALSE(Motions().IsPlayingMotion("appear"));
    EXPECT_TRUE(Motions().IsCurrentMotion("appear"));
    EXPECT_FALSE(Motions().IsCurrentMotion("fade"));
    m_tooltip->GetProperties().SetVisible(true);
    EXPECT_TRUE(Motions().IsAnyMotionPlaying());
    EXPECT_TRUE(Motions().IsPlayingMotion("appear"));

    // Asked directly, a hidden object still answers for itself.
    m_tooltip->GetProperties().SetVisible(false);
    EXPECT_TRUE(m_tooltip->GetMotionProxy().IsAnyMotionPlaying());
}

TEST_F(ProxyTest, MaximaIncludeHiddenChildren)
{
    Motions().PlayMotion("appear");
    // The arrow has no "fade" clip and stays on "appear". The current lengths are now 2, 3, 4 and
    // 1.
    m_tooltip->GetMotionProxy().PlayMotion("fade");
    // The lambdas capture nothing, so they convert to plain function pointers and the same query
    // can be put to either proxy. From the panel, the tooltip branch is out of reach.
    struct sCase
    {
        const char* name;
        f32 (*query)(cMotionProxy&);
        f32 fromWindow;
        f32 fromPanel;
    };
    // The first query takes the longest current clip. The named ones search the clips each player
    // owns: "working" gives 1 although nothing plays it, and a name found nowhere gives 0.
    const sCase cases[] = {
        {"max length", [](cMotionProxy& p) { return p.GetMaxMotionLength(); }, 4, 3},
        {"length of appear", [](cMotionProxy& p) { return p.GetMotionLength("appear"); }, 3, 3},
        {"length of fade (hidden only)", [](cMotionProxy& p) { return p.GetMotionLength("fade"); }, 4, 0},
        {"length of working", [](cMotionProxy& p) { return p.GetMotionLength("working"); }, 1, 1},
        {"length of nothing", [](cMotionProxy& p) { return p.GetMotionLength("nothing"); }, 0, 0},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(c.query(Motions()), c.fromWindow);
        EXPECT_FLOAT_EQ(c.query(m_panel->GetMotionProxy()), c.fromPanel);
    }

    // Times: only the hidden tooltip runs on past 0.5 s.
    m_panel->GetMotionProxy().StopMotions();
    PlayerOf(m_tooltip).Stop();
    // Only the arrow is moved on, so each 0.75 below comes from a hidden object, and the fade,
    // stopped at its start, stays at 0.
    PlayerOf(m_arrow).Advance(0.75f);
    EXPECT_FLOAT_EQ(Motions().GetMaxMotionTime(), 0.75f);
    EXPECT_FLOAT_EQ(Motions().GetMotionTime("appear"), 0.75f);
    EXPECT_FLOAT_EQ(Motions().GetMotionTime("fade"), 0.0f);
    EXPECT_FLOAT_EQ(m_panel->GetMotionProxy().GetMaxMotionTime(), 0.0f);
}

TEST_F(ProxyTest, NamedCommandsActOnlyWhereTheClipIsCurrent)
{
    Motions().PlayMotion("appear");
    // A player without the clip ignores the command and keeps its current one, so the badge is
    // still on "appear".
    m_panel->GetMotionProxy().PlayMotion("working"); // panel works; badge has no such clip

    Motions().SetMotionTime("appear", 0.5f);
    EXPECT_FLOAT_EQ(PlayerOf(m_panel).GetTime(), 0.0f);
    EXPECT_FLOAT_EQ(PlayerOf(m_badge).GetTime(), 0.5f);
    EXPECT_FLOAT_EQ(PlayerOf(m_arrow).GetTime(), 0.5f);
    // The pose is applied as soon as the time is set, without an update: half of the arrow's 1 s
    // clip puts x at 5.
    EXPECT_FLOAT_EQ(m_arrow->GetTransform().GetLocalMatrix().m[3][0], 5.0f);

    Motions().SetMotionDirection("appear", false);
    EXPECT_TRUE(PlayerOf(m_panel).IsForward());
    EXPECT_FALSE(PlayerOf(m_badge).IsForward());

    Motions().StopMotion("appear");
    EXPECT_TRUE(PlayerOf(m_panel).IsPlaying());
    EXPECT_FALSE(PlayerOf(m_badge).IsPlaying());
    EXPECT_FALSE(PlayerOf(m_tooltip).IsPlaying());

    // A stopped clip is still the current one, which is what lets a resume by name find it.
    Motions().ResumeMotion("appear");
    EXPECT_TRUE(PlayerOf(m_badge).IsPlaying());
    EXPECT_TRUE(PlayerOf(m_arrow).IsPlaying());

    // Looping: set over the whole tree, seen only on visible objects.
    EXPECT_TRUE(Motions().IsLoopingMotion("working"));
    EXPECT_FALSE(Motions().IsLoopingMotion("appear"));
    // Now the badge counts: it is visible, is playing "appear" and has the loop flag on.
    Motions().SetMotionLoop("appear", true);
    EXPECT_TRUE(Motions().IsLoopingMotion("appear"));
    m_tooltip->GetMotionProxy().StopMotions();
    // The name comes from the object's own player and is not searched for below, so the window,
    // having no player, gives none.
    EXPECT_EQ(m_window->GetMotionProxy().GetCurrentMotionName(), "");
    EXPECT_EQ(m_panel->GetMotionProxy().GetCurrentMotionName(), "working");
    EXPECT_EQ(m_badge->GetMotionProxy().GetCurrentMotionName(), "appear");
}

TEST_F(ProxyTest, ObjectsUpdateTheirPlayers)
{
    // A 2 s appear from x 0 to 10; the scene update advances it.
    Motions().PlayMotion("appear");
    // Ten steps of 0.1 s make 1 s, half of the panel's clip, so x is 5. Adding up 0.1 leaves a
    // small rounding error, hence the tolerance.
    for (int frame = 0; frame < 10; ++frame)
        m_window->Update(0.1f);
    EXPECT_NEAR(m_panel->GetTransform().GetLocalMatrix().m[3][0], 5.0f, 1e-4f);
    EXPECT_TRUE(Motions().IsAnyMotionPlaying());
    // Forty more steps bring the total to 5 s, past the 3 s of the badge, the longest "appear" in
    // the tree, so nothing can still be running.
    for (int frame = 0; frame < 40; ++frame)
        m_window->Update(0.1f);
    EXPECT_NEAR(m_badge->GetTransform().GetLocalMatrix().m[3][0], 10.0f, 1e-4f);
    EXPECT_FALSE(Motions().IsAnyMotionPlaying());
    EXPECT_FALSE(m_window->IsAnimating());
}

TEST_F(ProxyTest, CaptureBasePoseTakesTheCurrentMatrix)
{
    m_panel->GetTransform().SetLocalMatrix(cMatrix(cVector3d(100, 0, 0)));
    m_badge->GetTransform().SetLocalMatrix(cMatrix(cVector3d(200, 0, 0)));
    // With false, only the panel takes its matrix as the new base. Playing then gives 100 + 0 for
    // the panel, while the badge falls back to its old base and its 200 is overwritten with 0.
    m_panel->GetMotionProxy().CaptureBasePose(false);
    Motions().PlayMotion("appear");
    EXPECT_FLOAT_EQ(m_panel->GetTransform().GetLocalMatrix().m[3][0], 100.0f);
    EXPECT_FLOAT_EQ(m_badge->GetTransform().GetLocalMatrix().m[3][0], 0.0f);

    // The play call has just reset the badge to 0, so its position must be set again before the
    // capture with true, which reaches the levels below.
    m_badge->GetTransform().SetLocalMatrix(cMatrix(cVector3d(200, 0, 0)));
    m_panel->GetMotionProxy().CaptureBasePose(true);
    Motions().StopMotions();
    Motions().PlayMotion("appear");
    EXPECT_FLOAT_EQ(m_badge->GetTransform().GetLocalMatrix().m[3][0], 200.0f);
}

TEST_F(ProxyTest, UnknownMotionResourceGivesAPlayerThatPlaysNothing)
{
    CaptureStderr();
    m_panel->GetMotionProxy().CreatePlayer("no_such_motion");
    const std::string log = GetCapturedStderr();
    EXPECT_NE(log.find("no_such_motion"), std::string::npos) << log;
    // The first and the last match being the same place means that the name was logged exactly
    // once.
    EXPECT_EQ(log.find("no_such_motion"), log.rfind("no_such_motion")) << log;

    // The new player replaced the old one with its clips; the level below still plays.
    cMotionPlayer* player = m_panel->GetMotionProxy().GetPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetResource(), nullptr);
    // Clips can be added without a resource, but playing one starts nothing and leaves no current
    // clip.
    player->AddMotions({Clip("appear", 2)});
    m_panel->GetMotionProxy().PlayMotion("appear");
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(player->GetCurrentClip(), nullptr);
    EXPECT_TRUE(PlayerOf(m_badge).IsPlaying());
    // The panel adds nothing without a current clip; the 3 s come from the badge.
    EXPECT_FLOAT_EQ(m_panel->GetMotionProxy().GetMaxMotionLength(), 3.0f);
}

TEST_F(ProxyTest, AnimationProxyFansOutToControllers)
{
    // The window has no controller; the call still reaches every descendant that has one.
    Animations().PlayAnimation("flicker");
    for (cStubController* controller : {m_panelController, m_badgeController, m_tooltipController})
        EXPECT_EQ(controller->current, "flicker");
    EXPECT_TRUE(Animations().IsPlayingAnimation("flicker"));

    // Only the hidden tooltip still plays: the any-queries miss it, the maxima do not.
    m_panelController->playing = false;
    m_badgeController->playing = false;
    m_tooltipController->time = 1.5f;
    EXPECT_FALSE(Animations().IsAnyAnimationPlaying());
    EXPECT_FALSE(Animations().IsPlayingAnimation("flicker"));
    EXPECT_FLOAT_EQ(Animations().GetMaxAnimationLength(), 5.0f);
    EXPECT_FLOAT_EQ(Animations().GetMaxAnimationTime(), 1.5f);
    m_tooltip->GetProperties().SetVisible(true);
    EXPECT_TRUE(Animations().IsAnyAnimationPlaying());

    // Length of a named clip counts current clips whether playing or not.
    EXPECT_FLOAT_EQ(Animations().GetAnimationLength("flicker"), 5.0f);
    // With the tooltip on another clip, its 5 s no longer count and the badge's 3 s are the
    // maximum. Here only current clips are looked at, unlike GetMotionLength, which finds any clip
    // a player owns.
    m_tooltipController->current = "sway";
    EXPECT_FLOAT_EQ(Animations().GetAnimationLength("flicker"), 3.0f);

    // Named stop and phase only touch controllers whose current clip it is.
    m_panelController->playing = m_badgeController->playing = true;
    m_tooltipController->time = 0.25f;
    // The same fraction gives each controller its own time: 0.5 x 2 = 1 s for the panel and 0.5 x
    // 3 = 1.5 s for the badge. The tooltip is on "sway" and keeps 0.25.
    Animations().SetAnimationPhaseOf("flicker", 0.5f);
    EXPECT_FLOAT_EQ(m_panelController->time, 1.0f);
    EXPECT_FLOAT_EQ(m_badgeController->time, 1.5f);
    EXPECT_FLOAT_EQ(m_tooltipController->time, 0.25f);
    Animations().StopAnimation("sway");
    EXPECT_FALSE(m_tooltipController->playing);
    EXPECT_TRUE(m_panelController->playing);
    // Without a name the phase reaches every controller, even the stopped tooltip: 1 x 5 = 5 s.
    Animations().SetAnimationPhase(1.0f);
    EXPECT_FLOAT_EQ(m_tooltipController->time, 5.0f);

    Animations().SetAnimationLoop("flicker", true);
    EXPECT_TRUE(Animations().IsLoopingAnimation("flicker"));
    // Hiding the panel takes the badge out of the query as well. The tooltip is visible but on
    // "sway", so no looping "flicker" is left to find.
    m_panel->GetProperties().SetVisible(false);
    EXPECT_FALSE(Animations().IsLoopingAnimation("flicker"));
    // The panel and the badge are hidden by now and must still be stopped.
    Animations().StopAnimations();
    EXPECT_FALSE(m_panelController->playing || m_badgeController->playing || m_tooltipController->playing);
}

// The demo's window template over the demo's motions, built as the game builds windows.
TEST(DemoMotionTest, TemplateBuildsPanelsThatAppearWorkAndDisappear)
{
    setenv("KV2_LOG_STDERR", "1", 1);
    const fs::path previous = fs::current_path();
    std::random_device random;
    const fs::path root = fs::temp_directory_path() / ("kv2_demo_motions_" + std::to_string(random()));
    fs::create_directories(root / "data");
    // Copies the files straight into the existing "data" folder, so the test works on copies and
    // leaves the source tree alone.
    fs::copy(fs::path(KV2_SOURCE_DIR) / "demo" / "data" / "motions", root / "data");
    fs::current_path(root);
    cSceneManager::GetInstance();
    cResourceManager::GetInstance()->MountGroup("data");

    {
        cSceneResource* demo = cResourceManager::GetInstance()->GetResource<cSceneResource>("motion_demo");
        ASSERT_NE(demo, nullptr);
        ASSERT_NE(demo->GetRoot(), nullptr);
        // Lives only to the end of this block, so it is gone before the managers are deleted
        // below.
        cSceneObject window("window", nullptr);
        window.ApplyDesc(*demo->GetRoot());
        // Gives back the reference taken by GetResource. The window has been built by now, and the
        // rest of the test uses only the window.
        demo->Release();
        ASSERT_EQ(window.GetChildren().size(), 1u);
        cSceneObject* panel = window.GetChildren()[0];
        ASSERT_EQ(panel->GetChildren().size(), 1u);
        cSceneObject* badge = panel->GetChildren()[0];
        // Both lambdas read the panel anew at each call, so they follow the updates.
        auto y = [&] { return panel->GetTransform().GetLocalMatrix().m[3][1]; };
        auto alpha = [&] { return panel->GetTransform().GetColor().a; };
        cMotionProxy& motions = window.GetMotionProxy();

        // appear: 0.5 s, from 40 below and transparent to in place and opaque.
        motions.PlayMotion("appear");
        EXPECT_FLOAT_EQ(motions.GetMaxMotionLength(), 0.5f);
        // The starting pose is there right after the play call, before any update.
        EXPECT_NEAR(y(), -40.0f, 1e-4f);
        EXPECT_EQ(alpha(), 0.0f);
        int frames = 0;
        // A clip of 0.5 s takes 10 steps of 0.05 s. The limit of 100 ends the loop if the
        // animation never finishes.
        while (window.IsAnimating() && frames < 100)
        {
            window.Update(0.05f);
            ++frames;
        }
        EXPECT_EQ(frames, 10);
        EXPECT_NEAR(y(), 0.0f, 1e-4f);
        EXPECT_FLOAT_EQ(alpha(), 1.0f);

        // working loops on the panel and on the badge, which has a clip of its own.
        motions.PlayMotion("working");
        EXPECT_TRUE(motions.IsLoopingMotion("working"));
        EXPECT_EQ(badge->GetMotionProxy().GetCurrentMotionName(), "working");
        f32 highest = 0.0f;
        // Runs for 5 s, so the loop repeats. The height is sampled once a frame and the true peak
        // can fall between two samples, which the wide tolerance of 0.5 allows for.
        for (int frame = 0; frame < 100; ++frame)
        {
            window.Update(0.05f);
            highest = std::max(highest, y());
        }
        EXPECT_TRUE(motions.IsPlayingMotion("working"));
        EXPECT_NEAR(highest, 6.0f, 0.5f);
        EXPECT_LT(badge->GetTransform().GetColor().a, 1.0f + 1e-6f);

        // disappear: the badge has no such clip and goes on working; the panel fades and shrinks.
        motions.PlayMotion("disappear");
        EXPECT_EQ(panel->GetMotionProxy().GetCurrentMotionName(), "disappear");
        // Eight steps make 0.4 s, enough for the clip to end and leave the panel in its last pose.
        for (int frame = 0; frame < 8; ++frame)
            window.Update(0.05f);
        EXPECT_FALSE(panel->GetMotionProxy().GetPlayer()->IsPlaying());
        EXPECT_NEAR(alpha(), 0.0f, 1e-5f);
        // The length of the first row is the scale along x, so this checks that the panel has
        // shrunk to half its size.
        EXPECT_NEAR(panel->GetTransform().GetLocalMatrix().GetRow(0).Length(), 0.5f, 1e-5f);
        // The panel no longer plays, so this answer comes from the badge.
        EXPECT_TRUE(motions.IsPlayingMotion("working"));
    }

    // The scene manager goes before the resource manager, and the working directory is left before
    // its folder is removed.
    delete cSceneManager::PeekInstance();
    delete cResourceManager::PeekInstance();
    fs::current_path(previous);
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

} // namespace
