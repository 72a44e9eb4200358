#pragma once

// Shared by the particle tests: tracks and layers built in code, and a runtime emitter over them.

#include "engine/core/cByteWriter.h"
#include "engine/particles/cEmitterData.h"
#include "engine/particles/cKeyedTrack.h"
#include "engine/particles/cTrackFactory.h"

#include <memory>
#include <utility>
#include <vector>

namespace particle_test
{
template <class T>
std::unique_ptr<cTrackBase> Track(i32 mode, i32 attribute, sTrackData<T> keys, bool flag = false)
{
    std::unique_ptr<cTrackBase> track(cTrackFactory::GetInstance()->CreateTrack(mode, attribute, flag));
    if (cKeyedTrack<T>* keyed = AsKeyedTrack<T>(track.get()))
        keyed->SetKeys(std::move(keys));
    return track;
}

struct sListedTrack
{
    bool second;
    std::unique_ptr<cTrackBase> track;
};

// One layer of the given tracks, finished.
inline std::unique_ptr<cEmitterLayerData> Layer(std::vector<sListedTrack> tracks)
{
    auto layer = std::make_unique<cEmitterLayerData>();
    for (sListedTrack& t : tracks)
        layer->AddTrack(t.second, std::move(t.track));
    const char* problem = nullptr;
    layer->Finish(&problem);
    return layer;
}

// An emitter description of one layer, named "burn".
inline std::unique_ptr<cEmitterData> OneLayer(std::vector<sListedTrack> tracks, bool loop = false)
{
    auto data = std::make_unique<cEmitterData>();
    data->AddLayer(Layer(std::move(tracks)));
    data->SetAnimationName("burn");
    data->SetLoop(loop);
    return data;
}

inline std::vector<sListedTrack> Tracks()
{
    return {};
}
template <class... tRest>
std::vector<sListedTrack> Tracks(bool second, std::unique_ptr<cTrackBase> track, tRest&&... rest)
{
    std::vector<sListedTrack> list = Tracks(std::forward<tRest>(rest)...);
    list.insert(list.begin(), sListedTrack{second, std::move(track)});
    return list;
}
} // namespace particle_test
