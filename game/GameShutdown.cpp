#include "game/GameShutdown.h"

#include "engine/core/cConfig.h"
#include "engine/profiles/cProfile.h"
#include "engine/resources/cResource.h"
#include "engine/resources/cResourceManager.h"
#include "engine/scene/cSceneCamera.h"
#include "engine/scene/cSceneManager.h"
#include "game/location/cLocationLoader.h"
#include "game/minigames/sMinigameHost.h"
#include "game/sGameState.h"

void ShutdownGame()
{
    sGameState& state = sGameState::Get();
    // A loader takes the scene lock to hand its location over: it ends before the lock is held.
    cLocationLoader::StopLoader();
    // The room hangs under the camera, which the scene's deletion keeps: it goes now, while the
    // profiles live, so that its last state is saved.
    cLocationLoader::DeleteMainLocation();
    if (cSceneManager* scene = cSceneManager::PeekInstance())
    {
        cScopedLock lock(&scene->GetSceneLock());
        scene->DeleteScene();
        // The game's windows and layers hang under the camera, which the scene keeps: they go
        // now too, newest first, while the services their destructors use still live.
        cSceneObject* camera = scene->GetCamera();
        while (camera && !camera->GetChildren().empty())
            delete camera->GetChildren().back();
        for (cSceneObject** window :
             {&state.gamePanel, &state.dialogManager, &state.helpManager, &state.mapWindow,
              &state.effectLayer, &state.mainMenu, &state.creditsWindow, &state.specialEffect,
              &state.selectedLight, &state.mainLocation, &state.nextLocation, &state.closingLocation})
            *window = nullptr;
        state.panelExists = false;
        cLocationLoader::SetTransitionWindow(nullptr);
        sMinigameHost::Get() = {};
    }
    if (cResourceManager* resources = cResourceManager::PeekInstance())
    {
        for (cResource* music : state.retainedMusic)
            resources->ReleaseResource(music);
    }
    state.retainedMusic.clear();
    cConfig::GetInstance()->Save();
    // Every save queued until now, the room's last one among them, is on disk before the run
    // says how its saves went.
    cProfile::WaitForSaves();
}
