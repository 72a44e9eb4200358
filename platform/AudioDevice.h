#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform
{
// The PCM layout of one buffer: 8-bit unsigned or 16-bit signed little-endian samples,
// channels interleaved.
struct AudioFormat
{
    int channels = 2;
    int samplesPerSecond = 44100;
    int bitsPerSample = 16;

    int BlockAlign() const { return channels * bitsPerSample / 8; }
    int BytesPerSecond() const { return BlockAlign() * samplesPerSecond; }
    bool IsSupported() const
    {
        return (channels == 1 || channels == 2) && (bitsPerSample == 8 || bitsPerSample == 16) &&
               samplesPerSecond >= 1000 && samplesPerSecond <= 192000;
    }
};

// Volumes are hundredths of a decibel: 0 is full, kAudioSilence and below are silent.
constexpr int32_t kAudioSilence = -10000;

// One ring of PCM bytes that the mixer plays from its play cursor onward. The owner writes
// into the ring through Lock and Unlock while it plays; the mixer reads only the bytes ahead
// of the play cursor, so a writer that stays behind the cursor never meets it. A writer so late
// that the cursor reaches its region is not met either: the cursor waits, silent, at the
// region's first frame until Unlock. One region at a time.
class AudioBuffer
{
public:
    virtual ~AudioBuffer() = default;

    virtual const AudioFormat& Format() const = 0;
    virtual uint32_t SizeBytes() const = 0;
    // Byte offset of the next frame the mixer will consume; a multiple of the block
    // alignment, below SizeBytes. Any thread.
    virtual uint32_t PlayCursor() const = 0;
    virtual bool IsPlaying() const = 0;

    // Pointers straight into the ring for bytes bytes from offset: one part, or two when the
    // region wraps past the end (then part2 starts at the ring's beginning). False (and
    // nothing handed out) for a region larger than the ring or an offset outside it. May wait
    // for the end of a mix of this ring in progress (one mix); the mixer never waits for it.
    virtual bool Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1, void** part2,
                      uint32_t* bytes2) = 0;
    // Ends a Lock; the counts say how much of each part was written.
    virtual void Unlock(void* part1, uint32_t written1, void* part2, uint32_t written2) = 0;

    // Plays from the current position, wrapping at the end, until Stop.
    virtual void PlayLooping() = 0;
    // Stops and keeps the position.
    virtual void Stop() = 0;
    virtual void SetPosition(uint32_t offset) = 0;
    // Gain 10^(volume / 2000); kAudioSilence and below give 0. Changes ramp over a few
    // milliseconds so that they do not click.
    virtual void SetVolume(int32_t volume) = 0;
    virtual int32_t GetVolume() const = 0;

    // Makes the ring silence again and gives its memory back to the system until it is written
    // (a stopped ring waiting in a pool then costs no resident memory). Only while stopped. The
    // first keepBytes stay resident, written with silence: a start writes there at once, and a
    // fresh page costs a fault each.
    virtual void Discard(uint32_t keepBytes = 0) { (void)keepBytes; }
};

// The sound output: makes buffers and mixes every playing one into 44.1 kHz 16-bit stereo.
class AudioDevice
{
public:
    virtual ~AudioDevice() = default;

    // A ring of bytes bytes in that format, stopped at position 0 with volume 0; null for a
    // format the mixer does not take or an empty size.
    virtual AudioBuffer* CreateBuffer(const AudioFormat& format, uint32_t bytes) = 0;
    // Stops and frees a buffer made here; null does nothing.
    virtual void DestroyBuffer(AudioBuffer* buffer) = 0;
    // Pauses or resumes the whole output; repeating a call changes nothing.
    virtual void SetPaused(bool paused) = 0;
};

// The platform's output device, running; null with a reason in error when there is none.
std::unique_ptr<AudioDevice> OpenAudioDevice(std::string* error);
} // namespace platform
