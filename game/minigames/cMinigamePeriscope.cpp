/*
 * Steers a view along a route by button clicks. A direction button goes through OnMove, which asks
 * m_route whether the step is allowed, plays its motion and sets m_moving; Update clears that flag
 * once nothing animates. The centre button resets the route at once and leaves m_glide to bring
 * the view home over the following updates. Steps are refused while either movement runs, and
 * Update declares the win when the route reports itself complete.
 */
#include "game/minigames/cMinigamePeriscope.h"

#include "engine/scene/cSceneCamera.h"
#include "game/minigames/MinigameHelpers.h"

#include "engine/scene/cAnimationProxy.h"
#include "engine/scene/cMotionProxy.h"
#include "engine/scene/cSceneLinks.h"
#include "engine/scene/cSceneProperties.h"

cMinigamePeriscope::cMinigamePeriscope(const std::string&, cSceneObject* parent)
    : cMinigameBase("periscope", parent)
{
    m_scope = RequireChild("scope");
    m_view = RequireChild("esb");
    // The window is a child of the view, so its absence is noted just when the view itself was
    // found.
    m_window = m_view ? m_view->GetLinks().FindChild("window") : nullptr;
    if (m_view && !m_window)
        NoteMissing("'esb/window'");
    if (m_view)
        m_start = m_view->GetTransform().GetLocalMatrix();
    const std::pair<const char*, void (cMinigamePeriscope::*)(cSceneObject*)> buttons[] = {
        {"button_left", &cMinigamePeriscope::OnLeft},
        {"button_right", &cMinigamePeriscope::OnRight},
        {"button_up", &cMinigamePeriscope::OnUp},
        {"button_down", &cMinigamePeriscope::OnDown},
        {"button_center", &cMinigamePeriscope::OnCenter}};
    for (const auto& button : buttons)
        if (cSceneObject* object = RequireChild(button.first))
            object->SetEventHandler("on_click", cSceneEventHandler(MakeMemberDelegate(this, button.second)));
    if (m_scope)
        ClipCameraToObject(GetCamera()->camera, m_scope);
    BindSound("moving", "moving9loc");
}

void cMinigamePeriscope::PlayIndicator(const char* clip)
{
    GetMotionProxy().PlayMotion(clip);
    GetAnimationProxy().PlayAnimation(clip);
}

// The call to m_route.Move stands last in the test because it changes the route: a click refused
// for another reason must not advance it.
void cMinigamePeriscope::OnMove(cPeriscopeRoute::eDirection direction)
{
    // At the route's end (or solved) the view stays where it is.
    if (m_moving || m_glide.IsRunning() || IsSolved() || !m_route.Move(direction))
        return;
    GetMotionProxy().PlayMotion(cPeriscopeRoute::GetMotionName(direction));
    PlaySound("moving", false, true);
    // Any other signal leaves the indicator as it was.
    if (m_route.GetLastSignal() == cPeriscopeRoute::eSignal::Green)
        PlayIndicator("green");
    else if (m_route.GetLastSignal() == cPeriscopeRoute::eSignal::Red)
        PlayIndicator("red");
    if (m_route.IsAtEnd() && m_window)
    {
        m_window->GetProperties().SetVisible(false);
        m_window->GetProperties().SetFresh(false);
    }
    m_moving = true;
}

void cMinigamePeriscope::OnCenter(cSceneObject*)
{
    if (m_moving || IsSolved() || m_route.IsAtEnd() || !m_view)
        return;
    m_route.Reset();
    PlayIndicator("green");
    const cVector3d at = m_view->GetTransform().GetWorldMatrix().GetTranslation();
    const cVector3d home = StartPose().GetTranslation();
    // The time grows with the distance, so the speed is the same from everywhere: 400 units take
    // 400 * 0.0005 = 0.2 s.
    m_glide.Start(at, home, (home - at).Length() * kReturnSecondsPerUnit);
    if (!m_glide.IsRunning())
    {
        // Already home: nothing to glide.
        m_view->GetTransform().SetWorldMatrix(StartPose());
        m_view->GetMotionProxy().CaptureBasePose(true);
    }
}

// The local start pose is multiplied by the parent's current world matrix on each call, so the
// result follows a window that has moved. Without a parent the local pose already is the world
// pose. m_view must not be null.
cMatrix cMinigamePeriscope::StartPose() const
{
    cSceneObject* parent = m_view->GetLinks().GetParent();
    return parent ? m_start * parent->GetTransform().GetWorldMatrix() : m_start;
}

void cMinigamePeriscope::Update(f32 dt)
{
    cMinigameBase::Update(dt);
    if (!IsSolved() && m_route.IsComplete())
        SolveWithVictorySound();
    if (m_glide.IsRunning() && m_view)
    {
        m_moving = false;
        cMatrix world = m_view->GetTransform().GetWorldMatrix();
        // Just the position is replaced, so the view keeps its rotation until the last step sets
        // the full start pose.
        world.SetTranslation(m_glide.Step(dt));
        if (!m_glide.IsRunning())
        {
            // The glide ends exactly on the start pose, rotation included.
            world = StartPose();
            m_view->GetTransform().SetWorldMatrix(world);
            m_view->GetMotionProxy().CaptureBasePose(true);
        }
        else
        {
            m_view->GetTransform().SetWorldMatrix(world);
        }
    }
    else if (m_moving && !IsAnimating())
    {
        // The pose reached is captured before m_moving is cleared, so the next step cannot begin
        // from an older base pose.
        if (m_view)
            m_view->GetMotionProxy().CaptureBasePose(true);
        m_moving = false;
    }
}

void cMinigamePeriscope::Show()
{
    cMinigameBase::Show();
    if (m_window)
    {
        // This has to be asked before SetVisible(true) below, which changes the answer.
        if (!m_window->GetProperties().IsVisible() && !m_window->GetProperties().IsEffectiveVisible())
            m_window->GetProperties().SetFresh(true);
        m_window->GetProperties().SetVisible(true);
    }
    if (m_view)
    {
        m_view->GetTransform().SetWorldMatrix(StartPose());
        m_view->GetMotionProxy().CaptureBasePose(true);
    }
    m_moving = false;
    // A glide left running from the last opening would move the view off the start pose again in
    // the next Update.
    m_glide.Stop();
    m_route.Reset();
    PlayIndicator("green");
}
