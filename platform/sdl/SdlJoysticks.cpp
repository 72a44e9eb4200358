/*
 * Holds the opened SDL joysticks packed in the first m_count slots. Open only appends, so a
 * joystick keeps its slot number until the destructor closes it.
 */
#include "platform/sdl/SdlJoysticks.h"

#include <SDL.h>

namespace platform
{
SdlJoysticks::~SdlJoysticks()
{
    // The handles are closed before the subsystem they belong to is shut down.
    for (int i = 0; i < m_count; ++i)
        SDL_JoystickClose(m_slots[i]);
    if (m_started)
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

int SdlJoysticks::Open(int maxCount)
{
    if (maxCount > kMaxSlots)
        maxCount = kMaxSlots;
    // Asking for fewer closes nothing: with three open, Open(2) returns 3.
    if (maxCount <= m_count)
        return m_count;
    if (!m_started)
    {
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0)
            return m_count;
        m_started = true;
    }
    const int attached = SDL_NumJoysticks();
    for (int device = 0; device < attached && m_count < maxCount; ++device)
    {
        // Device indices can shift as joysticks come and go, so those already open are recognised
        // by instance id.
        if (FindSlot(SDL_JoystickGetDeviceInstanceID(device)) >= 0)
            continue;
        // A device that cannot be opened is left out, as one without a usable format.
        if (SDL_Joystick* joystick = SDL_JoystickOpen(device))
            m_slots[m_count++] = joystick;
    }
    return m_count;
}

int SdlJoysticks::FindSlot(int instanceId) const
{
    for (int i = 0; i < m_count; ++i)
    {
        if (SDL_JoystickInstanceID(m_slots[i]) == instanceId)
            return i;
    }
    return -1;
}
} // namespace platform
