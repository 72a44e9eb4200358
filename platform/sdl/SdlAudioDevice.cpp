#include "platform/sdl/SdlAudioDevice.h"

#include <dlfcn.h>

namespace platform
{
namespace
{
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// With no sound card the ALSA library prints its own errors to stderr while SDL tries it; the game
// reports the failure itself in one line. SDL loads the library at run time, so the handler is set
// on that same copy, which stays loaded.
void SilenceAlsaErrors()
{
    static const bool silenced = []
    {
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!alsa)
            return false;
        using tHandler = void (*)(const char*, int, const char*, int, const char*, ...);
        using tSetHandler = int (*)(tHandler);
        auto setHandler = reinterpret_cast<tSetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
        return setHandler && setHandler(&IgnoreAlsaError) == 0;
    }();
    (void)silenced;
}
} // namespace

std::unique_ptr<AudioDevice> OpenAudioDevice(std::string* error)
{
    auto device = std::make_unique<SdlAudioDevice>();
    if (!device->Open(error))
        return nullptr;
    return device;
}

SdlAudioDevice::~SdlAudioDevice()
{
    // Closing waits for a running callback, so the mixer outlives every pull.
    if (m_device)
        SDL_CloseAudioDevice(m_device);
    if (m_audioStarted)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioDevice::Open(std::string* error)
{
    SilenceAlsaErrors();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        if (error)
            *error = SDL_GetError();
        return false;
    }
    m_audioStarted = true;
    SDL_AudioSpec want{};
    want.freq = AudioMixer::kOutputRate;
    want.format = AUDIO_S16SYS;
    want.channels = AudioMixer::kOutputChannels;
    want.samples = 1024;
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware takes.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!m_device)
    {
        if (error)
            *error = SDL_GetError();
        return false;
    }
    SDL_PauseAudioDevice(m_device, 0);
    return true;
}

void SDLCALL SdlAudioDevice::Callback(void* self, Uint8* stream, int length)
{
    auto* device = static_cast<SdlAudioDevice*>(self);
    device->m_mixer.Mix(reinterpret_cast<int16_t*>(stream),
                        length / int(sizeof(int16_t) * AudioMixer::kOutputChannels));
}

AudioBuffer* SdlAudioDevice::CreateBuffer(const AudioFormat& format, uint32_t bytes)
{
    return m_mixer.CreateBuffer(format, bytes);
}

void SdlAudioDevice::DestroyBuffer(AudioBuffer* buffer)
{
    m_mixer.DestroyBuffer(buffer);
}

void SdlAudioDevice::SetPaused(bool paused)
{
    if (m_device)
        SDL_PauseAudioDevice(m_device, paused ? 1 : 0);
}
} // namespace platform
