/*
 * Runs the life that puzzle windows share. The constructor builds the window from its template
 * with a camera, frame and sounds; Show resets the state and takes the input; Update fills the
 * skip button, watches for clicks outside and ends a won game; Close hides the window and gives
 * the input back. A win goes through SolveWithVictorySound, which sets the delay that Update
 * counts down before closing. Missing template parts are noted rather than stopping construction.
 */
#include "game/minigames/cMinigameBase.h"

#include "engine/core/cLog.h"
#include "engine/graphics/cGraphics.h"
#include "engine/input/cInputManager.h"
#include "engine/profiles/cProfileManager.h"
#include "engine/scene/SceneProxyWalk.h"
#include "engine/scene/cAnimationProxy.h"
#include "engine/scene/cMotionPlayer.h"
#include "engine/scene/cMotionProxy.h"
#include "engine/scene/cSceneCamera.h"
#include "engine/scene/cSceneControllerBase.h"
#include "engine/scene/cSceneManager.h"
#include "engine/sound/cSoundDecoder.h"
#include "engine/sound/cSoundManager.h"
#include "engine/sound/cSoundPlayer.h"
#include "game/minigames/MinigameHelpers.h"
#include "game/minigames/sMinigameHost.h"
#include "game/sGameState.h"
#include "platform/KeyCodes.h"

namespace
{
cGameWindow* VictoryEffect()
{
    // Null when no effect is stored or it is not a cGameWindow, so callers test the result.
    return dynamic_cast<cGameWindow*>(sGameState::Get().specialEffect);
}

bool IsCheatMode()
{
    const cProfileManager* profiles = cProfileManager::PeekInstance();
    return profiles && profiles->IsCheatMode();
}
} // namespace

cMinigameBase::cMinigameBase(const std::string& key, cSceneObject* parent)
    : cGameWindow(key, parent, false), m_key(key)
{
    // The puzzle's own camera, its first child: orthographic over the virtual screen, the eye
    // 1500 units in front of the origin.
    m_camera = new cSceneCamera("camera", this);
    m_camera->camera.SetOrtho(0, 0, 1024, 768, 1, 2000);
    cMatrix eye(cVector3d(0, 0, -1500));
    eye.LookAt(cVector3d(0, 0, 0));
    m_camera->GetTransform().SetLocalMatrix(eye);
    m_camera->camera.SetTransform(eye);

    if (!BuildFromTemplate(key))
        NoteMissing("template '" + key + "'");

    SetChildEventHandler("border/close", "on_click",
                         cSceneEventHandler(MakeMemberDelegate(this, &cMinigameBase::OnCloseClick)));
    SetChildEventHandler("border/skip", "on_click",
                         cSceneEventHandler(MakeMemberDelegate(this, &cMinigameBase::OnSkipClick)));

    m_border = GetLinks().FindChild("border");
    if (m_border)
    {
        m_border->SetSortKeyRecursive(10);
        cMatrix local = m_border->GetTransform().GetLocalMatrix();
        // Puts the frame between the eye and the puzzle: 500 units in front of the eye, 1000
        // before the window's origin.
        local.m[3][2] = -1000.0f;
        m_border->GetTransform().SetLocalMatrix(local);
        m_closeButton = m_border->GetLinks().FindChild("close");
        // Measured once, here; UpdateClickOutside later tests presses against it.
        m_minigameArea = GetScreenArea(m_border);
    }
    else if (cGraphics* graphics = cGraphics::PeekInstance())
    {
        graphics->GetViewportBox(m_minigameArea);
    }
    else
    {
        m_minigameArea = cBoundingBox(cVector3d(0, 0, 0), cVector3d(1024, 768, 1));
    }

    BindSound("victory", "victory");
    // For the key "bag" the text id is "minigame\bag".
    if (cSceneObject* description = GetLinks().FindByPath("border/description"))
        description->GetProperties().SetProperty("text_id", "minigame\\" + key);
    m_hasBorder = m_border != nullptr;
}

cMinigameBase::~cMinigameBase()
{
    m_sounds.clear();
}

void cMinigameBase::OnCloseClick(cSceneObject*)
{
    Close();
}

void cMinigameBase::OnSkipClick(cSceneObject*)
{
    Skip();
}

void cMinigameBase::Open()
{
    MoveInParent(false);
    // Placed before Show, which derives the camera from the window's world matrix: the eye at
    // local z -1500 ends up at world z -2000.
    GetTransform().SetWorldMatrix(cMatrix(cVector3d(0, 0, -500)));
    Show();
}

void cMinigameBase::Show()
{
    // The eye keeps its distance from the window wherever the window was placed: the frame lies
    // 1000 units in front of the puzzle, and at the window's usual place (z -500) a fixed eye at
    // z -1500 would sit right on it, so the frame would be neither drawn nor hit.
    m_camera->camera.SetTransform(m_camera->GetTransform().GetLocalMatrix() *
                                  GetTransform().GetWorldMatrix());
    m_closing = false;
    GetTransform().SetColor(1, 1, 1, 1);
    sMinigameHost::Get().SetHintAllowed(false);
    // Until Update has counted this below zero, a press outside does not close the puzzle, so the
    // click that opened it cannot.
    m_clickDelay = kClickDelay;

    GetMotionProxy().PlayMotion("start");
    // A step of zero time evaluates the motion now without using up any of it.
    if (cMotionPlayer* player = GetMotionProxy().GetPlayer(); player && player->IsPlaying())
        player->Advance(0.0f);
    GetAnimationProxy().PlayAnimation("start");

    // Close leaves the result in place, so it can be read until the next Show clears it here.
    m_result.clear();
    m_victoryDelay = 0.0f;
    m_skipFull = false;
    m_solved = false;
    TakeInput();

    PrimeClip(this, "fill");
    m_skipElapsed = 0.0f;
    m_skipLength = GetClipLength(this, "fill");
    // The clip starts empty and Update moves it on by elapsed time; the skip button stays disabled
    // until it is full.
    DriveClip(this, "fill", 0.0f, m_skipLength);
    if (cSceneObject* skip = GetLinks().FindByPath("border/skip"))
        skip->GetProperties().SetEnabled(false);

    cGameWindow::Show();
}

void cMinigameBase::Update(f32 dt)
{
    const sMinigameHost& host = sMinigameHost::Get();
    // The end of the need_code dialogue gives the puzzle its input back.
    if (!GetProperties().IsEnabled() && !host.IsDialogBusy())
    {
        host.SetTooltip(u"");
        GetProperties().SetEnabled(true);
        TakeInput();
    }

    cGameWindow::Update(dt);
    // A puzzle takes the input alone over its room: its frame comes in opaque, as every such
    // window does.
    if (GetState() == kAppear)
        KeepAppearOpaque();
    m_clickDelay -= dt;

    if (!m_skipFull)
    {
        m_skipElapsed += dt;
        DriveClip(this, "fill", m_skipElapsed, m_skipLength);
        // With a length of 10 seconds, 4 elapsed shows phase 0.4 and the button opens at 10. A
        // length of 0 opens it on the first update.
        if (m_skipLength <= m_skipElapsed)
        {
            m_skipFull = true;
            GetMotionProxy().PlayMotion("complete");
            GetAnimationProxy().PlayAnimation("complete");
            if (cSceneObject* skip = GetLinks().FindByPath("border/skip"))
                skip->GetProperties().SetEnabled(true);
        }
    }

    // Wins without the victory sound or effect: the zero delay drops below zero further down, so
    // this same update can close the puzzle.
    if (IsCheatMode() && IsKeyPressed(platform::KeyF3))
    {
        m_solved = true;
        m_victoryDelay = 0.0f;
    }

    UpdateClickOutside();

    if (m_solved)
    {
        m_victoryDelay -= dt;
        // Both the sound's length and the visible effect must have run out. m_closing keeps later
        // updates from closing again, also when UpdateClickOutside has just closed the puzzle.
        if (!m_closing && !IsVictoryEffectBusy() && m_victoryDelay < 0.0f)
        {
            m_result = "win";
            Close();
        }
    }
}

void cMinigameBase::TakeInput()
{
    // The game panel stays drawn over the puzzle's side, its buttons lit: they keep working.
    SetModal(true, sGameState::Get().gamePanel);
}

void cMinigameBase::UpdateClickOutside()
{
    // A puzzle already closing is not closed twice; a press that a button took (the panel's menu
    // button beside the puzzle) is that button's, not a click outside.
    if (m_closing || m_clickDelay >= 0.0f || !IsLeftPressed() ||
        cSceneManager::GetInstance()->IsInputConsumed())
        return;
    const sMinigameHost& host = sMinigameHost::Get();
    if (!sGameState::Get().panelExists || host.IsObjectivesVisible() || !m_hasBorder)
        return;
    if (HitTest() || host.IsCursorOverHintButton())
        return;
    // A solved puzzle closes through its victory delay, not through a click.
    if (m_solved || host.IsDialogBusy())
        return;
    // The frame's whole box counts as inside, including gaps between its pieces.
    if (m_minigameArea.IntersectsSegment(cSceneManager::GetInstance()->GetPickRay()))
        return;
    // The close button has its own click handler, so a press on it must not close the puzzle from
    // here.
    if (m_closeButton && IsVisualHit(m_closeButton))
        return;
    Close();
}

bool cMinigameBase::IsAnimating()
{
    // Climbs from the object towards the puzzle; the frame itself counts as inside, the puzzle
    // does not.
    const auto inBorder = [this](const cSceneObject* object)
    {
        for (; object && object != this; object = object->GetParent())
            if (object == m_border)
                return true;
        return false;
    };
    // The proxies' own walk: visible children only.
    return proxy_walk::Any(this, true,
                           [&](cSceneObject* object)
                           {
                               // Update starts "complete" when the skip button fills, at a moment
                               // unrelated to play. Counting it in the frame would make callers
                               // such as the bag wait for it; a piece outside the frame playing a
                               // clip of that name still counts.
                               const bool frame = m_border && inBorder(object);
                               const cMotionPlayer* player = object->GetMotionProxy().GetPlayer();
                               if (player && player->IsPlaying() && !(frame && player->IsCurrent("complete")))
                                   return true;
                               cSceneControllerBase* controller = object->GetController();
                               return controller && controller->IsAnimationPlaying() &&
                                      !(frame && controller->IsPlayingAnimation("complete"));
                           });
}

bool cMinigameBase::IsVictoryEffectBusy() const
{
    cGameWindow* effect = VictoryEffect();
    // A hidden effect counts as finished, whatever its clips do, so it cannot hold up the closing.
    if (!effect || !effect->GetProperties().IsVisible())
        return false;
    return effect->GetAnimationProxy().IsAnyAnimationPlaying() ||
           effect->GetMotionProxy().IsAnyMotionPlaying();
}

void cMinigameBase::Close()
{
    // Sets no result of its own: the close button leaves it empty, but closing during the victory
    // delay keeps the "win" that PlaySound stored.
    m_closing = true;
    sMinigameHost::Get().SetHintAllowed(true);
    if (cGameWindow* effect = VictoryEffect(); effect && effect->GetProperties().IsVisible())
        effect->Hide();
    cGameWindow::Hide();
    SetModal(false);
}

void cMinigameBase::Skip()
{
    // Same result as solving, without sound, effect or delay. The fill is not checked here; the
    // disabled button is what holds a skip back.
    m_result = "win";
    Close();
}

void cMinigameBase::StartNeedCodeDialog(const std::string& group, const std::string&)
{
    sMinigameHost::Get().StartDialog(group, "need_code");
    GetProperties().SetEnabled(false);
    // Lets go of the input for the dialogue; Update takes it again afterwards.
    SetModal(false);
}

void cMinigameBase::CollectRenderEntries(cRenderList& list, cCamera*& currentCamera)
{
    if (!m_border)
    {
        cGameWindow::CollectRenderEntries(list, currentCamera);
        return;
    }
    cSceneProperties& border = m_border->GetProperties();
    // Takes the frame out of the first pass, then collects it alone, so its entries come after the
    // puzzle's. The camera reference carries over from one pass to the other.
    border.SetVisible(false);
    border.SetFresh(false);
    cGameWindow::CollectRenderEntries(list, currentCamera);
    border.SetVisible(true);
    border.SetFresh(!border.IsEffectiveVisible());
    m_border->CollectRenderEntries(list, currentCamera);
}

f32 cMinigameBase::PlaySound(const std::string& name, bool loop, bool restart)
{
    // Playing this name is what records the win and shows the effect. It happens before the
    // lookup, so it holds even when no sound is bound or the sound is already playing.
    if (name == "victory")
    {
        m_result = "win";
        if (cGameWindow* effect = VictoryEffect())
        {
            effect->Show();
            // The puzzle's own flourish: over the puzzle, which is drawn above the room.
            if (cSceneManager* scene = cSceneManager::PeekInstance())
                scene->RaiseDrawLayer(effect);
        }
    }
    // An unbound name gives an empty handle, hence a length of 0.
    const cResourceHandle<cSoundResource>& sound = m_sounds[name];
    if (!sound)
        return 0.0f;
    cSoundPlayer* player = cSoundManager::IsAlive() ? cSoundPlayer::GetInstance() : nullptr;
    // Returns 0 rather than the length when the sound is left running, so a caller that waits for
    // the length must pass restart.
    if (!restart && player && player->IsSoundPlaying(sound))
        return 0.0f;
    if (player)
        player->PlaySound(sound, loop);
    // The length comes from the decoder, so it is known without a sound device.
    const cSoundDecoder* decoder = sound->GetDecoder();
    return decoder ? decoder->GetDuration() : 0.0f;
}

void cMinigameBase::FadeOutSound(const std::string& name, f32 seconds)
{
    const cResourceHandle<cSoundResource>& sound = m_sounds[name];
    if (sound && cSoundManager::IsAlive())
        cSoundPlayer::GetInstance()->FadeOutSound(sound, seconds);
}

void cMinigameBase::StopSound(const std::string& name)
{
    const cResourceHandle<cSoundResource>& sound = m_sounds[name];
    if (sound && cSoundManager::IsAlive())
        cSoundPlayer::GetInstance()->StopSound(sound);
}

bool cMinigameBase::HasSound(const std::string& name) const
{
    // A const lookup with find, which adds no entry for an unknown name.
    auto it = m_sounds.find(name);
    if (it == m_sounds.end() || !it->second || !cSoundManager::IsAlive())
        return false;
    return cSoundPlayer::GetInstance()->HasSound(it->second);
}

void cMinigameBase::CollectSounds(std::vector<cSoundResource*>& out) const
{
    cGameWindow::CollectSounds(out);
    for (const auto& bound : m_sounds)
        out.push_back(bound.second.Get());
}

void cMinigameBase::BindSound(const std::string& name, const std::string& resource)
{
    // Binding a name again replaces its sound, so a derived puzzle can set its own "victory" after
    // the base constructor has bound the usual one.
    m_sounds[name] = cResourceHandle<cSoundResource>(resource);
}

void cMinigameBase::NoteMissing(const std::string& what)
{
    // Keeps the first problem only: a missing template would otherwise be buried under the
    // children that are missing because of it.
    if (m_missing.empty())
        m_missing = what;
}

cSceneObject* cMinigameBase::RequireChild(const std::string& name)
{
    cSceneObject* child = GetLinks().FindChild(name);
    // The note does not stop the caller, which still gets null and must test for it.
    if (!child)
        NoteMissing("'" + name + "'");
    return child;
}

void cMinigameBase::RequireNumbered(std::vector<cSceneObject*>& out, const std::string& prefix, i32 first,
                                    size_t count)
{
    GetLinks().CollectNumbered(out, prefix, first);
    // Names the first number not found: with first 1, count 4 and two objects in out, the note
    // ends in 3.
    if (out.size() < count)
        NoteMissing("'" + prefix + std::to_string(first + i32(out.size())) + "'");
}

void cMinigameBase::SolveWithVictorySound()
{
    // The delay is the sound's length, or 0 without one; then only the effect holds the window
    // open.
    m_victoryDelay = PlaySound("victory", false, true);
    m_solved = true;
}
