#include "game/location/cLoadingForm.h"

#include "engine/core/cLog.h"
#include "engine/core/cScopedLock.h"
#include "engine/core/cWin32Application.h"
#include "engine/graphics/cTextureResource.h"
#include "engine/math/Random.h"
#include "engine/resources/cResourceHandle.h"
#include "engine/resources/cTextManager.h"
#include "engine/scene/cAnimationProxy.h"
#include "engine/scene/cMotionProxy.h"
#include "engine/scene/cSceneCamera.h"
#include "engine/scene/cSceneManager.h"
#include "engine/scene/cSceneResource.h"
#include "engine/windows/MessageBoxes.h"
#include "engine/windows/cGameMainMenu.h"
#include "engine/windows/cLogoWindow.h"
#include "engine/windows/cOptionsMenu.h"
#include "engine/windows/cProfileMenu.h"
#include "game/cGameProgress.h"
#include "game/location/cLocationLoader.h"
#include "game/minigames/MinigameEffect.h"
#include "game/minigames/sMinigameHost.h"
#include "game/panel/cGamePanel.h"
#include "game/sGameState.h"
#include "game/story/cDialogManager.h"
#include "game/story/cHelpManager.h"
#include "game/story/cMapForm.h"
#include "game/story/cMovieForm.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace
{
// Above the page the main menu hangs in (60), below the dialogs (100).
constexpr i32 kWindowSortKey = 70;
// The map's page turns over the locations and the panel.
constexpr i32 kMapLayerSortKey = 50;

// A page-turn layer whose template is missing still gets its "rt/target": the windows built
// into it stay owned by the layer, and the locations find their place.
void EnsureTarget(cGameWindow* layer)
{
    if (layer->GetLinks().FindByPath("rt/target"))
        return;
    LOG_ERROR("loading: the layer \"%s\" has no \"rt/target\" (no \"page_rotate\"?); an empty one is made",
              layer->GetName().c_str());
    cSceneObject* rt = layer->GetLinks().FindChild("rt");
    new cSceneObject("target", rt ? rt : new cSceneObject("rt", layer));
}

cGameWindow* MakePageLayer(const char* name)
{
    auto* layer = new cGameWindow(name, nullptr, false);
    layer->BuildFromTemplate("page_rotate");
    EnsureTarget(layer);
    layer->SetHideSound("journal_page");
    return layer;
}

cGamePanel* Panel()
{
    return dynamic_cast<cGamePanel*>(sGameState::Get().gamePanel);
}

cDialogManager* Dialogs()
{
    return dynamic_cast<cDialogManager*>(sGameState::Get().dialogManager);
}
} // namespace

cLoadingForm::cLoadingForm() : cGameWindow("loading", nullptr, true)
{
    BuildFromTemplate("game_loading");
    // Built back to front: each logo shows the window after it when it starts to go.
    const bool splash = cResourceManager::GetInstance()->HasResource<cTextureResource>("splash");
    cScopedLock lock(&cSceneManager::GetInstance()->GetSceneLock());
    m_logos[0] = new cLogoWindow("corlins_logo", this);
    m_logos[1] = new cLogoWindow(splash ? "brenok_logo_splash" : "brenok_logo", m_logos[0]);
    if (splash)
        m_logos[2] = new cLogoWindow("portal_logo", m_logos[1]);
    // The scene may delete the logos first at exit (they were made after this form).
    for (cGameWindow* logo : m_logos)
    {
        if (logo)
            logo->SetEventHandler("on_delete",
                                  cSceneEventHandler(MakeMemberDelegate(this, &cLoadingForm::OnLogoDeleted)));
    }
    (splash ? m_logos[2] : m_logos[1])->Show();
}

cLoadingForm::~cLoadingForm()
{
    Stop();
    for (cGameWindow*& logo : m_logos)
    {
        if (logo)
        {
            logo->SetEventHandler("on_delete", cSceneEventHandler());
            logo->FlagForDeletion();
            logo = nullptr;
        }
    }
    // The question on closing outlives this form; only the handler bound to it goes.
    if (!m_done)
    {
        if (cWin32Application* application = cWin32Application::PeekInstance())
            application->SetCloseHandler(cWin32Application::cActivationDelegate());
    }
}

int cLoadingForm::GetLogoCount() const
{
    return int(
        std::count_if(std::begin(m_logos), std::end(m_logos), [](cGameWindow* w) { return w != nullptr; }));
}

void cLoadingForm::DrawLogosOffScreen() const
{
    cSceneManager* scene = cSceneManager::PeekInstance();
    if (!scene)
        return;
    // Drawing ahead of time leaves this thread's random sequence as it was, so replays repeat.
    const sRandomState random = SaveRandom();
    for (cGameWindow* logo : m_logos)
    {
        if (logo)
            scene->DrawOffScreen(logo);
    }
    RestoreRandom(random);
}

void cLoadingForm::OnLogoDeleted(cSceneObject* logo)
{
    for (cGameWindow*& slot : m_logos)
    {
        if (slot == logo)
            slot = nullptr;
    }
}

void cLoadingForm::Show()
{
    if (cWin32Application* application = cWin32Application::PeekInstance())
        application->SetCloseHandler(cWin32Application::cActivationDelegate(
            MakeMemberDelegate(this, &cLoadingForm::OnCloseWhileLoading)));
    m_progress = 0.0f;
    m_shown = 0.0f;
    m_done = false;
    GetMotionProxy().PlayMotion("loading");
    GetAnimationProxy().PlayAnimation("loading");
    GetMotionProxy().StopMotions();
    GetAnimationProxy().StopAnimations();
    cGameWindow::Show();
    if (!m_workerBusy.exchange(true))
        cThread::Start();
    m_length = GetMotionProxy().GetMotionLength("loading");
}

void cLoadingForm::Update(f32 dt)
{
    cGameWindow::Update(dt);
    m_shown = std::clamp(m_shown + dt, 0.0f, GetProgress() * m_length);
    GetMotionProxy().SetMotionTime("loading", m_shown);
    GetAnimationProxy().SetAnimationPhaseOf("loading", m_length > 0.0f ? m_shown / m_length : 0.0f);
    if (m_done && std::fabs(m_shown - m_length) < 0.001f && GetState() == kWorking)
        Hide();
}

bool cLoadingForm::IsWorkingFinished(f32)
{
    // Never by a clip of the template: only the bar at its end with the windows in closes it.
    return false;
}

void cLoadingForm::EnterState(i32 state)
{
    cGameWindow::EnterState(state);
    if (state == kDisappear)
    {
        if (cGameMainMenu* menu = GetMainMenu())
        {
            menu->Show();
            menu->GetMotionProxy().PlayMotion("working");
            menu->GetAnimationProxy().PlayAnimation("working");
            menu->GetMotionProxy().PlayMotion("appear");
            menu->GetAnimationProxy().PlayAnimation("appear");
        }
    }
    else if (state == kClosed)
    {
        FlagForDeletion();
    }
}

void cLoadingForm::DiscardUnsent(cGameWindow* effect, cGameWindow* mapLayer, cGameMainMenu* menu,
                                 cSceneObject* appear)
{
    cScopedLock lock(&cSceneManager::GetInstance()->GetSceneLock());
    sGameState& game = sGameState::Get();
    if (game.effectLayer == effect)
        game.effectLayer = nullptr;
    if (game.mainMenu == menu)
        game.mainMenu = nullptr;
    cLocationLoader::SetTransitionWindow(nullptr);
    sMinigameHost::Get() = {};
    m_menu = nullptr;
    delete appear;
    delete menu;
    // The panel, the dialogue, help and map windows go with their layers and clear their own
    // game-wide pointers.
    delete mapLayer;
    delete effect;
}

bool cLoadingForm::BuildStoryWindows(cGameWindow* effect, cGameWindow*& mapLayer)
{
    const auto stopped = [&]
    {
        if (!IsStopWanted())
            return false;
        DiscardUnsent(effect, mapLayer, nullptr, nullptr);
        return true;
    };
    m_progress = 0.2f;
    new cGamePanel(effect);
    if (stopped())
        return false;
    m_progress = 0.3f;
    new cDialogManager(effect);
    if (stopped())
        return false;
    m_progress = 0.4f;
    mapLayer = MakePageLayer("map_effect");
    auto* map = new cMapForm(mapLayer);
    mapLayer->SetSortKeyRecursive(kMapLayerSortKey);
    if (stopped())
        return false;
    m_progress = 0.5f;
    new cHelpManager(effect);
    if (stopped())
        return false;
    m_progress = 0.6f;
    if (!sGameState::Get().specialEffect)
        CreateMinigameEffect();
    if (stopped())
        return false;
    m_progress = 0.7f;
    cScopedLock lock(&cSceneManager::GetInstance()->GetSceneLock());
    // A map without its close button could never hand over to the next location: without
    // one each new location shows as soon as it is in.
    if (map->GetLinks().FindChild("close"))
        cLocationLoader::SetTransitionWindow(map);
    else
        LOG_ERROR("loading: the map has no \"close\" (no \"diary\"?); locations show without it");
    ConnectMinigameHost();
    return true;
}

void cLoadingForm::ConnectMinigameHost()
{
    sMinigameHost& host = sMinigameHost::Get();
    host.setHintAllowed = [](bool allowed)
    {
        if (cGamePanel* panel = Panel())
            panel->SetHintAllowed(allowed);
    };
    host.isCursorOverHintButton = []
    {
        cGamePanel* panel = Panel();
        return panel && panel->IsCursorOverHintButton();
    };
    host.isObjectivesVisible = []
    {
        cGamePanel* panel = Panel();
        return panel && panel->IsObjectivesVisible();
    };
    host.setTooltip = [](const std::u16string& text)
    {
        if (cGamePanel* panel = Panel())
            panel->SetTooltip(text);
    };
    host.isDialogBusy = []
    {
        cDialogManager* dialogs = Dialogs();
        return dialogs && dialogs->IsBusy();
    };
    host.startDialog = [](const std::string& group, const std::string& dialog)
    {
        if (cDialogManager* dialogs = Dialogs())
            dialogs->StartDialog(group, dialog);
    };
}

bool cLoadingForm::Step()
{
    struct sEnd
    {
        std::atomic<bool>& busy;
        ~sEnd() { busy.store(false, std::memory_order_release); }
    } end{m_workerBusy};
    CreateDialogs();
    SetDialogsShowSound("menu_appear");
    if (IsStopWanted())
        return false;

    m_progress = 0.1f;
    auto* effect = new cGameWindow("effect", nullptr, false);
    effect->BuildFromTemplate("page_rotate");
    EnsureTarget(effect);
    effect->SetHideSound("journal_page");
    if (IsStopWanted())
    {
        DiscardUnsent(effect, nullptr, nullptr, nullptr);
        return false;
    }
    cGameWindow* mapLayer = nullptr;
    if (!BuildStoryWindows(effect, mapLayer))
        return false;

    m_progress = 0.8f;
    auto* menu = new cGameMainMenu("page_rotate");
    cSceneObject* appear = nullptr;
    {
        cScopedLock lock(&cSceneManager::GetInstance()->GetSceneLock());
        sGameState& game = sGameState::Get();
        game.mainMenu = menu;
        game.effectLayer = effect;
        if (cSceneObject* start = menu->GetLinks().FindByPath("main_menu_back/start"))
            start->GetProperties().SetProperty("click_snd", "");
        menu->SetHideSound("journal_page");
        menu->SetMenuMusic("track00menu");
        menu->SetStartSound("game_start");
        menu->SetEventHandler("on_game", GetEventHandler("on_game"));
        // Without a "credits" movie the button keeps the menu's own action.
        if (cResourceManager::GetInstance()->HasResource<cSceneResource>("credits"))
            menu->SetChildEventHandler("main_menu_back/text_profile_select", "on_click",
                                       cSceneEventHandler(MakeFunctionDelegate(&cLoadingForm::ShowCredits)));
        menu->SetEventHandler("on_options",
                              cSceneEventHandler(MakeFunctionDelegate(&cLoadingForm::OnOptionsOpened)));
        menu->GetOptionsMenu()->SetEventHandler(
            "close", cSceneEventHandler(MakeFunctionDelegate(&cLoadingForm::OnOptionsClosed)));
        menu->SetWindowShowSound("", "menu_appear");
        menu->SetShowSound("mainmenuappear");
        // The menu hangs in its page, drawn over the content; the windows it opens come over it.
        menu->GetOptionsMenu()->SetSortKeyRecursive(kWindowSortKey);
        if (cSceneObject* profiles = menu->GetProfileMenu())
            profiles->SetSortKeyRecursive(kWindowSortKey);
    }
    appear = new cSceneObject("appear", nullptr);
    if (cResourceHandle<cSceneResource> resource("main_menu_appear"); resource && resource->GetRoot())
        appear->ApplyDesc(*resource->GetRoot());
    m_menu.store(menu, std::memory_order_release);
    if (IsStopWanted())
    {
        DiscardUnsent(effect, mapLayer, menu, appear);
        return false;
    }

    // The sounds that start as the bar makes way for the menu (this screen's, the menu's, its
    // music's) are decoded here, not all in the frame the menu appears.
    PrepareSounds();
    for (cGameWindow* window : {static_cast<cGameWindow*>(menu), effect, mapLayer})
        if (window)
            window->PrepareSounds();

    // The menu with its windows and the layers are drawn once off screen while the bar shows, so
    // that their drawing states meet the driver now rather than in the menu's first frames.
    for (cSceneObject* root : {static_cast<cSceneObject*>(menu), appear, static_cast<cSceneObject*>(effect),
                               static_cast<cSceneObject*>(mapLayer)})
        cLocationLoader::WaitUntilDrawnOffScreen(
            root, false,
            [](const void* self) { return static_cast<const cLoadingForm*>(self)->IsStopWanted(); }, this);
    if (IsStopWanted())
    {
        DiscardUnsent(effect, mapLayer, menu, appear);
        return false;
    }

    m_progress = 1.0f;
    cSceneManager* scene = cSceneManager::GetInstance();
    cScopedLock lock(&scene->GetSceneLock());
    // The menu queued itself (with its page) when it was made.
    scene->QueueSetParent(appear, menu, cSceneEventHandler());
    scene->QueueSetParent(mapLayer, scene->GetCamera(), cSceneEventHandler());
    scene->QueueSetParent(effect, scene->GetCamera(),
                          cSceneEventHandler(MakeMemberDelegate(this, &cLoadingForm::OnLayersInserted)));
    return false;
}

void cLoadingForm::OnLayersInserted(cSceneObject*)
{
    m_done = true;
    if (cWin32Application* application = cWin32Application::PeekInstance())
        application->SetCloseHandler(
            cWin32Application::cActivationDelegate(MakeFunctionDelegate(&cLoadingForm::OnCloseAfterLoading)));
}

void cLoadingForm::ShowCredits(cSceneObject*)
{
    sGameState& game = sGameState::Get();
    if (!game.creditsWindow)
        game.creditsWindow = new cMovieForm("credits", nullptr);
    if (auto* credits = dynamic_cast<cGameWindow*>(game.creditsWindow))
    {
        credits->Show();
        credits->GetProperties().SetProperty("notclicked", "false");
    }
}

void cLoadingForm::OnOptionsOpened(cSceneObject*)
{
    if (cSceneObject* menu = sGameState::Get().mainMenu)
    {
        menu->GetMotionProxy().PlayMotion("fade_out");
        menu->GetAnimationProxy().PlayAnimation("fade_out");
    }
}

void cLoadingForm::OnOptionsClosed(cSceneObject*)
{
    if (cSceneObject* menu = sGameState::Get().mainMenu)
    {
        menu->GetMotionProxy().PlayMotion("fade_in");
        menu->GetAnimationProxy().PlayAnimation("fade_in");
    }
}

void cLoadingForm::OnCloseWhileLoading(bool)
{
    // The worker is stopped by the destructor; the scene goes with the quit.
    if (cWin32Application* application = cWin32Application::PeekInstance())
        application->RequestQuit();
}

void cLoadingForm::OnCloseAfterLoading(bool)
{
    // Asked once the bar has made way for the menu, whose show would take an earlier question down.
    AskToQuit();
}

std::string cLoadingForm::GetFirstLocationName()
{
    cGameProgress* progress = cGameProgress::GetCurrent();
    std::string name = progress ? progress->currentLocation : std::string();
    if (name.empty())
    {
        // Read-only: an installed game may not write its own folder.
        std::ifstream file("startup.txt", std::ios::binary);
        if (file)
        {
            name.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
            name = name.substr(0, name.find('\0'));
        }
    }
    return name.empty() ? std::string("location1") : name;
}

void cLoadingForm::StartFirstLocation(cSceneObject*)
{
    if (sGameState::Get().loading)
    {
        KV2_LOG(2, "The game is not started again: a location is loading.\n");
        return;
    }
    cGameProgress* progress = cGameProgress::GetCurrent();
    if (progress && progress->restart)
        progress->Reset();
    cLocationLoader::Start(GetFirstLocationName(), true);
    if (cGameWindow* menu = dynamic_cast<cGameWindow*>(sGameState::Get().mainMenu))
        menu->Hide();
}
