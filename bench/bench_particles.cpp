// One frame of particles at 1,000, 10,000 and 40,000 live particles: update plus render on the
// recording device, for an emitter layer with a particle colour track and a scale track, and for a
// psys particle system. The "per_particle" counter shows whether the cost grows linearly.

#include "engine/core/Singletone.h"
#include "engine/graphics/cGraphics.h"
#include "engine/math/Random.h"
#include "engine/particles/PsysData.h"
#include "engine/particles/cEmitter.h"
#include "engine/particles/cEmitterData.h"
#include "engine/particles/cKeyedTrack.h"
#include "engine/particles/cParticleSystem.h"
#include "engine/particles/cTrackFactory.h"
#include "platform/testing/RecordingRenderDevice.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{
// Each benchmark call builds its own graphics singleton on a recording device, fills one effect
// until its particle count levels off, then times update, render and clearing of the recorded
// calls. The device is created through a factory hook, which leaves a raw pointer in g_device so
// that the timed loops can reach it. The scope object must therefore come first in a benchmark and
// outlive the effect drawn through it. Both effects advance by the same fixed step, so the
// simulated time depends on the frame count and not on the machine.
constexpr f32 kStep = 1.0f / 60.0f;

// Borrowed pointer: the unique_ptr returned by MakeDevice owns the device. It is set when the
// factory runs and reset once the singletons are gone.
platform::RecordingRenderDevice* g_device = nullptr;

std::unique_ptr<platform::RenderDevice> MakeDevice(platform::Window*, int width, int height, bool,
                                                   std::string&)
{
    auto device = std::make_unique<platform::RecordingRenderDevice>(width, height);
    g_device = device.get();
    return device;
}

sDisplayInfo Screen()
{
    return {1920, 1080, {{1024, 768}}};
}

// The graphics device on the recording back end, for the length of one benchmark.
class cRecordingGraphics
{
public:
    cRecordingGraphics()
    {
        // The factory and display query go in before Init, so the device it makes is the recording
        // one.
        cGraphics::SetDeviceFactory(&MakeDevice);
        cGraphics::SetDisplayQuery(&Screen);
        cGraphics* graphics = cGraphics::GetInstance();
        const i32 rect[4] = {0, 0, 1024, 768};
        graphics->SetVirtualRect(rect);
        sGraphicsSettings settings;
        settings.windowed = true;
        ok = graphics->Init(settings);
        // A fixed seed starts every benchmark call from the same random sequence.
        SeedRandom(1);
    }
    ~cRecordingGraphics()
    {
        // Singletons go first, while both hooks are still in place; only then is the borrowed
        // device pointer dropped.
        SingletoneBase::DestroyAll();
        cGraphics::SetDeviceFactory(nullptr);
        cGraphics::SetDisplayQuery(nullptr);
        g_device = nullptr;
    }
    bool ok = false;
};

// T must match the value type of the track the factory makes for this attribute, as the keys are
// set through a cKeyedTrack cast to T.
template <class T> std::unique_ptr<cTrackBase> Track(i32 mode, i32 attribute, sTrackData<T> keys)
{
    std::unique_ptr<cTrackBase> track(cTrackFactory::GetInstance()->CreateTrack(mode, attribute, false));
    AsKeyedTrack<T>(track.get())->SetKeys(std::move(keys));
    return track;
}

// Particles of 1 s at count a second: count live once the first second has passed.
std::unique_ptr<cEmitterData> EmitterOf(f32 count)
{
    auto layer = std::make_unique<cEmitterLayerData>();
    // Keys are value first, then time: a constant rate from 0 to 10 s.
    layer->AddTrack(false, Track<f32>(0, cTrackBase::kEmit, {{count, 0}, {count, 10}}));
    layer->AddTrack(false, Track<f32>(0, cTrackBase::kLifeTime, {{1.0f, 0}}));
    layer->AddTrack(false, Track<cVector3d>(0, cTrackBase::kVelocity, {{{0, 50, 0}, 0}}));
    layer->AddTrack(true, Track<sColor>(6, cTrackBase::kColor, {{{1, 1, 1, 1}, 0}, {{1, 0.5f, 0.2f, 0}, 1}}));
    layer->AddTrack(true, Track<f32>(6, cTrackBase::kScale, {{20, 0}, {4, 1}}));
    const char* problem = nullptr;
    layer->Finish(&problem);
    auto data = std::make_unique<cEmitterData>();
    data->AddLayer(std::move(layer));
    data->SetAnimationName("play");
    data->SetLoop(true);
    return data;
}

// Bursts of count / 10 every 0.1 s, living 1 s.
sPsysData SystemOf(f32 count)
{
    sPsysData d;
    // For 1,000 particles this is 100 a burst, and ten bursts overlap within the 1 s lifetime.
    d.burstCount = i32(count / 10);
    d.burstInterval = 0.1f;
    d.spinTimeScale = 1.0f;
    d.emissionLength = 10.0f;
    d.lifetime = 1.0f;
    d.speed = 5.0f;
    d.speedVariation = 0.5f;
    d.size = 12.0f;
    d.sizeVariation = 0.3f;
    d.spinHalfTurn = 1;
    d.elevationRange = 1.0f;
    d.azimuthRange = 3.14f;
    d.fadeIn = 0.2f;
    d.fadeOut = 0.3f;
    // Here time comes first, then the colour: the same fade as the emitter's colour track.
    d.colorKeys = {{0, 1, 1, 1, 1}, {1, 1, 0.5f, 0.2f, 0}};
    // The name must match the one given to Play in BM_PsysFrame.
    d.sequences = {{"play", 10.0f, true}};
    return d;
}

void Report(benchmark::State& state, size_t live)
{
    state.counters["live"] = double(live);
    // The inverted rate gives seconds per particle and frame: 10,000 live at 1 ms a frame gives
    // 100 ns. A flat figure across the sizes means linear cost.
    state.counters["per_particle"] = benchmark::Counter(
        double(live), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_EmitterFrame(benchmark::State& state)
{
    cRecordingGraphics graphics;
    if (!graphics.ok)
    {
        state.SkipWithError("no device");
        return;
    }
    std::unique_ptr<cEmitterData> data = EmitterOf(f32(state.range(0)));
    cEmitter emitter(data.get());
    emitter.SetLoop(true);
    emitter.Play();
    const sColor white(1, 1, 1, 1);
    // 80 steps of 1/60 s are about 1.33 s, past the 1 s lifetime, so births and deaths balance
    // before timing starts.
    for (int i = 0; i < 80; ++i)
        emitter.Update(kStep, white);
    for (auto _ : state)
    {
        emitter.Update(kStep, white);
        emitter.Render();
        // Drops the frame's recorded calls so they do not pile up over the iterations; its cost is
        // part of the measured time.
        g_device->ClearCalls();
    }
    Report(state, size_t(emitter.GetParticleCount()));
}

void BM_PsysFrame(benchmark::State& state)
{
    cRecordingGraphics graphics;
    if (!graphics.ok)
    {
        state.SkipWithError("no device");
        return;
    }
    const sPsysData data = SystemOf(f32(state.range(0)));
    cParticleSystem system(data);
    system.Play("play");
    for (int i = 0; i < 80; ++i)
        system.Update(kStep);
    for (auto _ : state)
    {
        system.Update(kStep);
        system.Render();
        g_device->ClearCalls();
    }
    // The count is taken once after the loop and stands for all timed frames.
    Report(state, system.GetParticles().size());
}
} // namespace

BENCHMARK(BM_EmitterFrame)->Arg(1000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PsysFrame)->Arg(1000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
