/*
 * Hands out mixer buffers and mixes on demand into a fresh vector, in the thread that calls Pull.
 */
#include "platform/testing/PullAudioDevice.h"

namespace platform
{
AudioBuffer* PullAudioDevice::CreateBuffer(const AudioFormat& format, uint32_t bytes)
{
    return m_mixer.CreateBuffer(format, bytes);
}

void PullAudioDevice::DestroyBuffer(AudioBuffer* buffer)
{
    m_mixer.DestroyBuffer(buffer);
}

std::vector<int16_t> PullAudioDevice::Pull(int frames)
{
    // Negative counts become 0, since the cast would make them huge.
    std::vector<int16_t> out(size_t(frames > 0 ? frames : 0) * AudioMixer::kOutputChannels, 0);
    if (!m_paused && frames > 0)
        m_mixer.Mix(out.data(), frames);
    return out;
}
} // namespace platform
