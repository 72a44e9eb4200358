#pragma once

// Shared by the sound tests: a temporary working directory with a "data" folder, a fresh
// resource manager and sound manager per test on a pull-driven output (no thread pulls it),
// the streaming thread stopped and its tick driven by the test's own clock.

#include "WavBytes.h"

#include "engine/core/Singletone.h"
#include "engine/core/cConfig.h"
#include "engine/resources/cResourceHandle.h"
#include "engine/resources/cResourceManager.h"
#include "engine/sound/cSoundDecoder.h"
#include "engine/sound/cSoundManager.h"
#include "engine/sound/cSoundPlayer.h"
#include "engine/sound/cSoundResource.h"
#include "platform/testing/PullAudioDevice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// 16-bit PCM stereo at 44.1 kHz.
inline WAVEFORMATEX StereoFormat()
{
    WAVEFORMATEX format{};
    format.wFormatTag = kWaveFormatPcm;
    format.nChannels = 2;
    format.nSamplesPerSec = 44100;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 4;
    format.nAvgBytesPerSec = 176400;
    return format;
}

// 16-bit PCM mono at 22.05 kHz: outside the pool's format, as the demo's page turn is.
inline WAVEFORMATEX MonoFormat()
{
    WAVEFORMATEX format = StereoFormat();
    format.nChannels = 1;
    format.nSamplesPerSec = 22050;
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = 44100;
    return format;
}

// The demo's menu music: Ogg Vorbis, stereo at 44.1 kHz, under 500,000 bytes (held in memory).
inline std::string DemoOggBytes()
{
    std::ifstream in(std::string(KV2_SOURCE_DIR) + "/demo/data/sounds/track00menu.ogg", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Ten seconds of StereoFormat(), whatever its Read writes.
class cTenSecondStereoDecoder : public cSoundDecoder
{
public:
    cTenSecondStereoDecoder() : cSoundDecoder(nullptr) {}
    float GetDuration() const override { return 10.0f; }
    float GetPosition() const override { return 0.0f; }
    u32 GetLength() const override { return 10 * 176400; }
    const WAVEFORMATEX* GetFormat() const override { return &m_format; }

private:
    WAVEFORMATEX m_format = StereoFormat();
};

class cSoundFixture : public ::testing::Test
{
protected:
    // Output frames per streaming step: 200 ms.
    static constexpr int kTickFrames = 8820;

    static inline platform::PullAudioDevice* s_device = nullptr;
    static inline double s_now = 0.0;

    static std::unique_ptr<platform::AudioDevice> MakePullDevice(std::string*)
    {
        auto device = std::make_unique<platform::PullAudioDevice>();
        s_device = device.get();
        return device;
    }
    static double FakeClock() { return s_now; }

    void SetUp() override
    {
        setenv("KV2_LOG_STDERR", "1", 1);
        m_previousDirectory = fs::current_path();
        std::random_device random;
        m_root = fs::temp_directory_path() /
                 ("kv2_sound_" + std::to_string(random()) + "_" + std::to_string(random()));
        fs::create_directories(m_root / "data");
        fs::current_path(m_root);
        cConfig::GetInstance()->SetValue("music_volume", "1.0");
        cConfig::GetInstance()->SetValue("sound_volume", "1.0");
        s_device = nullptr;
        s_now = 100.0;
        cSoundManager::SetClock(&FakeClock);
        cDirectSound::SetDeviceFactory(&MakePullDevice);
    }

    // Starts the manager; tests that want another output set the factory before.
    cSoundManager* StartManager()
    {
        cSoundManager* manager = cSoundManager::GetInstance();
        // The test ticks; the thread would tick on the real clock in between.
        manager->GetDevice().StopThread();
        return manager;
    }

    void TearDown() override
    {
        delete cSoundPlayer::PeekInstance();
        delete cSoundManager::PeekInstance();
        delete cResourceManager::PeekInstance();
        cDirectSound::SetDeviceFactory(nullptr);
        cSoundManager::SetClock(nullptr);
        fs::current_path(m_previousDirectory);
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    static void WriteFile(const fs::path& relative, const std::string& bytes)
    {
        if (relative.has_parent_path())
            fs::create_directories(relative.parent_path());
        std::ofstream out(relative, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }

    // Writes the demo's Ogg music as data\<name>.ogg.
    static void WriteOgg(const std::string& name)
    {
        const std::string bytes = DemoOggBytes();
        ASSERT_GT(bytes.size(), 1000u) << "the demo's track00menu.ogg is needed";
        WriteFile("data/" + name + ".ogg", bytes);
    }

    // Writes the sound as data\<name>.wav; the group is mounted by the first Sound call.
    static void WriteWav(const std::string& name, const std::string& bytes)
    {
        WriteFile("data/" + name + ".wav", bytes);
    }

    cResourceHandle<cSoundResource> Sound(const std::string& name)
    {
        cResourceManager::GetInstance()->MountGroup("data");
        return cResourceHandle<cSoundResource>(name);
    }

    // One streaming step: 200 ms of output pulled, then the tick, as the two threads would.
    std::vector<int16_t> Step(int frames = kTickFrames, float seconds = 0.2f)
    {
        std::vector<int16_t> out = s_device->Pull(frames);
        s_now += seconds;
        cSoundManager::GetInstance()->Tick();
        return out;
    }

    // Steps for at least the given seconds of output; the samples, left and right interleaved.
    std::vector<int16_t> Run(double seconds)
    {
        std::vector<int16_t> all;
        for (double done = 0.0; done < seconds; done += 0.2)
        {
            std::vector<int16_t> part = Step();
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    }

    fs::path m_root;
    fs::path m_previousDirectory;
};
