#pragma once

#include "engine/windows/cGameWindow.h"

// A window that, while shown, is the scene's top modal object, so only its subtree gets input.
// It leaves the modal list when its disappear starts, while it is still visible.
class cModalWindow : public cGameWindow
{
public:
    cModalWindow(const std::string& name, cSceneObject* parent, bool underCamera);

    void Show() override;
    void Hide() override;
};
