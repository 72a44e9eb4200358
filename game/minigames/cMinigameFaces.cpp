/*
 * Runs a board puzzle in which heads are moved by two clicks until none sees another along a row,
 * column or diagonal. The constructor gathers cells, heads and rays from the window's children,
 * and Show lays the heads out along row 7. One click selects a head, the next on an empty cell
 * hands it to MoveHead, and Update ends the move with Evaluate, which redraws the lines and
 * decides whether the puzzle is solved. m_board and m_headCells hold the same positions in two
 * forms, so they must change together, as they do in MoveHead and Show.
 */
#include "game/minigames/cMinigameFaces.h"

#include "engine/core/cLog.h"
#include "engine/scene/cSceneControllerBase.h"
#include "game/minigames/MinigameHelpers.h"

namespace
{
// Reduces a difference to a step of one cell: -5 gives -1, 0 gives 0, 3 gives 1.
i32 SignOf(i32 value)
{
    return value > 0 ? 1 : (value < 0 ? -1 : 0);
}

bool OnBoard(i32 row, i32 column)
{
    return row >= 0 && row < cMinigameFaces::kSize && column >= 0 && column < cMinigameFaces::kSize;
}

// A cell code of two digits, each 0 to 7; -1 otherwise.
i32 ReadCode(char row, char column)
{
    if (row < '0' || row > '7' || column < '0' || column > '7')
        return -1;
    return (row - '0') * 10 + (column - '0');
}

// The eight directions, as targets beyond the board's edge from (r, c).
void Directions(i32 r, i32 c, i32 out[8][2])
{
    // FindSeen uses only the signs of the differences, so a diagonal target lies 8 away to make
    // both of them differ: from (7, 0) the target (-1, 8) gives the step (-1, 1). A straight
    // target equal to the head's own cell, such as (0, c) for a head in row 0, gives no step and
    // counts as nothing seen.
    const i32 targets[8][2] = {{0, c},         {7, c},         {r, 0},         {r, 7},
                               {r - 8, c - 8}, {r - 8, c + 8}, {r + 8, c - 8}, {r + 8, c + 8}};
    for (int i = 0; i < 8; ++i)
    {
        out[i][0] = targets[i][0];
        out[i][1] = targets[i][1];
    }
}
} // namespace

cMinigameFaces::cMinigameFaces(const std::string&, cSceneObject* parent) : cMinigameBase(kKey, parent)
{
    for (i32 row = 0; row < kSize; ++row)
        for (i32 column = 0; column < kSize; ++column)
        {
            cSceneObject* cell = RequireChild("point_" + std::to_string(row) + "_" + std::to_string(column));
            if (!cell)
                continue;
            cell->GetProperties().SetVisible(false);
            m_cellsByCode[row * 10 + column] = cell;
            m_cells[size_t(row)][size_t(column)] = cell;
        }
    RequireNumbered(m_heads, "head_", 0, kSize);
    // m_headCells has room for kSize heads; a further one would be indexed past its end.
    if (m_heads.size() > size_t(kSize))
        m_heads.resize(size_t(kSize));

    for (cSceneObject* child : GetChildren())
    {
        const std::string& name = child->GetName();
        if (name.compare(0, 4, "ray_") != 0)
            continue;
        const std::string codes = name.substr(4);
        // The codes sit at characters 0-1 and 3-4, so "ray_34_45" gives 34 and 45. The character
        // between them is not checked, and whatever follows the fifth is ignored.
        const i32 a = codes.size() >= 5 ? ReadCode(codes[0], codes[1]) : -1;
        const i32 b = codes.size() >= 5 ? ReadCode(codes[3], codes[4]) : -1;
        if (a < 0 || b < 0)
        {
            LOG_WARNING("Minigame 'faces': ray '%s' does not name two cells; ignored", name.c_str());
            continue;
        }
        child->GetProperties().SetVisible(false);
        // Stored in both orders so that a line can be followed from either end: 34 and 45 give the
        // keys 34045 and 45034. Codes stay below 78, so different pairs cannot share a key.
        // GetRayCount counts both entries.
        m_rays[1000 * a + b] = child;
        m_rays[1000 * b + a] = child;
    }

    // With a part missing, m_cells[7][i] could be null, so the offsets stay empty. MoveHead needs
    // them, but the factory's Accept deletes such a window instead of handing it out.
    if (GetMissing().empty())
        for (size_t i = 0; i < m_heads.size(); ++i)
        {
            cMatrix cell = m_cells[7][i]->GetTransform().GetWorldMatrix();
            cell.Invert();
            m_headOffsets.push_back(m_heads[i]->GetTransform().GetWorldMatrix() * cell);
        }
    BindSound("stone_take", "stone_take");
}

cMinigameFaces::~cMinigameFaces() = default;

cSceneObject* cMinigameFaces::FindRay(i32 code1, i32 code2) const
{
    auto it = m_rays.find(1000 * code1 + code2);
    return it == m_rays.end() ? nullptr : it->second;
}

i32 cMinigameFaces::IndexOf(cSceneObject* head) const
{
    for (size_t i = 0; i < m_heads.size(); ++i)
        if (m_heads[i] == head)
            return i32(i);
    return -1;
}

void cMinigameFaces::MoveHead(i32 head, i32 row, i32 column, bool instant)
{
    // The old cell is cleared before this reference takes the new one. During Show the old cell is
    // (0, 0), which is harmless to clear because the heads go to row 7. The board changes at once
    // even for a timed move; only the picture follows later.
    std::array<i32, 2>& cell = m_headCells[size_t(head)];
    m_board[size_t(cell[0])][size_t(cell[1])] = 0;
    cell = {row, column};
    m_board[size_t(row)][size_t(column)] = head + 1;

    // The cell's place from its local matrix and the window's world matrix as they stand now: right
    // after the window was moved its children's world matrices are still the old ones, and after an
    // unmoved reopening they are already current.
    const cMatrix cellWorld = m_cells[size_t(row)][size_t(column)]->GetTransform().GetLocalMatrix() *
                              GetTransform().GetWorldMatrix();
    const cMatrix target = cellWorld * m_headOffsets[size_t(head)];
    cSceneObject* object = m_heads[size_t(head)];
    if (instant)
    {
        object->GetTransform().SetWorldMatrix(target);
        return;
    }
    // m_moveStep is the whole way to the target, of which Update adds a share per frame. There is
    // one set of move fields, so HandleInput takes no click while m_moving is set.
    m_targetMatrix = target;
    m_moveStep = target.GetTranslation() - object->GetTransform().GetWorldMatrix().GetTranslation();
    m_moveTimer = kMoveTime;
    m_moving = object;
}

bool cMinigameFaces::FindSeen(const tBoard& board, i32 row, i32 column, i32 towardsRow, i32 towardsColumn,
                              i32& seenRow, i32& seenColumn)
{
    const i32 stepRow = SignOf(towardsRow - row);
    const i32 stepColumn = SignOf(towardsColumn - column);
    if (stepRow == 0 && stepColumn == 0)
        return false;
    // Starting one step away keeps a head from seeing itself. The walk runs to the board's edge,
    // even past the target, and leaves seenRow and seenColumn untouched when it meets nobody.
    for (i32 r = row + stepRow, c = column + stepColumn; OnBoard(r, c); r += stepRow, c += stepColumn)
        if (board[size_t(r)][size_t(c)] != 0)
        {
            seenRow = r;
            seenColumn = c;
            return true;
        }
    return false;
}

i32 cMinigameFaces::CountUnseen(const tBoard& board)
{
    i32 unseen = 0;
    for (i32 r = 0; r < kSize; ++r)
        for (i32 c = 0; c < kSize; ++c)
        {
            if (board[size_t(r)][size_t(c)] == 0)
                continue;
            i32 targets[8][2];
            Directions(r, c, targets);
            bool sees = false;
            for (const auto& t : targets)
            {
                i32 sr = 0, sc = 0;
                sees = sees || FindSeen(board, r, c, t[0], t[1], sr, sc);
            }
            unseen += sees ? 0 : 1;
        }
    return unseen;
}

void cMinigameFaces::ShowLine(i32 row, i32 column, i32 toRow, i32 toColumn)
{
    const i32 stepRow = SignOf(toRow - row);
    const i32 stepColumn = SignOf(toColumn - column);
    i32 r = row, c = column;
    m_cells[size_t(r)][size_t(c)]->GetProperties().SetVisible(true);
    // The end must lie straight or diagonally from the start, as FindSeen delivers it: (7, 0) to
    // (5, 2) lights cells 70, 61, 52 and the rays between them.
    while ((r != toRow || c != toColumn) && (stepRow != 0 || stepColumn != 0))
    {
        const i32 nextRow = r + stepRow, nextColumn = c + stepColumn;
        if (!OnBoard(nextRow, nextColumn))
            break;
        if (cSceneObject* ray = FindRay(r * 10 + c, nextRow * 10 + nextColumn))
            ray->GetProperties().SetVisible(true);
        r = nextRow;
        c = nextColumn;
        m_cells[size_t(r)][size_t(c)]->GetProperties().SetVisible(true);
    }
}

void cMinigameFaces::Evaluate()
{
    // All lines are hidden first, or those of the previous position would stay lit. A line between
    // two heads is then drawn from both ends; the second pass changes nothing.
    for (const auto& [code, cell] : m_cellsByCode)
        cell->GetProperties().SetVisible(false);
    for (const auto& [key, ray] : m_rays)
        ray->GetProperties().SetVisible(false);

    i32 unseen = 0;
    for (size_t i = 0; i < m_heads.size(); ++i)
    {
        const i32 r = m_headCells[i][0], c = m_headCells[i][1];
        i32 targets[8][2];
        Directions(r, c, targets);
        bool sees = false;
        for (const auto& t : targets)
        {
            i32 seenRow = 0, seenColumn = 0;
            if (FindSeen(m_board, r, c, t[0], t[1], seenRow, seenColumn))
            {
                ShowLine(r, c, seenRow, seenColumn);
                sees = true;
            }
        }
        if (cSceneControllerBase* visual = m_heads[i]->GetController())
            visual->SetTextureOffset(sees ? 0.0f : 0.5f, 0.0f);
        unseen += sees ? 0 : 1;
    }
    // Compared with kSize, not with the number of heads, so a board with fewer heads is not
    // solved.
    if (unseen == kSize)
        SolveWithVictorySound();
}

bool cMinigameFaces::HandleInput()
{
    if (m_solved || m_moving || !IsLeftPressed())
        return false;
    cSceneObject* previous = m_selected;
    // The old selection gets its size back before a new matrix is saved; otherwise clicking the
    // same head twice would enlarge it to 1.21. A click on nothing or on an occupied cell
    // therefore also ends the selection.
    if (m_selected)
    {
        m_selected->GetTransform().SetWorldMatrix(m_savedMatrix);
        m_selected = nullptr;
    }
    if (cSceneObject* head = FindFirstHit(m_heads))
    {
        m_selected = head;
        m_savedMatrix = head->GetTransform().GetWorldMatrix();
        head->GetTransform().SetWorldMatrix(cMatrix(cVector3d(0, 0, 0), cVector3d(1.1f, 1.1f, 1.1f)) *
                                            m_savedMatrix);
        return false;
    }
    if (!previous)
        return false;
    for (i32 row = 0; row < kSize; ++row)
        for (i32 column = 0; column < kSize; ++column)
        {
            if (!IsVisualHit(m_cells[size_t(row)][size_t(column)]))
                continue;
            // One head per cell: a click on a cell whose head the ray missed moves nothing.
            if (m_board[size_t(row)][size_t(column)] != 0)
                return false;
            PlaySound("stone_take", false, true);
            MoveHead(IndexOf(previous), row, column, false);
            return false;
        }
    return false;
}

void cMinigameFaces::Update(f32 dt)
{
    cMinigameBase::Update(dt);
    if (!m_moving)
        return;
    m_moveTimer -= dt;
    cTransform& transform = m_moving->GetTransform();
    if (m_moveTimer > 0.0f)
    {
        // Covers dt / 0.2 of the way. With dt 0.08 two frames move 40% each, and the third finds
        // the timer below zero and sets the exact target, so no rounding error or overshoot
        // remains.
        transform.SetWorldMatrix(transform.GetWorldMatrix() * cMatrix(m_moveStep * (dt / kMoveTime)));
        return;
    }
    transform.SetWorldMatrix(m_targetMatrix);
    m_moving = nullptr;
    Evaluate();
}

void cMinigameFaces::Show()
{
    cMinigameBase::Show();
    m_selected = nullptr;
    m_moving = nullptr;
    m_board = {};
    for (auto& cell : m_headCells)
        cell = {0, 0};
    // Instant moves leave m_moving null, so a move cut short earlier does not resume. Heads side
    // by side in row 7 see their neighbours, so Evaluate starts the puzzle unsolved.
    for (i32 i = 0; i < i32(m_heads.size()); ++i)
        MoveHead(i, 7, i, true);
    Evaluate();
}
