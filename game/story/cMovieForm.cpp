/*
 * Plays a template's "movie" clip in a popup that closes itself when the clip's time is up, or
 * earlier on Escape or a left click. Show sets the two countdowns; after that Update and
 * HandleInput merely clear m_active, and Update turns this into Hide once the window is in its
 * working state. Setting m_notClicked shuts out the early exit.
 */
#include "game/story/cMovieForm.h"

#include "engine/input/cInputManager.h"
#include "engine/scene/cAnimationProxy.h"
#include "engine/scene/cMotionProxy.h"
#include "engine/windows/MessageBoxes.h"
#include "game/story/StoryClips.h"
#include "game/story/StoryPlacement.h"
#include "platform/KeyCodes.h"

#include <algorithm>

namespace
{
constexpr i32 kSortKey = 40;
constexpr f32 kDepth = -1200.0f;
} // namespace

cMovieForm::cMovieForm(const std::string& name, cSceneObject* parent) : cPopupForm(name, parent)
{
    BuildFromTemplate(name);
    GetProperties().GetMap().BindBool("notclicked", &m_notClicked);
    m_notClicked = false;
}

void cMovieForm::OnLoaded()
{
    cPopupForm::OnLoaded();
    SetSortKeyRecursive(kSortKey);
}

void cMovieForm::Show()
{
    HideDialogs();
    cPopupForm::Show();
    StoryClips::PlayAnimationThenMotion(this, "movie");
    m_noMovie = !StoryClips::IsPlaying(this, "movie");
    if (m_noMovie)
        m_notClicked = true;
    StoryPlacement::SetDepth(this, kDepth);
    const f32 animation = GetAnimationProxy().GetMaxAnimationLength();
    const f32 motion = GetMotionProxy().GetMaxMotionLength();
    // The longer of the two decides: a 4 s animation with a 6 s motion runs 6 s.
    m_remaining = std::max(animation, motion);
    m_guard = kGuardSeconds;
}

void cMovieForm::Update(f32 dt)
{
    cGameWindow::Update(dt);
    m_remaining -= dt;
    m_guard -= dt;
    if (m_remaining < 0.0f && !m_noMovie)
        m_active = false;
    // Without content, the guard ends it: a "notclick" movie would otherwise never end.
    if (m_noMovie && m_guard < 0.0f)
        m_active = false;
    // A movie ended while still appearing waits here until the window reaches kWorking.
    if (!m_active && GetState() == kWorking)
        Hide();
}

bool cMovieForm::HandleInput()
{
    // Presses during the first kGuardSeconds are ignored.
    if (m_guard >= 0.0f || m_notClicked)
        return false;
    cInputManager* input = cInputManager::GetInstance();
    if (input->GetRecord(cInputManager::kKeyboard).IsPressed(platform::KeyEscape) ||
        input->GetRecord(cInputManager::kMouse).IsPressed(cInputManager::kMouseLeft))
        m_active = false;
    return false;
}

void cMovieForm::Hide()
{
    HideDialogs();
    cModalWindow::Hide();
    m_active = false;
}

void cMovieForm::EnterState(i32 state)
{
    cPopupForm::EnterState(state);
    if (state == kDisappear || state == kClosed)
    {
        m_active = false;
        // Modality ends as the disappear begins, not when it is over.
        SetModal(false);
    }
}
