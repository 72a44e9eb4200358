#pragma once

#include "engine/core/cWin32Application.h"
#include "engine/graphics/cGraphics.h"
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

// The off-screen window with the graphics device brought up on it, windowed, on the logical
// 1024 x 768 screen, as the game starts it.
inline bool StartOffscreenGraphics(cTestHome& home, const char* windowClass, const char* title)
{
    if (!OpenOffscreenWindow(home, windowClass, title))
        return false;
    cGraphics* graphics = cGraphics::GetInstance();
    const i32 virtualRect[4] = {0, 0, 1024, 768};
    graphics->SetVirtualRect(virtualRect);
    sGraphicsSettings settings;
    settings.width = 1024;
    settings.height = 768;
    settings.windowed = true;
    return graphics->Init(settings);
}
