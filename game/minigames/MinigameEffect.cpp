/*
 * Builds one window from a template, places and sorts it, then publishes it to the game state and
 * the scene root under the scene lock.
 */
#include "game/minigames/MinigameEffect.h"

#include "engine/core/cScopedLock.h"
#include "engine/scene/cSceneManager.h"
#include "engine/windows/cGameWindow.h"
#include "game/sGameState.h"

cGameWindow* CreateMinigameEffect()
{
    auto* effect = new cGameWindow("special_effect", nullptr, false);
    effect->BuildFromTemplate("minigame_effect");
    effect->GetTransform().SetWorldMatrix(cMatrix(cVector3d(394, 384, -1700)));
    effect->SetSortKeyRecursive(100);
    cSceneManager* scene = cSceneManager::GetInstance();
    // Held until the return, so it covers both the store and the queueing.
    cScopedLock lock(&scene->GetSceneLock());
    sGameState::Get().specialEffect = effect;
    scene->QueueSetParent(effect, scene->GetRoot(), cSceneEventHandler());
    return effect;
}
