/*
 * Evaluates keyed tracks of floats, vectors and colours, and reads and writes their lists. The
 * logic is written once as templates, with Lerp, Quantise, ReadValue and WriteValue overloads
 * supplying what differs per type, and the public functions only pick the type. Every lookup rests
 * on one binary search, so keys must be in ascending time. The per-axis readers convert their
 * input into the same key lists, using the curve evaluation to merge three float lists into
 * vectors.
 */
#include "engine/particles/TrackKeys.h"

#include "engine/core/cByteReader.h"
#include "engine/core/cByteWriter.h"
#include "engine/graphics/GraphicsHelpers.h"

#include <algorithm>

namespace
{
f32 Lerp(f32 a, f32 b, f32 f)
{
    return (1.0f - f) * a + f * b;
}
cVector3d Lerp(const cVector3d& a, const cVector3d& b, f32 f)
{
    return a * (1.0f - f) + b * f;
}
sColor Lerp(const sColor& a, const sColor& b, f32 f)
{
    return {Lerp(a.r, b.r, f), Lerp(a.g, b.g, f), Lerp(a.b, b.b, f), Lerp(a.a, b.a, f)};
}

// Interpolated colours go through the packed form the device takes; other values stay as they are.
f32 Quantise(f32 v)
{
    return v;
}
cVector3d Quantise(const cVector3d& v)
{
    return v;
}
// Each channel loses what 8 bits cannot hold: 0.5 becomes 127 / 255, about 0.498.
sColor Quantise(const sColor& c)
{
    sColor out;
    out.SetArgb(MakeColorArgb(c.a, c.r, c.g, c.b));
    return out;
}

// Index of the first key after t (an upper bound), searched from first on.
template <class T> size_t UpperKey(const sTrackData<T>& keys, size_t first, f32 t)
{
    auto it = std::upper_bound(keys.begin() + first, keys.end(), t,
                               [](f32 time, const sTrackKey<T>& key) { return time < key.time; });
    return size_t(it - keys.begin());
}

template <class T> T Curve(f32 t, const sTrackData<T>& keys)
{
    if (keys.empty())
        return T{};
    if (keys.size() == 1)
        return keys[0].value;
    const size_t u = UpperKey(keys, 0, t);
    if (u == keys.size())
        return keys.back().value;
    if (u == 0)
        return keys[0].value;
    const sTrackKey<T>& p = keys[u - 1];
    // The upper bound guarantees p.time <= t < keys[u].time, so the divisor is positive even when
    // keys share a time. Keys (0, 10) and (2, 20) at t = 0.5 give f = 0.25 and the value 12.5.
    const f32 f = (t - p.time) / (keys[u].time - p.time);
    return Quantise(Lerp(p.value, keys[u].value, f));
}

// Needs a + 1 to be a valid index; w is not clamped.
template <class T> T BlendPair(const sTrackData<T>& keys, size_t a, f32 w)
{
    return Quantise(Lerp(keys[a].value, keys[a + 1].value, w));
}

// Takes even indices as A keys and odd ones as B keys. For times 0, 0, 2, 2 with values 10, 20,
// 30, 40, t = 1 and w = 0.5, u is 2 and f is 0.5, so A is 20, B is 30 and the result 25.
template <class T> T PairCurve(f32 t, f32 w, const sTrackData<T>& keys)
{
    const size_t n = keys.size();
    if (n < 2)
        return n == 1 ? keys[0].value : T{};
    if (n == 2)
        return BlendPair(keys, 0, w);
    const size_t u = UpperKey(keys, 0, t);
    // At or past the last pair. Clearing the low bit finds the last complete pair: with 5 keys (5
    // - 2) & ~1 is 2, so the unpaired fifth key is ignored.
    if (u >= n - 1)
        return BlendPair(keys, (n - 2) & ~size_t(1), w);
    // Before the first pair its values hold, as Curve does before its first key.
    if (u <= 1)
        return BlendPair(keys, 0, w);
    // u is the A key of pair k >= 1: t lies between pairs k - 1 and k.
    const size_t k = u & ~size_t(1);
    // Both curves share the A keys' times, so one f serves A and B; this is why the two keys of a
    // pair need equal times.
    const f32 t0 = keys[k - 2].time;
    const f32 f = (t - t0) / (keys[k].time - t0);
    const T a = Quantise(Lerp(keys[k - 2].value, keys[k].value, f));
    const T b = Quantise(Lerp(keys[k - 1].value, keys[k + 1].value, f));
    return Quantise(Lerp(a, b, w));
}

// The first key in (t - s, t], or keys.size() when the window holds none.
template <class T> size_t CrossedKey(f32 t, f32 s, const sTrackData<T>& keys)
{
    // The first key after the window's open start is the only candidate; the second search, begun
    // at that key, returns u again if the key is later than t. With keys at 0, 0.5 and 1, t = 0.6
    // and s = 0.2 give index 1. The half-open window lets adjoining steps share a boundary without
    // finding its key twice, and s = 0 finds nothing.
    const size_t u = UpperKey(keys, 0, t - s);
    if (u == keys.size() || UpperKey(keys, u, t) == u)
        return keys.size();
    return u;
}

template <class T> bool Crossed(f32 t, f32 s, const sTrackData<T>& keys, T* out)
{
    const size_t u = CrossedKey(t, s, keys);
    if (u == keys.size())
        return false;
    *out = keys[u].value;
    return true;
}

template <class T> bool CrossedPair(f32 t, f32 s, f32 w, const sTrackData<T>& keys, T* out)
{
    const size_t u = CrossedKey(t, s, keys);
    // Covers both a missed search, where u is keys.size(), and a last key that has no partner; out
    // is then left untouched.
    if (u + 1 >= keys.size())
        return false;
    *out = BlendPair(keys, u, w);
    return true;
}

void WriteValue(cByteWriter& out, f32 v)
{
    out.WriteF32(v);
}
void WriteValue(cByteWriter& out, const cVector3d& v)
{
    out.WriteF32(v.x);
    out.WriteF32(v.y);
    out.WriteF32(v.z);
}
void WriteValue(cByteWriter& out, const sColor& c)
{
    out.WriteF32(c.a);
    out.WriteF32(c.r);
    out.WriteF32(c.g);
    out.WriteF32(c.b);
}

bool ReadValue(cByteReader& in, f32* v)
{
    return in.ReadF32(*v);
}
bool ReadValue(cByteReader& in, cVector3d* v)
{
    return in.ReadF32(v->x) && in.ReadF32(v->y) && in.ReadF32(v->z);
}
bool ReadValue(cByteReader& in, sColor* c)
{
    return in.ReadF32(c->a) && in.ReadF32(c->r) && in.ReadF32(c->g) && in.ReadF32(c->b);
}

// Bytes of one key in the file: the time plus one float per component, 8 for a float track. This
// counts on T consisting of f32 members alone.
template <class T> constexpr u32 KeyBytes()
{
    return 4 + 4 * u32(sizeof(T) / sizeof(f32));
}

template <class T> bool ReadList(cByteReader& in, sTrackData<T>* keys)
{
    keys->clear();
    u32 count = 0;
    if (!in.ReadCount(count, KeyBytes<T>(), "keys"))
        return false;
    keys->resize(count);
    for (sTrackKey<T>& key : *keys)
    {
        if (!in.ReadF32(key.time) || !ReadValue(in, &key.value))
        {
            // Keys read before the failure are dropped too, so callers never see a partial track.
            keys->clear();
            return false;
        }
    }
    return true;
}

template <class T> void WriteList(cByteWriter& out, const sTrackData<T>& keys)
{
    out.WriteCount(keys.size());
    for (const sTrackKey<T>& key : keys)
    {
        out.WriteF32(key.time);
        WriteValue(out, key.value);
    }
}
} // namespace

f32 EvaluateFloatKeys(f32 t, const sFloatKeys& keys)
{
    return Curve(t, keys);
}
cVector3d EvaluateVectorKeys(f32 t, const sVectorKeys& keys)
{
    return Curve(t, keys);
}
sColor EvaluateColorKeys(f32 t, const sColorKeys& keys)
{
    return Curve(t, keys);
}

f32 EvaluateFloatKeyPairs(f32 t, f32 w, const sFloatKeys& keys)
{
    return PairCurve(t, w, keys);
}
cVector3d EvaluateVectorKeyPairs(f32 t, f32 w, const sVectorKeys& keys)
{
    return PairCurve(t, w, keys);
}
sColor EvaluateColorKeyPairs(f32 t, f32 w, const sColorKeys& keys)
{
    return PairCurve(t, w, keys);
}

bool FindCrossedFloatKey(f32 t, f32 s, const sFloatKeys& keys, f32* out)
{
    return Crossed(t, s, keys, out);
}
bool FindCrossedVectorKey(f32 t, f32 s, const sVectorKeys& keys, cVector3d* out)
{
    return Crossed(t, s, keys, out);
}
bool FindCrossedColorKey(f32 t, f32 s, const sColorKeys& keys, sColor* out)
{
    return Crossed(t, s, keys, out);
}

bool FindCrossedFloatKeyPair(f32 t, f32 s, f32 w, const sFloatKeys& keys, f32* out)
{
    return CrossedPair(t, s, w, keys, out);
}
bool FindCrossedVectorKeyPair(f32 t, f32 s, f32 w, const sVectorKeys& keys, cVector3d* out)
{
    return CrossedPair(t, s, w, keys, out);
}
bool FindCrossedColorKeyPair(f32 t, f32 s, f32 w, const sColorKeys& keys, sColor* out)
{
    return CrossedPair(t, s, w, keys, out);
}

bool ReadFloatKeyList(cByteReader& in, sFloatKeys* keys)
{
    return ReadList(in, keys);
}
bool ReadVectorKeyList(cByteReader& in, sVectorKeys* keys)
{
    return ReadList(in, keys);
}
bool ReadColorKeyList(cByteReader& in, sColorKeys* keys)
{
    return ReadList(in, keys);
}
void WriteFloatKeyList(cByteWriter& out, const sFloatKeys& keys)
{
    WriteList(out, keys);
}
void WriteVectorKeyList(cByteWriter& out, const sVectorKeys& keys)
{
    WriteList(out, keys);
}
void WriteColorKeyList(cByteWriter& out, const sColorKeys& keys)
{
    WriteList(out, keys);
}

bool ReadAxisFloatKeys(cByteReader& in, bool degrees, sFloatKeys* keys)
{
    if (!ReadFloatKeyList(in, keys))
        return false;
    if (degrees)
    {
        // Only the values are angles; the times stay as read. 90 becomes about 1.5708.
        for (sTrackKey<f32>& key : *keys)
            key.value *= 0.017453292f;
    }
    return true;
}

bool ReadAxisColorKeys(cByteReader& in, sColorKeys* keys)
{
    keys->clear();
    u32 count = 0;
    // 8 bytes per key: the time and one packed colour, unlike the four floats of ReadColorKeyList.
    if (!in.ReadCount(count, 8, "colour keys"))
        return false;
    keys->resize(count);
    for (sTrackKey<sColor>& key : *keys)
    {
        u32 argb = 0;
        if (!in.ReadF32(key.time) || !in.ReadU32(argb))
        {
            keys->clear();
            return false;
        }
        key.value.SetArgb(argb);
    }
    return true;
}

// Keys is filled only after all three lists were read, so a failure in any of them leaves it
// empty. Lists without keys are valid and give an empty track.
bool ReadAxisVectorKeys(cByteReader& in, bool single, sVectorKeys* keys)
{
    keys->clear();
    sFloatKeys axes[3];
    for (sFloatKeys& axis : axes)
    {
        if (!ReadFloatKeyList(in, &axis))
            return false;
    }
    std::vector<f32> times;
    for (const sFloatKeys& axis : axes)
    {
        for (const sTrackKey<f32>& key : axis)
            times.push_back(key.time);
    }
    // Sorting comes first because unique only removes neighbouring duplicates, and the merged keys
    // must ascend. Times are compared exactly, so nearly equal ones stay separate keys.
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());

    if (single)
    {
        // An axis without a key at t is interpolated: x keys at 0 and 2 with a y key at 1 give
        // three vectors, the middle one with x halfway. An axis with no keys contributes 0.
        for (f32 t : times)
            keys->push_back({{Curve(t, axes[0]), Curve(t, axes[1]), Curve(t, axes[2])}, t});
        return true;
    }
    // Curve A from the even keys of each list, curve B from the odd ones.
    sFloatKeys split[2][3];
    for (int axis = 0; axis < 3; ++axis)
    {
        for (size_t i = 0; i < axes[axis].size(); ++i)
            split[i % 2][axis].push_back(axes[axis][i]);
    }
    for (f32 t : times)
    {
        // A is pushed before B with the same time, the layout PairCurve expects. An x list of 1, 3
        // at time 0 and 5, 7 at time 2 yields x values 1, 3, 5, 7.
        for (const sFloatKeys* curve : {split[0], split[1]})
            keys->push_back({{Curve(t, curve[0]), Curve(t, curve[1]), Curve(t, curve[2])}, t});
    }
    return true;
}
