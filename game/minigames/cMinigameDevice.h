#pragma once

#include "engine/math/cMatrix.h"
#include "game/minigames/cMinigameBase.h"

#include <vector>

// "device": the parts of a machine lie scattered and turned on a table. A click picks a part up, the
// right button turns it by 30 degrees, another click drops it; dropped near its place in a fitting
// orientation, it snaps in. Solved when every part is in place.
class cMinigameDevice : public cMinigameBase
{
public:
    static constexpr const char* kKey = "device";
    static constexpr f32 kStep = 30.0f * 0.017453292f;
    static constexpr f32 kSnapDistance = 10.0f;
    static constexpr f32 kSnapAngle = 30.0f;

    cMinigameDevice(const std::string& requestedName, cSceneObject* parent);
    ~cMinigameDevice() override;

    bool HandleInput() override;
    void Update(f32 dt) override;
    void Show() override;

    // The snap rule: the translations closer than 10 in x and y, and the angles of the two x axes to
    // the y axis less than 30 degrees apart.
    static bool Snaps(const cMatrix& rest, const cMatrix& current);

    const std::vector<cSceneObject*>& GetParts() const { return m_parts; }
    const cMatrix& GetRestMatrix(size_t part) const { return m_restMatrices.at(part); }
    bool IsPlaced(size_t part) const { return m_placed.at(part); }
    cSceneObject* GetCarried() const { return m_carried; }
    f32 GetTableDepth() const { return m_tableDepth; }
    f32 GetCarryDepth() const { return m_carryDepth; }

private:
    size_t IndexOf(cSceneObject* part) const;

    std::vector<cSceneObject*> m_parts;
    std::vector<cMatrix> m_restMatrices;
    std::vector<bool> m_placed;
    cSceneObject* m_background = nullptr;
    f32 m_carryDepth = 0.0f;
    f32 m_tableDepth = 0.0f;
    cSceneObject* m_carried = nullptr;
};
