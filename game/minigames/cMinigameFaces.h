#pragma once

#include "engine/math/cMatrix.h"
#include "engine/math/cVector3d.h"
#include "game/minigames/cMinigameBase.h"

#include <array>
#include <map>
#include <vector>

// "faces": eight heads on an 8 by 8 board, the eight-queens problem. Two heads on a common row,
// column or diagonal with no head between them see each other; the board lights their line of
// sight, and each head shows one of its two faces. Solved when no head sees another.
class cMinigameFaces : public cMinigameBase
{
public:
    static constexpr const char* kKey = "faces";
    static constexpr i32 kSize = 8;
    static constexpr f32 kMoveTime = 0.2f;

    cMinigameFaces(const std::string& requestedName, cSceneObject* parent);
    ~cMinigameFaces() override;

    bool HandleInput() override;
    void Update(f32 dt) override;
    void Show() override;

    // Places head i on (row, column), at once or in a 0.2 s move that ends in Evaluate.
    void MoveHead(i32 head, i32 row, i32 column, bool instant);
    // Hides the lines of sight, lights them anew, sets the faces, and solves when no head sees one.
    void Evaluate();

    // The board's rule, apart from the scene: head + 1 per cell (0 empty), [row][column].
    using tBoard = std::array<std::array<i32, kSize>, kSize>;
    // The nearest occupied cell from (row, column) towards (towardsRow, towardsColumn), stepping by
    // the signs of the differences; false when there is none or no step.
    static bool FindSeen(const tBoard& board, i32 row, i32 column, i32 towardsRow, i32 towardsColumn,
                         i32& seenRow, i32& seenColumn);
    // How many heads of the board see no other head.
    static i32 CountUnseen(const tBoard& board);

    const tBoard& GetBoard() const { return m_board; }
    const std::vector<cSceneObject*>& GetHeads() const { return m_heads; }
    cSceneObject* GetCell(i32 row, i32 column) const { return m_cells[size_t(row)][size_t(column)]; }
    cSceneObject* GetSelected() const { return m_selected; }
    bool IsMoving() const { return m_moving != nullptr; }
    // The ray between two neighbouring cells, by their codes (row x 10 + column); null when none.
    cSceneObject* FindRay(i32 code1, i32 code2) const;
    size_t GetRayCount() const { return m_rays.size(); }

private:
    void ShowLine(i32 row, i32 column, i32 toRow, i32 toColumn);
    i32 IndexOf(cSceneObject* head) const;

    std::map<i32, cSceneObject*> m_cellsByCode;
    std::map<i32, cSceneObject*> m_rays;
    std::vector<cSceneObject*> m_heads;
    std::vector<cMatrix> m_headOffsets;
    std::array<std::array<i32, 2>, kSize> m_headCells{};
    tBoard m_board{};
    std::array<std::array<cSceneObject*, kSize>, kSize> m_cells{};
    cSceneObject* m_selected = nullptr;
    cMatrix m_savedMatrix;
    cSceneObject* m_moving = nullptr;
    cMatrix m_targetMatrix;
    cVector3d m_moveStep;
    f32 m_moveTimer = 0.0f;
};
