#include "game/minigames/cMinigameLauncher.h"

#include "engine/core/cLog.h"
#include "engine/core/cScopedLock.h"
#include "engine/profiles/cProfileManager.h"
#include "engine/resources/cResourceGroup.h"
#include "engine/resources/cResourceManager.h"
#include "engine/resources/cXmlResource.h"
#include "engine/scene/cSceneManager.h"
#include "engine/scene/cSceneResource.h"
#include "game/location/cLoadingForm.h"
#include "game/location/cLocationForm.h"
#include "game/minigames/MinigameEffect.h"
#include "game/minigames/cMinigameBase.h"
#include "game/minigames/cMinigameFactory.h"
#include "game/panel/cGamePanel.h"
#include "game/sGameState.h"

#include <cstdio>

namespace
{
// The states the script's "game" branches go to; the launcher reads them and sends the script back.
constexpr const char* kPlayState = "play";
constexpr const char* kWonState = "won";
constexpr const char* kClosedState = "closed";

// The stand-in's template and script join the mounted "data" group, which owns them from then on.
bool AddStandInResources(const std::string& key)
{
    cResourceManager* resources = cResourceManager::GetInstance();
    cResourceGroup* group = resources->FindGroup("data");
    if (!group)
        return false;
    // A bare room: one plain object that takes no clicks.
    cXmlDocument templateText;
    if (!templateText.Parse(std::string_view("<resource><object name=\"floor\" ignore=\"true\"/></resource>"),
                            cMinigameLauncher::kLocationName))
        return false;
    auto* scene = dynamic_cast<cSceneResource*>(resources->CreateResource(
        cSceneResource::kTypeName, cMinigameLauncher::kLocationName, cResourceSource()));
    auto* script = dynamic_cast<cXmlResource*>(resources->CreateResource(
        cXmlResource::kTypeName, cMinigameLauncher::kLocationName, cResourceSource()));
    if (!scene || !script ||
        !script->GetDocument().Parse(cMinigameLauncher::MakeScript(key), "the stand-in script"))
    {
        delete scene;
        delete script;
        return false;
    }
    scene->Configure(templateText.GetRoot().GetFirstChild());
    group->Add(scene);
    group->Add(script);
    return true;
}
} // namespace

std::string cMinigameLauncher::ListKeys()
{
    std::string list;
    for (const std::string& key : cMinigameFactory::GetInstance()->GetKeys())
        list += (list.empty() ? "" : ", ") + key;
    return list;
}

std::string cMinigameLauncher::MakeScript(const std::string& key)
{
    return std::string("<script><state name=\"startup\"><state name=\"") + kPlayState +
           "\"/></state><state name=\"" + kPlayState + "\"><game><item name=\"" + key +
           "\"/><state result=\"win\" name=\"" + kWonState + "\"/><state name=\"" + kClosedState +
           "\"/></game></state><state name=\"" + kWonState + "\"/><state name=\"" + kClosedState +
           "\"/></script>";
}

cMinigameLauncher* cMinigameLauncher::Start(const std::string& key)
{
    // Only a registered key goes into the script: any other would open nothing and count as won.
    if (cMinigameFactory::GetInstance()->GetRegistry().FindIndex(key) < 0 || !AddStandInResources(key))
    {
        LOG_TELL(2, "no puzzle could be opened for \"%s\"; the keys are: %s", key.c_str(),
                 ListKeys().c_str());
        return nullptr;
    }
    cSceneManager* scene = cSceneManager::GetInstance();
    sGameState& game = sGameState::Get();
    if (!game.panelExists)
    {
        auto* panel = new cGamePanel(nullptr);
        cScopedLock lock(&scene->GetSceneLock());
        panel->GetLinks().SetParent(scene->GetRoot(), false);
        cLoadingForm::ConnectMinigameHost();
    }
    if (!game.specialEffect)
        CreateMinigameEffect();
    cProfileManager::GetInstance()->SetCheatMode(true);

    cMinigameBase* puzzle = nullptr;
    cLocationForm* location = BuildLocation(key, &puzzle);
    if (!location)
        return nullptr;
    cScopedLock lock(&scene->GetSceneLock());
    location->GetLinks().SetParent(scene->GetRoot(), false);
    auto* launcher = new cMinigameLauncher(key, scene->GetRoot());
    launcher->m_location = location;
    launcher->m_game = puzzle;
    location->Show();
    return launcher;
}

cLocationForm* cMinigameLauncher::BuildLocation(const std::string& key, cMinigameBase** puzzle)
{
    // The script makes the puzzle while it is read, as it does in a location built by the loader.
    auto* location = new cLocationForm(kLocationName, nullptr);
    *puzzle = dynamic_cast<cMinigameBase*>(location->GetLinks().FindChild(key));
    if (!*puzzle)
    {
        LOG_TELL(2, "no puzzle could be opened for \"%s\"; the keys are: %s", key.c_str(),
                 ListKeys().c_str());
        delete location;
        return nullptr;
    }
    return location;
}

void cMinigameLauncher::StartFreshPlay()
{
    cMinigameBase* puzzle = nullptr;
    cLocationForm* location = BuildLocation(m_key, &puzzle);
    // The old location (and its puzzle) is deleted by the root's next update; nothing here may
    // touch it after this.
    cSceneManager* scene = cSceneManager::GetInstance();
    cScopedLock lock(&scene->GetSceneLock());
    m_location->FlagForDeletion();
    m_location = nullptr;
    m_game = nullptr;
    m_wasOpen = false;
    if (!location)
        return;
    m_nextLocation = location;
    m_nextGame = puzzle;
    // Attached at the start of the next scene update, not in the middle of this one's walk.
    scene->QueueSetParent(
        location, scene->GetRoot(),
        cSceneEventHandler(MakeMemberDelegate(this, &cMinigameLauncher::OnFreshLocationAttached)));
}

void cMinigameLauncher::OnFreshLocationAttached(cSceneObject* location)
{
    if (location != m_nextLocation)
        return;
    m_location = m_nextLocation;
    m_game = m_nextGame;
    m_nextLocation = nullptr;
    m_nextGame = nullptr;
    m_location->Show();
}

cMinigameLauncher::cMinigameLauncher(const std::string& key, cSceneObject* parent)
    : cSceneObject("minigame_test", parent), m_key(key)
{
}

void cMinigameLauncher::Update(f32 dt)
{
    cSceneObject::Update(dt);
    if (!m_game || !m_location)
        return;
    const bool open = m_game->GetProperties().IsVisible();
    if (open && !m_wasOpen)
        ++m_openings;
    m_wasOpen = open;

    const std::string& state = m_location->GetCurrentStateName();
    if (state != kWonState && state != kClosedState)
        return;
    // The log says what standard output says, so that a designer reading either sees the same.
    const char* result = state == kWonState ? "win" : "(no result)";
    LOG_TEXT("Minigame '%s' closed: \"%s\"", m_key.c_str(), result);
    std::printf("%s\n", result);
    std::fflush(stdout);
    if (state == kWonState)
    {
        StartFreshPlay();
        return;
    }
    // Back to the puzzle, as a "state" command of the script would send it.
    m_location->SetCurrentState(kPlayState);
}
