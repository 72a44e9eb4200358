#pragma once

#include "engine/core/Types.h"

#include <array>

// The tower's network without a scene: twelve places with the ball on each, four neighbours (up, down,
// left, right) and an open flag, and the ring whose single carrier moves round P0, P11, P8, P5.
class cTowerBoard
{
public:
    static constexpr i32 kPlaces = 12;
    static constexpr i32 kBalls = 8;
    static constexpr i32 kRingPositions = 4;
    static constexpr i32 kNone = -1;
    // Colour numbers.
    static constexpr i32 kEmpty = 0;
    static constexpr i32 kWhite = 1;
    static constexpr i32 kRed = 2;
    static constexpr i32 kGreen = 3;
    static constexpr i32 kYellow = 4;
    // Directions, in the order a rolling ball tries them; also the marker motions' names.
    enum eDirection
    {
        kUp,
        kDown,
        kLeft,
        kRight
    };

    struct sPlace
    {
        i32 colour = kEmpty;
        // Index into the balls (white 1, white 2, red 1, red 2, green 1, green 2, yellow 1, yellow 2), or
        // kNone.
        i32 ball = kNone;
        // The "dummy_" number of the place's marker.
        i32 marker = 0;
        std::array<i32, 4> neighbours{kNone, kNone, kNone, kNone};
        bool open = true;
    };
    // What a roll or a ring turn did.
    struct sMove
    {
        i32 from = kNone;
        i32 to = kNone;
        i32 ball = kNone;
        i32 direction = kNone;
    };

    static const char* GetDirectionName(i32 direction);
    // The ring's carrier place at a ring position.
    static i32 GetCarrier(i32 ringPosition);
    // The colour of ball index b.
    static i32 GetBallColour(i32 ball);

    cTowerBoard() { Reset(); }
    // The network as it stands at every opening.
    void Reset();

    // The place holding ball b, or kNone.
    i32 FindPlaceOfBall(i32 ball) const;
    // The first neighbour of place p, in the order up, down, left, right, that exists, is empty and open.
    i32 FindRollTarget(i32 place, i32* direction) const;
    // Rolls the ball of place p to its roll target; false (nothing changes) when it has none or p is empty.
    bool Roll(i32 place, sMove* move);
    // Turns the ring one position on: the balls, colours and open flags of the old and the new carrier
    // are exchanged; move->ball is the carried ball (kNone for an empty carrier).
    void TurnRing(sMove* move);
    // P1, P4 green; P2, P6 white; P7, P9 red; P3, P10 yellow.
    bool IsSolved() const;

    const sPlace& GetPlace(i32 p) const { return m_places[p]; }
    i32 GetRingPosition() const { return m_ringPosition; }

private:
    std::array<sPlace, kPlaces> m_places;
    i32 m_ringPosition = 0;
};
