#pragma once

#include "engine/scene/cSceneObject.h"

#include <string>

// The program's three dialogs, made once and reused for every question: an OK box, a Yes/No box
// and a one-line edit box. Callers never touch the dialog objects; they go through these
// functions. A show while that dialog is visible (its disappear included) is ignored.

// Makes each dialog not made yet and queues it under the camera object; any thread, any number
// of times.
void CreateDialogs();
// Deletes nothing: the scene owns the dialogs. Forgets them, for a scene torn down (tests).
void ForgetDialogs();

void ShowMessageBoxOk(const std::u16string& title, const std::u16string& text,
                      const cSceneEventHandler& onOk);
void ShowMessageBoxYesNo(const std::u16string& title, const std::u16string& text,
                         const cSceneEventHandler& onYes, const cSceneEventHandler& onNo);
// The accept flag and the ok button follow the initial text, without firing "on_edit".
void ShowEditBox(const std::u16string& title, const std::u16string& text, const std::string& entry,
                 const cSceneEventHandler& onAccept, const cSceneEventHandler& onCancel,
                 const cSceneEventHandler& onEdit);
// Hides each dialog that is made and visible.
void HideDialogs();
// Whether a dialog is on screen, its appear or disappear included.
bool IsAnyDialogVisible();

// The question a close of the window asks: the Yes/No box with "exit_title" and "quit_game", whose
// "Yes" ends the game wherever it was asked. It waits, as the saved files' notices do, until no
// dialog is on screen; an edit box that is up gives way to it and comes back as it was after "No".
// Asked again while it waits or shows, it is asked once.
void AskToQuit();
// The question waits for its turn, or an edit box waits to come back after it.
bool IsQuitQuestionPending();
// Once a frame, where the saved files' notices are shown: the question when its turn has come, or
// the edit box that gave way once the question has gone. Makes the dialogs when none were made.
void ShowPendingQuitQuestion();
// Forgets a question not shown yet (tests, a scene torn down).
void ForgetQuitQuestion();
void SetDialogsShowSound(const std::string& soundName);
// The edit box's entry trimmed at both ends, UTF-8; empty before CreateDialogs.
std::string GetEditBoxText();
// Removes every leading and trailing unit of value 32 or below.
void TrimSpaces(std::u16string& text);

class cMessageBoxOk;
class cMessageBoxYesNo;
class cEditBox;
// The dialogs once made (null before); for the game's wiring and for tests.
cMessageBoxOk* GetMessageBoxOk();
cMessageBoxYesNo* GetMessageBoxYesNo();
cEditBox* GetEditBox();

// The game reaches the dialogs through this stateless object.
class cMessageBoxes
{
public:
    void ShowOk(const std::u16string& title, const std::u16string& text, const cSceneEventHandler& onOk)
    {
        ShowMessageBoxOk(title, text, onOk);
    }
    void ShowYesNo(const std::u16string& title, const std::u16string& text, const cSceneEventHandler& onYes,
                   const cSceneEventHandler& onNo)
    {
        ShowMessageBoxYesNo(title, text, onYes, onNo);
    }
    void ShowEdit(const std::u16string& title, const std::u16string& text, const std::string& entry,
                  const cSceneEventHandler& onAccept, const cSceneEventHandler& onCancel,
                  const cSceneEventHandler& onEdit)
    {
        ShowEditBox(title, text, entry, onAccept, onCancel, onEdit);
    }
};
