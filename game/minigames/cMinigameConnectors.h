#pragma once

#include "engine/math/cMatrix.h"
#include "game/minigames/cMinigameBase.h"

#include <map>
#include <utility>
#include <vector>

// "connectors": a board of numbered nodes, each with a lamp, some pairs wired from the start. The
// player lays six loose wires on free slots, each joining two nodes; every lamp connected to node 0
// lights, and current reaching node 29 solves the puzzle.
class cMinigameConnectors : public cMinigameBase
{
public:
    static constexpr const char* kKey = "connectors";
    static constexpr i32 kGoal = 29;
    static constexpr i32 kLampCount = 36;
    static constexpr f32 kCarryZ = -326.0f;

    using tLinks = std::multimap<i32, i32>;

    cMinigameConnectors(const std::string& requestedName, cSceneObject* parent);
    ~cMinigameConnectors() override;

    bool HandleInput() override;
    void Show() override;

    // The board's rule, apart from the scene: which of count nodes are connected to node 0.
    static std::vector<bool> ComputeLit(const tLinks& links, i32 count);
    // The board's own wiring, both directions of each link.
    static tLinks FixedLinks();
    // A slot's "link": two node numbers read as "%i-%i", each below count; false otherwise.
    static bool ParseLink(const std::string& text, i32 count, std::pair<i32, i32>& nodes);

    const tLinks& GetNodeLinks() const { return m_links; }
    const std::vector<cSceneObject*>& GetWires() const { return m_wires; }
    const std::vector<cSceneObject*>& GetLamps() const { return m_lamps; }
    cSceneObject* GetPlacement(size_t wire) const { return m_placement.at(wire); }
    cSceneObject* GetHeld() const { return m_held; }
    // The slots a wire fits: horizontal for wires 0 and 1, diagonal for 2 to 4, vertical for 5.
    const std::vector<cSceneObject*>& GetSlotsFor(size_t wire) const;

private:
    void RecomputeLamps();
    size_t IndexOf(cSceneObject* wire) const;

    std::vector<cSceneObject*> m_vertical;
    std::vector<cSceneObject*> m_horizontal;
    std::vector<cSceneObject*> m_diagonal;
    std::vector<cSceneObject*> m_wires;
    std::vector<cSceneObject*> m_placement;
    std::vector<cSceneObject*> m_lamps;
    tLinks m_links;
    tLinks m_fixedLinks;
    std::vector<cMatrix> m_restMatrices;
    cSceneObject* m_indicator = nullptr;
    cSceneObject* m_held = nullptr;
    std::map<cSceneObject*, std::pair<i32, i32>> m_slotNodes;
};
