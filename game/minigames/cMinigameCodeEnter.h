#pragma once

#include "game/minigames/cMinigameBase.h"

#include <array>
#include <string>
#include <vector>

// The code roller puzzles: three rollers of ten positions; a click turns a roller one position on,
// and the puzzle is solved when they show its combination. No victory sound: the puzzle closes
// with "win" one second after it is solved. "code_enter1" and "code_enter2" differ only in their
// template, the object bounding their area and their combination.
class cMinigameCodeEnter : public cMinigameBase
{
public:
    static constexpr i32 kPositions = 10;
    static constexpr f32 kSolvedDelay = 1.0f;

    struct sConfig
    {
        const char* key;
        const char* areaObject;
        std::array<i32, 3> combination;
    };

    cMinigameCodeEnter(const sConfig& config, cSceneObject* parent);
    ~cMinigameCodeEnter() override;

    bool HandleInput() override;
    void Update(f32 dt) override;
    void Show() override;

    // -1 for a roller not turned since the puzzle was shown.
    const std::array<i32, 3>& GetValues() const { return m_values; }
    const std::array<i32, 3>& GetCombination() const { return m_combination; }
    const std::vector<cSceneObject*>& GetRollers() const { return m_rollers; }

private:
    std::vector<cSceneObject*> m_rollers;
    std::array<i32, 3> m_values{-1, -1, -1};
    std::array<i32, 3> m_combination;
};

class cMinigameCodeEnter1 : public cMinigameCodeEnter
{
public:
    static constexpr const char* kKey = "code_enter1";
    // Roller 1, 2, 3; the demo's picture shows it as a clue.
    static constexpr i32 kRoller1 = 7;
    static constexpr i32 kRoller2 = 2;
    static constexpr i32 kRoller3 = 9;

    cMinigameCodeEnter1(const std::string& requestedName, cSceneObject* parent);
};

class cMinigameCodeEnter2 : public cMinigameCodeEnter
{
public:
    static constexpr const char* kKey = "code_enter2";
    static constexpr i32 kRoller1 = 4;
    static constexpr i32 kRoller2 = 10;
    static constexpr i32 kRoller3 = 6;

    cMinigameCodeEnter2(const std::string& requestedName, cSceneObject* parent);
};
