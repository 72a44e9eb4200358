#pragma once

#include "platform/AudioDevice.h"

#include <memory>
#include <mutex>
#include <vector>

namespace platform
{
class MixerBuffer;

// Our mixer: every playing buffer is read from its play cursor, converted to 16-bit stereo
// (mono to both sides), resampled linearly to 44.1 kHz, scaled by its gain, summed in 32 bits
// and saturated. The back ends call Mix from their audio thread; the list lock is held only
// by Mix and by buffer creation and destruction, never while the engine decodes.
class AudioMixer
{
public:
    static constexpr int kOutputRate = 44100;
    static constexpr int kOutputChannels = 2;

    AudioMixer();
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    AudioBuffer* CreateBuffer(const AudioFormat& format, uint32_t bytes);
    void DestroyBuffer(AudioBuffer* buffer);

    // Writes frames stereo frames (left, right interleaved) of the mix into out.
    void Mix(int16_t* out, int frames);

    size_t GetBufferCount() const;

    // The gain of a volume in hundredths of a decibel.
    static float VolumeToGain(int32_t volume);

private:
    mutable std::mutex m_lock;
    std::vector<std::unique_ptr<MixerBuffer>> m_buffers;
    std::vector<int32_t> m_sum;
};
} // namespace platform
