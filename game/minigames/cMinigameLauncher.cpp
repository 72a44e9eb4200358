#include "game/minigames/cMinigameLauncher.h"

#include "engine/core/cLog.h"
#include "engine/core/cScopedLock.h"
#include "engine/profiles/cProfileManager.h"
#include "engine/scene/cSceneManager.h"
#include "game/minigames/MinigameEffect.h"
#include "game/minigames/cMinigameBase.h"
#include "game/minigames/cMinigameFactory.h"
#include "game/sGameState.h"

#include <cstdio>

std::string cMinigameLauncher::ListKeys()
{
    std::string list;
    for (const std::string& key : cMinigameFactory::GetInstance()->GetKeys())
        list += (list.empty() ? "" : ", ") + key;
    return list;
}

cMinigameLauncher* cMinigameLauncher::Start(const std::string& key)
{
    cSceneManager* scene = cSceneManager::GetInstance();
    cScopedLock lock(&scene->GetSceneLock());
    auto* launcher = new cMinigameLauncher(key, scene->GetRoot());
    launcher->m_game = cMinigameFactory::GetInstance()->Create(key, key, launcher);
    if (!launcher->m_game)
    {
        LOG_TELL(2, "no puzzle could be opened for \"%s\"; the keys are: %s", key.c_str(),
                 ListKeys().c_str());
        delete launcher;
        return nullptr;
    }
    if (!sGameState::Get().specialEffect)
        CreateMinigameEffect();
    cProfileManager::GetInstance()->SetCheatMode(true);
    launcher->OpenGame();
    return launcher;
}

cMinigameLauncher::cMinigameLauncher(const std::string& key, cSceneObject* parent)
    : cSceneObject("minigame_test", parent), m_key(key)
{
}

void cMinigameLauncher::OpenGame()
{
    // What the "game" command does when it starts.
    m_game->Open();
    ++m_openings;
}

void cMinigameLauncher::Update(f32 dt)
{
    cSceneObject::Update(dt);
    if (!m_game || m_game->GetProperties().IsVisible())
        return;
    const std::string& result = m_game->GetResult();
    LOG_TEXT("Minigame '%s' closed: \"%s\"", m_key.c_str(), result.c_str());
    std::printf("%s\n", result.empty() ? "(no result)" : result.c_str());
    std::fflush(stdout);
    OpenGame();
}
