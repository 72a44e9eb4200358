#pragma once

#include "engine/core/cWin32Application.h"
#include "support/TestHome.h"

// The application's window on SDL's off-screen driver, for tests on the real OpenGL device. It is made
// once and stays until the process ends (and with it the driver): a driver unloaded early leaves
// blocks behind that can no longer be told apart from ours.
inline bool OpenOffscreenWindow(cTestHome& home, const char* windowClass, const char* title)
{
    home.SetVariable("SDL_VIDEODRIVER", "offscreen");
    cWin32Application* application = cWin32Application::GetInstance();
    if (application->GetWindowHandle()->IsCreated())
        return true;
    sApplicationParams params;
    params.singleInstance = false;
    return application->Create(params, windowClass, title);
}
