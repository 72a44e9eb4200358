#include "game/location/cLocationLoader.h"

#include "engine/core/cLog.h"
#include "engine/core/cScopedLock.h"
#include "engine/cursor/cCursorManager.h"
#include "engine/graphics/cGraphics.h"
#include "engine/math/Random.h"
#include "engine/scene/cSceneCamera.h"
#include "engine/scene/cSceneLinks.h"
#include "engine/scene/cSceneManager.h"
#include "engine/windows/MessageBoxes.h"
#include "game/location/cLocationForm.h"
#include "game/panel/cGamePanel.h"
#include "game/sGameState.h"
#include "game/story/cMapForm.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace
{
std::unique_ptr<cLocationLoader> s_loader;
cSceneObject* s_transition = nullptr;
bool s_transitionLoading = false;
std::atomic<bool> s_warming{false};
// The tree a loading thread waits with until the main thread has drawn it off screen.
std::atomic<cSceneObject*> s_warmRequest{nullptr};
std::atomic<bool> s_warmed{false};
// The panel's effects are drawn with the tree (a location's request).
std::atomic<bool> s_warmEffects{false};

void SetCursor(const char* name)
{
    if (cCursorManager* cursors = cCursorManager::PeekInstance())
        cursors->SetCursor(name);
}
} // namespace

cLocationLoader::cLocationLoader(const std::string& name, bool showTransition) : m_name(name)
{
    sGameState::Get().loading = true;
    s_transitionLoading = false;
    if (showTransition && s_transition)
    {
        if (auto* window = dynamic_cast<cGameWindow*>(s_transition))
        {
            s_transitionLoading = true;
            // The map comes up in its loading mode, whatever the location last asked of it.
            if (auto* map = dynamic_cast<cMapForm*>(window))
                map->SetNextMode(true);
            window->Show();
        }
    }
}

cLocationLoader::~cLocationLoader()
{
    Stop();
}

bool cLocationLoader::Start(const std::string& name, bool showTransition)
{
    if (sGameState::Get().loading)
    {
        KV2_LOG(2, "Location '%s' is not loaded: another location is loading.\n", name.c_str());
        return false;
    }
    // The previous loader has cleared the flag, so it has finished its step: joining is short.
    s_loader.reset();
    s_loader = std::make_unique<cLocationLoader>(name, showTransition);
    s_loader->cThread::Start();
    return true;
}

void cLocationLoader::StopLoader()
{
    s_loader.reset();
    sGameState::Get().loading = false;
}

void cLocationLoader::WaitForLoader()
{
    // Not Stop: a stopped loader drops its location. The flag clears once it is queued, after the
    // location has been drawn off screen here.
    cGraphics::GetInstance()->WaitSendingTextures(
        [](const void*)
        {
            WarmLoadedLocation();
            return s_loader && sGameState::Get().loading;
        },
        nullptr);
}

void cLocationLoader::SetWarming(bool on)
{
    s_warming = on;
}

void cLocationLoader::WarmLoadedLocation()
{
    // The loader waits until s_warmed is set, and a stop comes from this thread: the tree lives
    // while it is drawn.
    cSceneObject* root = s_warmRequest.exchange(nullptr);
    if (!root)
        return;
    // Drawing ahead of time leaves this thread's random sequence as it was, so replays repeat.
    const sRandomState random = SaveRandom();
    if (cSceneManager* scene = cSceneManager::PeekInstance())
        scene->DrawOffScreen(root);
    // The panel's effects start in the room on demand: they are met here too.
    if (s_warmEffects)
        if (auto* panel = dynamic_cast<cGamePanel*>(sGameState::Get().gamePanel))
            panel->DrawEffectsOffScreen();
    RestoreRandom(random);
    s_warmed = true;
}

void cLocationLoader::WaitUntilDrawnOffScreen(cSceneObject* root, bool withPanelEffects,
                                              bool (*stopped)(const void*), const void* context)
{
    if (!s_warming || !root || stopped(context))
        return;
    s_warmed = false;
    s_warmEffects = withPanelEffects;
    s_warmRequest = root;
    while (!s_warmed && !stopped(context))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Stopped before the main thread took it: it must not draw a tree deleted below.
    cSceneObject* expected = root;
    s_warmRequest.compare_exchange_strong(expected, nullptr);
}

cSceneObject* cLocationLoader::SetTransitionWindow(cSceneObject* window)
{
    s_transition = window;
    return window;
}

cSceneObject* cLocationLoader::GetTransitionWindow()
{
    return s_transition;
}

void cLocationLoader::DeleteMainLocation()
{
    cSceneManager* scene = cSceneManager::PeekInstance();
    if (!scene)
        return;
    cScopedLock lock(&scene->GetSceneLock());
    delete sGameState::Get().mainLocation;
}

bool cLocationLoader::Step()
{
    SetCursor("hours");
    // The game, its panel and the room on screen are the main thread's: the new room takes them
    // over when it is inserted.
    cLocationForm* location = nullptr;
    {
        // A stop (the game ending) leaves the rest of the location out: it is deleted below.
        cBuildScope build(*this);
        location = new cLocationForm(m_name, nullptr, false);
        if (build.IsCutShort())
            LOG_TEXT("Loading of \"%s\" stopped: the game is ending", m_name.c_str());
    }
    // What the room, its close-ups and puzzles may start on a click is decoded here, so that the
    // click's frame copies it.
    if (!IsStopRequested())
        location->PrepareSounds();
    SetCursor("cursor");
    WaitUntilDrawnOffScreen(
        location, true,
        [](const void* self) { return static_cast<const cLocationLoader*>(self)->IsStopRequested(); }, this);
    cSceneManager* scene = cSceneManager::GetInstance();
    {
        cScopedLock lock(&scene->GetSceneLock());
        if (IsStopRequested())
        {
            // The game is ending: the location never reaches the scene.
            delete location;
        }
        else
        {
            location->SetShowSound("journal_page");
            cSceneObject* target = nullptr;
            if (cSceneObject* effect = sGameState::Get().effectLayer)
                target = effect->GetLinks().FindByPath("rt/target");
            if (!target)
                target = scene->GetCamera();
            scene->QueueSetParent(
                location, target,
                cSceneEventHandler(MakeFunctionDelegate(&cLocationLoader::OnLocationInserted)));
        }
    }
    sGameState::Get().loading = false;
    return false;
}

void cLocationLoader::OnLocationInserted(cSceneObject* location)
{
    // The room left, flagged when its close ended, goes a frame later: this frame's walk, which
    // shows the new room, would delete it as well, and the two together made this the longest
    // frame of play. Taken out now and queued under the scene's root, which outlives every layer
    // and is walked in every frame, it is deleted by the next frame's walk, as anything flagged is
    // (or with the queue, if the game ends first).
    cSceneObject* left = sGameState::Get().mainLocation;
    if (left && left != location && left->IsFlaggedForDeletion() && left->GetParent())
    {
        cSceneManager* scene = cSceneManager::GetInstance();
        left->GetLinks().SetParent(nullptr, false);
        scene->QueueSetParent(left, scene->GetRoot(), cSceneEventHandler());
    }
    auto* form = dynamic_cast<cLocationForm*>(location);
    if (form)
        form->TakeOverGame();
    HideDialogs();
    // Without the map up in its loading mode nothing else would show the new room.
    cGameWindow* map = dynamic_cast<cGameWindow*>(s_transition);
    const bool mapShowsIt = s_transitionLoading && map && map->GetProperties().IsVisible();
    if (!mapShowsIt && form)
        form->Show();
}
