#pragma once

#include "engine/windows/cGameWindow.h"

#include <string>

// A window that, while shown, is the scene's top modal object, so only its subtree gets input.
// It leaves the modal list when its disappear starts, while it is still visible.
//
// It covers what lies under it from its first frame: its appear clips may move it in, but do not
// fade it in, so nothing of what it covers (a speech bubble, a help popup) shows through it or its
// shade while it takes the input. It still fades out as it goes.
class cModalWindow : public cGameWindow
{
public:
    cModalWindow(const std::string& name, cSceneObject* parent, bool underCamera);

    void Update(f32 dt) override;
    void Show() override;
    void Hide() override;

protected:
    // The clips that bring the window in: "appear", and those a subclass plays in its place.
    virtual bool IsAppearClip(const std::string& name) const { return name == "appear"; }

private:
    // The window and its template's roots, while their current motion is an appear clip, are drawn
    // opaque.
    void KeepOpaque();
};
