/*
 * Ties two template type names to their factory functions; the scene manager must already exist,
 * as it holds the registry.
 */
#include "game/story/StoryTypes.h"

#include "engine/scene/cSceneManager.h"
#include "game/story/cCharacter.h"
#include "game/story/cSelectionLight.h"

void RegisterStoryTypes()
{
    cSceneTypeRegistry& types = cSceneManager::GetInstance()->GetTypeRegistry();
    types.Register("character", &cCharacter::Create);
    types.Register("light", &cSelectionLight::Create);
}
