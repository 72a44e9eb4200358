/*
 * Strikes parts off a statue in a fixed order of groups. A click finds a part below m_body,
 * Accepts decides from m_states whether its turn has come, and the part is marked done once its
 * clip has started. When every name in kRequired is done, Update waits for the clips, opens the
 * doors, waits again and then solves. Show puts the clips back to their start and forgets the
 * states.
 */
#include "game/minigames/cMinigameStatue.h"

#include "game/minigames/MinigameHelpers.h"

#include "engine/scene/cAnimationProxy.h"
#include "engine/scene/cMotionProxy.h"
#include "engine/scene/cSceneLinks.h"

namespace
{
constexpr const char* kDone = "hit1";
constexpr const char* kFeathers[] = {"1_pero", "2_pero", "3_pero", "4_pero", "5_pero"};
// The parts needed for the solution. A part with another name can still be struck after the head,
// but does not count.
constexpr const char* kRequired[] = {"1_pero", "2_pero", "3_pero", "4_pero",
                                     "5_pero", "head",   "l_arm",  "r_arm"};

// A name with no entry counts as not done. The lookup uses find, so asking never adds an entry.
bool IsDone(const std::map<std::string, std::string>& states, const std::string& name)
{
    const auto it = states.find(name);
    return it != states.end() && it->second == kDone;
}
} // namespace

cMinigameStatue::cMinigameStatue(const std::string&, cSceneObject* parent) : cMinigameBase("statue", parent)
{
    m_body = RequireChild("body");
    BindSound("stone_take", "stone_take");
}

// With feathers 1 to 4 done, "5_pero" is taken, while "head" and "l_arm" are refused. After the
// fifth feather the head is taken, and only then an arm. A part already done is refused whatever
// its group.
bool cMinigameStatue::Accepts(const std::string& name, const std::map<std::string, std::string>& states)
{
    if (IsDone(states, name))
        return false;
    for (const char* feather : kFeathers)
        if (name == feather)
            return !IsDone(states, "head");
    if (name == "head")
    {
        for (const char* feather : kFeathers)
            if (!IsDone(states, feather))
                return false;
        return true;
    }
    return IsDone(states, "head");
}

// Only children are tested, so the body itself is never returned. The first hit in child order
// wins, and a parent that is hit hides the parts below it.
cSceneObject* cMinigameStatue::FindHitPart(cSceneObject* under)
{
    for (cSceneObject* child : under->GetChildren())
    {
        if (IsVisualHit(child))
            return child;
        if (cSceneObject* below = FindHitPart(child))
            return below;
    }
    return nullptr;
}

bool cMinigameStatue::HandleInput()
{
    if (IsSolved() || IsAnimating() || !IsLeftPressed() || !m_body)
        return false;
    cSceneObject* part = FindHitPart(m_body);
    if (!part || !Accepts(part->GetName(), m_states))
        return false;
    // The clip name is built from the part's own name: "head" plays "head_hit1".
    const std::string clip = part->GetName() + "_" + kDone;
    part->GetAnimationProxy().PlayAnimation(clip);
    part->GetMotionProxy().PlayMotion(clip);
    // A part without its motion stays untouched.
    if (!part->GetMotionProxy().IsPlayingMotion(clip))
        return false;
    PlaySound("stone_take", false, true);
    m_states[part->GetName()] = kDone;
    // Worked out again from all the required names after each accepted strike, so the order within
    // a group does not matter.
    m_complete = true;
    for (const char* name : kRequired)
        m_complete = m_complete && IsDone(m_states, name);
    return false;
}

void cMinigameStatue::Update(f32 dt)
{
    cMinigameBase::Update(dt);
    // This wait serves twice: first for the clip of the last part struck, then for the doors.
    if (!m_complete || IsSolved() || IsAnimating())
        return;
    // Returning after starting the doors lets the next updates see them moving. Without it the
    // game would be solved while they are still closed.
    if (!m_doorsOpened)
    {
        GetMotionProxy().PlayMotion("open_doors");
        GetAnimationProxy().PlayAnimation("open_doors");
        m_doorsOpened = true;
        return;
    }
    SolveWithVictorySound();
}

void cMinigameStatue::RestoreParts(cSceneObject* under)
{
    for (cSceneObject* child : under->GetChildren())
    {
        const std::string clip = child->GetName() + "_" + kDone;
        // The clips are started before they are stopped because starting them is what brings the
        // part back to its first pose.
        child->GetAnimationProxy().PlayAnimation(clip);
        child->GetMotionProxy().PlayMotion(clip);
        child->GetAnimationProxy().StopAnimation(clip);
        child->GetMotionProxy().StopMotion(clip);
        RestoreParts(child);
    }
}

void cMinigameStatue::Show()
{
    // A reopened statue is whole again, its doors shut: its states start afresh below, so parts
    // struck before the close would otherwise stay away and the head could never be taken.
    GetAnimationProxy().PlayAnimation("open_doors");
    GetMotionProxy().PlayMotion("open_doors");
    GetAnimationProxy().StopAnimation("open_doors");
    GetMotionProxy().StopMotion("open_doors");
    if (m_body)
        RestoreParts(m_body);
    cMinigameBase::Show();
    // Accepts reads these states, so they must be emptied along with the poses: a restored part
    // still marked done could not be struck.
    m_states.clear();
    m_complete = false;
    m_doorsOpened = false;
}
