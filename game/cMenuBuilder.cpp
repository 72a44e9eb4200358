#include "game/cMenuBuilder.h"

#include "engine/scene/cAnimationProxy.h"
#include "engine/scene/cMotionProxy.h"
#include "engine/scene/cSceneManager.h"
#include "engine/windows/MessageBoxes.h"
#include "engine/windows/cGameMainMenu.h"
#include "engine/windows/cOptionsMenu.h"
#include "engine/windows/cProfileMenu.h"

namespace
{
// Above the page the main menu hangs in (60), below the dialogs (100).
constexpr i32 kWindowSortKey = 70;
} // namespace

cMenuBuilder::cMenuBuilder(const cSceneEventHandler& onGame) : m_onGame(onGame) {}

cMenuBuilder::~cMenuBuilder()
{
    Stop();
}

bool cMenuBuilder::Step()
{
    CreateDialogs();
    SetDialogsShowSound("menu_appear");
    if (IsStopRequested())
        return false;
    auto* menu = new cGameMainMenu("page_rotate");
    // The menu may already be in the scene, hidden; its wiring changes under the scene lock.
    cScopedLock lock(&cSceneManager::GetInstance()->GetSceneLock());
    if (cSceneObject* start = menu->GetLinks().FindByPath("main_menu_back/start"))
        start->GetProperties().SetProperty("click_snd", "");
    menu->SetHideSound("journal_page");
    menu->SetMenuMusic("track00menu");
    menu->SetStartSound("game_start");
    menu->SetEventHandler("on_game", m_onGame);
    menu->SetEventHandler("on_options",
                          cSceneEventHandler(MakeMemberDelegate(this, &cMenuBuilder::OnOptionsOpened)));
    menu->GetOptionsMenu()->SetEventHandler(
        "close", cSceneEventHandler(MakeMemberDelegate(this, &cMenuBuilder::OnOptionsClosed)));
    menu->SetWindowShowSound("", "menu_appear");
    menu->SetShowSound("mainmenuappear");
    // The menu hangs in its page, drawn over the content; the windows it opens come over it.
    menu->GetOptionsMenu()->SetSortKeyRecursive(kWindowSortKey);
    if (cSceneObject* profiles = menu->GetProfileMenu())
        profiles->SetSortKeyRecursive(kWindowSortKey);
    m_menu.store(menu, std::memory_order_release);
    return false;
}

void cMenuBuilder::OnOptionsOpened(cSceneObject*)
{
    if (cGameMainMenu* menu = GetMenu())
    {
        menu->GetMotionProxy().PlayMotion("fade_out");
        menu->GetAnimationProxy().PlayAnimation("fade_out");
    }
}

void cMenuBuilder::OnOptionsClosed(cSceneObject*)
{
    if (cGameMainMenu* menu = GetMenu())
    {
        menu->GetMotionProxy().PlayMotion("fade_in");
        menu->GetAnimationProxy().PlayAnimation("fade_in");
    }
}
