#pragma once

#include "engine/math/cMatrix.h"
#include "game/minigames/cMinigameBase.h"
#include "game/minigames/cTowerBoard.h"

#include <vector>

// "tower": eight coloured balls on a network of twelve places; a clicked ball rolls to a free neighbour,
// the ring carries a ball from one of four places to the next. Solved in a fixed colour arrangement.
class cMinigameTower : public cMinigameBase
{
public:
    cMinigameTower(const std::string& name, cSceneObject* parent);

    bool HandleInput() override;
    void Update(f32 dt) override;
    void Show() override;

    const cTowerBoard& GetBoard() const { return m_board; }
    bool IsMoving() const { return m_moving != nullptr; }
    const std::vector<cSceneObject*>& GetBalls() const { return m_balls; }

private:
    // Re-parents a ball under a carrier without moving it on screen.
    void Carry(cSceneObject* ball, cSceneObject* carrier);
    // The ball's world matrix becomes its start matrix times the window's, at the window's z - 400.
    void PlaceAtStart(i32 ball);
    void CheckSolved();

    std::vector<cSceneObject*> m_markers;
    std::vector<cSceneObject*> m_balls;
    std::vector<cMatrix> m_startMatrices;
    cTowerBoard m_board;
    cSceneObject* m_moving = nullptr;
    cSceneObject* m_targetMarker = nullptr;
    cSceneObject* m_ring = nullptr;
};
