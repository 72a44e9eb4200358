/*
 * Animates vertices by blending stored frames on the CPU and uploading the result. The constructor
 * maps each stream to a byte offset inside the vertex, and Play turns a clip into a range of keys.
 * SetTime and Update convert the time into a position between the first and last key times, walk
 * the key pair up to it and pass a blend factor to WriteVertices. Each stream's frame indices move
 * in step with the shared key pair, so both have to be reset and advanced together.
 */
#include "engine/models/cMorphingAnimator.h"

#include "engine/core/cLog.h"
#include "engine/graphics/cVertexBuffer.h"
#include "engine/models/cModel.h"
#include "engine/models/cModelControllerBase.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The vertex component a stream usage animates, by its flexible-format bit, and how many floats
// are written there (0: stored but never written).
struct sUsage
{
    u32 component;
    u32 floats;
};

bool DescribeUsage(u32 usage, sUsage* out)
{
    switch (usage)
    {
    case kMorphPosition:
        *out = {platform::FvfXyz, 3};
        return true;
    case kMorphNormal:
        *out = {platform::FvfNormal, 3};
        return true;
    case kMorphDiffuse:
        *out = {platform::FvfDiffuse, 0};
        return true;
    default:
        break;
    }
    // Usages in this range map to 0x100 * (usage - 2), so a usage of 4 gives 0x200.
    if (usage < kMorphTexCoord1 || usage > kMorphLastUsage)
        return false;
    *out = {0x100u * (usage - 2), 2};
    return true;
}

// Durations come from files and scripts; one that is negative or not a finite number is taken as 0.
float SaneDuration(float seconds)
{
    // The comparison is false for NaN as well as for negatives, and isfinite turns away infinity.
    return seconds >= 0.0f && std::isfinite(seconds) ? seconds : 0.0f;
}
} // namespace

cMorphingAnimator::cMorphingAnimator(cModelControllerBase* controller, const cModel& model)
    : cAnimator(controller), m_model(&model), m_data(&model.GetMorph())
{
    const cVertexBuffer& buffer = model.GetVertexBuffer();
    m_stride = buffer.GetStride();
    m_vertices = model.GetVertexBytes();
    // A zero stride gives no vertices instead of a division by zero, and a partial vertex at the
    // end is not counted: 100 bytes at stride 32 make 3.
    m_vertexCount = m_stride ? u32(m_vertices.size() / m_stride) : 0;

    for (size_t i = 0; i < m_data->streams.size(); ++i)
    {
        const sModelMorphStream& data = m_data->streams[i];
        sUsage usage{};
        const bool known = DescribeUsage(data.usage, &usage);
        const u32 offset = known ? buffer.GetComponentOffset(usage.component) : cVertexBuffer::kNotPresent;
        // A component the format lacks would be written past it, or past the vertex.
        if (offset == cVertexBuffer::kNotPresent || u64(offset) + u64(usage.floats) * 4 > m_stride)
        {
            LOG_WARNING("Morph stream %u of usage %u has no place in the vertex format; it is dropped",
                        unsigned(i), unsigned(data.usage));
            continue;
        }
        sStream stream;
        // Points into the model's own stream list, so the frames are not copied and the model has
        // to outlive this animator.
        stream.data = &data;
        stream.offset = offset;
        stream.mode = usage.floats == 3   ? kModeThreeFloats
                      : usage.floats == 2 ? kModeTwoFloats
                                          : kModeNotWritten;
        m_streams.push_back(stream);
    }
}

void cMorphingAnimator::Play(int channel, const sAnimPlayParams& params)
{
    auto found = m_data->clips.find(params.clipName);
    if (found == m_data->clips.end())
        return;
    if (params.clipName == m_clipName && m_loop && m_playing)
        return;
    const sModelClip& clip = found->second;
    m_clipName = params.clipName;
    m_start = clip.start;
    m_end = clip.end;
    m_duration = clip.duration;
    m_loop = clip.loop;
    // A loop setting stored for this clip replaces the one from the model, so it has to be read
    // after clip.loop.
    if (const bool* loop = FindClipLoop(m_clipName))
        m_loop = *loop;

    const std::vector<f32>& times = m_data->frameTimes;
    // The start key is the first at or after the clip's start, and the end key is the first from
    // there that is not before its end, or else the last one. With key times 0, 0.5, 1, 1.5, 2 and
    // a clip from 0.5 to 1.4, the keys are 1 and 3.
    size_t k = 0;
    while (k < times.size() && times[k] < m_start)
        ++k;
    m_startKey = k < times.size() ? k : kNoKey;
    m_endKey = times.empty() ? kNoKey : times.size() - 1;
    for (size_t e = k; e < times.size(); ++e)
    {
        if (!(times[e] < m_end))
        {
            m_endKey = e;
            break;
        }
    }
    for (sStream& stream : m_streams)
    {
        const size_t frames = stream.data->frames.size();
        // A stream with fewer frames than there are keys starts on its last frame.
        stream.clipFrame = frames ? std::min(k, frames - 1) : 0;
        stream.previousFrame = stream.nextFrame = stream.clipFrame;
    }
    ResetKeys();

    m_playing = true;
    if (const float* duration = FindClipDuration(m_clipName))
        m_duration = *duration;
    // Cleaned only after the override is applied, so that both sources are covered, and before
    // SetTime divides by it.
    m_duration = SaneDuration(m_duration);
    m_length = m_duration;
    SetTime(0.0f);
}

void cMorphingAnimator::SetClipLoop(const std::string& clip, bool loop)
{
    cAnimator::SetClipLoop(clip, loop);
    if (clip == m_clipName)
        m_loop = loop;
}

void cMorphingAnimator::ResetKeys()
{
    // With both keys equal the blend is 0, which shows the start frame.
    m_previousKey = m_nextKey = m_startKey;
    for (sStream& stream : m_streams)
        stream.previousFrame = stream.nextFrame = stream.clipFrame;
}

size_t cMorphingAnimator::WalkKeys(float g)
{
    size_t steps = 0;
    // With keys 1 to 3 at 0.5, 1 and 1.5 and g at 1.2, two steps leave the pair at keys 2 and 3.
    while (m_nextKey < m_endKey && g > KeyTime(m_nextKey))
    {
        m_previousKey = m_nextKey;
        ++m_nextKey;
        ++steps;
    }
    return steps;
}

void cMorphingAnimator::SetTime(float seconds)
{
    m_time = seconds;
    if (m_startKey == kNoKey || m_endKey == kNoKey)
        return;
    if (seconds > m_duration)
        seconds = m_loop && m_duration > 0.0f ? std::fmod(seconds, m_duration) : m_duration;
    m_time = seconds;
    // A clip of no length shows its start frame.
    const float f = m_duration > 0.0f ? seconds / m_duration : 0.0f;
    // The fraction of the duration is spread over the key times, so the duration sets the speed.
    // Over keys from 0.5 to 1.5, 1.4 seconds of a 2 second clip give f = 0.7 and g = 1.2.
    const float g = KeyTime(m_startKey) + (KeyTime(m_endKey) - KeyTime(m_startKey)) * f;
    m_previousKey = m_nextKey = m_startKey;
    const size_t steps = WalkKeys(g);
    for (sStream& stream : m_streams)
    {
        stream.nextFrame = stream.clipFrame + steps;
        stream.previousFrame = stream.clipFrame + (steps > 0 ? steps - 1 : 0);
    }
    const bool playing = m_playing;
    // Update returns at once when not playing, so the flag is raised for this one call, letting a
    // stopped clip show the requested time too.
    m_playing = true;
    Update(0.0f);
    m_playing = playing;
}

void cMorphingAnimator::Update(float dt)
{
    if (!m_playing)
        return;
    m_time += dt;
    if (m_time > m_duration)
    {
        m_playing = m_loop;
        m_time = m_loop && m_duration > 0.0f ? std::fmod(m_time, m_duration) : m_duration;
        // The key pair only walks forward, so a wrapped time has to start again from the first
        // key. A clip that has just ended walks from there to its end key and still writes that
        // frame below.
        ResetKeys();
    }
    // Without a key at or after the clip's start there is nothing to show: the vertices keep
    // what they last had.
    if (m_startKey == kNoKey || m_endKey == kNoKey)
        return;
    const float f = m_duration > 0.0f ? m_time / m_duration : 0.0f;
    const float g = KeyTime(m_startKey) + (KeyTime(m_endKey) - KeyTime(m_startKey)) * f;
    if (m_nextKey < m_endKey)
    {
        const size_t steps = WalkKeys(g);
        if (steps > 0)
        {
            for (sStream& stream : m_streams)
            {
                stream.nextFrame += steps;
                stream.previousFrame = stream.nextFrame - 1;
            }
        }
    }
    float blend = 0.0f;
    const float span = KeyTime(m_nextKey) - KeyTime(m_previousKey);
    // Equal keys or key times would divide by zero, so the blend stays 0. Between keys at 1 and
    // 1.5, g = 1.2 gives 1 - 0.3 / 0.5 = 0.4.
    if (m_previousKey != m_nextKey && span != 0.0f)
        blend = 1.0f - (KeyTime(m_nextKey) - g) / span;
    WriteVertices(blend);
}

void cMorphingAnimator::WriteVertices(float blend)
{
    for (const sStream& stream : m_streams)
    {
        const std::vector<std::vector<cVector3d>>& frames = stream.data->frames;
        if (stream.mode == kModeNotWritten || frames.empty())
            continue;
        // Frame indices follow the keys and can run past a shorter stream, which then holds its
        // last frame.
        const std::vector<cVector3d>& previous = frames[std::min(stream.previousFrame, frames.size() - 1)];
        const std::vector<cVector3d>& next = frames[std::min(stream.nextFrame, frames.size() - 1)];
        // The smallest of the three counts keeps reads inside both frames and writes inside the
        // vertex copy.
        const size_t count = std::min({previous.size(), next.size(), size_t(m_vertexCount)});
        const size_t floats = stream.mode == kModeThreeFloats ? 3 : 2;
        u8* target = m_vertices.data() + stream.offset;
        for (size_t k = 0; k < count; ++k, target += m_stride)
        {
            const cVector3d& a = previous[k];
            const cVector3d& b = next[k];
            const f32 value[3] = {a.x + blend * (b.x - a.x), a.y + blend * (b.y - a.y),
                                  a.z + blend * (b.z - a.z)};
            // Vertex bytes need not be aligned for floats.
            std::memcpy(target, value, floats * sizeof(f32));
        }
    }
    if (!m_controller)
        return;
    if (cVertexBuffer* own = m_controller->GetOwnVertexBuffer())
        own->Write(m_vertices.data(), m_vertexCount);
}

cAnimator* cMorphingAnimator::Clone(cModelControllerBase* controller) const
{
    return new cMorphingAnimator(controller, *m_model);
}
