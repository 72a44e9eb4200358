#pragma once

#include "engine/windows/cModalWindow.h"

// A modal game popup with an "active" flag, set when it is shown and cleared by the derived
// window once its job is done; the script action that opened it waits for the flag to fall.
class cPopupForm : public cModalWindow
{
public:
    // Under the camera without a parent.
    cPopupForm(const std::string& name, cSceneObject* parent);

    void Show() override;

    bool IsActive() const { return m_active; }
    void SetActive(bool active) { m_active = active; }

protected:
    bool m_active = false;
};
