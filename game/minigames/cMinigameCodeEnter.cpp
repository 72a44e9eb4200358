/*
 * Turns a clicked roller to its next position and solves the puzzle once all three recorded
 * positions equal the combination. HandleInput plays the roller's clip and records the new
 * position, Update compares after the base has run, and Show clears the record, so a roller counts
 * only once it has been turned since then.
 */
#include "game/minigames/cMinigameCodeEnter.h"

#include "engine/scene/cMotionProxy.h"
#include "game/minigames/MinigameHelpers.h"

cMinigameCodeEnter::cMinigameCodeEnter(const sConfig& config, cSceneObject* parent)
    : cMinigameBase(config.key, parent), m_combination(config.combination)
{
    if (cSceneObject* area = GetLinks().FindChild(config.areaObject))
        m_minigameArea = GetScreenArea(area);
    RequireNumbered(m_rollers, "vall_", 1, 3);
    // m_values has three entries and is indexed by roller, so a fourth roller would write past its
    // end.
    if (m_rollers.size() > 3)
        m_rollers.resize(3);
    BindSound("roll", "roll");
    // Clicks outside the area close the puzzle even without a border.
    m_hasBorder = true;
}

cMinigameCodeEnter::~cMinigameCodeEnter() = default;

bool cMinigameCodeEnter::HandleInput()
{
    if (m_solved || !IsLeftPressed())
        return false;
    const int index = FindFirstHitIndex(m_rollers);
    if (index < 0)
        return false;
    cSceneObject* roller = m_rollers[size_t(index)];
    // Read from the clip, not from m_values, which holds -1 until the first turn.
    const i32 current = ParseHitPosition(roller->GetMotionProxy().GetCurrentMotionName(), 0);
    const i32 next = NextHitPosition(current, kPositions);
    PlaySound("roll", false, true);
    roller->GetMotionProxy().PlayMotion(HitClipName(next));
    m_values[size_t(index)] = next;
    return false;
}

void cMinigameCodeEnter::Update(f32 dt)
{
    cMinigameBase::Update(dt);
    // Without the m_solved test the delay would be set anew each frame and never run out.
    if (!m_solved && m_values == m_combination)
    {
        m_solved = true;
        m_victoryDelay = kSolvedDelay;
    }
}

void cMinigameCodeEnter::Show()
{
    cMinigameBase::Show();
    m_values = {-1, -1, -1};
}

cMinigameCodeEnter1::cMinigameCodeEnter1(const std::string&, cSceneObject* parent)
    : cMinigameCodeEnter({kKey, "square", {kRoller1, kRoller2, kRoller3}}, parent)
{
}

cMinigameCodeEnter2::cMinigameCodeEnter2(const std::string&, cSceneObject* parent)
    : cMinigameCodeEnter({kKey, "okno", {kRoller1, kRoller2, kRoller3}}, parent)
{
}
