#include "engine/windows/MessageBoxes.h"

#include "engine/core/TextUtils.h"
#include "engine/core/cLog.h"
#include "engine/core/cWin32Application.h"
#include "engine/resources/cTextManager.h"
#include "engine/scene/cSceneCamera.h"
#include "engine/scene/cSceneManager.h"
#include "engine/windows/cEditBox.h"
#include "engine/windows/cMessageBoxOk.h"
#include "engine/windows/cMessageBoxYesNo.h"

namespace
{
// Written under the scene lock once a dialog is whole; read by the main thread's passes, which
// hold that lock.
cMessageBoxOk* g_ok = nullptr;
cMessageBoxYesNo* g_yesNo = nullptr;
cEditBox* g_edit = nullptr;

template <class T> void Create(T*& pointer)
{
    cSceneManager* scene = cSceneManager::GetInstance();
    {
        cScopedLock lock(&scene->GetSceneLock());
        if (pointer)
            return;
    }
    T* dialog = new T();
    dialog->SetSortKeyRecursive(cDialogWindow::kSortKey);
    cScopedLock lock(&scene->GetSceneLock());
    pointer = dialog;
    scene->QueueSetParent(dialog, scene->GetCamera(), cSceneEventHandler());
}

// The dialog is ready for a show: made, not visible.
bool CanShow(cDialogWindow* dialog, const char* which)
{
    if (!dialog)
    {
        LOG_WARNING("The %s is shown before the dialogs are made", which);
        return false;
    }
    return !dialog->GetProperties().IsVisible();
}

void ShowLast(cDialogWindow* dialog)
{
    dialog->MoveInParent(false);
    dialog->Show();
}

// The close question: asked and waiting for its turn, or shown; the edit box it took down.
bool g_quitWaiting = false;
bool g_quitShown = false;
bool g_editGaveWay = false;

void OnQuitYes(cSceneObject*)
{
    g_quitShown = false;
    if (cWin32Application* application = cWin32Application::PeekInstance())
        application->RequestQuit();
}

void OnQuitNo(cSceneObject*)
{
    g_quitShown = false;
}

template <class T> T* Read(T* const& pointer)
{
    cScopedLock lock(&cSceneManager::GetInstance()->GetSceneLock());
    return pointer;
}
} // namespace

void CreateDialogs()
{
    Create(g_ok);
    Create(g_yesNo);
    Create(g_edit);
}

void ForgetDialogs()
{
    cScopedLock lock(&cSceneManager::GetInstance()->GetSceneLock());
    g_ok = nullptr;
    g_yesNo = nullptr;
    g_edit = nullptr;
    ForgetQuitQuestion();
}

cMessageBoxOk* GetMessageBoxOk()
{
    return Read(g_ok);
}

cMessageBoxYesNo* GetMessageBoxYesNo()
{
    return Read(g_yesNo);
}

cEditBox* GetEditBox()
{
    return Read(g_edit);
}

void ShowMessageBoxOk(const std::u16string& title, const std::u16string& text, const cSceneEventHandler& onOk)
{
    cMessageBoxOk* box = GetMessageBoxOk();
    if (!CanShow(box, "OK box"))
        return;
    box->SetTitle(ToUtf8(title));
    box->SetText(ToUtf8(text));
    box->SetEventHandler("on_ok", onOk);
    ShowLast(box);
}

void ShowMessageBoxYesNo(const std::u16string& title, const std::u16string& text,
                         const cSceneEventHandler& onYes, const cSceneEventHandler& onNo)
{
    cMessageBoxYesNo* box = GetMessageBoxYesNo();
    if (!CanShow(box, "Yes/No box"))
        return;
    box->SetTitle(ToUtf8(title));
    box->SetText(ToUtf8(text));
    box->SetEventHandler("on_yes", onYes);
    box->SetEventHandler("on_no", onNo);
    ShowLast(box);
}

void ShowEditBox(const std::u16string& title, const std::u16string& text, const std::string& entry,
                 const cSceneEventHandler& onAccept, const cSceneEventHandler& onCancel,
                 const cSceneEventHandler& onEdit)
{
    cEditBox* box = GetEditBox();
    if (!CanShow(box, "edit box"))
        return;
    box->SetTitle(ToUtf8(title));
    box->SetText(ToUtf8(text));
    // Setting the entry raises the field's change; the last caller's "on_edit" must not hear it.
    box->SetEventHandler("on_edit", cSceneEventHandler());
    box->SetEditText(entry);
    box->SetEventHandler("on_accept", onAccept);
    box->SetEventHandler("on_cancel", onCancel);
    box->SetEventHandler("on_edit", onEdit);
    // A stale flag from the last use would let an empty entry be accepted.
    box->UpdateAccept(false);
    ShowLast(box);
}

void HideDialogs()
{
    cDialogWindow* dialogs[3] = {GetMessageBoxOk(), GetMessageBoxYesNo(), GetEditBox()};
    for (cDialogWindow* dialog : dialogs)
        if (dialog && dialog->GetProperties().IsVisible())
            dialog->Hide();
}

bool IsAnyDialogVisible()
{
    cDialogWindow* dialogs[3] = {GetMessageBoxOk(), GetMessageBoxYesNo(), GetEditBox()};
    for (cDialogWindow* dialog : dialogs)
        if (dialog && dialog->GetProperties().IsVisible())
            return true;
    return false;
}

void AskToQuit()
{
    cMessageBoxYesNo* yesNo = GetMessageBoxYesNo();
    // The question on screen is the answer to this close too.
    if (g_quitShown && yesNo && yesNo->GetProperties().IsVisible())
        return;
    g_quitShown = false;
    g_quitWaiting = true;
}

bool IsQuitQuestionPending()
{
    return g_quitWaiting || g_editGaveWay;
}

void ShowPendingQuitQuestion()
{
    cMessageBoxYesNo* yesNo = GetMessageBoxYesNo();
    // Taken down unanswered (a window that hides the dialogs as it comes or goes): asked again.
    if (g_quitShown && (!yesNo || !yesNo->GetProperties().IsVisible()))
    {
        g_quitShown = false;
        g_quitWaiting = true;
    }
    if (!g_quitWaiting && !g_editGaveWay)
        return;
    cEditBox* edit = GetEditBox();
    if (!yesNo || !edit)
    {
        // A game started past the menu has made none: they are made now and come into the scene
        // with its next update.
        CreateDialogs();
        return;
    }
    if (!yesNo->GetParent() || !edit->GetParent())
        return;
    if (g_quitWaiting)
    {
        // A name being typed waits behind the question; any other dialog is answered first.
        if (edit->GetProperties().IsVisible() && edit->IsTakingInput() && !g_editGaveWay)
        {
            edit->Hide();
            g_editGaveWay = true;
        }
        if (IsAnyDialogVisible())
            return;
        g_quitWaiting = false;
        cTextManager* texts = cTextManager::GetInstance();
        ShowMessageBoxYesNo(texts->GetText("exit_title"), texts->GetText("quit_game"),
                            cSceneEventHandler(MakeFunctionDelegate(&OnQuitYes)),
                            cSceneEventHandler(MakeFunctionDelegate(&OnQuitNo)));
        g_quitShown = yesNo->GetProperties().IsVisible();
        return;
    }
    // The edit box comes back as it was, its entry and handlers kept, once the question has gone.
    if (IsAnyDialogVisible() ||
        (cWin32Application::PeekInstance() && cWin32Application::PeekInstance()->IsQuitRequested()))
        return;
    g_editGaveWay = false;
    ShowLast(edit);
}

void ForgetQuitQuestion()
{
    g_quitWaiting = false;
    g_quitShown = false;
    g_editGaveWay = false;
}

void SetDialogsShowSound(const std::string& soundName)
{
    cDialogWindow* dialogs[3] = {GetMessageBoxOk(), GetMessageBoxYesNo(), GetEditBox()};
    for (cDialogWindow* dialog : dialogs)
        if (dialog)
            dialog->SetShowSound(soundName);
}

std::string GetEditBoxText()
{
    cEditBox* box = GetEditBox();
    return box ? box->GetText() : std::string();
}

void TrimSpaces(std::u16string& text)
{
    size_t end = text.size();
    while (end > 0 && text[end - 1] <= 32)
        --end;
    size_t begin = 0;
    while (begin < end && text[begin] <= 32)
        ++begin;
    text = text.substr(begin, end - begin);
}
