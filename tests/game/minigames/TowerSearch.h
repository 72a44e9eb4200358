#pragma once

// A search over the tower's network, shared by the rule test and the scene test that plays its
// result.

#include "game/minigames/cTowerBoard.h"

#include <algorithm>
#include <queue>
#include <unordered_map>
#include <vector>

inline u64 TowerKey(const cTowerBoard& board)
{
    u64 key = static_cast<u64>(board.GetRingPosition());
    for (i32 p = 0; p < cTowerBoard::kPlaces; ++p)
        key = key * 8 + static_cast<u64>(board.GetPlace(p).colour);
    return key;
}

// A shortest sequence of moves (place numbers to roll from, -1 for a ring turn) by a search over the
// network's arrangements; empty when none reaches the solved one.
inline std::vector<i32> TowerSolution()
{
    struct Visit
    {
        u64 parent;
        i32 step;
    };
    std::unordered_map<u64, Visit> seen;
    std::queue<cTowerBoard> open;
    cTowerBoard start;
    seen[TowerKey(start)] = {0, 0};
    open.push(start);
    while (!open.empty())
    {
        const cTowerBoard board = open.front();
        open.pop();
        if (board.IsSolved())
        {
            std::vector<i32> steps;
            for (u64 key = TowerKey(board); key != TowerKey(start);)
            {
                const Visit& v = seen[key];
                steps.push_back(v.step);
                key = v.parent;
            }
            std::reverse(steps.begin(), steps.end());
            return steps;
        }
        for (i32 step = -1; step < cTowerBoard::kPlaces; ++step)
        {
            cTowerBoard next = board;
            cTowerBoard::sMove move;
            if (step < 0)
                next.TurnRing(&move);
            else if (!next.Roll(step, &move))
                continue;
            if (seen.emplace(TowerKey(next), Visit{TowerKey(board), step}).second)
                open.push(next);
        }
    }
    return {};
}
