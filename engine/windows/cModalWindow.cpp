/*
 * Ties modality to visibility: Show and Hide let the base window act first, then set or clear the
 * modal flag.
 */
#include "engine/windows/cModalWindow.h"

cModalWindow::cModalWindow(const std::string& name, cSceneObject* parent, bool underCamera)
    : cGameWindow(name, parent, underCamera)
{
}

void cModalWindow::Update(f32 dt)
{
    // The base goes first, so that KeepAppearOpaque has the last word on the frame while the
    // window appears.
    cGameWindow::Update(dt);
    if (GetState() == kAppear)
        KeepAppearOpaque();
}

void cModalWindow::Show()
{
    cGameWindow::Show();
    SetModal(true);
}

void cModalWindow::Hide()
{
    cGameWindow::Hide();
    SetModal(false);
}
