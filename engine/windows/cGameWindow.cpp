/*
 * Drives a window through its life cycle and gathers and plays its sounds. Show and Hide enter
 * kAppear and kDisappear; Update then polls the virtual "finished" tests and moves the window on
 * through kWorking, kClosed and back to kIdle. EnterState does the work of each change: it records
 * the state through SetState, sets visibility and starts the clip named after the state. It also
 * notes in m_clipStarted whether a clip really began, and the tests rely on that for windows that
 * lack one.
 */
#include "engine/windows/cGameWindow.h"

#include "engine/scene/cAnimationProxy.h"
#include "engine/scene/cMotionPlayer.h"
#include "engine/scene/cMotionProxy.h"
#include "engine/scene/cSceneCamera.h"
#include "engine/scene/cSceneManager.h"
#include "engine/scene/cSceneResource.h"
#include "engine/sound/cSoundManager.h"
#include "engine/sound/cSoundPlayer.h"
#include "engine/widgets/cSceneButton.h"
#include "engine/widgets/cSceneEditbox.h"

#include <algorithm>

namespace
{
const char* ClipName(i32 state)
{
    switch (state)
    {
    case cGameWindow::kAppear:
        return "appear";
    case cGameWindow::kWorking:
        return "working";
    default:
        return "disappear";
    }
}

// A given parent wins over the camera. This is a free function because it runs in the
// constructor's initializer list, before the window exists.
cSceneObject* ParentOf(cSceneObject* parent, bool underCamera)
{
    if (!parent && underCamera)
        return cSceneManager::GetInstance()->GetCamera();
    return parent;
}
} // namespace

cGameWindow::cGameWindow(const std::string& name, cSceneObject* parent, bool underCamera)
    : cSceneObject(name, ParentOf(parent, underCamera))
{
    GetProperties().SetVisible(false);
    GetProperties().SetFresh(false);
}

cGameWindow::~cGameWindow()
{
    m_hideSound = {};
    m_showSound = {};
}

void cGameWindow::Update(f32 dt)
{
    cSceneObject::Update(dt);
    // At most one change of state happens in each call. kClosed therefore lasts until the next
    // Update, which turns it into kIdle.
    switch (m_state)
    {
    case kAppear:
        if (IsAppearFinished(dt))
            EnterState(kWorking);
        break;
    case kWorking:
        if (IsWorkingFinished(dt))
            EnterState(kDisappear);
        break;
    case kDisappear:
        if (IsDisappearFinished(dt))
            EnterState(kClosed);
        break;
    case kClosed:
        EnterState(kIdle);
        break;
    default:
        break;
    }
}

bool cGameWindow::IsAppearFinished(f32)
{
    // Without an "appear" clip the window goes on to kWorking at its next Update.
    return !m_clipStarted ||
           (!GetAnimationProxy().IsPlayingAnimation("appear") && !GetMotionProxy().IsPlayingMotion("appear"));
}

bool cGameWindow::IsWorkingFinished(f32)
{
    // Opposite to the other two tests: with no "working" clip the window stays open until Hide is
    // called. With one, it closes by itself as soon as no clip of any name plays, so a lasting
    // window needs a looping clip or none.
    if (!m_clipStarted)
        return false;
    return !GetAnimationProxy().IsAnyAnimationPlaying() && !GetMotionProxy().IsAnyMotionPlaying();
}

bool cGameWindow::IsDisappearFinished(f32)
{
    return !m_clipStarted || (!GetAnimationProxy().IsPlayingAnimation("disappear") &&
                              !GetMotionProxy().IsPlayingMotion("disappear"));
}

// SetState comes first, so that subclasses and KeepsDrawLayer already see the new state while the
// rest is carried out.
void cGameWindow::EnterState(i32 state)
{
    SetState(state);
    cSceneProperties& properties = GetProperties();
    switch (state)
    {
    case kIdle:
        properties.SetVisible(false);
        properties.SetFresh(false);
        SetDrawLayer(0);
        break;
    case kAppear:
    case kWorking:
    case kDisappear:
    {
        // Must be read before SetVisible(true). Going from kAppear to kWorking the window is
        // already visible, so it is not fresh a second time.
        properties.SetFresh(!properties.IsVisible() && !properties.IsEffectiveVisible());
        properties.SetVisible(true);
        const std::string name = ClipName(state);
        GetAnimationProxy().PlayAnimation(name);
        GetMotionProxy().PlayMotion(name);
        // Asked back after the play calls, as the template may have no clip of that name; either
        // an animation or a motion is enough.
        m_clipStarted =
            GetAnimationProxy().IsPlayingAnimation(name) || GetMotionProxy().IsPlayingMotion(name);
        break;
    }
    case kClosed:
        properties.SetVisible(false);
        properties.SetFresh(false);
        // Shown again, it is drawn in the scene's order unless it becomes modal again.
        SetDrawLayer(0);
        // Last, once the window is hidden and off its draw layer. An override may show the window
        // again from here, as nothing after it changes the state.
        OnClosed();
        break;
    default:
        break;
    }
}

void cGameWindow::Show()
{
    PlaySoundOnce(m_showSound);
    EnterState(kAppear);
}

// The state is not checked: kDisappear makes the window visible, so hiding an idle one brings it
// back for its "disappear" clip.
void cGameWindow::Hide()
{
    PlaySoundOnce(m_hideSound);
    EnterState(kDisappear);
}

void cGameWindow::KeepAppearOpaque()
{
    KeepOpaqueDuring(this, "appear");
    for (cSceneObject* child : GetChildren())
        KeepOpaqueDuring(child, "appear");
}

void cGameWindow::KeepOpaqueDuring(cSceneObject* object, const std::string& clip)
{
    const cMotionPlayer* player = object ? object->GetMotionProxy().GetPlayer() : nullptr;
    // An object with no motion player, or one playing another motion, keeps its colour.
    if (!player || player->GetCurrentName() != clip)
        return;
    cTransform& transform = object->GetTransform();
    const sColor colour = transform.GetColor();
    // Only the alpha is raised: (0.5, 0.5, 0.5, 0.3) becomes (0.5, 0.5, 0.5, 1). A motion that
    // fades sets it anew, so this has to run each frame.
    if (colour.a < 1.0f)
        transform.SetColor(colour.r, colour.g, colour.b, 1.0f);
}

void cGameWindow::PrepareSounds()
{
    if (!cSoundManager::IsAlive())
        return;
    cSoundManager::GetInstance()->PrepareStarts(CollectTreeSounds(this));
}

void cGameWindow::CollectSounds(std::vector<cSoundResource*>& out) const
{
    out.push_back(m_showSound.Get());
    out.push_back(m_hideSound.Get());
}

// Walks the tree with its own stack, taking the sounds of windows, buttons and edit boxes; a null
// root gives an empty list.
std::vector<cSoundResource*> cGameWindow::CollectTreeSounds(const cSceneObject* root)
{
    std::vector<cSoundResource*> sounds;
    // A loop, not recursion: a template may nest deep.
    std::vector<const cSceneObject*> pending;
    if (root)
        pending.push_back(root);
    while (!pending.empty())
    {
        const cSceneObject* object = pending.back();
        pending.pop_back();
        if (const auto* window = dynamic_cast<const cGameWindow*>(object))
            window->CollectSounds(sounds);
        else if (const auto* button = dynamic_cast<const cSceneButton*>(object))
            sounds.push_back(button->GetClickSound());
        else if (const auto* edit = dynamic_cast<const cSceneEditbox*>(object))
            sounds.push_back(edit->GetSound());
        for (const cSceneObject* child : object->GetChildren())
            pending.push_back(child);
    }
    sounds.erase(std::remove(sounds.begin(), sounds.end(), nullptr), sounds.end());
    // unique drops only neighbours that are equal, so the pointers are sorted first: B, null, A, B
    // ends as A, B. The result is in address order, not tree order.
    std::sort(sounds.begin(), sounds.end());
    sounds.erase(std::unique(sounds.begin(), sounds.end()), sounds.end());
    return sounds;
}

void cGameWindow::SetShowSound(const std::string& name)
{
    m_showSound = FindSound(name);
}

void cGameWindow::SetHideSound(const std::string& name)
{
    m_hideSound = FindSound(name);
}

void cGameWindow::SetChildEventHandler(const std::string& path, const std::string& event,
                                       const cSceneEventHandler& handler)
{
    if (cSceneObject* child = GetLinks().FindByPath(path))
        child->SetEventHandler(event, handler);
}

void cGameWindow::PlaySoundOnce(const cResourceHandle<cSoundResource>& sound)
{
    // The windows never start the sound system themselves: until the game has, they are silent.
    if (sound && cSoundManager::IsAlive())
        cSoundPlayer::GetInstance()->PlaySound(sound, false);
}

cResourceHandle<cSoundResource> cGameWindow::FindSound(const std::string& name)
{
    if (name.empty())
        return {};
    return cResourceHandle<cSoundResource>(name);
}

bool cGameWindow::BuildFromTemplate(const std::string& templateName)
{
    cResourceHandle<cSceneResource> resource(templateName);
    // Fails before anything is changed, so the window keeps the properties it had.
    if (!resource || !resource->GetRoot())
        return false;
    // The window's own visibility follows its state, whatever the template's root says.
    const bool visible = GetProperties().IsVisible();
    const bool fresh = GetProperties().IsFresh();
    ApplyDesc(*resource->GetRoot());
    GetProperties().SetVisible(visible);
    GetProperties().SetFresh(fresh);
    return true;
}
