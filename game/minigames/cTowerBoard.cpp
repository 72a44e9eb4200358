/*
 * Plays the tower puzzle on a fixed table of twelve places. Reset copies the table into the board,
 * Roll moves a ball to a free neighbour, and TurnRing swaps the contents of two carrier places,
 * while the neighbour links stay as they are. Both moves report what they did through sMove, and
 * IsSolved compares colours.
 */
#include "game/minigames/cTowerBoard.h"

#include <utility>

namespace
{
constexpr i32 N = cTowerBoard::kNone;

struct sPlaceRow
{
    i32 marker;
    i32 ball;
    bool open;
    i32 up, down, left, right;
};

// Balls: 0, 1 white; 2, 3 red; 4, 5 green; 6, 7 yellow.
constexpr sPlaceRow kNetwork[cTowerBoard::kPlaces] = {
    {9, N, true, N, 1, N, N},   {3, 0, true, 0, 4, 2, 3},  {0, 6, true, 1, 7, 5, 6},
    {1, 2, true, 1, 7, 10, 11}, {7, 3, true, 1, N, 6, 10}, {8, N, false, N, N, N, 2},
    {4, 4, true, 4, 9, 2, N},   {2, 1, true, 9, 8, 2, 3},  {11, N, false, 7, N, N, N},
    {6, 7, true, N, 7, 6, 10},  {5, 5, true, 4, 9, N, 3},  {10, N, false, N, N, 3, N}};

constexpr i32 kCarriers[cTowerBoard::kRingPositions] = {0, 11, 8, 5};

struct sSolvedPlace
{
    i32 place;
    i32 colour;
};
constexpr sSolvedPlace kSolved[] = {{1, cTowerBoard::kGreen},  {4, cTowerBoard::kGreen},
                                    {2, cTowerBoard::kWhite},  {6, cTowerBoard::kWhite},
                                    {7, cTowerBoard::kRed},    {9, cTowerBoard::kRed},
                                    {3, cTowerBoard::kYellow}, {10, cTowerBoard::kYellow}};
} // namespace

const char* cTowerBoard::GetDirectionName(i32 direction)
{
    switch (direction)
    {
    case kUp:
        return "up";
    case kDown:
        return "down";
    case kLeft:
        return "left";
    default:
        return "right";
    }
}

i32 cTowerBoard::GetCarrier(i32 ringPosition)
{
    // The double modulo also brings negative positions into range: -1 gives 3, which is P5, and 4
    // gives 0, which is P0.
    return kCarriers[((ringPosition % kRingPositions) + kRingPositions) % kRingPositions];
}

i32 cTowerBoard::GetBallColour(i32 ball)
{
    // Balls come in pairs per colour: ball 5 gives 1 + 5 / 2 = 3, green. kNone and numbers past 7
    // count as empty.
    return ball < 0 || ball >= kBalls ? kEmpty : kWhite + ball / 2;
}

void cTowerBoard::Reset()
{
    for (i32 p = 0; p < kPlaces; ++p)
    {
        const sPlaceRow& row = kNetwork[p];
        sPlace& place = m_places[p];
        place.marker = row.marker;
        place.ball = row.ball;
        place.colour = GetBallColour(row.ball);
        place.open = row.open;
        place.neighbours = {row.up, row.down, row.left, row.right};
    }
    m_ringPosition = 0;
}

i32 cTowerBoard::FindPlaceOfBall(i32 ball) const
{
    if (ball == kNone)
        return kNone;
    for (i32 p = 0; p < kPlaces; ++p)
        if (m_places[p].ball == ball)
            return p;
    return kNone;
}

// direction is written only on success. After Reset just the ball on P1 can roll: P0 above it is
// empty and open, while P5, P8 and P11 are empty but closed.
i32 cTowerBoard::FindRollTarget(i32 place, i32* direction) const
{
    for (i32 d = kUp; d <= kRight; ++d)
    {
        const i32 n = m_places[place].neighbours[d];
        if (n != kNone && m_places[n].colour == kEmpty && m_places[n].open)
        {
            *direction = d;
            return n;
        }
    }
    return kNone;
}

bool cTowerBoard::Roll(i32 place, sMove* move)
{
    if (place < 0 || place >= kPlaces || m_places[place].ball == kNone)
        return false;
    i32 direction = kNone;
    const i32 target = FindRollTarget(place, &direction);
    if (target == kNone)
        return false;
    *move = {place, target, m_places[place].ball, direction};
    std::swap(m_places[place].ball, m_places[target].ball);
    std::swap(m_places[place].colour, m_places[target].colour);
    return true;
}

// The open flag moves with the carrier: after the first turn P0 is closed and P11 open, so a ball
// rolled onto P0 now sits on P11 and can roll left once P3 is empty.
void cTowerBoard::TurnRing(sMove* move)
{
    const i32 a = GetCarrier(m_ringPosition);
    const i32 b = GetCarrier(m_ringPosition + 1);
    *move = {a, b, m_places[a].ball, kNone};
    std::swap(m_places[a].ball, m_places[b].ball);
    std::swap(m_places[a].colour, m_places[b].colour);
    std::swap(m_places[a].open, m_places[b].open);
    m_ringPosition = (m_ringPosition + 1) % kRingPositions;
}

bool cTowerBoard::IsSolved() const
{
    // The carrier places are not in the list; once the eight listed places match, the eight balls
    // are used up and the carriers are empty.
    for (const sSolvedPlace& s : kSolved)
        if (m_places[s.place].colour != s.colour)
            return false;
    return true;
}
