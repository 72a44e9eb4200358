#include "platform/AudioMixer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>

#include <sys/mman.h>
#include <unistd.h>

namespace platform
{
namespace
{
// A gain change of full scale takes this many output frames (about 5 ms): fast enough to
// follow a fade, slow enough not to click.
constexpr float kRampFrames = 220.0f;
constexpr uint64_t kOne = uint64_t(1) << 32;

// Zeroed memory straight from the system, whose pages are zeroed when first touched. calloc only
// does that above malloc's mmap threshold, which the render device raises to 32 MiB (and glibc to
// the largest block freed so far): below it, every ring would be written over with zeros at once.
uint8_t* AllocateZeroedPages(size_t bytes)
{
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        throw std::bad_alloc();
    return static_cast<uint8_t*>(memory);
}
} // namespace

// One ring. The engine writes into it and moves its controls from its threads; the mixer
// reads it on the audio thread. Controls are atomics, and Unlock publishes the written bytes.
class MixerBuffer : public AudioBuffer
{
public:
    MixerBuffer(const AudioFormat& format, uint32_t bytes)
        : m_format(format), m_blockAlign(uint32_t(format.BlockAlign())), m_frames(bytes / m_blockAlign),
          m_size(m_frames * m_blockAlign), m_data(AllocateZeroedPages(m_size), sUnmap{m_size}),
          m_step((uint64_t(uint32_t(format.samplesPerSecond)) << 32) / AudioMixer::kOutputRate)
    {
        // Silence in the format: the pool's 40 rings cost nothing at start. 8-bit samples are unsigned.
        if (format.bitsPerSample == 8)
            std::memset(m_data.get(), 0x80, m_size);
    }

    const AudioFormat& Format() const override { return m_format; }
    uint32_t SizeBytes() const override { return m_size; }
    uint32_t PlayCursor() const override
    {
        return uint32_t(m_position.load(std::memory_order_acquire) >> 32) * m_blockAlign;
    }
    bool IsPlaying() const override { return m_playing.load(std::memory_order_acquire); }

    bool Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1, void** part2,
              uint32_t* bytes2) override
    {
        if (offset >= m_size || bytes > m_size || !part1 || !bytes1 || !part2 || !bytes2)
            return false;
        *part1 = m_data.get() + offset;
        *bytes1 = std::min(bytes, m_size - offset);
        *bytes2 = bytes - *bytes1;
        *part2 = *bytes2 ? m_data.get() : nullptr;
        // A late writer may be overtaken by the play cursor: the mixer waits at the region's
        // first frame until Unlock instead of reading what is being written. A mix that began
        // before it could see the region may be reading there, so wait for that mix to end (the
        // mixer, for its part, never waits for the writer).
        const uint32_t first = offset / m_blockAlign;
        const uint32_t end = uint32_t((uint64_t(offset) + bytes + m_blockAlign - 1) / m_blockAlign);
        m_writing.store((uint64_t(first) << 32) | std::min(end - first, m_frames), std::memory_order_seq_cst);
        const uint32_t mixes = m_mixes.load(std::memory_order_seq_cst);
        if (mixes & 1)
            while (m_mixes.load(std::memory_order_acquire) == mixes)
                std::this_thread::yield();
        return true;
    }

    void Unlock(void*, uint32_t, void*, uint32_t) override
    {
        m_published.fetch_add(1, std::memory_order_release);
        m_writing.store(0, std::memory_order_release);
    }

    void PlayLooping() override
    {
        if (!m_playing.load(std::memory_order_acquire))
            m_snapGain.store(true, std::memory_order_release);
        m_published.fetch_add(1, std::memory_order_release);
        m_playing.store(true, std::memory_order_release);
    }

    void Stop() override { m_playing.store(false, std::memory_order_release); }

    void Discard(uint32_t keepBytes) override
    {
        // A mix that began while the ring still played may still be reading it: wait for it, so
        // that the writes below and the next owner's come after its reads.
        std::lock_guard<std::mutex> mixing(m_mixing);
        if (m_playing.load(std::memory_order_acquire) || m_size == 0)
            return;
        // Private anonymous pages read as zeros once dropped: silence for 16-bit samples. 8-bit
        // silence is 0x80, written again (such rings are never pooled).
        const size_t page = size_t(sysconf(_SC_PAGESIZE));
        const size_t keep = std::min<size_t>(m_size, (size_t(keepBytes) + page - 1) / page * page);
        if (m_format.bitsPerSample == 8 ||
            (keep < m_size && madvise(m_data.get() + keep, m_size - keep, MADV_DONTNEED) != 0))
        {
            std::memset(m_data.get(), m_format.bitsPerSample == 8 ? 0x80 : 0, m_size);
            return;
        }
        std::memset(m_data.get(), 0, keep);
    }

    void SetPosition(uint32_t offset) override
    {
        const uint32_t frame = std::min(offset / m_blockAlign, m_frames ? m_frames - 1 : 0);
        m_position.store(uint64_t(frame) << 32, std::memory_order_release);
    }

    void SetVolume(int32_t volume) override
    {
        m_volume.store(std::clamp(volume, kAudioSilence, 0), std::memory_order_release);
    }
    int32_t GetVolume() const override { return m_volume.load(std::memory_order_acquire); }

    // Adds frames output frames of this buffer to sum; audio thread only.
    void MixInto(int32_t* sum, int frames)
    {
        std::lock_guard<std::mutex> mixing(m_mixing);
        sMixCount counting(m_mixes);
        if (!m_playing.load(std::memory_order_acquire) || m_frames == 0)
            return;
        m_published.load(std::memory_order_acquire);
        const uint64_t writing = m_writing.load(std::memory_order_seq_cst);
        const uint32_t writingFirst = uint32_t(writing >> 32);
        const uint32_t writingCount = uint32_t(writing);
        const auto beingWritten = [&](uint32_t frame) {
            return (frame >= writingFirst ? frame - writingFirst : frame + m_frames - writingFirst) <
                   writingCount;
        };
        const float target = AudioMixer::VolumeToGain(m_volume.load(std::memory_order_acquire));
        if (m_snapGain.exchange(false, std::memory_order_acq_rel))
            m_gain = target;
        const uint64_t start = m_position.load(std::memory_order_acquire);
        uint64_t position = start;
        const uint64_t end = uint64_t(m_frames) << 32;
        const bool exact = m_step == kOne;
        const float rampStep = 1.0f / kRampFrames;
        for (int i = 0; i < frames; ++i)
        {
            const uint32_t frame = uint32_t(position >> 32);
            const uint32_t next = frame + 1 == m_frames ? 0 : frame + 1;
            // Caught up with a late writer: silence, and the cursor waits here for its bytes.
            if (writingCount && (beingWritten(frame) || (!exact && beingWritten(next))))
                break;
            float left;
            float right;
            ReadFrame(frame, &left, &right);
            if (!exact)
            {
                // Linear between this frame and the next, wrapping at the ring's end.
                const float t = float(uint32_t(position)) * (1.0f / 4294967296.0f);
                float nextLeft;
                float nextRight;
                ReadFrame(next, &nextLeft, &nextRight);
                left += (nextLeft - left) * t;
                right += (nextRight - right) * t;
            }
            if (m_gain != target)
                m_gain = m_gain < target ? std::min(target, m_gain + rampStep)
                                         : std::max(target, m_gain - rampStep);
            sum[2 * i] += int32_t(std::lrintf(left * m_gain));
            sum[2 * i + 1] += int32_t(std::lrintf(right * m_gain));
            position += m_step;
            if (position >= end)
                position -= end;
        }
        // A SetPosition made meanwhile wins over the mixer's advance.
        uint64_t expected = start;
        m_position.compare_exchange_strong(expected, position, std::memory_order_acq_rel);
    }

private:
    void ReadFrame(uint32_t frame, float* left, float* right) const
    {
        const uint8_t* p = m_data.get() + size_t(frame) * m_blockAlign;
        if (m_format.bitsPerSample == 8)
        {
            *left = float((int(p[0]) - 128) * 256);
            *right = m_format.channels == 2 ? float((int(p[1]) - 128) * 256) : *left;
        }
        else
        {
            *left = float(int16_t(uint16_t(p[0] | (p[1] << 8))));
            *right = m_format.channels == 2 ? float(int16_t(uint16_t(p[2] | (p[3] << 8)))) : *left;
        }
    }

    // Odd while a mix reads the ring: Lock waits for the end of a mix that may not have seen
    // its region.
    struct sMixCount
    {
        explicit sMixCount(std::atomic<uint32_t>& count) : count(count)
        {
            count.fetch_add(1, std::memory_order_seq_cst);
        }
        ~sMixCount() { count.fetch_add(1, std::memory_order_release); }
        sMixCount(const sMixCount&) = delete;
        sMixCount& operator=(const sMixCount&) = delete;
        std::atomic<uint32_t>& count;
    };

    const AudioFormat m_format;
    const uint32_t m_blockAlign;
    const uint32_t m_frames;
    const uint32_t m_size;
    struct sUnmap
    {
        size_t bytes;
        void operator()(uint8_t* data) const { munmap(data, bytes); }
    };
    std::unique_ptr<uint8_t[], sUnmap> m_data;
    // Source frames per output frame, 32.32 fixed point.
    const uint64_t m_step;
    // The read position in frames, 32.32 fixed point.
    std::atomic<uint64_t> m_position{0};
    std::atomic<bool> m_playing{false};
    std::atomic<int32_t> m_volume{0};
    std::atomic<bool> m_snapGain{true};
    std::atomic<uint32_t> m_published{0};
    // The frames handed out by Lock and not yet given back: the first in the high half, the
    // count in the low half; 0 when none.
    std::atomic<uint64_t> m_writing{0};
    std::atomic<uint32_t> m_mixes{0};
    // Held by the mixer while it reads the ring, and by Discard: a stopped ring handed back is
    // written again only after the mix that was reading it has ended.
    std::mutex m_mixing;
    // The gain now applied; it ramps toward the volume's.
    float m_gain = 1.0f;
};

AudioMixer::AudioMixer() = default;
AudioMixer::~AudioMixer() = default;

float AudioMixer::VolumeToGain(int32_t volume)
{
    if (volume <= kAudioSilence)
        return 0.0f;
    if (volume >= 0)
        return 1.0f;
    return float(std::pow(10.0, double(volume) / 2000.0));
}

AudioBuffer* AudioMixer::CreateBuffer(const AudioFormat& format, uint32_t bytes)
{
    if (!format.IsSupported() || bytes < uint32_t(format.BlockAlign()))
        return nullptr;
    auto buffer = std::make_unique<MixerBuffer>(format, bytes);
    MixerBuffer* raw = buffer.get();
    std::lock_guard<std::mutex> lock(m_lock);
    m_buffers.push_back(std::move(buffer));
    return raw;
}

void AudioMixer::DestroyBuffer(AudioBuffer* buffer)
{
    if (!buffer)
        return;
    std::unique_ptr<MixerBuffer> doomed;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        auto it = std::find_if(m_buffers.begin(), m_buffers.end(),
                               [buffer](const std::unique_ptr<MixerBuffer>& b) { return b.get() == buffer; });
        if (it == m_buffers.end())
            return;
        doomed = std::move(*it);
        m_buffers.erase(it);
    }
}

void AudioMixer::Mix(int16_t* out, int frames)
{
    if (frames <= 0)
        return;
    std::lock_guard<std::mutex> lock(m_lock);
    m_sum.assign(size_t(frames) * kOutputChannels, 0);
    for (const std::unique_ptr<MixerBuffer>& buffer : m_buffers)
        buffer->MixInto(m_sum.data(), frames);
    for (size_t i = 0; i < m_sum.size(); ++i)
        out[i] = int16_t(std::clamp<int32_t>(m_sum[i], -32768, 32767));
}

size_t AudioMixer::GetBufferCount() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_buffers.size();
}
} // namespace platform
