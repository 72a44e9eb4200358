#pragma once

#include "engine/math/cBoundingBox.h"
#include "engine/math/cMatrix.h"
#include "game/minigames/cMinigameBase.h"
#include "game/minigames/cSkullTracer.h"

#include <array>
#include <map>
#include <vector>

class cSceneGameVB;

// "skull": four lasers shoot beams across the picture; tubes dropped into sockets deflect them by the
// rules of "skull_config". Solved when every beam ends on the reflector of its own colour.
class cMinigameSkull : public cMinigameBase
{
public:
    static constexpr i32 kLasers = 4;
    // F5 reads "skull_config" again, in any mode.
    static constexpr i32 kReloadKey = 0x3F;

    cMinigameSkull(const std::string& name, cSceneObject* parent);

    bool HandleInput() override;
    void Show() override;

    // Traces the four beams and rebuilds their strips; solves when all four end on their reflectors.
    void TraceAll();
    // Drops the rules and reads "skull_config" again.
    void ReloadConfig();

    i32 GetHits() const { return m_hits; }
    cSceneObject* GetHeldTube() const { return m_held; }
    cSceneObject* GetSocketOf(cSceneObject* tube) const;
    const std::vector<cSceneObject*>& GetTubes() const { return m_tubes; }
    const std::vector<cSceneObject*>& GetSockets() const { return m_sockets; }
    cSceneGameVB* GetBeam(i32 laser) const { return m_beams[laser]; }
    const std::vector<std::vector<sSkullRule>>& GetRules() const { return m_rules; }
    // The points of the last trace of a laser, start and end of each segment.
    const std::vector<cVector3d>& GetBeamPoints(i32 laser) const { return m_points[laser]; }

private:
    void TraceLaser(i32 laser);
    void PickUp();
    void Drop();
    void Carry();

    std::array<cSceneObject*, kLasers> m_lasers{};
    std::array<cSceneGameVB*, kLasers> m_beams{};
    std::array<cSceneObject*, kLasers> m_reflectors{};
    std::array<std::vector<cVector3d>, kLasers> m_points;
    cSceneObject* m_background = nullptr;
    cBoundingBox m_clipBox;
    i32 m_hits = 0;
    std::map<cSceneObject*, cSceneObject*> m_attachments;
    std::vector<std::vector<sSkullRule>> m_rules;
    std::vector<cSceneObject*> m_sockets;
    std::vector<cSceneObject*> m_targets;
    std::vector<cMatrix> m_startMatrices;
    std::vector<cSceneObject*> m_tubes;
    cSceneObject* m_held = nullptr;
    cMatrix m_holdMatrix;
    cSkullTracer m_tracer;
    std::vector<cSkullTracer::sBeamVertex> m_vertices;
};
