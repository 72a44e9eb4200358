#pragma once

#include "game/minigames/cMinigameBase.h"

#include <array>
#include <string>
#include <vector>

// "picture": pieces of a picture lie in three rings over their places; two pieces of one ring picked in
// turn fly to each other's places. Solved when every piece lies on the place of its own number.
class cMinigamePicture : public cMinigameBase
{
public:
    static constexpr i32 kRings = 3;
    // A piece lies on a place when their centres are closer than this in x and in y.
    static constexpr f32 kPlaceReach = 10.0f;

    cMinigamePicture(const std::string& name, cSceneObject* parent);

    bool HandleInput() override;
    void Update(f32 dt) override;
    void Show() override;

    // The name of the first place of ring r whose centre lies within reach of the piece's, or "".
    std::string FindPlaceOf(cSceneObject* piece, i32 ring);
    cSceneObject* GetPicked() const { return m_picked; }
    bool IsSwapping() const { return m_picked && m_second; }
    // The two places of the last swap are still going back to their spots.
    bool IsReturning() const { return m_returning[0] || m_returning[1]; }

private:
    // The first of the ring's places hit by the current click, or null.
    cSceneObject* FindHitPlace(i32 ring);
    void Drop();
    // Ends a flight or a return cut short by closing the window.
    void LandCutShort();
    bool CheckSolved();

    std::array<std::vector<cSceneObject*>, kRings> m_pieces;
    std::array<std::vector<cSceneObject*>, kRings> m_places;
    cSceneObject* m_firstPlace = nullptr;
    cSceneObject* m_secondPlace = nullptr;
    cSceneObject* m_picked = nullptr;
    cSceneObject* m_second = nullptr;
    i32 m_pickedRing = 0;
    bool m_swapStarted = false;
    std::array<cSceneObject*, 2> m_returning{};
};
