#include "engine/models/cTextureAnimator.h"

#include "engine/models/cModelControllerBase.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Truncation toward zero, as a cast would, but defined for every float: clip values come from
// files and scripts.
int TruncateToFrame(float value)
{
    constexpr float kLimit = 2147483520.0f; // the largest float below 2^31
    if (std::isnan(value))
        return 0;
    if (value >= kLimit)
        return std::numeric_limits<int>::max();
    if (value <= -kLimit)
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}
} // namespace

cTextureAnimator::cTextureAnimator(cModelControllerBase* controller, const sModelTextureAnim& data)
    : cAnimator(controller), m_data(&data)
{
}

void cTextureAnimator::Play(int channel, const sAnimPlayParams& params)
{
    auto clip = m_data->clips.find(params.clipName);
    if (clip == m_data->clips.end())
        return;
    m_start = clip->second.start;
    m_end = clip->second.end;
    m_duration = clip->second.duration;
    m_loop = clip->second.loop;
    m_clipName = params.clipName;
    m_playing = true;
    if (const bool* loop = FindClipLoop(params.clipName))
        m_loop = *loop;
    if (const float* duration = FindClipDuration(params.clipName))
        m_duration = *duration;
    // A duration that is negative or not a number would make every later step meaningless.
    if (!(m_duration >= 0.0f) || std::isinf(m_duration))
        m_duration = 0.0f;
    SetTime(0.0f);
}

void cTextureAnimator::SetTime(float seconds)
{
    m_time = seconds;
    const float f = m_duration > 0.0f ? std::fmod(seconds, m_duration) / m_duration : 0.0f;
    m_frame = TruncateToFrame(m_start + (m_end - m_start) * f);
    ApplyFrame();
}

void cTextureAnimator::Update(float dt)
{
    if (!m_playing)
        return;
    m_time += dt;
    if (m_time > m_duration)
    {
        if (m_loop)
            m_time = m_duration > 0.0f ? std::fmod(m_time, m_duration) : 0.0f;
        else
        {
            m_playing = false;
            m_time = m_duration;
        }
    }
    const float f = m_duration > 0.0f ? m_time / m_duration : 0.0f;
    m_frame = TruncateToFrame(m_start + (m_end - m_start) * f);
    if (m_data->frameCount > 0 && i64(m_frame) >= i64(m_data->frameCount))
        m_frame = int(std::min<u32>(m_data->frameCount - 1, u32(std::numeric_limits<int>::max())));
    ApplyFrame();
}

void cTextureAnimator::ApplyFrame()
{
    if (!m_controller)
        return;
    // A sheet without columns has nothing to step across: its cells are taken as one column.
    const u32 columns = m_data->columns ? m_data->columns : 1;
    const u32 cell = m_frame > 0 ? u32(m_frame) : 0;
    const float u = float(cell % columns) * m_data->frameWidth;
    const float v = float(cell / columns) * m_data->frameHeight;
    m_controller->SetTextureOffset(u, v);
}

cAnimator* cTextureAnimator::Clone(cModelControllerBase* controller) const
{
    return new cTextureAnimator(controller, *m_data);
}
