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
