/*
 * Runs one logo through the window states and hands over to the next window as it leaves.
 * Disappearing shows that window, and closing turns its "logo_end" from the constructor's "false"
 * to "true". Update counts down a short lock, after which a click may start the disappearing
 * early. The next window may be null; otherwise it must still exist when the logo closes.
 */
#include "engine/windows/cLogoWindow.h"

#include "engine/input/cInputManager.h"
#include "engine/math/cMatrix.h"
#include "engine/scene/cAnimationProxy.h"
#include "engine/scene/cMotionProxy.h"
#include "engine/windows/MessageBoxes.h"

#include <algorithm>

cLogoWindow::cLogoWindow(const std::string& templateName, cGameWindow* next)
    : cGameWindow(templateName, nullptr, true), m_next(next)
{
    BuildFromTemplate(templateName);
    if (m_next)
        m_next->GetProperties().SetProperty("logo_end", "false");
    // In front of everything at z 0, whatever the template's root says.
    GetTransform().SetLocalMatrix(cMatrix(cVector3d(0, 0, kDepth)));
    m_clickLock = kClickLock;
}

void cLogoWindow::Update(f32 dt)
{
    cGameWindow::Update(dt);
    m_clickLock -= dt;
}

void cLogoWindow::EnterState(i32 state)
{
    cGameWindow::EnterState(state);
    switch (state)
    {
    case kWorking:
        // A template that produced no children has nothing to display, so the logo leaves at once
        // and the next window still gets its turn.
        if (GetChildren().empty())
            Hide();
        break;
    case kDisappear:
        if (m_next)
            m_next->Show();
        break;
    case kClosed:
        if (m_next)
            m_next->GetProperties().SetProperty("logo_end", "true");
        HideDialogs();
        break;
    default:
        break;
    }
}

bool cLogoWindow::HandleInput()
{
    // The lock must fall below zero: from 0.3, two updates of 0.25 leave 0.05 and then -0.2, and
    // only then does a click count. A logo already leaving ignores clicks, so its fade is not
    // restarted.
    if (m_clickLock >= 0.0f || GetState() == kDisappear || GetState() == kClosed)
        return false;
    if (!cInputManager::GetInstance()->GetRecord(cInputManager::kMouse).IsPressed(cInputManager::kMouseLeft))
        return false;
    cAnimationProxy& animations = GetAnimationProxy();
    cMotionProxy& motions = GetMotionProxy();
    // Read before Hide, while the proxies still describe what was playing when the click came.
    const f32 time = std::max(animations.GetMaxAnimationTime(), motions.GetMaxMotionTime());
    const f32 length = std::max(animations.GetMaxAnimationLength(), motions.GetMaxMotionLength());
    Hide();
    // Nothing playing: the disappear runs from its start.
    const f32 fraction = length > 0.0f ? 1.0f - time / length : 0.0f;
    // With 0.5 of 2 seconds played the fraction is 0.75, so the disappear starts three quarters
    // through, with a quarter left to run.
    animations.SetAnimationPhase(fraction);
    const f32 newLength = std::max(animations.GetMaxAnimationLength(), motions.GetMaxMotionLength());
    motions.SetMotionTime("disappear", newLength * fraction);
    return false;
}
