#pragma once

#include "engine/core/Types.h"
#include "engine/math/cVector3d.h"

#include <array>
#include <string>
#include <vector>

// The triangles' board without a scene: 16 turning triangles and 12 fixed lights in 28 nodes, the
// colour each node shows towards a neighbour, and which lights are lit.
class cTriangleBoard
{
public:
    static constexpr i32 kNodes = 28;
    static constexpr i32 kTriangles = 16;
    static constexpr i32 kFixedLights = 12;
    // Colour numbers, from a light's name.
    static constexpr i32 kRed = 0;
    static constexpr i32 kWhite = 1;
    static constexpr i32 kGreen = 2;
    static constexpr i32 kYellow = 3;

    struct sNode
    {
        // The triangle's number ("triangle_" n), or -1 for a fixed light.
        i32 triangle = -1;
        // The fixed light's object name; empty for a triangle.
        const char* light = "";
        // The corner colours in clockwise order (a fixed light: its colour three times).
        std::array<i32, 3> colours{};
        std::array<i32, 3> neighbours{};
    };
    // Whether each of a node's three lights is lit (a fixed light: all three the same).
    using sLit = std::array<bool, 3>;

    // Turn state t shows towards neighbour k the corner (k + shift(t)) mod 3.
    static constexpr i32 kShift[3] = {0, 2, 1};

    // "red" 0, else "green" 2, else "white" 1, else 3 (yellow).
    static i32 ColourOfName(const std::string& name);
    // The clockwise order of three corners (y up): a triangle pointing down (its two highest corners within
    // 10 in y) starts with the left of those two, then the right, then the lowest; one pointing up starts
    // with the highest, then the lower right, then the lower left. Gives indices into centres.
    static std::array<i32, 3> OrderCorners(const std::array<cVector3d, 3>& centres);
    // A start turn drawn with the generator: r = Random() mod 10, made odd, v = r mod 3 (0 and 1 with 4/10,
    // 2 with 2/10). The triangle is posed at the end of "rotation" v, so its turn state becomes v + 1 mod 3.
    static i32 DrawStartRotation();

    cTriangleBoard();

    // The board's nodes in order; the triangle corner colours are set with SetCorners.
    const std::vector<sNode>& GetNodes() const { return m_nodes; }
    // The node of triangle t.
    i32 GetNodeOfTriangle(i32 triangle) const;
    void SetCorners(i32 triangle, const std::array<i32, 3>& clockwiseColours);

    i32 GetTurn(i32 triangle) const { return m_turns[triangle]; }
    void SetTurn(i32 triangle, i32 turn) { m_turns[triangle] = ((turn % 3) + 3) % 3; }
    // One click: the turn state goes on by one.
    void Turn(i32 triangle) { SetTurn(triangle, m_turns[triangle] + 1); }

    // The colour node n shows towards node m; k falls back to 2 when m is neither of n's first two
    // neighbours.
    i32 FacingColour(i32 n, i32 m) const;
    // Which lights are lit, per node (corner c of a triangle at index c); true when all are.
    bool Evaluate(std::vector<sLit>* lit) const;

private:
    std::vector<sNode> m_nodes;
    std::array<i32, kTriangles> m_turns{};
};
