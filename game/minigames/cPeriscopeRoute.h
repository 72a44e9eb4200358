#pragma once

#include "engine/core/Types.h"

#include <vector>

// The periscope's grid walk without a scene: the position on the 8 x 6 grid, the place reached on the
// fixed route, and what the indicator shows after each move.
class cPeriscopeRoute
{
public:
    struct sPoint
    {
        i32 row;
        i32 column;
        bool operator==(const sPoint& other) const { return row == other.row && column == other.column; }
    };
    enum class eDirection
    {
        Left,
        Right,
        Up,
        Down
    };
    // What the indicator plays after a move.
    enum class eSignal
    {
        None,
        Green,
        Red
    };

    static constexpr i32 kRows = 8;
    static constexpr i32 kColumns = 6;

    // The 30 points from (0,0) to (5,4), some visited twice.
    static const std::vector<sPoint>& GetRoute();
    // The motion that shows a move: "left", "right", "up", "down".
    static const char* GetMotionName(eDirection direction);

    // Back to (0,0) at the start of the route, on route.
    void Reset();
    // True when the grid allows the move; the position then changes and the route is checked. At the grid's
    // edge, and once the route's end has been reached, nothing changes.
    bool Move(eDirection direction);
    // The indicator signal of the last move.
    eSignal GetLastSignal() const { return m_lastSignal; }

    // The end of the route has been reached on route.
    bool IsAtEnd() const;
    // At (5,4) with the route's last place reached: solved.
    bool IsComplete() const;

    i32 GetRow() const { return m_row; }
    i32 GetColumn() const { return m_column; }
    i32 GetIndex() const { return m_index; }
    bool IsOffRoute() const { return m_offRoute; }

private:
    // Advances the route index or leaves the route; only a move back onto the last point reached returns.
    void CheckRoute();

    i32 m_row = 0;
    i32 m_column = 0;
    i32 m_index = 0;
    bool m_offRoute = false;
    eSignal m_lastSignal = eSignal::None;
};
