/*
 * Plays a comic as one motion and closes in stages driven by a few flags. Show arms
 * m_startPending, Update starts the motion once the window is working, and when nothing plays any
 * more it fades the prompt in. HandleInput either jumps ahead or clears m_active, which the next
 * Update in the working state turns into Hide.
 */
#include "game/story/cPressKeyForm.h"

#include "engine/core/TextUtils.h"
#include "engine/core/cLog.h"
#include "engine/input/cInputManager.h"
#include "engine/math/cMatrix.h"
#include "engine/scene/cMotionProxy.h"
#include "engine/text/cSceneText.h"
#include "engine/windows/MessageBoxes.h"
#include "game/story/StoryClips.h"
#include "game/story/StoryPlacement.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr i32 kSortKey = 40;
constexpr f32 kDepth = -1100.0f;
constexpr f32 kTextDepth = -500.0f;
} // namespace

cPressKeyForm::cPressKeyForm(const std::string& name, cSceneObject* parent) : cPopupForm(name, parent)
{
    BuildFromTemplate(name);
    cSceneObject* root = GetLinks().FindChild("root");
    if (!root)
        LOG_ERROR("Comics \"%s\" has no \"root\"; it shows no panels\n", name.c_str());
    m_text = new cSceneText("press_key", root ? root : this);
    m_text->GetProperties().SetProperty("alignment", "cb");
    m_text->GetProperties().SetProperty("font_id", "22");
    m_text->GetProperties().SetProperty("text_id", "press_any_key");
    m_text->GetTransform().SetWorldMatrix(cMatrix(cVector3d(0.0f, 10.0f, kTextDepth)));
    // Fewer than one part counts as one, so a click always has a whole panel to jump.
    const i32 parts = std::max(1, root ? StringToInt(root->GetProperties().GetProperty("parts")) : 1);
    // A 12 s motion with 4 parts gives 3 s panels; a motion of zero length gives 0, which
    // HandleInput tests before dividing.
    m_partLength = GetMotionProxy().GetMotionLength("show") / static_cast<f32>(parts);
    SetSortKeyRecursive(kSortKey);
}

void cPressKeyForm::Show()
{
    HideDialogs();
    cPopupForm::Show();
    // The prompt starts transparent, also when the window is shown again after an earlier fade.
    m_text->GetTransform().SetColor(1.0f, 1.0f, 1.0f, 0.0f);
    m_startPending = true;
    m_fading = false;
    StoryPlacement::SetDepth(this, kDepth);
}

void cPressKeyForm::Update(f32 dt)
{
    cGameWindow::Update(dt);
    if (!m_active && GetState() == kWorking)
        Hide();
    if (m_startPending && GetState() == kWorking)
    {
        m_startPending = false;
        StoryClips::PlayMotionThenAnimation(this, "show");
        // Leaving here keeps the end-of-playback test below for a later frame, after the motion
        // has been started.
        return;
    }
    if (m_fading)
    {
        m_fadeTimer -= dt;
        // Alpha rises as the timer falls: 0.2 s left of 0.8 gives 0.75, and the clamp holds it at
        // 1 afterwards.
        m_text->GetTransform().SetColor(1.0f, 1.0f, 1.0f,
                                        1.0f - std::clamp(m_fadeTimer / kFadeSeconds, 0.0f, 1.0f));
    }
    else if (!m_startPending && GetState() == kWorking && !StoryClips::IsAnyPlaying(this))
    {
        m_fading = true;
        m_fadeTimer = kFadeSeconds;
    }
}

bool cPressKeyForm::HandleInput()
{
    if (!cInputManager::GetInstance()->GetRecord(cInputManager::kMouse).IsPressed(cInputManager::kMouseLeft))
        return false;
    if (m_fading)
    {
        m_active = false;
        return false;
    }
    // A "show" of no length has no panels to jump: the click ends the comics.
    if (m_partLength <= 0.0f)
    {
        if (GetState() == kWorking)
            m_active = false;
        return false;
    }
    cMotionProxy& motions = GetMotionProxy();
    if (!motions.IsCurrentMotion("show"))
        return false;
    const f32 time = motions.GetMaxMotionTime();
    // With 3 s panels, a click at 4.5 s gives floor(1.5) + 1 = 2, so the motion moves to 6 s.
    const f32 next = (std::floor(time / m_partLength) + 1.0f) * m_partLength;
    motions.SetMotionTime("show", next);
    return false;
}
