/*
 * Implements the key handling shared by float, vector and colour tracks: reading, writing, the
 * duration and the check that the keys suit the mode. The ReadAxis overloads are picked by key
 * type, which lets ReadAxisKeys be written once.
 */
#include "engine/particles/cKeyedTrack.h"

#include "engine/core/cByteReader.h"
#include "engine/core/cByteWriter.h"

namespace
{
// Angles are authored in degrees; vectors as three axis lists, merged into single keys for the plain
// curve modes and into (A, B) pairs for every other mode.
bool ReadAxis(cByteReader& in, i32 mode, i32 attribute, sFloatKeys* keys)
{
    const bool degrees = attribute == cTrackBase::kAngle || attribute == cTrackBase::kAngularVelocity ||
                         attribute == cTrackBase::kAngularAcceleration;
    return ReadAxisFloatKeys(in, degrees, keys);
}
bool ReadAxis(cByteReader& in, i32 mode, i32 attribute, sVectorKeys* keys)
{
    return ReadAxisVectorKeys(in, mode == 0 || mode == 6, keys);
}
bool ReadAxis(cByteReader& in, i32 mode, i32 attribute, sColorKeys* keys)
{
    return ReadAxisColorKeys(in, keys);
}
} // namespace

template <class T> bool cKeyedTrack<T>::ReadKeys(cByteReader& in)
{
    return ReadKeyList(in, &m_keys);
}

template <class T> void cKeyedTrack<T>::WriteKeys(cByteWriter& out) const
{
    WriteKeyList(out, m_keys);
}

template <class T> f32 cKeyedTrack<T>::GetDuration() const
{
    if (m_keys.empty())
        return 0.0f;
    // The latest time wins wherever it stands, so the keys need not be sorted: 0.5, 2, 1 gives 2.
    f32 duration = m_keys[0].time;
    for (const sTrackKey<T>& key : m_keys)
    {
        if (key.time > duration)
            duration = key.time;
    }
    return duration;
}

template <class T> const char* cKeyedTrack<T>::CheckKeys() const
{
    if (m_keys.empty())
        return "a track without keys";
    if (!IsPairMode(m_mode))
        return nullptr;
    if (m_keys.size() % 2 != 0)
        return "a pair track with an odd number of keys";
    // Neighbouring keys form one pair and share a time: 0, 0, 1, 1 passes and 0, 0, 1, 2 is
    // refused. The negated comparison refuses NaN times too.
    for (size_t i = 0; i < m_keys.size(); i += 2)
    {
        if (!(m_keys[i].time == m_keys[i + 1].time))
            return "a pair track whose pair keys differ in time";
    }
    return nullptr;
}

template <class T> bool cKeyedTrack<T>::ReadAxisKeys(cByteReader& in)
{
    return ReadAxis(in, m_mode, m_attribute, &m_keys);
}

// The member bodies are visible only here, so a new key type needs a line in this list and an
// extern one in the header.
template class cKeyedTrack<f32>;
template class cKeyedTrack<cVector3d>;
template class cKeyedTrack<sColor>;
