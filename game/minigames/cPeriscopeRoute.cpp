/*
 * Follows a walk over a grid and compares it with a fixed route. Move changes the position and
 * then calls CheckRoute, which advances the index, or holds it while the walk is off the route.
 * The index marks the last route point reached, and the walk must come back to that point to go
 * on.
 */
#include "game/minigames/cPeriscopeRoute.h"

const std::vector<cPeriscopeRoute::sPoint>& cPeriscopeRoute::GetRoute()
{
    // Each point is one grid step from the next, so single moves can follow the route. (2,3)
    // occurs at indices 5, 7 and 15, so only the index tells how far the walk has come.
    static const std::vector<sPoint> route = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {2, 3}, {1, 3}, {2, 3},
                                              {3, 3}, {4, 3}, {4, 4}, {4, 5}, {3, 5}, {2, 5}, {2, 4}, {2, 3},
                                              {2, 2}, {3, 2}, {4, 2}, {5, 2}, {5, 1}, {5, 0}, {6, 0}, {7, 0},
                                              {7, 1}, {7, 2}, {7, 3}, {7, 4}, {6, 4}, {5, 4}};
    return route;
}

const char* cPeriscopeRoute::GetMotionName(eDirection direction)
{
    switch (direction)
    {
    case eDirection::Left:
        return "left";
    case eDirection::Right:
        return "right";
    case eDirection::Up:
        return "up";
    case eDirection::Down:
        break;
    }
    return "down";
}

void cPeriscopeRoute::Reset()
{
    m_row = 0;
    m_column = 0;
    m_index = 0;
    m_offRoute = false;
    m_lastSignal = eSignal::None;
}

bool cPeriscopeRoute::Move(eDirection direction)
{
    // Past the last point the route has nothing more to compare with.
    if (IsAtEnd())
        return false;
    switch (direction)
    {
    case eDirection::Left:
        if (m_column <= 0)
            return false;
        --m_column;
        break;
    case eDirection::Right:
        if (m_column >= kColumns - 1)
            return false;
        ++m_column;
        break;
    case eDirection::Up:
        if (m_row >= kRows - 1)
            return false;
        ++m_row;
        break;
    case eDirection::Down:
        if (m_row <= 0)
            return false;
        --m_row;
        break;
    }
    CheckRoute();
    return true;
}

void cPeriscopeRoute::CheckRoute()
{
    const std::vector<sPoint>& route = GetRoute();
    m_lastSignal = eSignal::None;
    // Off the route the index stays put, so the test below looks for the point where the walk
    // left. From (2,0), index 2, a move up to (3,0) misses (2,1): Red, and the index returns to 2.
    // Moving down again gives Green.
    if (!m_offRoute)
        ++m_index;
    const sPoint here{m_row, m_column};
    if (m_index < static_cast<i32>(route.size()) && route[m_index] == here)
    {
        if (m_offRoute)
            m_lastSignal = eSignal::Green;
        m_offRoute = false;
        return;
    }
    if (!m_offRoute)
    {
        m_lastSignal = eSignal::Red;
        --m_index;
    }
    m_offRoute = true;
}

bool cPeriscopeRoute::IsAtEnd() const
{
    return !m_offRoute && m_index == static_cast<i32>(GetRoute().size()) - 1;
}

bool cPeriscopeRoute::IsComplete() const
{
    // The 5 and 4 repeat the route's last point and must change with it.
    return m_row == 5 && m_column == 4 && IsAtEnd();
}
