#pragma once

#include "game/minigames/cMinigameBase.h"

#include <string>

// "hammer": a power meter; holding the button charges a swing, a release inside the window is a good
// hit, and seven good hits break the stone.
class cMinigameHammer : public cMinigameBase
{
public:
    // The requested name is not used: the window is named after its key.
    cMinigameHammer(const std::string& requestedName, cSceneObject* parent);

    bool HandleInput() override;
    void Update(f32 dt) override;
    void Show() override;

    i32 GetGoodHits() const { return m_goodHits; }
    bool IsCharging() const { return m_charging; }
    bool IsStriking() const { return m_striking; }
    const std::string& GetHitName() const { return m_hitName; }

private:
    void Swing();
    void Strike();

    cSceneObject* m_anchor = nullptr;
    cSceneObject* m_background = nullptr;
    cSceneObject* m_strike = nullptr;
    std::string m_hitName;
    f32 m_chargeTime = 0.0f;
    f32 m_cooldown = 0.0f;
    i32 m_goodHits = 0;
    bool m_charging = false;
    bool m_striking = false;
    bool m_missed = false;
};
