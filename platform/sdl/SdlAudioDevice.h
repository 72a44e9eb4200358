#pragma once

#include "platform/AudioDevice.h"
#include "platform/AudioMixer.h"

#include <SDL.h>

namespace platform
{
// The output on an SDL2 audio device: 44.1 kHz 16-bit stereo, SDL's callback pulling from
// our mixer.
class SdlAudioDevice : public AudioDevice
{
public:
    SdlAudioDevice() = default;
    ~SdlAudioDevice() override;

    // Starts SDL's audio and the device, playing; false with the reason in error.
    bool Open(std::string* error);

    AudioBuffer* CreateBuffer(const AudioFormat& format, uint32_t bytes) override;
    void DestroyBuffer(AudioBuffer* buffer) override;
    void SetPaused(bool paused) override;

private:
    static void SDLCALL Callback(void* self, Uint8* stream, int length);

    AudioMixer m_mixer;
    SDL_AudioDeviceID m_device = 0;
    bool m_audioStarted = false;
};
} // namespace platform
