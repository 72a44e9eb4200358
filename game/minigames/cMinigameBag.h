#pragma once

#include "game/minigames/cMinigameBase.h"

#include <array>
#include <map>
#include <string>
#include <vector>

// "bag": a combination lock of six wheels. A click turns a wheel one position on (1 to 6); when the
// six show the combination the lock opens and the puzzle is won.
class cMinigameBag : public cMinigameBase
{
public:
    static constexpr const char* kKey = "bag";
    static constexpr i32 kPositions = 6;
    // The combination, wheel by wheel ("code_1", "code_2", "code_3", "code_4", "code_6",
    // "code_7"); the demo's bag shows it as a clue.
    static constexpr i32 kTarget1 = 3;
    static constexpr i32 kTarget2 = 1;
    static constexpr i32 kTarget3 = 4;
    static constexpr i32 kTarget4 = 1;
    static constexpr i32 kTarget6 = 5;
    static constexpr i32 kTarget7 = 2;

    cMinigameBag(const std::string& requestedName, cSceneObject* parent);
    ~cMinigameBag() override;

    bool HandleInput() override;
    void Update(f32 dt) override;
    void Show() override;

    bool IsMatched() const { return m_matched; }
    bool IsOpened() const { return m_opened; }
    // The position a wheel stands at: its stored clip's number, 6 when it has none.
    i32 GetPosition(size_t wheel) const;
    const std::vector<cSceneObject*>& GetWheels() const { return m_wheels; }

private:
    void RecomputeMatched();

    std::vector<cSceneObject*> m_wheels;
    std::map<std::string, std::string> m_positions;
    bool m_matched = false;
    bool m_opened = false;
};
