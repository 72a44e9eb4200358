/*
 * Lets the player carry wires between slots and works out which lamps are connected to node 0. The
 * state is a multimap of node links: the fixed wiring plus the pair of each occupied slot.
 * HandleInput picks a wire up on one click and puts it down on the next, changing the links and
 * then calling RecomputeLamps, which shows the lamps and solves the puzzle once the goal is lit.
 * Show restores the starting board.
 */
#include "game/minigames/cMinigameConnectors.h"

#include "engine/core/cLog.h"
#include "engine/scene/cSceneCamera.h"
#include "engine/scene/cSceneManager.h"
#include "game/minigames/MinigameHelpers.h"

#include <cstdio>

namespace
{
// In the order of their index: the index decides which slots a wire fits.
const char* const kWireNames[] = {"wire_00", "wire_02", "wire_01", "wire_03", "wire_04", "wire_05"};
// Node pairs joined from the start. Node 0 reaches only node 1 through them, and node 29 is in no
// pair, so the goal cannot light without a placed wire.
const i32 kFixed[][2] = {{0, 1},   {2, 3},   {4, 5},   {3, 8},   {6, 7},   {10, 11}, {7, 12},
                         {9, 14},  {10, 15}, {13, 18}, {16, 22}, {17, 23}, {19, 26}, {15, 20},
                         {22, 28}, {24, 30}, {25, 31}, {27, 33}, {31, 32}, {34, 35}};

void AddLink(cMinigameConnectors::tLinks& links, i32 a, i32 b)
{
    links.emplace(a, b);
    links.emplace(b, a);
}

// Undoes AddLink in both directions. Every entry joining a and b goes, whoever added it. Erasing
// from a multimap leaves other iterators valid, so end can be kept through the loop.
void RemoveLinks(cMinigameConnectors::tLinks& links, i32 a, i32 b)
{
    for (i32 from : {a, b})
    {
        const i32 to = from == a ? b : a;
        auto [it, end] = links.equal_range(from);
        while (it != end)
            it = it->second == to ? links.erase(it) : std::next(it);
    }
}
} // namespace

cMinigameConnectors::cMinigameConnectors(const std::string&, cSceneObject* parent)
    : cMinigameBase(kKey, parent)
{
    if (cSceneObject* back = GetLinks().FindChild("back"))
        ClipCameraToObject(GetCamera()->camera, back);

    std::vector<cSceneObject*> lamps;
    RequireNumbered(lamps, "lamp_", 1, kLampCount);
    m_lamps = lamps;
    for (auto [list, prefix] : {std::pair{&m_vertical, "v_place_"}, std::pair{&m_horizontal, "h_place_"},
                                std::pair{&m_diagonal, "d_place_"}})
    {
        std::vector<cSceneObject*> found;
        GetLinks().CollectNumbered(found, prefix, 1);
        for (cSceneObject* slot : found)
        {
            // Slots are invisible hit areas.
            slot->GetProperties().SetVisible(false);
            std::pair<i32, i32> nodes;
            const std::string link = slot->GetProperties().GetProperty("link");
            // The lamp count is the node count, so the lamps have to be collected before the
            // slots. A slot joins its list only with a valid pair, so later lookups in m_slotNodes
            // find an entry.
            if (!ParseLink(link, i32(m_lamps.size()), nodes))
            {
                LOG_WARNING("Minigame 'connectors': slot '%s' has the link '%s'; ignored", slot->GetName().c_str(),
                            link.c_str());
                continue;
            }
            m_slotNodes[slot] = nodes;
            list->push_back(slot);
        }
    }
    for (const char* name : kWireNames)
        if (cSceneObject* wire = RequireChild(name))
        {
            m_wires.push_back(wire);
            m_restMatrices.push_back(wire->GetTransform().GetLocalMatrix());
        }
    m_placement.assign(m_wires.size(), nullptr);
    m_indicator = RequireChild("indicator");
    m_fixedLinks = FixedLinks();
    m_links = m_fixedLinks;
    BindSound("put", "connect");
    BindSound("take", "button_click");
}

cMinigameConnectors::~cMinigameConnectors() = default;

cMinigameConnectors::tLinks cMinigameConnectors::FixedLinks()
{
    tLinks links;
    for (const auto& link : kFixed)
        AddLink(links, link[0], link[1]);
    return links;
}

// With a count of 36, "3-8" gives 3 and 8, while "35-36" is refused because 36 is out of range. %i
// takes a leading 0 as octal, so "010-12" gives 8 and 12, and "08-9" fails. Text after the second
// number is ignored, and nodes is left untouched on failure.
bool cMinigameConnectors::ParseLink(const std::string& text, i32 count, std::pair<i32, i32>& nodes)
{
    int a = -1, b = -1;
    if (std::sscanf(text.c_str(), "%i-%i", &a, &b) != 2)
        return false;
    if (a < 0 || b < 0 || a >= count || b >= count)
        return false;
    nodes = {a, b};
    return true;
}

// Walks the links from node 0 with a stack of nodes still to visit. A node already lit is skipped,
// so loops and the back direction of each link end the walk instead of repeating it. Nodes outside
// the count are dropped.
std::vector<bool> cMinigameConnectors::ComputeLit(const tLinks& links, i32 count)
{
    std::vector<bool> lit(size_t(count > 0 ? count : 0), false);
    if (count <= 0)
        return lit;
    std::vector<i32> pending{0};
    while (!pending.empty())
    {
        const i32 node = pending.back();
        pending.pop_back();
        if (node < 0 || node >= count || lit[size_t(node)])
            continue;
        lit[size_t(node)] = true;
        auto [it, end] = links.equal_range(node);
        for (; it != end; ++it)
            pending.push_back(it->second);
    }
    return lit;
}

// The index is the place in kWireNames, not the number in the name: wire_02 has index 1 and is
// horizontal, wire_01 has index 2 and is diagonal.
const std::vector<cSceneObject*>& cMinigameConnectors::GetSlotsFor(size_t wire) const
{
    if (wire <= 1)
        return m_horizontal;
    if (wire <= 4)
        return m_diagonal;
    return m_vertical;
}

size_t cMinigameConnectors::IndexOf(cSceneObject* wire) const
{
    for (size_t i = 0; i < m_wires.size(); ++i)
        if (m_wires[i] == wire)
            return i;
    return m_wires.size();
}

void cMinigameConnectors::RecomputeLamps()
{
    const std::vector<bool> lit = ComputeLit(m_links, i32(m_lamps.size()));
    for (size_t i = 0; i < m_lamps.size(); ++i)
    {
        cSceneProperties& lamp = m_lamps[i]->GetProperties();
        // Only a lamp that was dark is marked fresh; one that stays lit is left alone. This reads
        // the old visibility, so it has to come before SetVisible.
        if (lit[i] && !lamp.IsVisible())
            lamp.SetFresh(true);
        else if (!lit[i])
            lamp.SetFresh(false);
        lamp.SetVisible(lit[i]);
    }
    if (size_t(kGoal) < lit.size() && lit[size_t(kGoal)] && !m_solved)
    {
        m_indicator->GetProperties().SetVisible(true);
        SolveWithVictorySound();
    }
}

bool cMinigameConnectors::HandleInput()
{
    if (m_solved)
        return false;
    if (!IsLeftPressed())
    {
        // The carried wire follows the cursor, and waits while the cursor is outside the puzzle.
        if (m_held && m_minigameArea.IntersectsSegment(cSceneManager::GetInstance()->GetPickRay()))
            CarryAtCursor(m_held);
        return false;
    }
    if (!m_held)
    {
        cSceneObject* wire = FindFirstHit(m_wires);
        if (!wire)
            return false;
        const size_t index = IndexOf(wire);
        m_held = wire;
        PlaySound("take", false, true);
        cMatrix local = wire->GetTransform().GetLocalMatrix();
        local.m[3][2] = kCarryZ;
        wire->GetTransform().SetLocalMatrix(local);
        wire->SetSortKey(1);
        if (cSceneObject* slot = m_placement[index])
        {
            // A wire lifted from its slot stops conducting at once: its pair leaves the links, the
            // slot becomes free and the lamps behind it go dark while it is carried.
            const std::pair<i32, i32> nodes = m_slotNodes[slot];
            RemoveLinks(m_links, nodes.first, nodes.second);
            m_placement[index] = nullptr;
            RecomputeLamps();
        }
        return false;
    }

    const size_t index = IndexOf(m_held);
    cSceneObject* slot = FindFirstHit(GetSlotsFor(index));
    // The carried wire's own entry was cleared when it was picked up, so it may go back to the
    // slot it came from.
    bool taken = false;
    for (cSceneObject* placed : m_placement)
        taken = taken || (slot && placed == slot);
    if (slot && !taken)
    {
        PlaySound("put", false, true);
        // Only the slot's position is taken over, not its rotation or scale.
        m_held->GetTransform().SetWorldMatrix(cMatrix(slot->GetTransform().GetWorldMatrix().GetTranslation()));
        const std::pair<i32, i32> nodes = m_slotNodes[slot];
        AddLink(m_links, nodes.first, nodes.second);
        m_placement[index] = slot;
        m_held = nullptr;
        RecomputeLamps();
        return false;
    }
    // No fitting free slot under the cursor: the wire returns to its starting place. Its links
    // went at pick-up, so the lamps are already right.
    m_held->GetTransform().SetLocalMatrix(m_restMatrices[index]);
    m_held = nullptr;
    return false;
}

void cMinigameConnectors::Show()
{
    cMinigameBase::Show();
    m_indicator->GetProperties().SetVisible(false);
    m_placement.assign(m_wires.size(), nullptr);
    // Lamps are darkened first so that RecomputeLamps sees those lit by the fixed wiring as newly
    // lit and marks them fresh.
    for (cSceneObject* lamp : m_lamps)
    {
        lamp->GetProperties().SetVisible(false);
        lamp->GetProperties().SetFresh(false);
    }
    for (size_t i = 0; i < m_wires.size(); ++i)
        m_wires[i]->GetTransform().SetLocalMatrix(m_restMatrices[i]);
    m_held = nullptr;
    m_links = m_fixedLinks;
    RecomputeLamps();
}
