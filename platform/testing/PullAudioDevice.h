#pragma once

#include "platform/AudioDevice.h"
#include "platform/AudioMixer.h"

#include <vector>

namespace platform
{
// An output with no sound card and no thread of its own: the caller asks for the next frames
// of the mix and reads them sample by sample. Tests use it.
class PullAudioDevice : public AudioDevice
{
public:
    AudioBuffer* CreateBuffer(const AudioFormat& format, uint32_t bytes) override;
    void DestroyBuffer(AudioBuffer* buffer) override;
    void SetPaused(bool paused) override { m_paused = paused; }
    bool IsPaused() const { return m_paused; }

    // The next frames stereo frames, left and right interleaved; silence while paused, and
    // then no buffer moves.
    std::vector<int16_t> Pull(int frames);

    AudioMixer& GetMixer() { return m_mixer; }

private:
    AudioMixer m_mixer;
    bool m_paused = false;
};
} // namespace platform
