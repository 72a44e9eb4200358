/*
 * Decides which lights of the triangle puzzle are lit, from a fixed graph of 28 nodes and one turn
 * state per triangle. The constructor copies the graph, SetCorners supplies the triangles'
 * colours, and a turn changes only the turn state, not the stored colours. Evaluate compares what
 * the two ends of a link show towards each other and lights them where the colours agree.
 */
#include "game/minigames/cTriangleBoard.h"

#include "engine/math/Random.h"

#include <algorithm>
#include <cmath>

namespace
{
struct sNodeRow
{
    i32 triangle;
    const char* light;
    i32 a, b, c;
};

// Triangle nodes name their triangle and three neighbours; fixed lights name their light and one neighbour.
constexpr sNodeRow kBoard[cTriangleBoard::kNodes] = {{0, "", 1, 2, 3},
                                                     {-1, "light_green_0", 0, 0, 0},
                                                     {-1, "light_white_1", 0, 0, 0},
                                                     {2, "", 0, 5, 4},
                                                     {1, "", 6, 3, 8},
                                                     {3, "", 3, 7, 9},
                                                     {-1, "light_red_0", 4, 4, 4},
                                                     {-1, "light_yellow_4", 5, 5, 5},
                                                     {5, "", 4, 10, 11},
                                                     {7, "", 5, 12, 10},
                                                     {6, "", 8, 9, 16},
                                                     {4, "", 13, 8, 15},
                                                     {8, "", 9, 14, 17},
                                                     {-1, "light_yellow_0", 11, 11, 11},
                                                     {-1, "light_red_4", 12, 12, 12},
                                                     {10, "", 11, 19, 18},
                                                     {12, "", 10, 20, 19},
                                                     {14, "", 12, 21, 20},
                                                     {9, "", 22, 15, 24},
                                                     {11, "", 15, 16, 25},
                                                     {13, "", 16, 17, 26},
                                                     {15, "", 17, 23, 27},
                                                     {-1, "light_white_0", 18, 18, 18},
                                                     {-1, "light_green_15", 21, 21, 21},
                                                     {-1, "light_yellow_13", 18, 18, 18},
                                                     {-1, "light_green_16", 19, 19, 19},
                                                     {-1, "light_white_13", 20, 20, 20},
                                                     {-1, "light_red_13", 21, 21, 21}};
} // namespace

i32 cTriangleBoard::ColourOfName(const std::string& name)
{
    // A substring is enough: "light_red_4" gives kRed. A name with none of the three words counts
    // as yellow.
    if (name.find("red") != std::string::npos)
        return kRed;
    if (name.find("green") != std::string::npos)
        return kGreen;
    if (name.find("white") != std::string::npos)
        return kWhite;
    return kYellow;
}

std::array<i32, 3> cTriangleBoard::OrderCorners(const std::array<cVector3d, 3>& centres)
{
    // Indices are sorted instead of the centres, since the answer has to refer to the caller's
    // array. With corners (50, 80), (0, 0) and (100, 0) the apex is 0 and corner 1 lies left of 2,
    // so the result is {0, 2, 1}.
    std::array<i32, 3> byHeight{0, 1, 2};
    std::stable_sort(byHeight.begin(), byHeight.end(),
                     [&](i32 a, i32 b) { return centres[a].y > centres[b].y; });
    const i32 high = byHeight[0];
    const i32 second = byHeight[1];
    const i32 low = byHeight[2];
    if (std::fabs(centres[high].y - centres[second].y) < 10.0f)
    {
        // Pointing down: the top edge from left to right, then the lowest corner.
        if (centres[high].x <= centres[second].x)
            return {high, second, low};
        return {second, high, low};
    }
    // Pointing up: the apex, then the lower right, then the lower left.
    if (centres[second].x >= centres[low].x)
        return {high, second, low};
    return {high, low, second};
}

i32 cTriangleBoard::DrawStartRotation()
{
    // An even draw goes up by one, so 1, 3, 5, 7 and 9 remain, and their remainders by 3 are 1, 0,
    // 2, 1 and 0.
    i32 r = Random() % 10;
    if (r % 2 == 0)
        ++r;
    return r % 3;
}

cTriangleBoard::cTriangleBoard()
{
    m_nodes.resize(kNodes);
    for (i32 i = 0; i < kNodes; ++i)
    {
        const sNodeRow& row = kBoard[i];
        sNode& node = m_nodes[i];
        node.triangle = row.triangle;
        node.light = row.light;
        node.neighbours = {row.a, row.b, row.c};
        // A triangle's corners stand at red until SetCorners is called; a fixed light takes its
        // colour from its name.
        const i32 colour = row.triangle < 0 ? ColourOfName(row.light) : kRed;
        node.colours = {colour, colour, colour};
    }
}

// Triangle numbers do not follow the node order, so the nodes are searched: triangle 1 stands at
// node 4. An unknown number such as 16 gives -1.
i32 cTriangleBoard::GetNodeOfTriangle(i32 triangle) const
{
    for (i32 i = 0; i < kNodes; ++i)
        if (m_nodes[i].triangle == triangle)
            return i;
    return -1;
}

void cTriangleBoard::SetCorners(i32 triangle, const std::array<i32, 3>& clockwiseColours)
{
    const i32 node = GetNodeOfTriangle(triangle);
    if (node >= 0)
        m_nodes[node].colours = clockwiseColours;
}

i32 cTriangleBoard::FacingColour(i32 n, i32 m) const
{
    const sNode& node = m_nodes[n];
    if (node.triangle < 0)
        return node.colours[0];
    // With turn state 1 the shift is 2, so neighbour 1 sees corner (1 + 2) % 3 = 0.
    const i32 k = node.neighbours[0] == m ? 0 : node.neighbours[1] == m ? 1 : 2;
    return node.colours[(k + kShift[m_turns[node.triangle]]) % 3];
}

bool cTriangleBoard::Evaluate(std::vector<sLit>* lit) const
{
    // Earlier content is dropped and there is one entry per node. The loop does not stop at the
    // first dark light, because the caller gets the state of each one.
    lit->assign(kNodes, sLit{false, false, false});
    bool allLit = true;
    for (i32 n = 0; n < kNodes; ++n)
    {
        const sNode& node = m_nodes[n];
        if (node.triangle < 0)
        {
            // The three neighbour entries of a fixed light are equal, so the first stands for all
            // of them.
            const bool on = FacingColour(node.neighbours[0], n) == node.colours[0];
            (*lit)[n] = {on, on, on};
            allLit = allLit && on;
            continue;
        }
        const i32 shift = kShift[m_turns[node.triangle]];
        for (i32 k = 0; k < 3; ++k)
        {
            // Results are stored by corner, not by neighbour, so a corner's light keeps its index
            // however the triangle is turned.
            const i32 corner = (k + shift) % 3;
            const bool on = FacingColour(node.neighbours[k], n) == node.colours[corner];
            (*lit)[n][corner] = on;
            allLit = allLit && on;
        }
    }
    return allLit;
}
