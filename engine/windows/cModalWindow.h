#pragma once

#include "engine/windows/cGameWindow.h"

#include <string>

// A window that, while shown, is the scene's top modal object, so only its subtree gets input.
// It leaves the modal list when its disappear starts, while it is still visible.
//
// It covers what lies under it from its first frame (KeepAppearOpaque). It still fades out as it
// goes.
class cModalWindow : public cGameWindow
{
public:
    cModalWindow(const std::string& name, cSceneObject* parent, bool underCamera);

    void Update(f32 dt) override;
    void Show() override;
    void Hide() override;
};
