#pragma once

#include "engine/graphics/RecordingDeviceFixture.h"
#include "engine/graphics/cGraphics.h"

#include <memory>
#include <string>

// cGraphics on the recording back end, brought up as the game's start-up does it: the 1024 x 768
// virtual screen, windowed. The factory is a plain function, so the device it made is kept here.
class cRecordingGraphics
{
public:
    static sDisplayInfo DefaultDisplay() { return {1920, 1080, {{1024, 768}}}; }

    // The device, or null when the graphics would not start.
    static cFailingRecordingDevice* Start(cGraphics::tDisplayQuery display = &DefaultDisplay)
    {
        s_device = nullptr;
        cGraphics::SetDeviceFactory(&MakeDevice);
        cGraphics::SetDisplayQuery(display);
        cGraphics* graphics = cGraphics::GetInstance();
        const i32 rect[4] = {0, 0, 1024, 768};
        graphics->SetVirtualRect(rect);
        sGraphicsSettings settings;
        settings.windowed = true;
        return graphics->Init(settings) ? s_device : nullptr;
    }

    // The device of the last Start; null when none is up.
    static cFailingRecordingDevice* Device() { return s_device; }

    // After the singletons are gone: later tests get the platform's own device and screen again.
    static void Stop()
    {
        cGraphics::SetDeviceFactory(nullptr);
        cGraphics::SetDisplayQuery(nullptr);
        s_device = nullptr;
    }

private:
    static std::unique_ptr<platform::RenderDevice> MakeDevice(platform::Window*, int width, int height, bool,
                                                              std::string&)
    {
        auto device = std::make_unique<cFailingRecordingDevice>(width, height);
        s_device = device.get();
        return device;
    }

    static inline cFailingRecordingDevice* s_device = nullptr;
};
