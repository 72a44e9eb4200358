/*
 * Gives out the one shared state and changes its object pointers under the scene lock.
 */
#include "game/sGameState.h"

#include "engine/core/cScopedLock.h"
#include "engine/scene/cSceneManager.h"

sGameState& sGameState::Get()
{
    static sGameState state;
    return state;
}

void sGameState::Publish(cSceneObject*& slot, cSceneObject* object)
{
    cScopedLock lock(&cSceneManager::GetInstance()->GetSceneLock());
    slot = object;
}

void sGameState::Withdraw(cSceneObject*& slot, const cSceneObject* object)
{
    // Without a scene manager there is no lock to take, so the slot is compared and cleared
    // directly.
    cSceneManager* scene = cSceneManager::PeekInstance();
    if (!scene)
    {
        if (slot == object)
            slot = nullptr;
        return;
    }
    cScopedLock lock(&scene->GetSceneLock());
    if (slot == object)
        slot = nullptr;
}
