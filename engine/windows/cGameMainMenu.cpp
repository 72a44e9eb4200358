/*
 * Builds the main menu and runs everything that leads from it: the name question, the start of a
 * game, the options and profile windows, quitting and the console line. The constructor builds the
 * children from a template, binds their clicks to the handlers here and queues the result under
 * the scene camera. Handlers mostly show a window or fire an event at once. Work that must wait is
 * left in a flag that Update polls each frame: m_askPending for the logo, m_nameWaiting for other
 * dialogs and m_startPending for the start clips. Where a page object holds the menu, showing and
 * hiding act on both.
 */
#include "engine/windows/cGameMainMenu.h"

#include "engine/core/TextUtils.h"
#include "engine/core/cLog.h"
#include "engine/core/cWin32Application.h"
#include "engine/input/cInputManager.h"
#include "engine/profiles/cProfile.h"
#include "engine/profiles/cProfileManager.h"
#include "engine/resources/cTextManager.h"
#include "engine/scene/cAnimationProxy.h"
#include "engine/scene/cMotionProxy.h"
#include "engine/scene/cSceneCamera.h"
#include "engine/scene/cSceneManager.h"
#include "engine/scene/cSceneResource.h"
#include "engine/sound/cSoundManager.h"
#include "engine/widgets/cSceneEditbox.h"
#include "engine/windows/MessageBoxes.h"
#include "engine/windows/cMessageBoxOk.h"
#include "engine/windows/cMessageBoxYesNo.h"
#include "engine/windows/cOptionsMenu.h"
#include "engine/windows/cProfileMenu.h"
#include "platform/KeyCodes.h"

namespace
{
const std::u16string& Text(const char* id)
{
    return cTextManager::GetInstance()->GetText(id);
}

constexpr i32 kPageSortKey = 60;
} // namespace

cGameMainMenu::cGameMainMenu(const std::string& pageTemplate) : cModalWindow("Main Menu", nullptr, false)
{
    for (const char* event : {"on_game", "on_options", "on_high_score", "on_help", "on_profile"})
        GetEventHandler(event);
    if (!pageTemplate.empty())
    {
        cResourceHandle<cSceneResource> page(pageTemplate);
        if (page && page->GetRoot())
        {
            m_page = new cSceneObject("disappear", nullptr);
            m_page->ApplyDesc(*page->GetRoot());
            // Set before the menu is hung in the page, so the key reaches the page's own objects
            // and leaves the menu's sort keys as they are.
            m_page->SetSortKeyRecursive(kPageSortKey);
            if (cSceneObject* target = m_page->GetLinks().FindByPath("rt/target"))
                GetLinks().SetParent(target, false);
            else
            {
                // Nothing to hang in: the menu goes under the camera on its own.
                LOG_ERROR(
                    "Main menu: the page template %s has no \"rt/target\"; the menu is shown without it",
                    pageTemplate.c_str());
                // With m_page null again, every later test of it takes the pageless way, and the
                // end of the constructor queues the menu itself.
                delete m_page;
                m_page = nullptr;
            }
        }
    }
    // The children must exist before the handlers below are bound, as these are looked up by path.
    // Without the template the window simply has no such children, and each binding is skipped.
    BuildFromTemplate("mainmenu");
    // cGameWindow takes a window out of kWorking once none of its clips play any more. Looping
    // "working" keeps that animation from running out, so the menu stays until it is hidden.
    GetAnimationProxy().SetAnimationLoop("working", true);
    m_options = new cOptionsMenu("options");
    // Its way back to the main menu leads here, where it would do nothing: the in-game options keep it.
    if (cSceneObject* back = m_options->GetLinks().FindByPath("window_options/to_main_menu"))
    {
        // The options window is in the scene already, which the main thread may be updating.
        cScopedLock lock(&cSceneManager::GetInstance()->GetSceneLock());
        back->GetProperties().SetVisible(false);
        back->GetProperties().SetEnabled(false);
    }
    // m_profileMenu stays null when the data has no such template. AskPlayerName then returns at
    // once, so the menu never asks for a name, and the other uses of the pointer test it first.
    if (cResourceManager::GetInstance()->HasResource<cSceneResource>("profile_menu"))
        m_profileMenu = new cProfileMenu();

    // The console line is a child of the menu and starts hidden; Update toggles it on F1. The
    // cheat word with one character before it takes 9 characters, within the "max_length" of 16.
    auto* console = new cSceneEditbox("console", this);
    console->GetProperties().SetVisible(false);
    console->GetProperties().SetFresh(false);
    console->GetProperties().SetProperty("max_length", "16");
    console->GetProperties().SetProperty("font_id", "0");
    console->SetEventHandler("on_enter",
                             cSceneEventHandler(MakeMemberDelegate(this, &cGameMainMenu::OnConsoleEnter)));
    m_console = console;

    // Pairs a child's name with the member function that its click calls.
    struct sBinding
    {
        const char* name;
        void (cGameMainMenu::*handler)(cSceneObject*);
    };
    // The same six buttons are bound twice, by bare name here and under "main_menu_back/" below,
    // so a template may use either layout or both. SetChildEventHandler passes over a path that
    // does not resolve. A new button needs a line in both tables.
    const sBinding direct[] = {{"start", &cGameMainMenu::OnStartClicked},
                               {"text_profile_select", &cGameMainMenu::OnProfileClicked},
                               {"options", &cGameMainMenu::OnOptionsClicked},
                               {"quit", &cGameMainMenu::OnQuit},
                               {"high_score", &cGameMainMenu::OnHighScoreClicked},
                               {"help", &cGameMainMenu::OnHelpClicked}};
    const sBinding twins[] = {{"start", &cGameMainMenu::OnStartClicked},
                              {"text_profile_select", &cGameMainMenu::OnProfileClicked},
                              {"options", &cGameMainMenu::OnOptionsClicked},
                              {"high_score", &cGameMainMenu::OnHighScoreClicked},
                              {"help", &cGameMainMenu::OnHelpClicked},
                              {"quit", &cGameMainMenu::OnQuit}};
    for (const sBinding& binding : direct)
        SetChildEventHandler(binding.name, "on_click",
                             cSceneEventHandler(MakeMemberDelegate(this, binding.handler)));
    for (const sBinding& binding : twins)
        SetChildEventHandler(std::string("main_menu_back/") + binding.name, "on_click",
                             cSceneEventHandler(MakeMemberDelegate(this, binding.handler)));

    m_welcomePrefix = Text("profile_welcome_0");
    m_welcomeSuffix = Text("profile_welcome_1");
    // Starts as true, so that unless the bound "logo_end" property changes it, Show enables the
    // menu and asks for the name straight away. The binding holds the address of the field, and
    // nothing else here writes it afterwards.
    m_logoDone = true;
    m_askPending = false;
    GetProperties().GetMap().BindBool("logo_end", &m_logoDone);

    cSceneManager* scene = cSceneManager::GetInstance();
    cScopedLock lock(&scene->GetSceneLock());
    // A menu hanging in its page goes into the scene with it.
    if (m_page)
        scene->QueueSetParent(m_page, scene->GetCamera(), cSceneEventHandler());
    else if (!GetParent())
        scene->QueueSetParent(this, scene->GetCamera(), cSceneEventHandler());
}

cGameMainMenu::~cGameMainMenu()
{
    m_startSound = {};
    m_music = {};
}

// Runs on every state change through EnterState. The buttons work only in kWorking and after the
// logo; entering kAppear or kDisappear switches them off. Show enables the menu again after its
// own call has come through here.
void cGameMainMenu::SetState(i32 state)
{
    GetProperties().SetEnabled(m_logoDone && state == kWorking);
    cModalWindow::SetState(state);
}

void cGameMainMenu::Show()
{
    GetMotionProxy().PlayMotion("start");
    GetAnimationProxy().PlayAnimation("start");
    if (m_page)
    {
        cSceneProperties& page = m_page->GetProperties();
        // Reads the old visibility, so it must stand before SetVisible(true). The page counts as
        // fresh only if it was hidden both by its own flag and in effect.
        page.SetFresh(!page.IsVisible() && !page.IsEffectiveVisible());
        page.SetVisible(true);
        // Started and stopped within the same call, so the page does not run its "disappear" while
        // the menu is shown. Hide starts both again, and IsDisappearFinished waits for them.
        m_page->GetMotionProxy().PlayMotion("disappear");
        m_page->GetAnimationProxy().PlayAnimation("disappear");
        m_page->GetMotionProxy().StopMotions();
        m_page->GetAnimationProxy().StopAnimations();
    }
    HideDialogs();
    cModalWindow::Show();
    // A start left over from an earlier showing must not fire "on_game" in this one.
    m_startPending = false;
    if (m_music && cSoundManager::IsAlive())
        cSoundManager::GetInstance()->PlayMusic(m_music);
    if (m_logoDone)
    {
        // Enabled during the appear, as the state table says the menu is at the end of its show.
        GetProperties().SetEnabled(true);
        AskPlayerName(nullptr);
    }
    else
    {
        // Update asks the question once m_logoDone turns true.
        m_askPending = true;
        GetProperties().SetEnabled(false);
    }
}

void cGameMainMenu::Hide()
{
    // Drops a question still waiting for another dialog, so that Update does not open the name box
    // over a hidden menu.
    m_nameWaiting = false;
    // The running clips are stopped before the base Hide, as entering kDisappear starts the
    // "disappear" clips, and a stop after that would cut them off. The page's own "disappear" is
    // started last for the same reason.
    cSceneObject* stopped = m_page ? m_page : this;
    stopped->GetMotionProxy().StopMotions();
    stopped->GetAnimationProxy().StopAnimations();
    cModalWindow::Hide();
    if (m_page)
    {
        m_page->GetMotionProxy().PlayMotion("disappear");
        m_page->GetAnimationProxy().PlayAnimation("disappear");
    }
}

// Polled each frame in kDisappear. The page comes first: while any clip of it plays, not just
// "disappear", the menu stays in this state. After that the page is hidden and the menu's own
// clips decide.
bool cGameMainMenu::IsDisappearFinished(f32 dt)
{
    if (m_page)
    {
        if (m_page->GetAnimationProxy().IsAnyAnimationPlaying() ||
            m_page->GetMotionProxy().IsAnyMotionPlaying())
            return false;
        m_page->GetProperties().SetVisible(false);
        m_page->GetProperties().SetFresh(false);
    }
    return cModalWindow::IsDisappearFinished(dt);
}

void cGameMainMenu::Update(f32 dt)
{
    cModalWindow::Update(dt);
    if (cInputManager::GetInstance()->GetRecord(cInputManager::kKeyboard).IsPressed(platform::KeyF1))
    {
        cSceneProperties& console = m_console->GetProperties();
        const bool shown = console.IsVisible();
        // Fresh is worked out from the visibility before the toggle. The text is emptied on
        // opening and on closing, so the line always opens blank.
        console.SetFresh(!shown && !console.IsEffectiveVisible());
        console.SetVisible(!shown);
        console.SetProperty("text", "");
    }
    if (m_askPending && m_logoDone && !GetProperties().IsEnabled())
    {
        m_askPending = false;
        // If the logo ends while the menu is still appearing, this leaves it disabled, and
        // SetState enables it on reaching kWorking.
        GetProperties().SetEnabled(GetState() == kWorking);
        AskPlayerName(nullptr);
    }
    // Tried again each frame until the other dialogs are gone; AskPlayerName then clears
    // m_nameWaiting itself.
    if (m_nameWaiting && !IsAnotherDialogPending())
        AskPlayerName(nullptr);
    // "on_game" waits until neither the motion nor the animation plays. With no "game_start" clip
    // at all, it fires on the first Update after the click. The flag is cleared before the event,
    // so it fires once for each start, and the return leaves the menu alone after the handlers
    // have run.
    if (m_startPending && !GetMotionProxy().IsPlayingMotion("game_start") &&
        !GetAnimationProxy().IsPlayingAnimation("game_start"))
    {
        GetProperties().SetEnabled(true);
        m_startPending = false;
        FireEvent("on_game");
        return;
    }
    UpdateWelcome();
}

// Writes the text only when the name has changed. With prefix "Hello,", name "Ann" and suffix "!",
// the line is "Hello, Ann!". m_shownName starts empty, so while there is no current player the
// text from the template stays.
void cGameMainMenu::UpdateWelcome()
{
    const std::u16string& name = cProfileManager::GetInstance()->GetCurrentProfileName();
    if (name == m_shownName)
        return;
    m_shownName = name;
    const std::string line = ToUtf8(m_welcomePrefix + u" " + name + m_welcomeSuffix);
    cSceneObject* welcome = GetLinks().FindChild("text_profile_welcome");
    if (!welcome)
        welcome = GetLinks().FindByPath("main_menu_back/text_profile_welcome");
    if (welcome)
        welcome->GetProperties().SetProperty("text", line);
}

void cGameMainMenu::CollectSounds(std::vector<cSoundResource*>& out) const
{
    cModalWindow::CollectSounds(out);
    // Either pointer may be null when no sound is set; CollectTreeSounds removes the nulls.
    out.push_back(m_music.Get());
    out.push_back(m_startSound.Get());
}

void cGameMainMenu::PrepareSounds()
{
    cModalWindow::PrepareSounds();
    // The two windows it opens hang elsewhere than under it.
    if (m_options)
        m_options->PrepareSounds();
    if (m_profileMenu)
        m_profileMenu->PrepareSounds();
}

void cGameMainMenu::SetWindowShowSound(const std::string& selector, const std::string& soundName)
{
    // The options window is always created by the constructor and needs no test, while the profile
    // menu may be null. An unknown selector changes nothing.
    if (selector.empty() || selector == "options")
        m_options->SetShowSound(soundName);
    if (m_profileMenu && (selector.empty() || selector == "profile"))
        m_profileMenu->SetShowSound(soundName);
}

void cGameMainMenu::SetMenuMusic(const std::string& soundName)
{
    m_music = FindSound(soundName);
}

void cGameMainMenu::SetStartSound(const std::string& soundName)
{
    m_startSound = FindSound(soundName);
}

// Only begins the start: "on_game" comes from Update when the clips are over. Disabling the menu
// first keeps a second click from starting it again.
void cGameMainMenu::OnStartClicked(cSceneObject*)
{
    GetProperties().SetEnabled(false);
    PlaySoundOnce(m_startSound);
    m_startPending = true;
    GetMotionProxy().PlayMotion("game_start");
    GetAnimationProxy().PlayAnimation("game_start");
}

void cGameMainMenu::OnOptionsClicked(cSceneObject*)
{
    m_options->MoveInParent(false);
    m_options->Show();
    FireEvent("on_options");
}

void cGameMainMenu::OnProfileClicked(cSceneObject*)
{
    // Without a profile menu in the data the buttons do nothing.
    if (!m_profileMenu)
        return;
    m_profileMenu->MoveInParent(false);
    m_profileMenu->Show();
    FireEvent("on_profile");
}

void cGameMainMenu::OnHighScoreClicked(cSceneObject*)
{
    FireEvent("on_high_score");
}

void cGameMainMenu::OnHelpClicked(cSceneObject*)
{
    FireEvent("on_help");
}

void cGameMainMenu::OnQuit(cSceneObject* sender)
{
    // The Yes answer comes back to this same method with no sender, which is what tells the two
    // steps apart. No has an empty handler, so the menu just stays.
    if (sender)
        ShowMessageBoxYesNo(Text("exit_title"), Text("quit_game"),
                            cSceneEventHandler(MakeMemberDelegate(this, &cGameMainMenu::OnQuit)),
                            cSceneEventHandler());
    else
        cWin32Application::GetInstance()->RequestQuit();
}

bool cGameMainMenu::IsAnotherDialogPending() const
{
    // A message about saved files that could not be read comes before the question, so that
    // what the player types goes to the one box on screen.
    const cMessageBoxOk* ok = GetMessageBoxOk();
    const cMessageBoxYesNo* yesNo = GetMessageBoxYesNo();
    return cProfile::HasUnreadableFiles() || IsQuitQuestionPending() ||
           (ok && ok->GetProperties().IsVisible()) || (yesNo && yesNo->GetProperties().IsVisible());
}

// Also the handler for No in OnNameCancelled. It asks only when there is a profile menu and no
// current player; if another dialog is in the way, it sets m_nameWaiting and leaves the retry to
// Update.
void cGameMainMenu::AskPlayerName(cSceneObject*)
{
    if (!m_profileMenu || !cProfileManager::GetInstance()->GetCurrentProfileName().empty())
        return;
    m_nameWaiting = IsAnotherDialogPending();
    if (m_nameWaiting)
        return;
    ShowEditBox(Text("enter_title"), Text("enter_your_name"), "",
                cSceneEventHandler(MakeMemberDelegate(this, &cGameMainMenu::OnNameAccepted)),
                cSceneEventHandler(MakeMemberDelegate(this, &cGameMainMenu::OnNameCancelled)),
                cSceneEventHandler());
}

void cGameMainMenu::OnNameAccepted(cSceneObject*)
{
    const std::u16string name = ToUtf16(GetEditBoxText());
    cProfileManager* profiles = cProfileManager::GetInstance();
    // An existing name is simply selected; an empty one is refused by the manager. A new one is
    // created current, so that the list is written (and flushed to disk) once, not twice.
    if (!profiles->CreateProfile(name, true))
        profiles->SelectProfile(name);
}

// Yes quits through OnQuit with a null sender, and No opens the name box again, so a player
// without a name either enters one or leaves.
void cGameMainMenu::OnNameCancelled(cSceneObject*)
{
    ShowMessageBoxYesNo(Text("exit_title"), Text("quit_game"),
                        cSceneEventHandler(MakeMemberDelegate(this, &cGameMainMenu::OnQuit)),
                        cSceneEventHandler(MakeMemberDelegate(this, &cGameMainMenu::AskPlayerName)));
}

bool cGameMainMenu::IsCheatWord(const std::u16string& typed)
{
    const std::u16string word = ToUtf16(kCheatWord);
    // "lanterns" and "xlanterns" match; "Lanterns" and "xxlanterns" do not, as case counts and
    // only one character is dropped. The empty test must come first, since substr(1) throws on an
    // empty string.
    return typed == word || (!typed.empty() && typed.substr(1) == word);
}

void cGameMainMenu::OnConsoleEnter(cSceneObject* field)
{
    const std::u16string typed = ToUtf16(m_console->GetProperties().GetProperty("text"));
    // Only for the log line, which leaves out the first character whether or not the word matched:
    // "lanterns" is logged as "anterns".
    const std::u16string rest = typed.empty() ? std::u16string() : typed.substr(1);
    if (IsCheatWord(typed))
    {
        cProfileManager::GetInstance()->SetCheatMode(true);
        cWin32Application::GetInstance()->SetTitle("Cheat mode");
    }
    // The log takes UTF-8, never a wide string.
    LOG_TEXT("Word: %s\n", ToUtf8(rest).c_str());
    (void)field;
    // Enter closes the line after any word; the old text is emptied at the next F1.
    m_console->GetProperties().SetVisible(false);
    m_console->GetProperties().SetFresh(false);
}
