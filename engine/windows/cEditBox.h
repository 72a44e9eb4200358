#pragma once

#include "engine/windows/cDialogWindow.h"

#include <string>

// The one-line text-entry dialog: "ok" fires "on_accept" (only while the trimmed entry is not
// empty), "cancel" and Escape fire "on_cancel", every edit fires "on_edit".
class cEditBox : public cDialogWindow
{
public:
    cEditBox();

    // Enter accepts the entry with the letters typed in the same frame before it. The first frame
    // of each showing whose input reaches the entry field logs "Name box takes keys": a player's
    // keys count from then on (the box asks for names only), and a test types after that line.
    bool HandleInput() override;
    void Show() override;

    // The entry field's "text", unchanged (not trimmed).
    void SetEditText(const std::string& text);
    // The entry text trimmed at both ends, UTF-8.
    std::string GetText();
    bool IsAccepting() const { return m_accept; }

    // The accept flag and the ok button from the entry's current text; with notify, "on_edit".
    void UpdateAccept(bool notify);
    // The entry field's "on_change".
    void OnTextChanged(cSceneObject* field);

protected:
    bool CanAccept() const override { return m_accept; }
    void OnEnter() override { Answer("on_accept"); }
    void OnEscape() override { Answer("on_cancel"); }

private:
    // Whether this frame's input reaches the entry field: the input pass goes down through visible,
    // enabled objects only.
    bool IsFieldReached();

    bool m_accept = false;
    bool m_keysLogged = false;
};
