#pragma once

#include "engine/core/NoCopy.h"
#include "engine/core/Types.h"
#include "engine/particles/cTrackBase.h"

#include <memory>
#include <vector>

class cByteReader;
class cByteWriter;
class cEmitterParticle;
struct sColor;

// One layer of an emitter file: two lists of tracks, applied every frame, the first before the second.
// The first list alone gives the layer its duration and numbers the weight slots of its modes 1 and 4;
// the second numbers those of its mode 7 and makes its flagged tracks per-particle alternatives.
class cEmitterLayerData : public NoCopy
{
public:
    using tTrackList = std::vector<std::unique_ptr<cTrackBase>>;

    // Reads both track lists and finishes the layer. Every track must name a known (mode, attribute)
    // pair and hold keys its mode can apply, and a list may number at most 32 weight slots; otherwise
    // the reader is failed with the reason and false comes back.
    bool Read(cByteReader& in);
    // The layer in file form.
    void Write(cByteWriter& out) const;

    // For tools and tests that build layers in code: appends a track to a list; Finish afterwards.
    void AddTrack(bool secondList, std::unique_ptr<cTrackBase> track);
    // The duration, the weight slots and the alternatives. False, with the reason, when a list numbers
    // more weight slots than a particle holds random values.
    bool Finish(const char** problem);

    // The state record's start values, for the attributes without tracks.
    void SetDefaults(cEmitterParticle& state) const;
    // Before a frame's tracks: clears the state values of the attributes that have tracks, owes 100
    // particles a second without an emit track, and takes the owner's colour.
    void PrepareFrame(cEmitterParticle& state, f32& accumulator, f32 step, const sColor& color) const;

    f32 GetDuration() const { return m_duration; }
    const tTrackList& GetFirstList() const { return m_first; }
    const tTrackList& GetSecondList() const { return m_second; }
    size_t GetTrackCount() const { return m_first.size() + m_second.size(); }
    bool HasTrack(i32 attribute) const { return (m_mask >> attribute) & 1u; }
    // The flagged tracks of the second list for one attribute, in file order.
    const std::vector<cTrackBase*>& GetAlternatives(i32 attribute) const { return m_alternatives[attribute]; }

private:
    bool ReadTrackList(cByteReader& in, tTrackList& list);
    static void WriteTrackList(cByteWriter& out, const tTrackList& list);

    f32 m_duration = 0.0f;
    tTrackList m_first;
    tTrackList m_second;
    u32 m_mask = 0;
    std::vector<cTrackBase*> m_alternatives[cTrackBase::kAttributeCount];
};
