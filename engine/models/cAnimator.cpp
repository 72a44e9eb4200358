/*
 * Stores loop and duration overrides by clip name, the last value set winning, for derived
 * animators to look up.
 */
#include "engine/models/cAnimator.h"

cAnimator::cAnimator(cModelControllerBase* controller) : m_controller(controller) {}

cAnimator::~cAnimator() = default;

void cAnimator::SetClipLoop(const std::string& clip, bool loop)
{
    m_clipLoops[clip] = loop;
}

void cAnimator::SetClipDuration(const std::string& clip, float seconds)
{
    m_clipDurations[clip] = seconds;
}

const float* cAnimator::FindClipDuration(const std::string& clip) const
{
    auto it = m_clipDurations.find(clip);
    // Null means no override was set, so a stored 0 still counts as one.
    return it == m_clipDurations.end() ? nullptr : &it->second;
}

const bool* cAnimator::FindClipLoop(const std::string& clip) const
{
    auto it = m_clipLoops.find(clip);
    return it == m_clipLoops.end() ? nullptr : &it->second;
}
