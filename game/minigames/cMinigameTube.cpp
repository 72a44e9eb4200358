/*
 * Runs a press-in-order puzzle in two steps. HandleInput takes one valve, disables it and starts
 * its sound and fades; once those motions end, Update has Evaluate compare it with the drawn
 * sequence. A right valve stays down and moves the progress on, a wrong one resets everything to
 * the first stage. Places in m_valves and m_sequence count from 0, while object, clip and sound
 * names count from 1.
 */
#include "game/minigames/cMinigameTube.h"

#include "game/minigames/MinigameHelpers.h"

#include "engine/core/TextUtils.h"
#include "engine/scene/cMotionProxy.h"
#include "engine/scene/cSceneLinks.h"
#include "engine/scene/cSceneProperties.h"

namespace
{
std::string Valve(i32 n, const char* what)
{
    return "klapan_" + IntToString(n) + what;
}

std::string Stage(i32 n, const char* what)
{
    return "open_" + IntToString(n) + what;
}

void ShowObject(cSceneObject* object)
{
    cSceneProperties& properties = object->GetProperties();
    if (!properties.IsVisible() && !properties.IsEffectiveVisible())
        properties.SetFresh(true);
    properties.SetVisible(true);
}
} // namespace

cMinigameTube::cMinigameTube(const std::string&, cSceneObject* parent) : cMinigameBase("tube", parent)
{
    // Only "open_1" is looked up as an object, for the motion length Show needs; the other stages
    // are reached by clip name alone.
    RequireNumbered(m_stages, "open_", 1, 1);
    RequireNumbered(m_pressedImages, "kapan_on_", 1, kValves);
    RequireNumbered(m_valves, "kapan_off_", 1, kValves);
    for (i32 n = 1; n <= kValves; ++n)
        BindSound("flute" + IntToString(n), "flute" + IntToString(n));
    BindSound("keys", "keys");
}

bool cMinigameTube::HandleInput()
{
    if (IsSolved() || m_pressed || m_progress == static_cast<i32>(m_sequence.size()) || IsAnimating() ||
        !IsLeftPressed())
        return false;
    const i32 place = FindFirstHitIndex(m_valves);
    // A pressed valve stays disabled until a wrong press or a new opening, so it cannot be counted
    // twice.
    if (place < 0 || !m_valves[place]->GetProperties().IsEnabled())
        return false;
    const i32 n = place + 1;
    m_pressed = m_valves[place];
    m_pressed->GetProperties().SetEnabled(false);
    if (place < static_cast<i32>(m_pressedImages.size()))
        ShowObject(m_pressedImages[place]);
    PlaySound("flute" + IntToString(n), false, true);
    GetMotionProxy().PlayMotion(Valve(n, "_off_fadeout"));
    GetMotionProxy().PlayMotion(Valve(n, "_on_fadein"));
    return false;
}

void cMinigameTube::Release(i32 n)
{
    GetMotionProxy().PlayMotion(Valve(n, "_off_fadein"));
    GetMotionProxy().PlayMotion(Valve(n, "_on_fadeout"));
}

// Needs m_pressed to be one of m_valves, as the search below has no other end.
void cMinigameTube::Evaluate()
{
    i32 place = 0;
    while (m_valves[place] != m_pressed)
        ++place;
    const i32 k = m_progress;
    if (m_sequence[k] == place)
    {
        // With one valve already right, k is 1: "open_2_off" and "open_3_on" play and the progress
        // becomes 2.
        GetMotionProxy().PlayMotion(Stage(k + 1, "_off"));
        GetMotionProxy().PlayMotion(Stage(k + 2, "_on"));
        m_progress = k + 1;
        if (m_progress == static_cast<i32>(m_sequence.size()))
        {
            GetMotionProxy().PlayMotion("key");
            PlaySound("keys", false, true);
        }
    }
    else
    {
        // The tune starts again: its first stage shows, as the progress is back to 0.
        if (k > 0)
        {
            GetMotionProxy().PlayMotion(Stage(k + 1, "_off"));
            GetMotionProxy().PlayMotion(Stage(1, "_on"));
        }
        // The wrong valve is released along with the k right ones before it. With k at 2 and a
        // sequence starting 3, 0, valves 4 and 1 come up too.
        Release(place + 1);
        for (i32 i = 0; i < k; ++i)
            Release(m_sequence[i] + 1);
        m_progress = 0;
        for (cSceneObject* valve : m_valves)
        {
            valve->GetProperties().SetEnabled(true);
            ShowObject(valve);
        }
    }
    m_pressed = nullptr;
}

void cMinigameTube::Update(f32 dt)
{
    cMinigameBase::Update(dt);
    if (m_pressed && !IsAnimating())
        Evaluate();
    // The win waits for the last motions to end and for HasSound("keys") to turn false.
    if (m_progress == static_cast<i32>(m_sequence.size()) && !IsAnimating() && !IsSolved() &&
        !HasSound("keys"))
        SolveWithVictorySound();
}

void cMinigameTube::Show()
{
    cMinigameBase::Show();
    GetMotionProxy().PlayMotion(Stage(1, "_on"));
    if (!m_stages.empty())
        GetMotionProxy().SetMotionTime(Stage(1, "_on"), m_stages[0]->GetMotionProxy().GetMaxMotionLength());
    for (i32 n = 1; n <= static_cast<i32>(m_valves.size()); ++n)
    {
        const std::string clip = Valve(n, "_off_fadein");
        // Shown released, so pressable: valves left pressed when the window last closed (after a
        // win, say) would otherwise take no press until a wrong one released them.
        m_valves[n - 1]->GetProperties().SetEnabled(true);
        m_valves[n - 1]->GetMotionProxy().PlayMotion(clip);
        // Each clip is moved to its end, so the valves appear released at once instead of fading
        // in.
        m_valves[n - 1]->GetMotionProxy().SetMotionTime(
            clip, m_valves[n - 1]->GetMotionProxy().GetMotionLength(clip));
    }
    cTubeOrder::Draw(&m_sequence);
    m_progress = 0;
    m_pressed = nullptr;
}
