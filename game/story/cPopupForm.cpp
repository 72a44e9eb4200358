/*
 * Raises the active flag after the base window's own Show.
 */
#include "game/story/cPopupForm.h"

cPopupForm::cPopupForm(const std::string& name, cSceneObject* parent) : cModalWindow(name, parent, true) {}

void cPopupForm::Show()
{
    cModalWindow::Show();
    m_active = true;
}
