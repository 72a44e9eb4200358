#pragma once

#include "engine/core/Types.h"

// The PCM description of a sound, field for field as the decoders report it.
struct WAVEFORMATEX
{
    u16 wFormatTag = 0;
    u16 nChannels = 0;
    u32 nSamplesPerSec = 0;
    u32 nAvgBytesPerSec = 0;
    u16 nBlockAlign = 0;
    u16 wBitsPerSample = 0;
    u16 cbSize = 0;
};

constexpr u16 kWaveFormatPcm = 1;
