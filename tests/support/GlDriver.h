#pragma once

#include <cstring>
#include <dlfcn.h>
#include <link.h>

// The software OpenGL driver leaves a few blocks of its own behind when it is unloaded; kept loaded,
// it still holds them, so the leak check stays on for everything else.
inline void PinDriverModules()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*)
        {
            const char* name = info->dlpi_name;
            if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "libEGL_mesa") ||
                         std::strstr(name, "libGLX_mesa") || std::strstr(name, "libgallium")))
                dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}
