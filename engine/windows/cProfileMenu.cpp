/*
 * Keeps the player lines in step with the profile manager and runs the dialogs that change the
 * list. Create, rename and delete each pass twice through one handler: the button's call opens a
 * dialog, and the dialog's answer comes back with a null sender to do the work. A refused name
 * leads through a message box back to the edit box with the typed text still in it. No list of
 * names is stored here; it is fetched again for each action, and Refresh redraws the lines after a
 * change.
 */
#include "engine/windows/cProfileMenu.h"

#include "engine/core/TextUtils.h"
#include "engine/core/cLog.h"
#include "engine/core/cWin32Application.h"
#include "engine/profiles/cProfileManager.h"
#include "engine/resources/cTextManager.h"
#include "engine/scene/cAnimationProxy.h"
#include "engine/scene/cSceneCamera.h"
#include "engine/scene/cSceneManager.h"
#include "engine/windows/MessageBoxes.h"
#include "engine/windows/cMessageBoxOk.h"

#include <algorithm>

namespace
{
const std::u16string& Text(const char* id)
{
    return cTextManager::GetInstance()->GetText(id);
}

// Returns a fresh list on every call, so a list taken before a change to the profiles does not
// show that change.
std::vector<std::u16string> Names()
{
    std::vector<std::u16string> names;
    cProfileManager::GetInstance()->GetProfileNames(names);
    return names;
}

void Quit(cSceneObject*)
{
    cWin32Application::GetInstance()->RequestQuit();
}
} // namespace

cProfileMenu::cProfileMenu() : cModalWindow("Profile Menu", nullptr, false)
{
    GetEventHandler("on_back");
    GetEventHandler("on_create_new");
    BuildFromTemplate("profile_menu");
    GetAnimationProxy().SetAnimationLoop("working", true);
    // The position in m_lines is also the position in the name list, so the order of collection
    // matters. Without "window_users" the vector stays empty, and the loops over it do nothing.
    if (cSceneObject* users = GetLinks().FindChild("window_users"))
        users->GetLinks().CollectNumbered(m_lines, "user_text_", 0);
    else
        LOG_WARNING("The profile menu has no \"window_users\": it shows no players");
    for (cSceneObject* line : m_lines)
        line->SetEventHandler("on_click",
                              cSceneEventHandler(MakeMemberDelegate(this, &cProfileMenu::OnUserClicked)));
    SetChildEventHandler("window_users/create", "on_click",
                         cSceneEventHandler(MakeMemberDelegate(this, &cProfileMenu::OnCreate)));
    SetChildEventHandler("window_users/rename", "on_click",
                         cSceneEventHandler(MakeMemberDelegate(this, &cProfileMenu::OnRename)));
    SetChildEventHandler("window_users/delete", "on_click",
                         cSceneEventHandler(MakeMemberDelegate(this, &cProfileMenu::OnDelete)));
    SetChildEventHandler("window_users/ok", "on_click",
                         cSceneEventHandler(MakeMemberDelegate(this, &cProfileMenu::OnOkClicked)));
    // As the window was built without a parent, it is queued to go under the camera, with the
    // scene lock held for the request.
    cSceneManager* scene = cSceneManager::GetInstance();
    cScopedLock lock(&scene->GetSceneLock());
    scene->QueueSetParent(this, scene->GetCamera(), cSceneEventHandler());
}

void cProfileMenu::Show()
{
    cModalWindow::Show();
    Refresh();
}

void cProfileMenu::Refresh()
{
    const std::vector<std::u16string> names = Names();
    const std::u16string& current = cProfileManager::GetInstance()->GetCurrentProfileName();
    // The index outlives the first loop, so the second clears exactly the lines left over: with
    // two names and five lines, 0 and 1 are filled and 2 to 4 emptied. Names beyond the last line
    // are not shown.
    size_t i = 0;
    for (; i < names.size() && i < m_lines.size(); ++i)
    {
        m_lines[i]->GetProperties().SetProperty("text", ToUtf8(names[i]));
        if (names[i] == current)
            m_lines[i]->GetProperties().SetProperty("checked", "true");
    }
    for (; i < m_lines.size(); ++i)
        m_lines[i]->GetProperties().SetProperty("text", "");
    // With five lines, four names leave create enabled and five disable it, so that a new player
    // always has a line to appear on.
    if (cSceneObject* create = GetLinks().FindByPath("window_users/create"))
        create->GetProperties().SetEnabled(names.size() < m_lines.size());
}

void cProfileMenu::OnUserClicked(cSceneObject* line)
{
    // An unknown object gives the end iterator, whose index equals the line count; the check below
    // rejects it before the index is used.
    const auto it = std::find(m_lines.begin(), m_lines.end(), line);
    const std::vector<std::u16string> names = Names();
    const size_t index = size_t(it - m_lines.begin());
    // A line without a profile, or no line at all, selects nothing.
    if (it == m_lines.end() || index >= names.size())
        return;
    cProfileManager::GetInstance()->SelectProfile(names[index]);
    Refresh();
}

void cProfileMenu::OnOkClicked(cSceneObject*)
{
    Hide();
    FireEvent("on_back");
}

void cProfileMenu::AskName(const std::string& entry)
{
    // Accepting calls OnCreate with a null sender, which is what makes it create instead of asking
    // again. Cancelling needs a handler of its own because there may be no player yet.
    ShowEditBox(Text("enter_title"), Text("enter_your_name"), entry,
                cSceneEventHandler(MakeMemberDelegate(this, &cProfileMenu::OnCreate)),
                cSceneEventHandler(MakeMemberDelegate(this, &cProfileMenu::OnNameCancelled)),
                cSceneEventHandler());
}

void cProfileMenu::AskRename(const std::string& entry)
{
    // Cancelling a rename needs no handler: the current player simply keeps the old name.
    ShowEditBox(Text("enter_title"), Text("enter_your_name"), entry,
                cSceneEventHandler(MakeMemberDelegate(this, &cProfileMenu::OnRename)), cSceneEventHandler(),
                cSceneEventHandler());
}

void cProfileMenu::ShowConflict(void (cProfileMenu::*again)(cSceneObject*))
{
    // The given member runs once the box is answered and reopens the matching edit box, so create
    // and rename share this message.
    ShowMessageBoxOk(Text("name_conflict_title"), Text("name_conflict_text"),
                     cSceneEventHandler(MakeMemberDelegate(this, again)));
}

void cProfileMenu::ShowFailure(const std::u16string& what, const std::string& error)
{
    LOG_TEXT("Told the player: %s: %s.", ToUtf8(what).c_str(), error.c_str());
    // The file on a line of its own, shortened to fit, then why; the log has the whole path.
    std::u16string text = what + u":\n";
    // For "saves/list.dat: disk full" the colon is at 14 and the slash at 5, giving "list.dat" and
    // "disk full". The slash is searched backwards from the colon, so one inside the reason is not
    // taken. An error without that shape is shown whole.
    const size_t colon = error.find(": ");
    const size_t slash = colon == std::string::npos ? std::string::npos : error.rfind('/', colon);
    cMessageBoxOk* box = GetMessageBoxOk();
    if (box && slash != std::string::npos)
        text += box->FitLine(u"", ToUtf16(error.substr(slash + 1, colon - slash - 1)), u":",
                             cDialogWindow::eShorten::Middle) +
                u"\n" + ToUtf16(error.substr(colon + 2)) + u".";
    else
        text += ToUtf16(error) + u".";
    ShowMessageBoxOk(u"Player list", text, cSceneEventHandler());
}

void cProfileMenu::OnCreate(cSceneObject* sender)
{
    // The menu passes itself as sender to open the dialog after the last player is deleted, so the
    // sender is only tested for null, never used as a button.
    if (sender)
    {
        AskName("");
        return;
    }
    const std::u16string name = ToUtf16(GetEditBoxText());
    cProfileManager* profiles = cProfileManager::GetInstance();
    if (profiles->CreateProfile(name, true))
    {
        Refresh();
        FireEvent("on_create_new");
    }
    else
        ShowConflict(&cProfileMenu::AskNameAgain);
}

void cProfileMenu::AskNameAgain(cSceneObject*)
{
    AskName(GetEditBoxText());
}

void cProfileMenu::OnNameCancelled(cSceneObject*)
{
    // With a player left, cancelling just closes the dialog. With none the game has nobody to play
    // as, so the choice is to quit or return to the name entry.
    if (!Names().empty())
        return;
    ShowMessageBoxYesNo(Text("exit_title"), Text("quit_game"),
                        cSceneEventHandler(MakeFunctionDelegate(&Quit)),
                        cSceneEventHandler(MakeMemberDelegate(this, &cProfileMenu::AskNameAgain)));
}

void cProfileMenu::OnRename(cSceneObject* sender)
{
    cProfileManager* profiles = cProfileManager::GetInstance();
    // A copy, because the manager's own current name may change during the rename while the old
    // one is still needed for the failure text.
    const std::u16string current = profiles->GetCurrentProfileName();
    if (sender)
    {
        AskRename(ToUtf8(current));
        return;
    }
    const std::u16string name = ToUtf16(GetEditBoxText());
    // An unchanged name is no change at all; passed on, it could be reported as a conflict with
    // itself.
    if (name == current)
        return;
    if (profiles->RenameProfile(current, name))
    {
        // Selected before Refresh, which checks the line whose name equals the current one.
        profiles->SelectProfile(name);
        Refresh();
    }
    else if (!profiles->GetLastChangeError().empty())
        // Another name would fail the same way: what failed is said instead.
        ShowFailure(u"«" + current + u"» could not be renamed to «" + name + u"»",
                    profiles->GetLastChangeError());
    else
        ShowConflict(&cProfileMenu::AskRenameAgain);
}

void cProfileMenu::AskRenameAgain(cSceneObject*)
{
    AskRename(GetEditBoxText());
}

void cProfileMenu::OnDelete(cSceneObject* sender)
{
    cProfileManager* profiles = cProfileManager::GetInstance();
    const std::u16string current = profiles->GetCurrentProfileName();
    std::vector<std::u16string> names = Names();
    const auto it = std::find(names.begin(), names.end(), current);
    // Nothing to delete without a current profile.
    if (current.empty() || it == names.end())
        return;
    // The checks above run on both passes, so the answer acts on the profile that is current when
    // it arrives.
    if (sender)
    {
        ShowMessageBoxYesNo(Text("delete_profile_title"),
                            Text("delete_profile_text_0") + current + Text("delete_profile_text_1"),
                            cSceneEventHandler(MakeMemberDelegate(this, &cProfileMenu::OnDelete)),
                            cSceneEventHandler());
        return;
    }
    // The selection stays on the same line, or moves to the new last one; it is made current in
    // the list's one write of the delete, so no kill leaves the list without a current player.
    const size_t index = size_t(it - names.begin());
    // The index had to be taken first, as erasing invalidates the iterator.
    names.erase(it);
    // Of A, B and C, deleting B (index 1) picks C, which moves up to that line; deleting C (index
    // 2) is clamped to 1 and picks B. Deleting the only player gives an empty name.
    const std::u16string next = names.empty() ? std::u16string() : names[std::min(index, names.size() - 1)];
    if (!profiles->DeleteProfile(current, next))
    {
        // The player stays, with its saved game; the player is told why.
        ShowFailure(u"«" + current + u"» could not be deleted", profiles->GetLastChangeError());
        Refresh();
        return;
    }
    // A non-null sender makes OnCreate ask for a name instead of reading the edit box, so deleting
    // the last player leads straight to making a new one.
    if (Names().empty())
        OnCreate(this);
    Refresh();
}
