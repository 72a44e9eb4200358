#pragma once

#include "engine/math/cMatrix.h"
#include "game/minigames/cMinigameBase.h"
#include "game/minigames/cTriangleBoard.h"

#include <array>
#include <vector>

// "triangles": sixteen triangles with a coloured light at each corner and twelve fixed lights; a click
// turns a triangle by a third. A light is lit when the corner facing it has its colour; all lit solves.
class cMinigameTriangles : public cMinigameBase
{
public:
    cMinigameTriangles(const std::string& name, cSceneObject* parent);

    bool HandleInput() override;
    void Update(f32 dt) override;
    void Show() override;

    const cTriangleBoard& GetBoard() const { return m_board; }
    bool IsTurning() const { return m_turning != nullptr; }
    // The light objects of node n in the board's corner order (a fixed light three times).
    const std::array<cSceneObject*, 3>& GetLights(i32 node) const { return m_lights[node]; }

private:
    void EvaluateBoard();

    std::vector<cSceneObject*> m_triangles;
    std::vector<cMatrix> m_startMatrices;
    std::vector<std::array<cSceneObject*, 3>> m_lights;
    cTriangleBoard m_board;
    cSceneObject* m_turning = nullptr;
    bool m_changed = false;
};
