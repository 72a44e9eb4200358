#pragma once

#include "engine/particles/TrackKeys.h"
#include "engine/particles/cTrackBase.h"

// What the tracks of one key type share: their keys, the file forms and the duration. The classes of
// the (mode, attribute) pairs derive from it and add Apply.
template <class T> class cKeyedTrack : public cTrackBase
{
public:
    using cTrackBase::cTrackBase;

    bool ReadKeys(cByteReader& in) override;
    void WriteKeys(cByteWriter& out) const override;
    bool ReadAxisKeys(cByteReader& in) override;
    f32 GetDuration() const override;
    size_t GetKeyCount() const override { return m_keys.size(); }
    const char* CheckKeys() const override;

    const sTrackData<T>& GetKeys() const { return m_keys; }
    // For authoring tools and tests, which build tracks in code.
    void SetKeys(sTrackData<T> keys) { m_keys = std::move(keys); }

protected:
    sTrackData<T> m_keys;
};

extern template class cKeyedTrack<f32>;
extern template class cKeyedTrack<cVector3d>;
extern template class cKeyedTrack<sColor>;

// The track's keys when they are of type T, else null.
template <class T> cKeyedTrack<T>* AsKeyedTrack(cTrackBase* track)
{
    return dynamic_cast<cKeyedTrack<T>*>(track);
}
