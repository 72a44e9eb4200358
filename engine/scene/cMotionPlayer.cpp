/*
 * Plays named time windows of a keyed motion and writes the interpolated pose to a transform.
 * AddMotions fills the clip table, Play picks a clip and rewinds it, and Advance moves the time,
 * finds the two keys around it and hands them with a blend factor to ApplyPose. SetTime works out
 * the range of key indices that a clip covers and Advance relies on it; Play alone chooses a clip
 * and ends in SetTime, so the range exists before a clip advances. The searches need ascending key
 * times. Each pose starts from the captured base pose, not from the previous frame, so rounding
 * errors do not add up.
 */
#include "engine/scene/cMotionPlayer.h"

#include "engine/math/cQuaternion.h"
#include "engine/scene/cMotionKeyData.h"
#include "engine/scene/cMotionResource.h"
#include "engine/scene/cSceneNodeDesc.h"
#include "engine/scene/cTransform.h"

#include <algorithm>
#include <cmath>

cMotionPlayer::cMotionPlayer(cTransform* target, cMotionResource* resource)
    : m_resource(resource), m_target(target)
{
    CaptureBasePose(target ? target->GetLocalMatrix() : cMatrix::Identity);
}

cMotionPlayer::~cMotionPlayer()
{
    if (m_resource)
        m_resource->Release();
}

void cMotionPlayer::AddMotions(const std::vector<sSceneMotionDesc>& records)
{
    for (const sSceneMotionDesc& record : records)
    {
        // Assigning in place keeps the address of a clip that is current.
        cMotionClip& clip = m_clips[record.name];
        // If this clip is current, a new length or loop flag counts from the next Advance, but a
        // new first or last only from the next SetTime, which computes the key range.
        clip.first = record.first;
        clip.last = record.last;
        clip.length = record.length;
        clip.loop = record.loop;
    }
}

// A non-null result also promises a target to write to, and a last key index of at least 0 for the
// callers that compute one.
const cMotionKeyData* cMotionPlayer::GetPlayableKeys() const
{
    if (!m_resource || !m_target)
        return nullptr;
    const cMotionKeyData* keys = m_resource->GetKeyData();
    return keys && !keys->keyTimes.empty() ? keys : nullptr;
}

void cMotionPlayer::Play(const std::string& name)
{
    auto it = m_clips.find(name);
    if (it == m_clips.end() || !GetPlayableKeys())
        return;
    const cMotionClip* clip = &it->second;
    // Asking again for a running loop must not rewind it. A clip that does not loop starts over
    // even in the middle.
    if (clip == m_currentClip && clip->loop && m_playing)
        return;
    m_currentClip = clip;
    m_currentName = name;
    // Both flags come before SetTime, which poses the object in the current direction and keeps a
    // stopped state. Since Play resets the direction, SetForward(false) has to come after it.
    m_forward = true;
    m_playing = true;
    SetTime(0.0f);
}

void cMotionPlayer::SetTime(f32 seconds)
{
    m_time = seconds;
    const cMotionKeyData* keys = GetPlayableKeys();
    if (!m_currentClip || !keys)
        return;
    const cMotionClip& clip = *m_currentClip;
    if (seconds > clip.length)
    {
        // A looping clip of length 0 has nothing to wrap over (fmod would give NaN).
        m_time = clip.loop && clip.length != 0.0f ? std::fmod(seconds, clip.length) : clip.length;
    }
    const f32 phase = clip.length == 0.0f ? 1.0f : m_time / clip.length;
    const f32 k = clip.first + (clip.last - clip.first) * phase;

    const std::vector<f32>& times = keys->keyTimes;
    const i32 lastIndex = i32(times.size()) - 1;
    // Key times 0, 1, 2, 3, 4 with first 1 and last 3 give the indices 1 to 3. When no key lies
    // inside the clip, the range shrinks to a single key.
    m_windowStart = 0;
    while (m_windowStart < lastIndex && times[size_t(m_windowStart)] < clip.first)
        ++m_windowStart;
    m_windowEnd = lastIndex;
    while (m_windowEnd > m_windowStart && times[size_t(m_windowEnd)] > clip.last)
        --m_windowEnd;

    // In that example, with length 2 and time 0.5, the phase is 0.25 and k is 1.5, so the pair
    // becomes keys 1 and 2.
    m_nextKey = m_previousKey = m_windowStart;
    while (m_nextKey < m_windowEnd && times[size_t(m_nextKey)] < k)
    {
        m_previousKey = m_nextKey;
        ++m_nextKey;
    }

    // Advance does nothing while stopped, so playing is switched on for one step of 0 seconds that
    // writes the pose. A paused clip is paused again afterwards, and a running one stops if that
    // step found its end.
    const bool wasPlaying = m_playing;
    m_playing = true;
    Advance(0.0f);
    m_playing = wasPlaying && m_playing;
}

void cMotionPlayer::Advance(f32 dt)
{
    const cMotionKeyData* keys = GetPlayableKeys();
    if (!m_playing || !m_currentClip || !keys)
        return;
    const cMotionClip& clip = *m_currentClip;

    // A clip that stops here still has its final pose written below.
    if (m_forward)
    {
        m_time += dt;
        if (clip.length == 0.0f)
            m_playing = false;
        else if (m_time >= clip.length)
        {
            if (clip.loop)
            {
                // With length 2, a time of 2.2 becomes 0.2. The pair returns to the start because
                // the forward search only climbs.
                m_time = std::fmod(m_time, clip.length);
                m_nextKey = m_previousKey = m_windowStart;
            }
            else
            {
                m_playing = false;
                m_time = clip.length;
            }
        }
    }
    else
    {
        m_time -= dt;
        if (clip.length == 0.0f)
            m_playing = false;
        else if (m_time <= 0.0f)
        {
            if (clip.loop)
            {
                // The mirror of the forward wrap: with length 2, a time of -0.2 becomes 1.8, and
                // the pair restarts at the top because this search only descends.
                m_time = clip.length - std::fmod(-m_time, clip.length);
                m_nextKey = m_previousKey = m_windowEnd;
            }
            else
            {
                m_playing = false;
                m_time = 0.0f;
            }
        }
    }

    const std::vector<f32>& t = keys->keyTimes;
    // A clip of length 0 gets phase 1, the last key of its range, and so avoids a division by
    // zero.
    const f32 phase = clip.length == 0.0f ? 1.0f : m_time / clip.length;
    const f32 startTime = t[size_t(m_windowStart)];
    const f32 k = startTime + (t[size_t(m_windowEnd)] - startTime) * phase;

    // The search goes on from the pair found last frame: one or two comparisons per frame.
    if (m_forward)
    {
        while (m_nextKey < m_windowEnd && t[size_t(m_nextKey)] < k)
        {
            m_previousKey = m_nextKey;
            ++m_nextKey;
        }
    }
    else
    {
        while (m_previousKey > m_windowStart && t[size_t(m_previousKey)] > k)
        {
            m_nextKey = m_previousKey;
            --m_previousKey;
        }
        m_previousKey = std::max(m_previousKey, m_windowStart);
    }

    f32 s = 0.0f;
    if (m_nextKey != m_previousKey)
    {
        // Exporters write equal key times; dividing by their difference would give a NaN pose.
        const f32 span = t[size_t(m_nextKey)] - t[size_t(m_previousKey)];
        if (span != 0.0f)
            s = (k - t[size_t(m_previousKey)]) / span;
    }
    ApplyPose(*keys, s);
}

void cMotionPlayer::ApplyPose(const cMotionKeyData& keys, f32 s)
{
    // Only next is tested: previous never lies above it.
    const size_t next = size_t(m_nextKey);
    const size_t previous = size_t(m_previousKey);
    cMatrix m;
    bool changed = false;

    if (next < keys.rotations.size())
    {
        const sMotionKey& a = keys.rotations[previous];
        const sMotionKey& b = keys.rotations[next];
        cQuaternion q;
        cQuaternion(a.x, a.y, a.z, a.w).Slerp(&q, cQuaternion(b.x, b.y, b.z, b.w), s);
        m.SetRotation(q);
        changed = true;
    }

    // Scale keys are offsets to the base scale: base 1 and an interpolated key of 0.5 give 1.5.
    cVector3d scale = m_baseScale;
    if (next < keys.scales.size())
    {
        const sMotionKey& a = keys.scales[previous];
        const sMotionKey& b = keys.scales[next];
        scale += cVector3d(a.x + s * (b.x - a.x), a.y + s * (b.y - a.y), a.z + s * (b.z - a.z));
        changed = true;
    }
    // The base matrix holds no scale, so the base scale is multiplied in here even without scale
    // keys; otherwise a scaled object would lose its size as soon as a motion moved it.
    const f32 factors[3] = {scale.x, scale.y, scale.z};
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
            m.m[row][column] *= factors[row];
    }

    // A motion with colour keys alone leaves the local matrix as it is.
    bool write = changed;
    if (next < keys.positions.size())
    {
        const sMotionKey& a = keys.positions[previous];
        const sMotionKey& b = keys.positions[next];
        m.SetTranslation({a.x + s * (b.x - a.x), a.y + s * (b.y - a.y), a.z + s * (b.z - a.z)});
        write = true;
    }
    if (write)
        m_target->SetLocalMatrix(m * m_baseMatrix);

    if (next < keys.colors.size())
    {
        const sMotionKey& a = keys.colors[previous];
        const sMotionKey& b = keys.colors[next];
        m_target->SetColor(a.x + s * (b.x - a.x), a.y + s * (b.y - a.y), a.z + s * (b.z - a.z),
                           a.w + s * (b.w - a.w));
    }
}

void cMotionPlayer::Resume()
{
    // A finished clip that does not loop still stands at its end, so the next forward Advance
    // writes the final pose and stops it again.
    if (!m_currentName.empty())
        m_playing = true;
}

void cMotionPlayer::SetLoop(const std::string& name, bool loop)
{
    // The current clip points at this same entry, so a running loop switched off here plays to its
    // end and stops.
    auto it = m_clips.find(name);
    if (it != m_clips.end())
        it->second.loop = loop;
}

f32 cMotionPlayer::GetClipLength(const std::string& name) const
{
    auto it = m_clips.find(name);
    return it == m_clips.end() ? 0.0f : it->second.length;
}

f32 cMotionPlayer::GetTimeOf(const std::string& name) const
{
    return m_currentName == name ? m_time : 0.0f;
}

void cMotionPlayer::CaptureBasePose(const cMatrix& local)
{
    cVector3d rows[3] = {local.GetRow(0), local.GetRow(1), local.GetRow(2)};
    m_baseScale = {rows[0].Length(), rows[1].Length(), rows[2].Length()};

    cMatrix rotation;
    if (m_baseScale.x != 0.0f && m_baseScale.y != 0.0f && m_baseScale.z != 0.0f)
    {
        for (u32 i = 0; i < 3; ++i)
        {
            rows[i].Normalize();
            rotation.SetRow(i, rows[i]);
        }
    }
    cQuaternion q;
    rotation.GetRotation(&q);
    // Normalising, with the default quaternion as the fallback, keeps a distorted matrix from
    // putting NaN or a stray scale into each later pose.
    const f32 norm = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (norm > 0.0f && std::isfinite(norm))
        q = cQuaternion(q.x / norm, q.y / norm, q.z / norm, q.w / norm);
    else
        q = cQuaternion();
    m_baseMatrix.SetRotation(q);
    m_baseMatrix.SetTranslation(local.GetTranslation());
}
