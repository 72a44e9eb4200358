#pragma once

struct _SDL_Joystick;

namespace platform
{
// The joysticks the game opened, in slots from 0. The joystick subsystem runs only
// while some are asked for, so a game without joysticks never starts it.
class SdlJoysticks
{
public:
    static constexpr int kMaxSlots = 4;

    SdlJoysticks() = default;
    ~SdlJoysticks();
    SdlJoysticks(const SdlJoysticks&) = delete;
    SdlJoysticks& operator=(const SdlJoysticks&) = delete;

    // Opens up to maxCount (at most kMaxSlots) attached joysticks that are not open
    // yet; returns how many slots hold one afterwards.
    int Open(int maxCount);
    // The slot of an SDL joystick instance, or -1 when it is not one of ours.
    int FindSlot(int instanceId) const;
    int GetCount() const { return m_count; }

private:
    _SDL_Joystick* m_slots[kMaxSlots] = {};
    int m_count = 0;
    bool m_started = false;
};
} // namespace platform
