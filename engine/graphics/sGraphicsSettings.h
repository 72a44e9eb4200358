#pragma once

#include "engine/core/Types.h"

// The display settings: window position, back-buffer size, colour depth and the
// window flag. The device's own copy is bound to the "video.*" configuration keys.
struct sGraphicsSettings
{
    i32 x = 0;
    i32 y = 0;
    i32 height = 768;
    i32 width = 1024;
    // Informational on this platform: the context's colour depth is fixed at creation.
    i32 bpp = 32;
    bool windowed = false;
};
