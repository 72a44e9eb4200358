/*
 * Keeps the scene in step with m_board, which decides the moves. HandleInput changes the board
 * first, then hangs the ball under the marker or ring that will carry it and starts that carrier's
 * motion. When the motion ends, Update takes the ball back, sets it exactly on m_targetMarker and
 * tests for the solution. m_moving is set for the whole of this time and blocks further clicks.
 */
#include "game/minigames/cMinigameTower.h"

#include "game/minigames/MinigameHelpers.h"

#include "engine/core/TextUtils.h"
#include "engine/scene/cMotionProxy.h"
#include "engine/scene/cSceneLinks.h"

#include <algorithm>

namespace
{
// The balls stand this far in front of the window.
constexpr f32 kBallDepth = 400.0f;
} // namespace

cMinigameTower::cMinigameTower(const std::string&, cSceneObject* parent) : cMinigameBase("tower", parent)
{
    RequireNumbered(m_markers, "dummy_", 0, cTowerBoard::kPlaces);
    for (const char* colour : {"white", "red", "green", "yellow"})
    {
        std::vector<cSceneObject*> pair;
        RequireNumbered(pair, std::string("ball_") + colour + "_", 1, 2);
        // At most two balls a colour are kept, so that ball indexes run in pairs: with all
        // present, white has 0 and 1, red 2 and 3, green 4 and 5, yellow 6 and 7.
        pair.resize(std::min<std::size_t>(pair.size(), 2));
        m_balls.insert(m_balls.end(), pair.begin(), pair.end());
    }
    m_ring = RequireChild("ring");
    for (cSceneObject* ball : m_balls)
        m_startMatrices.push_back(ball->GetTransform().GetWorldMatrix());
    BindSound("roll", "stone_take");
    BindSound("ring", "metal_move_hard");
}

// Changes the parent without moving the ball: the world matrix is read before the change and
// written back after it, since the new parent would otherwise shift the ball.
void cMinigameTower::Carry(cSceneObject* ball, cSceneObject* carrier)
{
    const cMatrix world = ball->GetTransform().GetWorldMatrix();
    ball->GetLinks().SetParent(carrier, false);
    ball->GetTransform().SetWorldMatrix(world);
}

bool cMinigameTower::HandleInput()
{
    // m_moving is tested as well as the animation, because a motion may have ended before Update
    // has set the ball down.
    if (IsSolved() || IsAnimating() || m_moving || !IsLeftPressed())
        return false;
    const i32 ball = FindFirstHitIndex(m_balls);
    if (ball >= 0)
    {
        // A blocked ball stays, and the click does not turn the ring behind it.
        const i32 place = m_board.FindPlaceOfBall(ball);
        cTowerBoard::sMove move;
        // A ball that is on no place is turned away before Roll is asked about it.
        if (place == cTowerBoard::kNone || !m_board.Roll(place, &move))
            return false;
        // The marker the ball leaves carries it, playing the motion named after the direction. The
        // ball is later set on the marker of move.to.
        cSceneObject* marker = m_markers[m_board.GetPlace(move.from).marker];
        Carry(m_balls[ball], marker);
        PlaySound("roll", false, true);
        marker->GetMotionProxy().PlayMotion(cTowerBoard::GetDirectionName(move.direction));
        m_targetMarker = m_markers[m_board.GetPlace(move.to).marker];
        m_moving = m_balls[ball];
        return false;
    }
    if (!m_ring || !IsVisualHit(m_ring))
        return false;
    // Read before TurnRing, since the ring's motion is named after the position it leaves: from
    // position 0 it plays "ring0".
    const i32 oldPosition = m_board.GetRingPosition();
    cTowerBoard::sMove move;
    m_board.TurnRing(&move);
    // The ring may turn with no ball on it. m_moving is then null, and Update has nothing to set
    // down.
    m_moving = move.ball == cTowerBoard::kNone ? nullptr : m_balls[move.ball];
    if (m_moving)
        Carry(m_moving, m_ring);
    PlaySound("ring", false, true);
    m_ring->GetMotionProxy().PlayMotion("ring" + IntToString(oldPosition));
    m_targetMarker = m_markers[m_board.GetPlace(move.to).marker];
    return false;
}

void cMinigameTower::Update(f32 dt)
{
    cMinigameBase::Update(dt);
    if (!m_moving || IsAnimating())
        return;
    cSceneObject* ball = m_moving;
    // The ball returns to the window before it gets its final place, so it no longer depends on
    // the carrier.
    ball->GetLinks().SetParent(this, false);
    ball->MoveInParent(false);
    cMatrix world = ball->GetTransform().GetWorldMatrix();
    cVector3d at = m_targetMarker->GetTransform().GetWorldMatrix().GetTranslation();
    // x and y come from the marker, but the depth is fixed from the window: a window at z 1000
    // puts the ball at 600.
    at.z = GetTransform().GetWorldMatrix().GetTranslation().z - kBallDepth;
    world.SetTranslation(at);
    ball->GetTransform().SetWorldMatrix(world);
    m_moving = nullptr;
    // The ball has left its carrier by now, so a carrier moved by this motion does not take it
    // along.
    GetMotionProxy().PlayMotion("reset");
    CheckSolved();
}

void cMinigameTower::CheckSolved()
{
    if (!IsSolved() && m_board.IsSolved())
        SolveWithVictorySound();
}

void cMinigameTower::PlaceAtStart(i32 ball)
{
    cSceneObject* object = m_balls[ball];
    // A window closed mid-move leaves the ball under a marker or the ring: it comes back first.
    if (object->GetParent() != this)
        object->GetLinks().SetParent(this, false);
    // The start matrix is combined with the window's present one, so the balls are placed relative
    // to where the window stands now.
    cMatrix world = m_startMatrices[ball] * GetTransform().GetWorldMatrix();
    cVector3d at = world.GetTranslation();
    at.z = GetTransform().GetWorldMatrix().GetTranslation().z - kBallDepth;
    world.SetTranslation(at);
    object->GetTransform().SetWorldMatrix(world);
}

void cMinigameTower::Show()
{
    cMinigameBase::Show();
    for (i32 ball = 0; ball < static_cast<i32>(m_balls.size()); ++ball)
        PlaceAtStart(ball);
    m_board.Reset();
    // A move cut short by closing the window is dropped here; otherwise the next Update would set
    // that ball down on its old target.
    m_moving = nullptr;
    m_targetMarker = nullptr;
}
