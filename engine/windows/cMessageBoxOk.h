#pragma once

#include "engine/windows/cDialogWindow.h"

// The OK message box: a title, a message and one button firing "on_ok"; Enter does the same.
class cMessageBoxOk : public cDialogWindow
{
public:
    cMessageBoxOk();

protected:
    void OnEnter() override { Answer("on_ok"); }
};
