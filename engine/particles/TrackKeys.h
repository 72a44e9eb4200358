#pragma once

#include "engine/core/Types.h"
#include "engine/math/cVector3d.h"
#include "engine/math/sColor.h"

#include <vector>

class cByteReader;
class cByteWriter;

// One time-stamped key of a track. Times are seconds for the layer modes and normalised age (0..1)
// for the particle modes; keys keep their file order and are expected in ascending time.
template <class T> struct sTrackKey
{
    using tValue = T;

    T value{};
    f32 time = 0.0f;
};

// The keys of one track.
template <class T> using sTrackData = std::vector<sTrackKey<T>>;

using sFloatKeys = sTrackData<f32>;
using sVectorKeys = sTrackData<cVector3d>;
using sColorKeys = sTrackData<sColor>;

// The four evaluations, one set per key type. Pair forms read the keys as consecutive (A, B) pairs of
// equal time and blend them by w. Interpolated and blended colours pass through a packed 32-bit colour,
// as the device receives them (x 255, truncated, / 255); keys returned as they are stay exact.
//
// Curve value at t: clamped to the first and last key, linear in between.
f32 EvaluateFloatKeys(f32 t, const sFloatKeys& keys);
cVector3d EvaluateVectorKeys(f32 t, const sVectorKeys& keys);
sColor EvaluateColorKeys(f32 t, const sColorKeys& keys);
// Pair-curve value at t: (1 - w) A(t) + w B(t).
f32 EvaluateFloatKeyPairs(f32 t, f32 w, const sFloatKeys& keys);
cVector3d EvaluateVectorKeyPairs(f32 t, f32 w, const sVectorKeys& keys);
sColor EvaluateColorKeyPairs(f32 t, f32 w, const sColorKeys& keys);
// The first key whose time lies in the window (t - s, t]; false when none does. Only the first one
// counts, however many the window holds.
bool FindCrossedFloatKey(f32 t, f32 s, const sFloatKeys& keys, f32* out);
bool FindCrossedVectorKey(f32 t, f32 s, const sVectorKeys& keys, cVector3d* out);
bool FindCrossedColorKey(f32 t, f32 s, const sColorKeys& keys, sColor* out);
// The same search; the value is the blend of the pair whose A key was found.
bool FindCrossedFloatKeyPair(f32 t, f32 s, f32 w, const sFloatKeys& keys, f32* out);
bool FindCrossedVectorKeyPair(f32 t, f32 s, f32 w, const sVectorKeys& keys, cVector3d* out);
bool FindCrossedColorKeyPair(f32 t, f32 s, f32 w, const sColorKeys& keys, sColor* out);

// The same, by overload, for code written once for every key type.
inline f32 EvaluateKeys(f32 t, const sFloatKeys& k)
{
    return EvaluateFloatKeys(t, k);
}
inline cVector3d EvaluateKeys(f32 t, const sVectorKeys& k)
{
    return EvaluateVectorKeys(t, k);
}
inline sColor EvaluateKeys(f32 t, const sColorKeys& k)
{
    return EvaluateColorKeys(t, k);
}
inline f32 EvaluateKeyPairs(f32 t, f32 w, const sFloatKeys& k)
{
    return EvaluateFloatKeyPairs(t, w, k);
}
inline cVector3d EvaluateKeyPairs(f32 t, f32 w, const sVectorKeys& k)
{
    return EvaluateVectorKeyPairs(t, w, k);
}
inline sColor EvaluateKeyPairs(f32 t, f32 w, const sColorKeys& k)
{
    return EvaluateColorKeyPairs(t, w, k);
}
inline bool FindCrossedKey(f32 t, f32 s, const sFloatKeys& k, f32* out)
{
    return FindCrossedFloatKey(t, s, k, out);
}
inline bool FindCrossedKey(f32 t, f32 s, const sVectorKeys& k, cVector3d* out)
{
    return FindCrossedVectorKey(t, s, k, out);
}
inline bool FindCrossedKey(f32 t, f32 s, const sColorKeys& k, sColor* out)
{
    return FindCrossedColorKey(t, s, k, out);
}
inline bool FindCrossedKeyPair(f32 t, f32 s, f32 w, const sFloatKeys& k, f32* out)
{
    return FindCrossedFloatKeyPair(t, s, w, k, out);
}
inline bool FindCrossedKeyPair(f32 t, f32 s, f32 w, const sVectorKeys& k, cVector3d* out)
{
    return FindCrossedVectorKeyPair(t, s, w, k, out);
}
inline bool FindCrossedKeyPair(f32 t, f32 s, f32 w, const sColorKeys& k, sColor* out)
{
    return FindCrossedColorKeyPair(t, s, w, k, out);
}

// The file forms, little-endian: u32 count, then per key f32 time and the value (a float; x, y, z;
// or a, r, g, b: alpha first). A count is checked against the bytes left before anything is
// allocated; on failure the reader keeps the reason and keys is left empty.
bool ReadFloatKeyList(cByteReader& in, sFloatKeys* keys);
bool ReadVectorKeyList(cByteReader& in, sVectorKeys* keys);
bool ReadColorKeyList(cByteReader& in, sColorKeys* keys);
void WriteFloatKeyList(cByteWriter& out, const sFloatKeys& keys);
void WriteVectorKeyList(cByteWriter& out, const sVectorKeys& keys);
void WriteColorKeyList(cByteWriter& out, const sColorKeys& keys);

inline bool ReadKeyList(cByteReader& in, sFloatKeys* keys)
{
    return ReadFloatKeyList(in, keys);
}
inline bool ReadKeyList(cByteReader& in, sVectorKeys* keys)
{
    return ReadVectorKeyList(in, keys);
}
inline bool ReadKeyList(cByteReader& in, sColorKeys* keys)
{
    return ReadColorKeyList(in, keys);
}
inline void WriteKeyList(cByteWriter& out, const sFloatKeys& keys)
{
    WriteFloatKeyList(out, keys);
}
inline void WriteKeyList(cByteWriter& out, const sVectorKeys& keys)
{
    WriteVectorKeyList(out, keys);
}
inline void WriteKeyList(cByteWriter& out, const sColorKeys& keys)
{
    WriteColorKeyList(out, keys);
}

// The per-axis authoring form. Float lists as above (values in degrees for the angle attributes 3 to 5,
// converted to radians); colours as u32 count, then f32 time and a packed A8R8G8B8 u32 per key; vectors
// as three float lists x, y, z merged by time: one key per distinct time when single, else an (A, B)
// pair per time from the lists split into their even and odd keys.
bool ReadAxisFloatKeys(cByteReader& in, bool degrees, sFloatKeys* keys);
bool ReadAxisColorKeys(cByteReader& in, sColorKeys* keys);
bool ReadAxisVectorKeys(cByteReader& in, bool single, sVectorKeys* keys);
