/*
 * Runs the map as a diary or as the screen between locations; Show latches the mode from
 * m_nextMode, and Update, Hide and the appear and disappear tests branch on it. Completion lives
 * in the progress's mapMarks as zero-based indices in order of completion. m_revealState carries a
 * new completion along: SetComplete sets 1, Update turns to the entry and sets 2 once the "hide"
 * clip is over, then 0 when "show" ends. The form hangs under the layer's target, so the layer
 * must be shown with it and stay visible until it has gone.
 */
#include "game/story/cMapForm.h"

#include "engine/core/cLog.h"
#include "engine/math/cMatrix.h"
#include "engine/sound/cSoundManager.h"
#include "game/cGameProgress.h"
#include "game/sGameState.h"
#include "game/story/StoryClips.h"
#include "game/story/StoryPlacement.h"

#include <algorithm>
#include <string>

namespace
{
constexpr i32 kSortKey = 50;
constexpr f32 kDepth = -1600.0f;

cSceneObject* LayerTarget(cSceneObject* layer)
{
    return layer ? layer->GetLinks().FindByPath("rt/target") : nullptr;
}

// Without a current progress this yields an empty list, so callers need no null test.
const std::vector<i32>& Marks()
{
    static const std::vector<i32> none;
    const cGameProgress* progress = cGameProgress::GetCurrent();
    return progress ? progress->mapMarks : none;
}

void PlayMusic(const cResourceHandle<cSoundResource>& music)
{
    if (cSoundManager::IsAlive())
        cSoundManager::GetInstance()->PlayMusic(music);
}

void SetShown(cSceneObject* object, bool visible)
{
    cSceneProperties& properties = object->GetProperties();
    // Worked out before SetVisible because it reads the old visibility: an object that was already
    // showing is not marked fresh again.
    properties.SetFresh(visible && !properties.IsVisible() && !properties.IsEffectiveVisible());
    properties.SetVisible(visible);
}
} // namespace

cMapForm::cMapForm(cGameWindow* layer) : cPopupForm("map", LayerTarget(layer)), m_layer(layer)
{
    sGameState::Publish(sGameState::Get().mapWindow, this);
    BuildFromTemplate("diary");
    // Entries are numbered from 1 and pages from 0, so the entry at index i goes with the page at
    // i + 1; page 0 is left for no selection.
    GetLinks().CollectNumbered(m_entries, "", 1);
    GetLinks().CollectNumbered(m_pages, "location", 0);
    m_text = GetLinks().FindChild("diary_text");
    for (cSceneObject* entry : m_entries)
        entry->SetEventHandler("on_click",
                               cSceneEventHandler(MakeMemberDelegate(this, &cMapForm::OnEntryClick)));
    GetProperties().GetMap().BindIntAccessor("complete", {}, MakeMemberDelegate(this, &cMapForm::OnComplete));
    SetChildEventHandler("close", "on_click",
                         cSceneEventHandler(MakeMemberDelegate(this, &cMapForm::OnCloseClick)));
    m_music = cResourceHandle<cSoundResource>("track07map");
}

cMapForm::~cMapForm()
{
    sGameState::Withdraw(sGameState::Get().mapWindow, this);
    m_music = {};
}

void cMapForm::OnLoaded()
{
    cPopupForm::OnLoaded();
    SetSortKeyRecursive(kSortKey);
}

// Takes nothing from the input pass itself; clicks arrive through the "on_click" handlers bound in
// the constructor.
bool cMapForm::HandleInput()
{
    return false;
}

void cMapForm::SetComplete(i32 n)
{
    if (n < 1)
        return;
    cGameProgress* progress = cGameProgress::GetCurrent();
    if (!progress)
        return;
    std::vector<i32>& marks = progress->mapMarks;
    if (std::find(marks.begin(), marks.end(), n - 1) != marks.end())
        return;
    // Marks are zero-based: SetComplete(3) stores 2, which selects m_entries[2] and m_pages[3].
    // Appending matters, since LastCompletedEntry takes the back of the list as the newest.
    marks.push_back(n - 1);
    m_revealState = 1;
}

// Latest by order of completion, not by highest index: marks {2, 0} give entry 0. With five
// entries and a last mark of 7, clamp gives the fifth entry and no clamp gives null.
cSceneObject* cMapForm::LastCompletedEntry(bool clamp) const
{
    const std::vector<i32>& marks = Marks();
    if (marks.empty() || m_entries.empty() || marks.back() < 0)
        return nullptr;
    const std::size_t index = static_cast<std::size_t>(marks.back());
    if (index < m_entries.size())
        return m_entries[index];
    return clamp ? m_entries.back() : nullptr;
}

i32 cMapForm::IndexOf(cSceneObject* entry) const
{
    auto found = std::find(m_entries.begin(), m_entries.end(), entry);
    // A null or unknown entry gives -1, so Page(IndexOf(entry) + 1) falls on page 0 without a
    // special case.
    return entry && found != m_entries.end() ? static_cast<i32>(found - m_entries.begin()) : -1;
}

cSceneObject* cMapForm::Page(i32 index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < m_pages.size() ? m_pages[index] : nullptr;
}

void cMapForm::Show()
{
    SetSortKeyRecursive(kSortKey);
    // Cleared at each show, so that closing the map can only lead to a location set since then.
    sGameState::Get().nextLocation = nullptr;
    StoryClips::PlayMotionThenAnimation(this, "start");
    m_transitionMode = m_nextMode;
    // The diary mode holds for one show: unless SetNextMode(false) is called again, the next show
    // is a transition.
    m_nextMode = true;
    m_transitionDone = false;
    PlayMusic(m_music);
    if (m_layer)
        m_layer->Show();
    m_appearTimer = kAppearSeconds;
    cPopupForm::Show();
    PlaceAtDepth(kDepth);

    // All pages are hidden here because OnEntryClick hides just the page of the previous
    // selection.
    for (cSceneObject* page : m_pages)
    {
        page->GetProperties().SetVisible(false);
        page->GetProperties().SetFresh(false);
    }
    const std::vector<i32>& marks = Marks();
    for (std::size_t i = 0; i < m_entries.size(); ++i)
    {
        const bool completed = std::find(marks.begin(), marks.end(), static_cast<i32>(i)) != marks.end();
        SetShown(m_entries[i], completed);
        m_entries[i]->GetProperties().SetEnabled(true);
    }
    // Forgetting the old selection keeps OnEntryClick from returning early when the same entry is
    // chosen again. With no marks it receives null and opens page 0.
    m_selected = nullptr;
    OnEntryClick(LastCompletedEntry(true));
    m_active = false;

    // The logbook over a room lays the modal windows' shade over it; between locations the map has
    // none, so that the next room shows as it loads behind it.
    if (cSceneObject* shade = GetLinks().FindChild("shade"))
        SetShown(shade, !m_transitionMode);
    cSceneObject* close = GetLinks().FindChild("close");
    if (m_transitionMode)
    {
        StoryClips::PlayMotionThenAnimation(this, "main");
        StoryClips::PlayMotionThenAnimation(this, "loading");
    }
    else
    {
        StoryClips::PlayMotionThenAnimation(this, "start");
        StoryClips::PlayMotionThenAnimation(this, "visible");
    }
    // In a transition the button stays disabled until Update sees that loading has ended.
    if (close)
        close->GetProperties().SetEnabled(!m_transitionMode);
}

void cMapForm::PlaceAtDepth(f32 z)
{
    StoryPlacement::SetDepth(this, z);
}

// Going from entry 0 to entry 2 hides page 1, enables entry 0, disables entry 2, shows page 3 and
// sets the text to "diary\location3". Null is let past the first test, as Show relies on it to
// open page 0.
void cMapForm::OnEntryClick(cSceneObject* entry)
{
    if (entry && entry == m_selected)
        return;
    if (cSceneObject* page = Page(IndexOf(m_selected) + 1))
    {
        page->GetProperties().SetVisible(false);
        page->GetProperties().SetFresh(false);
    }
    if (m_selected)
        m_selected->GetProperties().SetEnabled(true);
    m_selected = entry;
    if (entry)
        entry->GetProperties().SetEnabled(false);
    const i32 j = IndexOf(entry);
    if (cSceneObject* page = Page(j + 1))
        SetShown(page, true);
    if (m_text)
        m_text->GetProperties().SetProperty("text_id", "diary\\location" + std::to_string(j + 1));
    StoryClips::PlayMotionThenAnimation(this, "hide");
    StoryClips::Stop(this, "hide");
}

bool cMapForm::IsAppearFinished(f32 dt)
{
    if (!m_transitionMode)
        return cPopupForm::IsAppearFinished(dt);
    // The transition is held for kAppearSeconds at full colour. With dt 0.5 the timer runs 1.0,
    // 0.5, 0.0 and is still waiting at zero; the fourth call goes on.
    m_appearTimer -= dt;
    GetTransform().SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    if (m_appearTimer >= 0.0f)
        return false;
    if (m_revealState == 1 && !StoryClips::IsPlaying(this, "hide"))
    {
        if (cSceneObject* entry = LastCompletedEntry(false))
            SetShown(entry, true);
        // Starts the clip whose end Update waits for before it turns to the new entry.
        StoryClips::PlayMotionThenAnimation(this, "hide");
    }
    return cPopupForm::IsAppearFinished(dt);
}

void cMapForm::Update(f32 dt)
{
    cPopupForm::Update(dt);
    // The logbook opened over a live room (a talk under way) covers it from its first frame, as
    // every window that takes the input alone does: its page layer and its book move in without
    // fading in. Between locations the map keeps the page turn's fade: the room it comes over is
    // going and takes no input.
    if (!m_transitionMode && GetState() != kDisappear)
    {
        if (m_layer)
            KeepOpaqueDuring(m_layer->GetLinks().FindChild("rt"), "appear");
        for (cSceneObject* child : GetChildren())
            KeepOpaqueDuring(child, "start");
    }
    cSceneObject* close = GetLinks().FindChild("close");
    // Runs once per show, on the first update that finds loading over, whatever state the window
    // is in; m_transitionDone keeps the clips from restarting each frame.
    if (m_transitionMode && !m_transitionDone && !sGameState::Get().loading)
    {
        m_transitionDone = true;
        StoryClips::PlayMotionThenAnimation(this, "complete");
        StoryClips::Stop(this, "main");
        if (close)
            close->GetProperties().SetEnabled(true);
    }
    if (GetState() != kWorking)
        return;
    if (m_revealState == 1 && !StoryClips::IsPlaying(this, "hide"))
    {
        // Unclamped, so a mark beyond the entries turns no page, though the "show" clip still
        // plays and the reveal still runs to its end.
        if (cSceneObject* entry = LastCompletedEntry(false))
            OnEntryClick(entry);
        StoryClips::PlayMotionThenAnimation(this, "show");
        m_revealState = 2;
    }
    else if (m_revealState == 2 && !StoryClips::IsPlaying(this, "show"))
    {
        m_revealState = 0;
    }
}

void cMapForm::OnCloseClick(cSceneObject* button)
{
    // Refused while loading or while the button is still partly transparent; a null button skips
    // the alpha test.
    if (sGameState::Get().loading || (button && button->GetTransform().GetWorldColor().a < 1.0f))
        return;
    if (m_transitionMode)
    {
        sGameState& game = sGameState::Get();
        if (auto* next = dynamic_cast<cGameWindow*>(game.nextLocation))
        {
            next->Show();
        }
        else
        {
            // Nothing was loaded behind the map: the player would face an empty scene.
            LOG_ERROR("The map closes with no location to show; back to the main menu\n");
            if (auto* menu = dynamic_cast<cGameWindow*>(game.mainMenu))
                menu->Show();
        }
    }
    m_active = false;
    Hide();
}

void cMapForm::Hide()
{
    // A transition leaves the music alone and skips cPopupForm::Hide, so IsDisappearFinished has
    // to release the modality and hide the form itself.
    if (m_transitionMode)
    {
        if (m_layer)
            m_layer->Hide();
        cGameWindow::EnterState(kDisappear);
        return;
    }
    // The diary replaced the room's music in Show, so the track kept in the progress is started
    // again; an empty name passes an empty handle.
    if (const cGameProgress* progress = cGameProgress::GetCurrent())
        PlayMusic(progress->music.empty() ? cResourceHandle<cSoundResource>()
                                          : cResourceHandle<cSoundResource>(progress->music));
    cPopupForm::Hide();
}

bool cMapForm::IsDisappearFinished(f32 dt)
{
    if (m_transitionMode)
    {
        // The layer's clip, not the form's own, decides when a transition is over.
        if (StoryClips::IsPlaying(m_layer, "disappear"))
            return false;
        m_revealState = 0;
        SetModal(false);
        GetProperties().SetVisible(false);
        GetProperties().SetFresh(false);
        return true;
    }
    if (!cPopupForm::IsDisappearFinished(dt))
        return false;
    // Only now may the layer go: the form is its descendant and would vanish with it before its
    // own disappear had finished.
    if (m_layer)
    {
        m_layer->GetProperties().SetVisible(false);
        m_layer->GetProperties().SetFresh(false);
    }
    return true;
}

void cMapForm::CollectSounds(std::vector<cSoundResource*>& out) const
{
    cPopupForm::CollectSounds(out);
    out.push_back(m_music.Get());
}
