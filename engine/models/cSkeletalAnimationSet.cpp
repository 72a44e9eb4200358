/*
 * Turns a clip's key times and per-bone key lists into local bone matrices. The constructor
 * resolves bone names to indices and the clip's start and end to a key range, so the animator's
 * tree must be filled before a set is made and keep its order afterwards. Play rewinds, Update
 * moves time and fade, and Evaluate wraps the time, finds the surrounding key pair and writes the
 * pose. World matrices are left to the animator, which must rebuild them after Evaluate.
 */
#include "engine/models/cSkeletalAnimationSet.h"

#include "engine/models/cSkeletalAnimator.h"

#include <cmath>

namespace
{
cVector3d Lerp(const cVector3d& a, const cVector3d& b, float f)
{
    return a + (b - a) * f;
}

// A key list is used only when it has a key at both ends of the pair.
template <class T> bool HasKeys(const std::vector<T>* keys, size_t previous, size_t next)
{
    // A list may be shorter than the key times; that part of the pose is then skipped instead of
    // read past its end.
    return keys && !keys->empty() && previous < keys->size() && next < keys->size();
}
} // namespace

cSkeletalAnimationSet::cSkeletalAnimationSet(cSkeletalAnimator* animator, const sModelSkelClip& clip,
                                             const sModelChannels& channels)
    : m_clip(&clip), m_channels(&channels), m_animator(animator)
{
    const std::vector<sSkeletalBone>& bones = animator->GetBones();
    for (const sModelChannel& channel : channels.channels)
    {
        for (size_t i = 0; i < bones.size(); ++i)
        {
            if (bones[i].name == channel.bone)
            {
                m_bindings.push_back({int(i), &channel.scales, &channel.rotations, &channel.translations});
                break;
            }
        }
    }

    const size_t keyCount = channels.keyTimes.size();
    if (keyCount >= 2)
    {
        // Each bound becomes the first key at or after its time, held to the last key. With keys
        // at 0, 10, 20 and 30, a clip from 10 to 25 gets keys 1 to 3. With fewer than two keys
        // both stay 0.
        const size_t last = keyCount - 1;
        while (m_firstKey < last && KeyTime(m_firstKey) < clip.start)
            ++m_firstKey;
        while (m_lastKey < last && KeyTime(m_lastKey) < clip.end)
            ++m_lastKey;
    }
    ResetKeys();
}

cSkeletalAnimationSet::~cSkeletalAnimationSet() = default;

void cSkeletalAnimationSet::ResetKeys()
{
    m_previousKey = m_nextKey = m_firstKey;
}

void cSkeletalAnimationSet::Play(float weight, float fadeIn, float fadeOut, bool loop)
{
    if (m_state != kStopped)
        return;
    m_targetWeight = weight;
    m_loop = loop;
    m_weight = 0.0f;
    m_fadeIn = fadeIn;
    m_fadeOut = fadeOut;
    m_state = kFadingIn;
    m_fadeTimer = 0.0f;
    m_time = 0.0f;
    // The duration is looked up at each start, so a changed override counts from the next start.
    // Without one the whole key range plays in one second, however far apart its keys are.
    const float* duration = m_animator->FindDuration(m_clip->name);
    m_duration = duration ? *duration : 1.0f;
    ResetKeys();
}

void cSkeletalAnimationSet::Stop()
{
    if (m_state == kFadingOut || m_state == kStopped)
        return;
    m_state = kFadingOut;
    m_fadeTimer = 0.0f;
}

void cSkeletalAnimationSet::Update(float dt)
{
    m_fadeTimer += dt;
    m_time += dt;
    switch (m_state)
    {
    case kFadingIn:
        // A fade of zero length gives the full weight at once and avoids the division.
        m_weight =
            m_fadeIn > 0.0f ? m_targetWeight * std::fmin(m_fadeTimer / m_fadeIn, 1.0f) : m_targetWeight;
        if (m_fadeTimer >= m_fadeIn)
            m_state = kPlaying;
        break;
    case kPlaying:
        m_weight = m_targetWeight;
        break;
    case kFadingOut:
        // The fade-out falls from the target weight: with target 0.8 and a fade of 2 seconds, 0.5
        // seconds in gives 0.8 * 0.75 = 0.6.
        m_weight = m_fadeOut > 0.0f ? m_targetWeight * std::fmax(1.0f - m_fadeTimer / m_fadeOut, 0.0f) : 0.0f;
        if (m_fadeTimer >= m_fadeOut)
            m_state = kStopped;
        break;
    case kStopped:
        m_weight = 0.0f;
        break;
    }
}

void cSkeletalAnimationSet::SetShare(float sumOfTargets)
{
    m_share = sumOfTargets != 0.0f ? m_weight / sumOfTargets : 0.0f;
}

float cSkeletalAnimationSet::ClipPosition() const
{
    const float first = KeyTime(m_firstKey);
    // The negated test also catches a duration that is not a number.
    if (!(m_duration > 0.0f) || !std::isfinite(m_duration))
        return first;
    // Keys from 10 to 30 over a duration of 2 put time 0.5 at 10 + 20 * 0.5 / 2 = 15.
    return first + (KeyTime(m_lastKey) - first) * m_time / m_duration;
}

void cSkeletalAnimationSet::Evaluate()
{
    // A clip without key times has nothing to pose.
    if (m_channels->keyTimes.empty())
        return;
    const bool timed = m_duration > 0.0f && std::isfinite(m_duration);
    if (!timed)
        ResetKeys(); // held on the first key
    else if (m_time >= m_duration)
    {
        // The pair starts again from the first key; the walk below finds the pair around the
        // wrapped position on the key-time axis.
        m_time = std::fmod(m_time, m_duration);
        ResetKeys();
    }
    const float g = ClipPosition();
    // The walk only goes forward and resumes from the last pair. With keys at 0, 10 and 20,
    // position 12 ends on the pair 10 and 20, and f becomes 0.2.
    while (m_nextKey < m_lastKey && g > KeyTime(m_nextKey))
    {
        m_previousKey = m_nextKey;
        ++m_nextKey;
    }
    float f = 0.0f;
    const float span = KeyTime(m_nextKey) - KeyTime(m_previousKey);
    if (m_previousKey != m_nextKey && span != 0.0f)
        f = (g - KeyTime(m_previousKey)) / span;

    std::vector<sSkeletalBone>& bones = m_animator->GetBones();
    for (const sBinding& binding : m_bindings)
    {
        sSkeletalBone& bone = bones[size_t(binding.bone)];
        cMatrix local;
        if (HasKeys(binding.rotations, m_previousKey, m_nextKey))
        {
            cQuaternion q;
            (*binding.rotations)[m_previousKey].Slerp(&q, (*binding.rotations)[m_nextKey], f);
            local.SetRotation(q);
        }
        if (HasKeys(binding.scales, m_previousKey, m_nextKey))
        {
            const cVector3d s = Lerp((*binding.scales)[m_previousKey], (*binding.scales)[m_nextKey], f);
            const float factors[3] = {s.x, s.y, s.z};
            // Row 3, which holds the translation, is left alone. Scaling whole rows makes the
            // scale act before the rotation, as points are row vectors.
            for (int row = 0; row < 3; ++row)
            {
                for (int column = 0; column < 4; ++column)
                    local.m[row][column] *= factors[row];
            }
        }
        if (HasKeys(binding.translations, m_previousKey, m_nextKey))
            local *=
                cMatrix(Lerp((*binding.translations)[m_previousKey], (*binding.translations)[m_nextKey], f));
        bone.local = local;
        bone.dirty = true;
    }
}
