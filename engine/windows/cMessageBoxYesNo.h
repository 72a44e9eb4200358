#pragma once

#include "engine/windows/cDialogWindow.h"

// The Yes/No message box: "yes" fires "on_yes", "no" fires "on_no"; Enter answers yes and no key
// answers no.
class cMessageBoxYesNo : public cDialogWindow
{
public:
    cMessageBoxYesNo();

protected:
    void OnEnter() override { Answer("on_yes"); }
};
