/*
 * Checks how a help is shown, which clicks dismiss it and how the dismissing click is passed on to
 * the scene, both by direct calls and through the "help" script action, and which light the cursor
 * selects. The fixture builds a room with a vase and a cup, and a counter object records the
 * presses that get past the modal help. Mouse events wait in m_pending until a frame delivers
 * them; a click runs a frame of its own, because the replay has to fall between input and update.
 */
#include "StoryFixture.h"

#include "engine/core/cXmlDocument.h"
#include "engine/models/ModelResourceTypes.h"
#include "engine/scene/cSceneManager.h"
#include "engine/windows/cModalWindow.h"
#include "game/sGameState.h"
#include "game/scenario/cCommand.h"
#include "game/scenario/cCommandFactory.h"
#include "game/scenario/cScriptOwner.h"
#include "game/scenario/cStateDeclaration.h"
#include "game/story/StoryTypes.h"
#include "game/story/cHelpManager.h"
#include "game/story/cSelectionLight.h"
#include "support/DefaultCamera.h"
#include "support/ModelFiles.h"
#include "tools/modeltool/DemoModels.h"

namespace
{
// Two 128-pixel quads with lights under them; the cup holds two lights at different depths.
const char* const kHelpTemplates = R"(
  <resource name="window_help" type="scene_resource">
    <object name="arrow_d"/><object name="arrow_lt"/><object name="arrow_rt"/>
  </resource>
  <resource name="room" type="scene_resource">
    <geometry name="vase" model="quad" local="1 0 0 0 1 0 0 0 1 300 200 0">
      <light name="glow" model="quad"/>
    </geometry>
    <geometry name="cup" model="quad" local="1 0 0 0 1 0 0 0 1 600 200 0">
      <light name="far" model="quad" local="1 0 0 0 1 0 0 0 1 0 0 5"/>
      <light name="near" model="quad" local="1 0 0 0 1 0 0 0 1 0 0 -5"/>
    </geometry>
  </resource>)";

// Counts the left presses its input handler sees, and whether the help was replaying them.
class cClickCounter : public cSceneObject
{
public:
    using cSceneObject::cSceneObject;
    bool HandleInput() override
    {
        if (cInputManager::GetInstance()
                ->GetRecord(cInputManager::kMouse)
                .IsPressed(cInputManager::kMouseLeft))
        {
            // Without a manager the press is still recorded, as one outside a replay.
            auto* help = static_cast<cHelpManager*>(sGameState::Get().helpManager);
            replaying.push_back(help && help->IsReplayingClick());
        }
        return false;
    }
    // One entry per press seen, in order: the size is the count, the values tell whether a replay
    // was on.
    std::vector<bool> replaying;
};

class HelpManagerTest : public StoryFixture
{
protected:
    std::string ExtraTemplates() const override { return kHelpTemplates; }

    // The base SetUp has to come first, since it writes the templates the room is built from. The
    // zero-length frames around Show() bring the new objects into the scene without using up any
    // time.
    void SetUp() override
    {
        StoryFixture::SetUp();
        SetDefaultCamera(Scene()->GetCamera()->camera);
        m_progress = UseProgress();
        m_room = new cGameWindow("room", nullptr, true);
        ASSERT_TRUE(m_room->BuildFromTemplate("room"));
        m_room->GetProperties().SetVisible(true);
        m_counter = new cClickCounter("counter", Scene()->GetCamera());
        m_help = new cHelpManager(nullptr);
        Step(0.0f);
        m_help->Show();
        Step(0.0f);
    }
    // The room's template uses "geometry" and "light" elements, so their types must be registered,
    // and the quad and its picture written, before SetUp goes on to build the room.
    void BeforeMount() override
    {
        RegisterModelResourceTypes();
        RegisterStoryTypes();
        WriteModelFile("data/quad.model", demo_models::Quad());
        std::filesystem::copy_file(std::filesystem::path(KV2_SOURCE_DIR) / "demo/data/models/demo_quad.png",
                                   "data/demo_quad.png");
    }
    void TearDown() override
    {
        // The game state is reached through a static Get(), so a light left selected there would
        // point into a scene that the base TearDown takes down.
        sGameState::Get().selectedLight = nullptr;
        StoryFixture::TearDown();
    }

    // The cursor at (x, y) of the virtual screen, y up.
    void MoveTo(float x, float y)
    {
        platform::Event e;
        e.type = platform::EventType::MouseMotion;
        e.x = int(x);
        // Events count y downwards from the top of the 768-unit screen: y = 250 goes out as 518.
        e.y = int(768 - y);
        m_pending.push_back(e);
    }
    // Button events carry the cursor, as the window's do.
    void ClickAt(float x, float y, float dt = kStep)
    {
        MoveTo(x, y);
        platform::Event down;
        down.type = platform::EventType::MouseButtonDown;
        down.button = platform::MouseButtonLeft;
        down.x = int(x);
        down.y = int(768 - y);
        m_pending.push_back(down);
        // One frame as the game runs it: the replay comes between the input and update passes.
        cInputManager* input = cInputManager::GetInstance();
        for (const platform::Event& event : m_pending)
            input->HandleEvent(event);
        // Emptied here so that the Step below delivers only the release and not the press a second
        // time.
        m_pending.clear();
        input->Update(dt);
        Scene()->ProcessInput();
        cHelpManager::RunPendingReplayOfGame();
        Scene()->Update(dt);
        platform::Event up = down;
        up.type = platform::EventType::MouseButtonUp;
        m_pending.push_back(up);
        // A frame of zero length, so a whole click takes exactly dt of the time the tests count.
        Step(0.0f);
    }
    cSceneObject* Find(const std::string& path) { return m_room->GetLinks().FindByPath(path); }

    cGameProgress* m_progress = nullptr;
    cGameWindow* m_room = nullptr;
    cClickCounter* m_counter = nullptr;
    cHelpManager* m_help = nullptr;
};

TEST_F(HelpManagerTest, AHelpWaitsForItsTargetAndReplaysTheClickToTheScene)
{
    EXPECT_EQ(sGameState::Get().helpManager, m_help);
    cSceneObject* vase = Find("vase");
    m_help->ShowHelp("d", "first", vase, vase);
    EXPECT_TRUE(m_help->IsArmed());
    EXPECT_EQ(Scene()->GetTopModalWindow(), m_help);
    // The help selects the vase's light by itself: the cursor has not been moved yet.
    EXPECT_EQ(sGameState::Get().selectedLight, Find("vase/glow"));
    EXPECT_TRUE(m_help->GetArrow("d")->GetProperties().IsVisible());
    EXPECT_FALSE(m_help->GetArrow("rt")->GetProperties().IsVisible());
    const cMatrix& at = m_help->GetHelpWindow()->GetTransform().GetWorldMatrix();
    EXPECT_FLOAT_EQ(at.m[3][0], 300.0f);
    EXPECT_FLOAT_EQ(at.m[3][1], 200.0f);
    // x and y are the vase's, but the depth is not: the vase lies at z = 0.
    EXPECT_FLOAT_EQ(at.m[3][2], -1000.0f);

    // Within 0.3 s a click on the target is ignored; later a click beside it too.
    ClickAt(350, 250, 0.125f);
    EXPECT_TRUE(m_help->IsArmed());
    // The click frame took 0.125 s and two steps add 0.25 s: at 0.375 s the 0.3 s guard is over,
    // so from here on only the position decides.
    Steps(2);
    EXPECT_LT(vase->GetTransform().GetColor().a, 1.0f); // it pulses
    ClickAt(900, 700);
    EXPECT_TRUE(m_help->IsArmed());
    // Neither click got through to the counter: an armed help keeps presses from the scene.
    EXPECT_TRUE(m_counter->replaying.empty());

    // The hit: dismissed for good, the target whole again, the click replayed twice.
    ClickAt(350, 250);
    EXPECT_FALSE(m_help->IsArmed());
    EXPECT_TRUE(m_progress->helpShown["first"]);
    EXPECT_EQ(m_help->GetTarget(), nullptr);
    EXPECT_FLOAT_EQ(vase->GetTransform().GetColor().a, 1.0f);
    // The first press arrives while the manager reports a replay, the second after that flag is
    // off again.
    EXPECT_EQ(m_counter->replaying, std::vector<bool>({true, false}));
    EXPECT_FALSE(m_help->IsReplayingClick());

    // Once per progress for an id; every time without one.
    m_help->ShowHelp("d", "first", vase, vase);
    EXPECT_FALSE(m_help->IsArmed());
    m_help->ShowHelp("lt", "", nullptr, nullptr);
    EXPECT_TRUE(m_help->IsArmed());
    // Three steps, 0.375 s, outlast the guard. With no target there is nothing to hit, so even a
    // click in the corner dismisses the help.
    Steps(3);
    ClickAt(10, 10);
    EXPECT_FALSE(m_help->IsArmed());
    m_help->ShowHelp("lt", "", nullptr, nullptr);
    EXPECT_TRUE(m_help->IsArmed());
}

TEST_F(HelpManagerTest, AnUnknownArrowShowsNoneAndCloseForgetsTheTarget)
{
    cSceneObject* cup = Find("cup");
    // The template has the arrows d, lt and rt. Another key still arms the help on its target,
    // just without an arrow.
    m_help->ShowHelp("up", "x", cup, cup);
    EXPECT_TRUE(m_help->IsArmed());
    for (const char* key : {"d", "lt", "rt"})
        EXPECT_FALSE(m_help->GetArrow(key)->GetProperties().IsVisible());
    Steps(3);
    EXPECT_LT(cup->GetTransform().GetColor().a, 1.0f);
    // Closed in mid-pulse, so the cup must get its full alpha back here.
    m_help->Close();
    EXPECT_FALSE(m_help->IsArmed());
    EXPECT_EQ(m_help->GetTarget(), nullptr);
    EXPECT_FLOAT_EQ(cup->GetTransform().GetColor().a, 1.0f);
    // The location going away with its objects leaves nothing behind in the manager.
    m_room->FlagForDeletion();
    // Nothing is checked after these frames; they only have to run without the manager reaching
    // for the cup it has let go.
    Steps(2);
}

// A script owner over the room's objects, for the "help" game action.
class cRoomScript : public cScriptOwner
{
public:
    // The room is held as a plain pointer and must outlive the script. In the test below the
    // script is a local, gone before TearDown.
    explicit cRoomScript(cSceneObject* room) : m_room(room) {}
    const std::string& GetScriptName() const override { return m_name; }
    cSceneObject* FindObject(const std::string& path) override { return m_room->GetLinks().FindByPath(path); }
    void Run(std::string script)
    {
        std::string text = "<script><state name='s'>" + script + "</state></script>";
        std::replace(text.begin(), text.end(), '\'', '"');
        cXmlDocument document;
        document.Parse(text);
        BuildStates(document.GetRoot());
        SetCurrentState("s");
        // Replaces the place where an earlier script was waiting, so a second Run does not carry
        // on from the old command.
        SetResumeCommand(GetState(""));
        RunScript();
    }

private:
    cSceneObject* m_room;
    std::string m_name = "room";
};

TEST_F(HelpManagerTest, TheHelpActionWaitsForTheClickOnItsTarget)
{
    cCommandFactory::GetInstance();
    cRoomScript script(m_room);
    script.Run(
        "<command><item name='help' arrow='rt' id='vase_help' at='loc:vase' target='vase'/></command>");
    EXPECT_TRUE(m_help->IsArmed());
    EXPECT_EQ(m_help->GetTarget(), Find("vase"));
    EXPECT_TRUE(m_help->GetArrow("rt")->GetProperties().IsVisible());
    ASSERT_NE(script.GetResumeCommand(), nullptr);
    EXPECT_STREQ(script.GetResumeCommand()->GetTypeName(), "command");
    Steps(3);
    // While the help is armed the command stays the resume command, so running the script again
    // gets no further.
    script.RunScript();
    EXPECT_STREQ(script.GetResumeCommand()->GetTypeName(), "command");
    ClickAt(350, 250);
    // The click has disarmed the help, so this run gets past the command. The script may then be
    // finished or rest on something else; both are accepted.
    script.RunScript();
    EXPECT_FALSE(m_help->IsArmed());
    EXPECT_TRUE(script.GetResumeCommand() == nullptr ||
                std::string(script.GetResumeCommand()->GetTypeName()) != "command");

    // Missing arguments or an unknown prefix show nothing, and nothing waits.
    script.Run("<command><item name='help' arrow='d'/></command>");
    EXPECT_FALSE(m_help->IsArmed());
    // The first script left the vase's light selected; cleared so that the check below shows what
    // the next help selects.
    sGameState::Get().selectedLight = nullptr;
    // An empty id counts as given. The prefix "far" does not keep the help from arming, but no
    // light gets selected.
    script.Run("<command><item name='help' arrow='d' id='' at='far:vase'/></command>");
    EXPECT_TRUE(m_help->IsArmed());
    EXPECT_EQ(sGameState::Get().selectedLight, nullptr);
}

TEST_F(HelpManagerTest, TheNearestLightUnderTheHoveredObjectIsSelected)
{
    // The point is 50 units right of and above the cup's origin. Both lights lie under it, at z =
    // 5 and z = -5; the lower z wins, although "far" comes first in the template.
    MoveTo(650, 250);
    Step();
    EXPECT_EQ(sGameState::Get().selectedLight, Find("cup/near"));
    auto* near = static_cast<cSelectionLight*>(Find("cup/near"));
    EXPECT_TRUE(near->IsSelected());
    // Cleared before each move, so that a light found afterwards was selected by that move and is
    // not left over.
    sGameState::Get().selectedLight = nullptr;
    MoveTo(350, 250);
    Step();
    EXPECT_EQ(sGameState::Get().selectedLight, Find("vase/glow"));
    sGameState::Get().selectedLight = nullptr;
    MoveTo(900, 700);
    Step();
    EXPECT_EQ(sGameState::Get().selectedLight, nullptr);
    // A light that goes clears the selection it held.
    near->Select();
    // Deleted while it is the selected light, so its own removal has to reset the shared pointer.
    delete near;
    EXPECT_EQ(sGameState::Get().selectedLight, nullptr);
}
} // namespace
