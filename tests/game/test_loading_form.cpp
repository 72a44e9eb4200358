// The loading screen (its worker called inline), the first location's name, and the location
// loader on its own thread.

#include "LocationFixture.h"

#include "engine/core/cWin32Application.h"
#include "engine/resources/cResourceHandle.h"
#include "engine/sound/SoundFixture.h"
#include "engine/text/cFontResource.h"
#include "engine/text/cGraphicsText.h"
#include "engine/windows/MessageBoxes.h"
#include "engine/windows/WindowsFixture.h"
#include "engine/windows/cGameMainMenu.h"
#include "engine/windows/cMessageBoxYesNo.h"
#include "game/GameShutdown.h"
#include "game/location/cLoadingForm.h"
#include "game/location/cLocationLoader.h"
#include "game/minigames/sMinigameHost.h"
#include "game/panel/cGamePanel.h"
#include "game/story/cDialogManager.h"
#include "game/story/cHelpManager.h"
#include "game/story/cMapForm.h"
#include "support/LogWait.h"

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

namespace
{
bool IsWindowWorking(cSceneObject* object)
{
    auto* window = dynamic_cast<cGameWindow*>(object);
    return window && window->GetState() == cGameWindow::kWorking;
}

// The game's window templates on the window tests' motion, under the names the loading screen
// asks for; "game_loading" has a "loading" motion of 2 s.
std::string GameWindowTemplates()
{
    const std::string clips = kWindowClips;
    return R"(<?xml version="1.0" encoding="utf-8"?>
<resources>
  <resource name="corlins_logo" type="scene_resource">
    <object name="picture" motion="win">)" +
           clips + R"(</object>
  </resource>
  <resource name="brenok_logo" type="scene_resource">
    <object name="picture" motion="win">)" +
           clips + R"(</object>
  </resource>
  <resource name="brenok_logo_splash" type="scene_resource">
    <object name="picture" motion="win">)" +
           clips + R"(</object>
  </resource>
  <resource name="portal_logo" type="scene_resource">
    <object name="picture" motion="win">)" +
           clips + R"(</object>
  </resource>
  <resource name="page_rotate" type="scene_resource">
    <object name="rt"><object name="target"/></object>
  </resource>
  <resource name="game_loading" type="scene_resource">
    <object name="bar" motion="win">
      <add_motion name="loading" first="0" last="2" length="2"/>
    </object>
  </resource>
</resources>
)";
}

// The map with the close button that lets it hand over to the next location, and the help window.
const char* const kStoryTemplates = R"(<?xml version="1.0" encoding="utf-8"?>
<resources>
  <resource name="diary" type="scene_resource">
    <object name="1"/><object name="location0"/><object name="close"/>
  </resource>
  <resource name="window_help" type="scene_resource">
    <object name="arrow_d"/>
  </resource>
</resources>
)";

// Stops its worker once the progress has reached a value.
class cStoppingLoadingForm : public cLoadingForm
{
public:
    explicit cStoppingLoadingForm(float at) : m_at(at) {}

protected:
    bool IsStopWanted() const override { return GetProgress() >= m_at - 0.001f; }

private:
    float m_at;
};

// The drawing states of the draws recorded since the last clear, each of them a warming draw.
using tDrawingStates = std::set<std::vector<std::uint32_t>>;
tDrawingStates WarmedDrawingStates(const platform::RecordingRenderDevice& device)
{
    tDrawingStates warmed;
    for (const platform::RecordedCall& draw : device.GetDraws())
    {
        EXPECT_TRUE(draw.warming);
        warmed.insert(draw.drawingState);
    }
    return warmed;
}

// A second room for trips between rooms: one clickable gate.
void WriteSecondRoom()
{
    cTestHome::WriteFile("data/room2.resource", R"(<?xml version="1.0" encoding="utf-8"?>
<resources><resource name="room2" type="scene_resource">
  <geometry name="gate" model="quad" tooltip="true" local="1 0 0 0 1 0 0 0 1 100 100 50"/>
</resource></resources>
)");
}

class LoadingFormTest : public LocationFixture
{
protected:
    void SetUp() override
    {
        LocationFixture::SetUp();
        cTestHome::WriteFile("data/win.motion", EncodeWindowMotion());
        cTestHome::WriteFile("data/windows.resource", WindowTemplates());
        cTestHome::WriteFile("data/game_windows.resource", GameWindowTemplates());
    }
    void TearDown() override
    {
        ForgetDialogs();
        LocationFixture::TearDown();
    }

    // A room whose click asks for "room2", clicked: it closes at once and room2's loader has
    // ended, so that the next frame hands the game over. Returns the room left, whose deletions
    // are counted in s_deletions.
    cLocationForm* LeaveForTheNextRoom()
    {
        WriteScript("room", R"(
      <state name='startup'><state name='main'/></state>
      <state name='main'><click><location result='door'><item name='room2'/></location></click></state>)");
        WriteScript("room2", "<state name='startup'/>");
        cLocationForm* room = OpenRoom();
        {
            // The loader queues the next room under the scene lock, so it cannot insert it (which
            // ends the leaving) before the flag is read.
            cScopedLock lock(&m_scene->GetSceneLock());
            ClickAt(110, 110);
            EXPECT_TRUE(sGameState::Get().leaveInstantly);
        }
        // The request is acted on in the room's update: it closes at once and a loader starts.
        cLocationLoader::WaitForLoader();
        s_deletions = 0;
        room->SetEventHandler(
            "on_delete", cSceneEventHandler(MakeFunctionDelegate(+[](cSceneObject*) { ++s_deletions; })));
        return room;
    }
    static inline int s_deletions = 0;

    template <class T = cLoadingForm, class... A> T* NewLoadingForm(A... arguments)
    {
        cScopedLock lock(&m_scene->GetSceneLock());
        return new T(arguments...);
    }
};

TEST_F(LoadingFormTest, TheBarFollowsTheProgressAndHandsOverToTheMenu)
{
    WriteScript("room", "<state name='startup'/>");
    Mount();
    cLoadingForm* loading = nullptr;
    {
        cScopedLock lock(&m_scene->GetSceneLock());
        loading = new cLoadingForm();
    }
    // Without the "splash" texture: two logos.
    EXPECT_EQ(loading->GetLogoCount(), 2);
    bool deleted = false;
    struct sWatch
    {
        bool* flag;
        void On(cSceneObject*) { *flag = true; }
    } watch{&deleted};
    loading->SetEventHandler("on_delete", cSceneEventHandler(MakeMemberDelegate(&watch, &sWatch::On)));
    // The last logo shows the form, whose worker builds the windows.
    loading->Show();
    while (loading->IsWorkerBusy())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(loading->GetProgress(), 1.0f);
    ASSERT_NE(loading->GetMainMenu(), nullptr);
    EXPECT_EQ(sGameState::Get().mainMenu, loading->GetMainMenu());
    EXPECT_NE(sGameState::Get().effectLayer, nullptr);
    Frame(0.0f);
    EXPECT_TRUE(loading->IsDone());
    EXPECT_NE(sGameState::Get().effectLayer->GetLinks().FindByPath("rt/target"), nullptr);
    // Shown from the start of "loading" the bar takes its whole 2 s, whatever the progress says.
    float elapsed = 0.0f;
    while (loading->GetState() != cGameWindow::kDisappear && elapsed < 5.0f)
    {
        Frame(0.1f);
        elapsed += 0.1f;
        if (loading->GetState() != cGameWindow::kDisappear)
        {
            EXPECT_LE(loading->GetShownPosition(), elapsed + 0.001f);
        }
    }
    EXPECT_GE(elapsed, 1.99f);
    EXPECT_LT(elapsed, 2.5f);
    // Its disappear shows the menu; once closed it goes.
    EXPECT_TRUE(Visible(loading->GetMainMenu()));
    Frames(10);
    EXPECT_TRUE(deleted);
}

// With warming on (as in the game) the worker waits until the main thread has drawn the menu with
// its windows and the layers off screen, so the frames that show the menu meet no drawing state that
// the loading screen's frames did not.
TEST_F(LoadingFormTest, TheMenuAndTheLayersAreDrawnOffScreenBeforeTheMenuShows)
{
    // A picture in the menu, so that it draws.
    std::string windows = WindowTemplates();
    const std::string welcome = "<text name=\"text_profile_welcome\"/>";
    ASSERT_NE(windows.find(welcome), std::string::npos);
    windows.replace(windows.find(welcome), welcome.size(),
                    welcome +
                        "<geometry name=\"picture\" model=\"quad\" local=\"1 0 0 0 1 0 0 0 1 0 0 50\"/>");
    cTestHome::WriteFile("data/windows.resource", windows);
    WriteScript("room", "<state name='startup'/>");
    Mount();
    platform::RecordingRenderDevice* device = cRecordingGraphics::Device();
    ASSERT_NE(device, nullptr);
    cLocationLoader::SetWarming(true);
    cLoadingForm* loading = NewLoadingForm();
    loading->Show();
    device->ClearCalls();
    // The main thread's frames make the warming draw the worker waits for.
    while (loading->IsWorkerBusy())
    {
        cLocationLoader::WarmLoadedLocation();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    cLocationLoader::SetWarming(false);
    const tDrawingStates warmed = WarmedDrawingStates(*device);
    ASSERT_FALSE(warmed.empty()) << "nothing was drawn off screen";

    // The bar runs to its end, the menu shows and the loading screen goes.
    for (int frame = 0; frame < 50 && loading->GetState() != cGameWindow::kDisappear; ++frame)
        Frame(0.1f);
    cSceneObject* menu = sGameState::Get().mainMenu;
    ASSERT_NE(menu, nullptr);
    Frames(10);
    ASSERT_TRUE(Visible(menu));
    device->ClearCalls();
    m_scene->Render();
    const std::vector<platform::RecordedCall> shown = device->GetDraws();
    ASSERT_FALSE(shown.empty());
    for (const platform::RecordedCall& draw : shown)
    {
        EXPECT_FALSE(draw.warming);
        EXPECT_TRUE(warmed.count(draw.drawingState)) << "a drawing state first met in a shown frame";
    }
}

// The close question outlives the loading screen: once it has gone, closing the window asks
// "exit_title"/"quit_game"; no keeps the game running, yes quits.
TEST_F(LoadingFormTest, ClosingTheWindowAfterLoadingAsksFirst)
{
    WriteScript("room", "<state name='startup'/>");
    Mount();
    cWin32Application* application = cWin32Application::GetInstance();
    cLoadingForm* loading = NewLoadingForm();
    bool deleted = false;
    struct sWatch
    {
        bool* flag;
        void On(cSceneObject*) { *flag = true; }
    } watch{&deleted};
    loading->SetEventHandler("on_delete", cSceneEventHandler(MakeMemberDelegate(&watch, &sWatch::On)));
    loading->Show();
    while (loading->IsWorkerBusy())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (int i = 0; i < 60 && !deleted; ++i)
        Frame(0.1f);
    ASSERT_TRUE(deleted);
    Frames(3);
    platform::Event close;
    close.type = platform::EventType::CloseRequest;
    EXPECT_TRUE(application->HandleEvent(close));
    EXPECT_FALSE(application->IsQuitRequested());
    cDialogWindow* box = GetMessageBoxYesNo();
    ASSERT_NE(box, nullptr);
    // The game asks it once a frame, with the other messages.
    const auto frames = [&](int count)
    {
        for (int i = 0; i < count; ++i)
        {
            Frame();
            ShowPendingQuitQuestion();
        }
    };
    frames(5);
    EXPECT_TRUE(box->GetProperties().IsVisible());
    box->GetLinks().FindByPath("window_profile_small/no")->FireEvent("on_click");
    frames(5);
    EXPECT_FALSE(application->IsQuitRequested());
    EXPECT_TRUE(application->HandleEvent(close));
    frames(5);
    box->GetLinks().FindByPath("window_profile_small/yes")->FireEvent("on_click");
    EXPECT_TRUE(application->IsQuitRequested());
}

// With a "splash" texture the chain is three logos long and starts on the portal's; whichever
// logo goes first, quitting leaves nothing behind (ASan).
TEST_F(LoadingFormTest, TheSplashTextureLengthensTheLogoChain)
{
    std::filesystem::copy_file(std::filesystem::path(KV2_SOURCE_DIR) / "demo" / "data" / "back.png",
                               m_home.Root() / "data" / "splash.png");
    WriteScript("room", "<state name='startup'/>");
    Mount();
    cLoadingForm* loading = nullptr;
    {
        cScopedLock lock(&m_scene->GetSceneLock());
        loading = new cLoadingForm();
    }
    EXPECT_EQ(loading->GetLogoCount(), 3);
    std::vector<std::string> shown;
    for (cSceneObject* child : loading->GetParent()->GetChildren())
        if (child != loading && Visible(child))
            shown.push_back(child->GetName());
    EXPECT_EQ(shown, std::vector<std::string>{"portal_logo"});
    // The scene deletes the logos first (they came after the form); the form forgets them.
    {
        cScopedLock lock(&m_scene->GetSceneLock());
        for (cSceneObject* child : std::vector<cSceneObject*>(loading->GetParent()->GetChildren()))
            if (child != loading && child->GetName().find("logo") != std::string::npos)
                delete child;
    }
    EXPECT_EQ(loading->GetLogoCount(), 0);
}

TEST_F(LoadingFormTest, TheWorkerBuildsThePanelAndTheStoryWindowsIntoItsLayers)
{
    cTestHome::WriteFile("data/story_windows.resource", kStoryTemplates);
    Mount();
    cLoadingForm* loading = NewLoadingForm();
    loading->Step();
    EXPECT_EQ(loading->GetProgress(), 1.0f);
    sGameState& game = sGameState::Get();
    auto* panel = dynamic_cast<cGamePanel*>(game.gamePanel);
    auto* map = dynamic_cast<cMapForm*>(game.mapWindow);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(dynamic_cast<cDialogManager*>(game.dialogManager), nullptr);
    ASSERT_NE(dynamic_cast<cHelpManager*>(game.helpManager), nullptr);
    ASSERT_NE(map, nullptr);
    ASSERT_NE(game.specialEffect, nullptr);
    EXPECT_TRUE(game.panelExists);
    // The panel and the dialogues hang in the page the locations turn, the help on that layer.
    cSceneObject* effect = game.effectLayer;
    ASSERT_NE(effect, nullptr);
    cSceneObject* target = effect->GetLinks().FindByPath("rt/target");
    EXPECT_EQ(panel->GetParent(), target);
    EXPECT_EQ(game.dialogManager->GetParent(), target);
    EXPECT_EQ(game.helpManager->GetParent(), effect);
    // The map in a page of its own, over everything else; it is the window between locations.
    cSceneObject* mapLayer = map->GetParent()->GetParent()->GetParent();
    EXPECT_EQ(mapLayer->GetName(), "map_effect");
    EXPECT_EQ(mapLayer->GetSortKey(), 50);
    EXPECT_EQ(cLocationLoader::GetTransitionWindow(), map);
    // Nothing is in the scene before the main thread's next update; then both layers are.
    EXPECT_EQ(effect->GetParent(), nullptr);
    EXPECT_EQ(mapLayer->GetParent(), nullptr);
    Frame(0.0f);
    EXPECT_TRUE(loading->IsDone());
    EXPECT_EQ(effect->GetParent(), m_scene->GetCamera());
    EXPECT_EQ(mapLayer->GetParent(), m_scene->GetCamera());
    // The puzzles reach the real panel and dialogue manager.
    const sMinigameHost& host = sMinigameHost::Get();
    host.SetTooltip(u"Tip");
    EXPECT_EQ(panel->GetTooltip(), u"Tip");
    host.StartDialog("nowhere", "nothing");
    EXPECT_FALSE(host.IsDialogBusy());
    EXPECT_FALSE(host.IsObjectivesVisible());
}

// The logos come first, before any loading screen could draw them ahead: the game's first frame (a
// loading one) draws them all off screen, so the frames that show them meet no drawing state anew.
TEST_F(LoadingFormTest, TheLogosAreDrawnOffScreenBeforeTheFirstShows)
{
    // A picture in each logo, so that they draw.
    std::string windows = GameWindowTemplates();
    const std::string picture = "<object name=\"picture\" motion=\"win\">";
    for (size_t at = windows.find(picture); at != std::string::npos; at = windows.find(picture, at + 1))
        windows.insert(at + picture.size(),
                       "<geometry name=\"mark\" model=\"quad\" local=\"1 0 0 0 1 0 0 0 1 0 0 50\"/>");
    cTestHome::WriteFile("data/game_windows.resource", windows);
    WriteScript("room", "<state name='startup'/>");
    Mount();
    platform::RecordingRenderDevice* device = cRecordingGraphics::Device();
    ASSERT_NE(device, nullptr);
    cLoadingForm* loading = NewLoadingForm();
    ASSERT_EQ(loading->GetLogoCount(), 2);
    device->ClearCalls();
    loading->DrawLogosOffScreen();
    const tDrawingStates warmed = WarmedDrawingStates(*device);

    // The first logo plays (the next waits for its end or a click).
    std::set<std::string> shownLogos;
    int drawnFrames = 0;
    for (int frame = 0; frame < 150; ++frame)
    {
        Frame(0.1f);
        for (cSceneObject* child : loading->GetParent()->GetChildren())
            if (child != loading && Visible(child))
                shownLogos.insert(child->GetName());
        device->ClearCalls();
        m_scene->Render();
        for (const platform::RecordedCall& draw : device->GetDraws())
        {
            EXPECT_FALSE(draw.warming);
            EXPECT_TRUE(warmed.count(draw.drawingState)) << "a drawing state first met in a shown frame";
        }
        drawnFrames += !device->GetDraws().empty();
    }
    EXPECT_EQ(shownLogos, std::set<std::string>{"brenok_logo"});
    EXPECT_GT(drawnFrames, 0) << "the logo drew nothing";
}

// A tooltip shows only while the pointer is over something; its text is drawn off screen with the
// panel's effects, so the frame that first shows one meets no drawing state of its own.
TEST_F(LoadingFormTest, TheTooltipsTextIsDrawnOffScreenWithThePanelsEffects)
{
    cTestHome::WriteFile("data/story_windows.resource", kStoryTemplates);
    // A font for the tooltip: one letter in a white picture.
    cFontResource::RegisterResourceType();
    ASSERT_TRUE(platform::SavePng("data/letters.png", std::vector<std::uint8_t>(64 * 32 * 4, 255), 64, 32));
    cTestHome::WriteFile("data/fonts.resource", R"(<?xml version="1.0" encoding="utf-8"?>
<resources>
  <resource name="tip" type="font" space="4"><texture name="letters"/><symbol char="65" rect="0 0 10 16"/></resource>
</resources>
)");
    Mount();
    cResourceHandle<cFontResource> font("tip");
    ASSERT_TRUE(font);
    cLoadingForm* loading = NewLoadingForm();
    loading->Step();
    Frame(0.0f);
    auto* panel = dynamic_cast<cGamePanel*>(sGameState::Get().gamePanel);
    ASSERT_NE(panel, nullptr);
    // Font 6 is the tooltip's.
    cGraphicsText::GetInstance()->SetFont(6, font.Get());
    platform::RecordingRenderDevice* device = cRecordingGraphics::Device();
    ASSERT_NE(device, nullptr);
    device->ClearCalls();
    panel->DrawEffectsOffScreen();
    const tDrawingStates warmed = WarmedDrawingStates(*device);

    panel->SetTooltip(u"A");
    device->ClearCalls();
    panel->Render();
    const std::vector<platform::RecordedCall> shown = device->GetDraws();
    ASSERT_FALSE(shown.empty()) << "the tooltip drew nothing";
    for (const platform::RecordedCall& draw : shown)
    {
        EXPECT_FALSE(draw.warming);
        EXPECT_TRUE(warmed.count(draw.drawingState)) << "a drawing state first met in a shown frame";
    }
}

TEST_F(LoadingFormTest, WithoutTheirTemplatesTheWindowsAreEmptyAndTheMapIsNoTransition)
{
    // No "page_rotate", no "diary": logged, the layers get an empty page, no map in between.
    std::string templates = GameWindowTemplates();
    const size_t from = templates.find("  <resource name=\"page_rotate\"");
    const size_t to = templates.find("</resource>", from) + std::string("</resource>\n").size();
    templates.erase(from, to - from);
    cTestHome::WriteFile("data/game_windows.resource", templates);
    WriteScript("room", "<state name='startup'/>");
    Mount();
    cLoadingForm* loading = NewLoadingForm();
    loading->Step();
    sGameState& game = sGameState::Get();
    ASSERT_NE(game.effectLayer, nullptr);
    cSceneObject* target = game.effectLayer->GetLinks().FindByPath("rt/target");
    ASSERT_NE(target, nullptr);
    ASSERT_NE(game.gamePanel, nullptr);
    EXPECT_EQ(game.gamePanel->GetParent(), target);
    ASSERT_NE(game.mapWindow, nullptr);
    EXPECT_EQ(cLocationLoader::GetTransitionWindow(), nullptr);
    Frame(0.0f);
    EXPECT_TRUE(loading->IsDone());
    // A location then shows as soon as it is in.
    ASSERT_TRUE(cLocationLoader::Start("room", true));
    cLocationLoader::WaitForLoader();
    Frame(0.0f);
    ASSERT_NE(game.mainLocation, nullptr);
    EXPECT_EQ(game.mainLocation->GetParent(), target);
    EXPECT_TRUE(Visible(game.mainLocation));
    EXPECT_FALSE(Visible(game.mapWindow));
}

TEST_F(LoadingFormTest, AStoppedWorkerDeletesWhatItHasNotHandedOverAndClearsItsPointers)
{
    cTestHome::WriteFile("data/story_windows.resource", kStoryTemplates);
    Mount();
    for (float at : {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f})
    {
        auto* loading = NewLoadingForm<cStoppingLoadingForm>(at);
        loading->Step();
        EXPECT_LT(loading->GetProgress(), 1.0f) << at;
        sGameState& game = sGameState::Get();
        for (cSceneObject* window : {game.gamePanel, game.dialogManager, game.helpManager, game.mapWindow,
                                     game.effectLayer, game.mainMenu})
            EXPECT_EQ(window, nullptr) << at;
        EXPECT_FALSE(game.panelExists) << at;
        EXPECT_EQ(cLocationLoader::GetTransitionWindow(), nullptr) << at;
        EXPECT_EQ(loading->GetMainMenu(), nullptr) << at;
        EXPECT_FALSE(sMinigameHost::Get().setTooltip) << at;
        {
            cScopedLock lock(&m_scene->GetSceneLock());
            delete loading;
        }
        Frame(0.0f);
    }
}

TEST_F(LoadingFormTest, TheMapComesUpWhileALocationLoadsAndShowsItOnClose)
{
    cTestHome::WriteFile("data/story_windows.resource", kStoryTemplates);
    WriteScript("room", "<state name='startup'/>");
    Mount();
    cLoadingForm* loading = NewLoadingForm();
    loading->Step();
    Frame(0.0f);
    auto* map = dynamic_cast<cMapForm*>(sGameState::Get().mapWindow);
    ASSERT_NE(map, nullptr);
    // Whatever the last location left, the loader's map is the transition.
    map->SetNextMode(false);
    ASSERT_TRUE(cLocationLoader::Start("room", true));
    EXPECT_TRUE(Visible(map));
    EXPECT_TRUE(map->IsTransitionMode());
    cLocationLoader::WaitForLoader();
    Frames(3);
    auto* room = dynamic_cast<cLocationForm*>(sGameState::Get().mainLocation);
    ASSERT_NE(room, nullptr);
    EXPECT_NE(room->GetParent(), nullptr);
    EXPECT_FALSE(Visible(room));
    map->OnCloseClick(nullptr);
    EXPECT_TRUE(Visible(room));
    EXPECT_FALSE(map->GetNextMode());
}

TEST_F(LoadingFormTest, TheFirstLocationsName)
{
    Mount();
    struct sCase
    {
        const char* progress;
        const char* file; // null: no file
        size_t fileSize;
        const char* expected;
    } cases[] = {
        {"location3", "location2", 9, "location3"},
        {"", "location2\r\n", 11, "location2\r\n"},
        {"", "room\0rest", 9, "room"},
        {"", "", 0, "location1"},
        {"", nullptr, 0, "location1"},
    };
    for (const sCase& c : cases)
    {
        std::filesystem::remove("startup.txt");
        if (c.file)
            cTestHome::WriteFile("startup.txt", std::string(c.file, c.fileSize));
        Progress()->currentLocation = c.progress;
        EXPECT_EQ(cLoadingForm::GetFirstLocationName(), c.expected) << c.expected;
    }
}

TEST_F(LoadingFormTest, StartLoadsTheFirstLocationOnTheLoaderThread)
{
    WriteScript("room", "<state name='startup'><hide><item name='door'/></hide></state>");
    cTestHome::WriteFile("startup.txt", "room");
    Mount();
    Progress()->currentLocation = "nowhere";
    Progress()->restart = true;
    cLoadingForm::StartFirstLocation(nullptr);
    // The restart flag reset the progress, so "startup.txt" names the location.
    EXPECT_FALSE(Progress()->restart);
    // A second start while loading is refused.
    cLoadingForm::StartFirstLocation(nullptr);
    cLocationLoader::WaitForLoader();
    EXPECT_FALSE(sGameState::Get().loading);
    // Not the game's, not in the scene and not shown until the main thread inserts it.
    EXPECT_EQ(sGameState::Get().mainLocation, nullptr);
    Frame(0.0f);
    auto* room = dynamic_cast<cLocationForm*>(sGameState::Get().mainLocation);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->GetName(), "room");
    EXPECT_NE(room->GetParent(), nullptr);
    EXPECT_TRUE(Visible(room));
    EXPECT_FALSE(Visible(room->FindObject("door")));
    EXPECT_EQ(Progress()->currentLocation, "room");
}

TEST_F(LoadingFormTest, ALocationRequestClosesTheRoomAndLoadsTheNext)
{
    cLocationForm* room = LeaveForTheNextRoom();
    Frame(0.0f);
    auto* next = dynamic_cast<cLocationForm*>(sGameState::Get().mainLocation);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetName(), "room2");
    EXPECT_TRUE(sGameState::Get().pendingLocation.empty());
    EXPECT_EQ(Progress()->GetLocationStateName("room"), "main");
    // The room left goes out of the scene in the frame that shows the next one, and is deleted by
    // the frame after, not beside that show.
    ASSERT_EQ(s_deletions, 0);
    EXPECT_EQ(room->GetParent(), nullptr);
    Frame(0.0f);
    EXPECT_EQ(s_deletions, 1);
    Frames(5);
    // The old room deleted itself; the globals are the new room's.
    EXPECT_EQ(sGameState::Get().closingLocation, nullptr);
    EXPECT_EQ(sGameState::Get().mainLocation, next);
    EXPECT_EQ(m_scene->GetRoot()->GetLinks().FindChild("room"), nullptr);
}

// The game ends (a quit) in the frame that hands it over to the next room, while the room left
// waits out of the scene for the next frame's walk: the shutdown deletes it once, with the rest.
TEST_F(LoadingFormTest, AGameEndingAsTheNextRoomShowsDeletesTheRoomLeftOnce)
{
    cLocationForm* room = LeaveForTheNextRoom();
    Frame(0.0f);
    ASSERT_EQ(s_deletions, 0);
    ASSERT_EQ(room->GetParent(), nullptr);
    ShutdownGame();
    EXPECT_EQ(s_deletions, 1);
    EXPECT_EQ(sGameState::Get().mainLocation, nullptr);
}

// In play the next location loads while frames go on. Until the main thread inserts it, the game
// (main location, panel, progress) stays the room's on screen, whose script and panel still run:
// the new room takes it over on insertion, then shows, and its own script shows the panel again.
TEST_F(LoadingFormTest, ALoadedLocationTakesOverTheGameOnlyWhenInserted)
{
    WriteScript("room", R"(
      <state name='startup'><command><item name='show_panel'/><state name='main'/></command></state>
      <state name='main'/>)");
    WriteScript("room2", R"(
      <state name='startup'><command><item name='show_panel'/><state name='main'/></command></state>
      <state name='main'/>)");
    WriteSecondRoom();
    Mount();
    cLoadingForm* loading = NewLoadingForm();
    loading->Step();
    Frame(0.0f);
    sGameState& game = sGameState::Get();
    ASSERT_TRUE(cLocationLoader::Start("room", false));
    cLocationLoader::WaitForLoader();
    Frames(3);
    auto* room = dynamic_cast<cLocationForm*>(game.mainLocation);
    ASSERT_NE(room, nullptr);
    ASSERT_EQ(room->GetName(), "room");
    cSceneObject* panel = game.gamePanel;
    ASSERT_TRUE(Visible(panel));
    ASSERT_TRUE(Progress()->panelShown);

    // A loader for the next room, with frames of the room on screen still to come.
    ASSERT_TRUE(cLocationLoader::Start("room2", false));
    cLocationLoader::WaitForLoader();
    EXPECT_EQ(game.mainLocation, room);
    EXPECT_EQ(game.nextLocation, room);
    EXPECT_TRUE(Visible(panel));
    EXPECT_TRUE(Progress()->panelShown);
    EXPECT_EQ(Progress()->currentLocation, "room");

    // The frame that inserts it hands the game over; the old room is still there, not main.
    Frame(0.0f);
    auto* next = dynamic_cast<cLocationForm*>(game.mainLocation);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetName(), "room2");
    EXPECT_EQ(game.nextLocation, next);
    EXPECT_FALSE(room->IsMainLocation());
    EXPECT_EQ(Progress()->currentLocation, "room2");
    Frames(3);
    EXPECT_EQ(next->GetCurrentStateName(), "main");
    // The panel is shown, drawn and working for the new room.
    EXPECT_TRUE(Progress()->panelShown);
    EXPECT_TRUE(Visible(panel));
    EXPECT_FALSE(panel->GetProperties().IsFresh());
    EXPECT_TRUE(panel->GetProperties().IsEffectiveVisible());
    EXPECT_EQ(dynamic_cast<cGameWindow*>(panel)->GetState(), cGameWindow::kWorking);
}

// A location request ("location" in a script) leaves at once: the panel starts closing with the
// old room, and the next room loads on the loader thread while frames go on. Whether the room is
// new (reset) or one visited before (restored, its saved panel flag set), and however soon its
// loader ends, the room asked for is the one that shows (a restored room, updated as it takes
// over, must not act again on the request that brought it), and the panel is up and working.
TEST_F(LoadingFormTest, ThePanelComesBackAfterEachTripBetweenRooms)
{
    const char* const script = R"(
      <state name='startup'><state name='main'/></state>
      <state name='main'>
        <command><item name='onshow'/><command><item name='show_panel'/></command></command>
      </state>)";
    WriteScript("room", script);
    WriteScript("room2", script);
    WriteSecondRoom();
    Mount();
    // The loading screen's work without its logos, which would start it again over the frames.
    cLoadingForm* loading = NewLoadingForm();
    loading->Step();
    Frame(0.0f);
    {
        cScopedLock lock(&m_scene->GetSceneLock());
        delete loading;
    }
    sGameState& game = sGameState::Get();
    ASSERT_TRUE(cLocationLoader::Start("room", false));
    cLocationLoader::WaitForLoader();
    Frames(5);
    cSceneObject* panel = game.gamePanel;
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(IsWindowWorking(panel));

    // Each trip: the request, as the command makes it, then the loader ends before the next frame
    // or after a few.
    struct sTrip
    {
        const char* to;
        int framesBeforeLoaded;
    } trips[] = {{"room2", 0}, {"room", 0}, {"room2", 3}, {"room", 3}, {"room2", 1}};
    for (const sTrip& trip : trips)
    {
        game.leaveInstantly = true;
        cLocationForm::SetPendingLocation(trip.to);
        Frame(0.0f);
        ASSERT_TRUE(game.loading) << trip.to;
        Frames(trip.framesBeforeLoaded);
        cLocationLoader::WaitForLoader();
        Frames(10);
        auto* shown = dynamic_cast<cLocationForm*>(game.mainLocation);
        ASSERT_NE(shown, nullptr) << trip.to;
        EXPECT_EQ(shown->GetName(), trip.to);
        EXPECT_EQ(shown->GetCurrentStateName(), "main") << trip.to;
        EXPECT_TRUE(Progress()->panelShown) << trip.to;
        EXPECT_TRUE(IsWindowWorking(panel))
            << trip.to << " " << dynamic_cast<cGameWindow*>(panel)->GetState();
        EXPECT_TRUE(panel->GetProperties().IsEffectiveVisible()) << trip.to;
    }
}

// Quitting while the page turns (the room leaves for the main menu): the game's shutdown, as it
// runs once the main loop has ended, deletes the room in mid-turn and every layer with it; the
// room's state is in the saved profile and nothing is left, leaked or used after free (ASan).
TEST_F(LoadingFormTest, QuittingDuringAPageTurnEndsCleanlyWithTheProfileSaved)
{
    // The page turns over half a second.
    std::string templates = GameWindowTemplates();
    const std::string page = "<object name=\"rt\"><object name=\"target\"/></object>";
    templates.replace(templates.find(page), page.size(),
                      std::string("<object name=\"rt\" motion=\"win\">") + kWindowClips +
                          "<object name=\"target\"/></object>");
    cTestHome::WriteFile("data/game_windows.resource", templates);
    cTestHome::WriteFile("data/story_windows.resource", kStoryTemplates);
    WriteScript("room", R"(
      <state name='startup'><state name='main'/></state>
      <state name='main'><click><hide result='door'><item name='door'/><state name='after'/></hide></click></state>
      <state name='after'/>)");
    Mount();
    cLoadingForm* loading = NewLoadingForm();
    loading->Step();
    Frame(0.0f);
    ASSERT_TRUE(cLocationLoader::Start("room", false));
    cLocationLoader::WaitForLoader();
    Frame(0.0f);
    sGameState& game = sGameState::Get();
    auto* room = dynamic_cast<cLocationForm*>(game.mainLocation);
    ASSERT_NE(room, nullptr);
    Frames(8);
    ASSERT_EQ(room->GetState(), cGameWindow::kWorking);
    ClickAt(110, 110);
    ASSERT_FALSE(Visible(room->FindObject("door")));

    // The panel's way back to the menu turns the page; the quit comes in the middle of it.
    cLocationForm::ReturnToMainMenu(true);
    Frames(2);
    ASSERT_EQ(game.closingLocation, room);
    ASSERT_EQ(room->GetState(), cGameWindow::kDisappear);
    ShutdownGame();
    for (cSceneObject* window :
         {game.mainLocation, game.closingLocation, game.nextLocation, game.gamePanel, game.dialogManager,
          game.helpManager, game.mapWindow, game.effectLayer, game.mainMenu})
        EXPECT_EQ(window, nullptr);
    EXPECT_TRUE(m_scene->GetCamera()->GetChildren().empty());
    EXPECT_EQ(cLocationLoader::GetTransitionWindow(), nullptr);

    // The profile on disk, read afresh, has the room as it was left.
    std::unique_ptr<cProfile> saved(cGameProgress::Create());
    saved->SetName(u"Tester");
    saved->Load();
    auto* progress = dynamic_cast<cGameProgress*>(saved.get());
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->currentLocation, "room");
    EXPECT_EQ(progress->GetLocationStateName("room"), "after");
}

// The objects of a room that takes its time to build: each counts itself made and deleted. The
// "stopper", told to, waits as it is made on the loader's thread until the loader is asked to stop,
// as the game's quit asks it while a location builds.
std::atomic<int> g_made{0};
std::atomic<int> g_deleted{0};
std::atomic<bool> g_holdAtStopper{false};
std::atomic<bool> g_atStopper{false};

class cCounted : public cSceneObject
{
public:
    cCounted(const std::string& name, cSceneObject* parent) : cSceneObject(name, parent) { ++g_made; }
    ~cCounted() override { ++g_deleted; }
    static cSceneObject* Create(const std::string& name, cSceneObject* parent)
    {
        return new cCounted(name, parent);
    }
};

cSceneObject* CreateStopper(const std::string& name, cSceneObject* parent)
{
    auto* stopper = new cCounted(name, parent);
    if (g_holdAtStopper)
    {
        g_atStopper = true;
        // Bounded, so that a loader never asked to stop fails the test rather than hanging it.
        for (int i = 0; i < 60000 && !cThread::IsBuildStopRequested(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return stopper;
}

class LocationLoaderStopTest : public LoadingFormTest
{
protected:
    void SetUp() override
    {
        LoadingFormTest::SetUp();
        m_scene->GetTypeRegistry().Register("counted", &cCounted::Create);
        m_scene->GetTypeRegistry().Register("stopper", &CreateStopper);
        WriteHeavyRoom();
        Mount();
        g_made = 0;
        g_deleted = 0;
        g_atStopper = false;
    }
    void TearDown() override
    {
        g_holdAtStopper = false;
        LoadingFormTest::TearDown();
    }

    // Six objects, two of them nested, the stopper third; the script opens a close-up of one more.
    static void WriteHeavyRoom()
    {
        cTestHome::WriteFile("data/heavy.resource", R"(<?xml version="1.0" encoding="utf-8"?>
<resources>
  <resource name="heavy_room" type="scene_resource">
    <counted name="before"><counted name="inside"/></counted>
    <stopper name="stopper"><counted name="under"/></stopper>
    <counted name="after1" tooltip="true"/>
    <counted name="after2"/>
  </resource>
  <resource name="heavy_closeup" type="scene_resource">
    <counted name="plate"/>
  </resource>
</resources>
)");
        WriteScript("heavy_room", R"(
      <state name='startup'><state name='main'/></state>
      <state name='main'><click><sublocation result='after1'><item name='heavy_closeup'/></sublocation></click></state>)");
        WriteScript("heavy_closeup", "<state name='startup'/>");
    }
};

// The game ends while a location is being built: its loader, asked to stop, leaves the rest of the
// location out (the objects after the stop, its script and with it its close-up), deletes what it
// built, says so in the log, and hands nothing to the scene.
TEST_F(LocationLoaderStopTest, AStopDuringTheBuildLeavesTheRestOutAndDeletesWhatWasBuilt)
{
    g_holdAtStopper = true;
    ASSERT_TRUE(cLocationLoader::Start("heavy_room", false));
    ASSERT_TRUE(log_wait::WaitUntil([] { return g_atStopper.load(); }, std::chrono::seconds(60)));
    ::testing::internal::CaptureStderr();
    cLocationLoader::StopLoader();
    const std::string log = ::testing::internal::GetCapturedStderr();

    // The first object with its child and the stopper; not the stopper's child, the objects after
    // it, nor the close-up's plate.
    EXPECT_EQ(g_made, 3);
    EXPECT_EQ(g_deleted, 3);
    EXPECT_TRUE(log_wait::HasLogLine(log, "Loading of \"heavy_room\" stopped: the game is ending")) << log;
    EXPECT_FALSE(sGameState::Get().loading);
    Frames(2, 0.0f);
    EXPECT_EQ(sGameState::Get().mainLocation, nullptr);
    EXPECT_EQ(g_made, 3);
}

// Without a stop the same room is built whole and handed over, and the log says nothing of it.
TEST_F(LocationLoaderStopTest, WithoutAStopTheRoomIsBuiltWholeAndHandedOver)
{
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(cLocationLoader::Start("heavy_room", false));
    cLocationLoader::WaitForLoader();
    Frames(2, 0.0f);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(g_made, 7);
    EXPECT_EQ(g_deleted, 0);
    EXPECT_EQ(log.find("Loading of"), std::string::npos) << log;
    auto* room = dynamic_cast<cLocationForm*>(sGameState::Get().mainLocation);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->GetName(), "heavy_room");
    EXPECT_EQ(room->GetCloseUps().size(), 1u);
    EXPECT_NE(room->GetLinks().FindByPath("stopper/under"), nullptr);
}

TEST_F(LoadingFormTest, StoppingALoaderDeletesItsLocation)
{
    WriteScript("room", "<state name='startup'/>");
    Mount();
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(cLocationLoader::Start("room", false));
        cLocationLoader::StopLoader();
        Frame(0.0f);
    }
    EXPECT_FALSE(sGameState::Get().loading);
}
} // namespace

namespace
{
std::unique_ptr<platform::AudioDevice> MakeUnpulledDevice(std::string*)
{
    return std::make_unique<platform::PullAudioDevice>();
}

// The loaders with a sound system whose output nobody pulls and whose streaming thread is stopped.
class LoadingSoundsTest : public LoadingFormTest
{
protected:
    void SetUp() override
    {
        LoadingFormTest::SetUp();
        cDirectSound::SetDeviceFactory(&MakeUnpulledDevice);
        cSoundManager::GetInstance()->GetDevice().StopThread();
    }
    void TearDown() override
    {
        for (cResource* music : sGameState::Get().retainedMusic)
            music->Release();
        sGameState::Get().retainedMusic.clear();
        LoadingFormTest::TearDown();
        cDirectSound::SetDeviceFactory(nullptr);
    }

    // Ogg sounds (the demo's menu music) under these names; WAV ones, held in memory as PCM.
    static void WriteSounds(std::initializer_list<const char*> ogg, std::initializer_list<const char*> wav)
    {
        const std::string bytes = DemoOggBytes();
        ASSERT_GT(bytes.size(), 1000u);
        for (const char* name : ogg)
            cTestHome::WriteFile(std::string("data/") + name + ".ogg", bytes);
        const std::string tone = wavbytes::Wav16(2, 44100, std::vector<int16_t>(44100, 3000));
        for (const char* name : wav)
            cTestHome::WriteFile(std::string("data/") + name + ".wav", tone);
    }

    // Whether the sound's first step is held decoded for a start; a sound nothing holds is loaded
    // afresh here, and so has none.
    static bool Prepared(const std::string& name)
    {
        cResourceHandle<cSoundResource> sound(name);
        cSoundDecoder* decoder = sound ? sound->GetDecoder() : nullptr;
        return decoder && decoder->HasPreparedStart(cSoundManager::StartBytesOf(*decoder->GetFormat()));
    }
};
} // namespace

// Every sound a room may start on a click or an event is decoded ahead on the loader thread: its
// script's sounds, loops and music, however deep in a state, its ambient sounds, its buttons',
// its close-up's script's; a sound only stopped, or that nothing names, is not, nor a WAV sound
// held in memory, which a start copies anyway.
TEST_F(LoadingSoundsTest, ARoomsSoundsAreDecodedAheadByItsLoader)
{
    WriteSounds({"knock", "drip", "theme", "gull", "clink", "deep", "creak", "halted", "unused"}, {"tap"});
    cTestHome::WriteFile("data/sound_room.resource", R"(<?xml version="1.0" encoding="utf-8"?>
<resources><resource name="sound_room" type="scene_resource">
  <geometry name="gate" model="quad" tooltip="true" local="1 0 0 0 1 0 0 0 1 100 100 50"/>
  <object name="panel"><button name="lever" model="quad" click_snd="creak"/></object>
  <button name="switch" model="quad" click_snd="tap"/>
</resource></resources>
)");
    WriteScript("sound_room", R"(
      <state name='startup'>
        <sound><item name='knock'/></sound>
        <soundloop><item name='drip'/></soundloop>
        <music><item name='theme'/></music>
        <soundstop><item name='halted'/></soundstop>
        <sound_effects><item name='20'/><item name='gull' arg='1'/></sound_effects>
        <sublocation><item name='room_closeup'/></sublocation>
      </state>
      <state name='later'><command><command><sound><item name='deep'/></sound></command></command></state>)");
    WriteScript("room_closeup", "<state name='startup'><sound><item name='clink'/></sound></state>");
    Mount();
    ASSERT_TRUE(cLocationLoader::Start("sound_room", false));
    cLocationLoader::WaitForLoader();
    for (const char* name : {"knock", "drip", "theme", "gull", "clink", "deep", "creak"})
        EXPECT_TRUE(Prepared(name)) << name;
    for (const char* name : {"halted", "unused", "tap"})
        EXPECT_FALSE(Prepared(name)) << name;
}

// The loading screen's worker prepares the menu's music and start and the panel's sounds.
TEST_F(LoadingSoundsTest, TheMenusAndThePanelsSoundsAreDecodedAheadByTheLoadingScreen)
{
    WriteSounds({"track00menu", "game_start", "hint", "hint_full", "crossout", "track07map", "unused"}, {});
    WriteScript("room", "<state name='startup'/>");
    Mount();
    cLoadingForm* loading = NewLoadingForm();
    loading->Step();
    for (const char* name : {"track00menu", "game_start", "hint", "hint_full", "crossout", "track07map"})
        EXPECT_TRUE(Prepared(name)) << name;
    EXPECT_FALSE(Prepared("unused"));
}
